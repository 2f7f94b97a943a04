#include "app/core/LumarokLocalizedError.h"

#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

QString LumarokLocalizedError::localizedMessage(const QString& localeIdentifier) const
{
    const auto values = arguments();
    if (values.empty())
        return AppStringCatalog::localized(localizationKey(), localeIdentifier);
    return AppStringCatalog::formatted(localizationKey(), localeIdentifier, values);
}

QString LumarokLocalizedError::errorDescription(const QString& systemLocaleIdentifier) const
{
    return localizedMessage(automaticLocale(systemLocaleIdentifier));
}

QString LumarokLocalizedError::errorDescription() const
{
    return localizedMessage(AppResolvedLocaleKey::current());
}

const char* LumarokLocalizedError::what() const noexcept
{
    try {
        // In the language of the moment; the text is replaced only when it changed, so an
        // earlier pointer stays valid while the language stays.
        std::string text = errorDescription().toStdString();
        if (text != whatText_)
            whatText_ = std::move(text);
        return whatText_.c_str();
    } catch (...) {
        return "LumarokLocalizedError";
    }
}

} // namespace lumarok
