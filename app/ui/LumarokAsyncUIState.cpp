#include "app/ui/LumarokAsyncUIState.h"

#include "app/core/AppStringCatalog.h"

namespace lumarok {

QString LumarokAsyncUIState::failedText(const QString& message, const AppStringCatalog& catalog, const QString& locale)
{
    const auto& table = catalog.table();
    if (table.empty() || table.find(message.toStdString()) == table.end())
        return message;
    return catalog.text(message, locale);
}

QString LumarokAsyncUIState::displayText(const QString& locale) const
{
    switch (kind_) {
    case Kind::Success:
        return message_;
    case Kind::Failed:
        return failedText(message_, AppStringCatalog::shared(), locale);
    case Kind::Idle:
    case Kind::Loading:
        break;
    }
    return {};
}

} // namespace lumarok
