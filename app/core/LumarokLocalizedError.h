#pragma once

// The base of the application's errors: each describes itself by a localisation key.
// What users see is the text in the application's language (the resolved locale of the
// language setting, AppResolvedLocaleKey::current()); `what()` gives the same text.

#include <exception>
#include <string>
#include <vector>

#include <QString>

#include "app/core/AppStringCatalog.h"

namespace lumarok {

class LumarokLocalizedError : public std::exception {
public:
    virtual QString localizationKey() const = 0;

    // What the key's text is formatted with (none by default). A screen that keeps the key
    // and these shows the error in the language of each display.
    virtual std::vector<AppStringCatalog::FormatArgument> arguments() const { return {}; }
    // The text for a locale: the catalog text of the key with the arguments formatted in.
    virtual QString localizedMessage(const QString& localeIdentifier) const;

    // The text for the automatic language of the given system locale (German on a German
    // system, English otherwise), whatever language the user chose.
    QString errorDescription(const QString& systemLocaleIdentifier) const;
    // The text in the application's language.
    QString errorDescription() const;

    const char* what() const noexcept override;

private:
    mutable std::string whatText_;
};

} // namespace lumarok
