/*
 * Resolves a state's message to display text at the moment of each call, so the same stored key
 * can give different text for another locale.
 */
#include "app/ui/LumarokAsyncUIState.h"

#include "app/core/AppStringCatalog.h"

namespace lumarok {

QString LumarokAsyncUIState::failedText(const QString& message, const AppStringCatalog& catalog, const QString& locale)
{
    return failedText(message, {}, catalog, locale);
}

QString LumarokAsyncUIState::failedText(const QString& message, const Arguments& arguments,
                                        const AppStringCatalog& catalog, const QString& locale)
{
    const auto& table = catalog.table();
    // A message that is no key comes back unchanged and its arguments are ignored.
    if (table.empty() || table.find(message.toStdString()) == table.end())
        return message;
    const QString text = catalog.text(message, locale);
    if (arguments.empty())
        return text;
    return AppStringCatalog::format(text, AppStringCatalog::languageCode(locale), arguments);
}

QString LumarokAsyncUIState::displayText(const QString& locale) const
{
    switch (kind_) {
    case Kind::Success:
        // A success is looked up only if it was made from a key, so finished text that happens to
        // equal a key stays as it is.
        return successIsKey_ ? failedText(message_, arguments_, AppStringCatalog::shared(), locale) : message_;
    case Kind::Failed:
        return failedText(message_, arguments_, AppStringCatalog::shared(), locale);
    case Kind::Idle:
    case Kind::Loading:
        break;
    }
    return {};
}

} // namespace lumarok
