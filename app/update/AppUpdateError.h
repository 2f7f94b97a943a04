#pragma once

// The self-update's own errors: each is a catalog text, shown in the application's
// language, possibly a format with text arguments.

#include <vector>

#include <QString>

#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

class AppUpdateError : public LumarokLocalizedError {
public:
    // The arguments of the key's format text, in order (none by default).
    virtual std::vector<QString> formatArguments() const { return {}; }
    // The text in the language of the given locale, its arguments filled in.
    QString text(const QString& localeIdentifier) const;
    // The same text, so that `what()` and `errorDescription()` fill in the arguments too.
    QString localizedMessage(const QString& localeIdentifier) const override { return text(localeIdentifier); }
};

} // namespace lumarok
