#pragma once

// The base of the application's errors: each describes itself by a localisation key.
// The description is the catalog text of that key in the system's language (German on a
// German system, English otherwise), whatever language the user chose in the app.

#include <exception>
#include <string>

#include <QString>

namespace lumarok {

class LumarokLocalizedError : public std::exception {
public:
    virtual QString localizationKey() const = 0;

    // The text of the key for the automatic language of the given system locale.
    QString errorDescription(const QString& systemLocaleIdentifier) const;
    // The same for the system's current locale.
    QString errorDescription() const;

    const char* what() const noexcept override;

private:
    mutable std::string whatText_;
};

} // namespace lumarok
