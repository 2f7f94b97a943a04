/*
 * Builds an error's text in two steps: the catalog gives the format for the key and locale, then
 * the arguments are filled in, in their order.
 */
#include "app/update/AppUpdateError.h"

#include "app/core/AppStringCatalog.h"

namespace lumarok {

QString AppUpdateError::text(const QString& localeIdentifier) const
{
    const QString format = AppStringCatalog::localized(localizationKey(), localeIdentifier);
    std::vector<AppStringCatalog::FormatArgument> arguments;
    for (const auto& argument : formatArguments())
        arguments.emplace_back(argument);
    return AppStringCatalog::format(format, AppStringCatalog::languageCode(localeIdentifier), arguments);
}

} // namespace lumarok
