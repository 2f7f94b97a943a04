#pragma once

// The status of one asynchronous action the user started (a sync, an import, an
// upload), as its owner holds it and the status card shows it. A plain value: owners
// compare with == and notify only on a real change.

#include <vector>

#include <QMetaType>
#include <QString>

#include "app/core/AppStringCatalog.h"

namespace lumarok {

class LumarokAsyncUIState {
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)

public:
    enum class Kind { Idle, Loading, Success, Failed };
    Q_ENUM(Kind)

    LumarokAsyncUIState() = default;

    static LumarokAsyncUIState idle() { return {}; }
    static LumarokAsyncUIState loading() { return LumarokAsyncUIState(Kind::Loading, {}); }
    using Arguments = std::vector<AppStringCatalog::FormatArgument>;

    // Finished; the message is finished text and is shown as it stands.
    static LumarokAsyncUIState success(const QString& message) { return LumarokAsyncUIState(Kind::Success, message); }
    // Finished; the message is a localisation key, formatted with the arguments in the
    // language of each display (so it follows a change of language while on screen).
    static LumarokAsyncUIState successKey(const QString& key, Arguments arguments = {})
    {
        return LumarokAsyncUIState(Kind::Success, key, std::move(arguments), true);
    }
    // Failed; the message is a localisation key or a finished message; a key is formatted
    // with the arguments in the language of each display.
    static LumarokAsyncUIState failed(const QString& message, Arguments arguments = {})
    {
        return LumarokAsyncUIState(Kind::Failed, message, std::move(arguments));
    }

    Kind kind() const { return kind_; }
    QString message() const { return message_; }
    const Arguments& arguments() const { return arguments_; }

    // The state once what a failure of `message` said is over: idle for that failure, any
    // other state as it is. A field that refused a text with such a line gives it up when
    // it takes the next text.
    LumarokAsyncUIState without(const QString& failedMessage) const
    {
        return kind_ == Kind::Failed && message_ == failedMessage ? idle() : *this;
    }

    // Same case and, for success and failed, the same message and arguments.
    friend bool operator==(const LumarokAsyncUIState& a, const LumarokAsyncUIState& b)
    {
        return a.kind_ == b.kind_ && a.message_ == b.message_ && a.arguments_ == b.arguments_
            && a.successIsKey_ == b.successIsKey_;
    }
    friend bool operator!=(const LumarokAsyncUIState& a, const LumarokAsyncUIState& b) { return !(a == b); }

    // The text of a failure: the catalog's text of the message when the catalog is not
    // empty and has the message as a key, otherwise the message itself.
    static QString failedText(const QString& message, const AppStringCatalog& catalog, const QString& locale);
    // The same, with the arguments formatted into the catalog's text.
    static QString failedText(const QString& message, const Arguments& arguments, const AppStringCatalog& catalog,
                              const QString& locale);

    // What the status card shows as message: a success's message as it stands (or its
    // key's text), a failure's through failedText with the shared catalog; nothing for
    // idle and loading.
    Q_INVOKABLE QString displayText(const QString& locale) const;

private:
    LumarokAsyncUIState(Kind kind, const QString& message, Arguments arguments = {}, bool successIsKey = false)
        : kind_(kind)
        , message_(message)
        , arguments_(std::move(arguments))
        , successIsKey_(successIsKey)
    {
    }

    Kind kind_ = Kind::Idle;
    QString message_;
    Arguments arguments_;
    bool successIsKey_ = false;
};

} // namespace lumarok

Q_DECLARE_METATYPE(lumarok::LumarokAsyncUIState)
