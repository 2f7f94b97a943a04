#pragma once

// The status of one asynchronous action the user started (a sync, an import, an
// upload), as its owner holds it and the status card shows it. A plain value: owners
// compare with == and notify only on a real change.

#include <QMetaType>
#include <QString>

namespace lumarok {

class AppStringCatalog;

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
    // Finished; the message is finished text and is shown as it stands.
    static LumarokAsyncUIState success(const QString& message) { return LumarokAsyncUIState(Kind::Success, message); }
    // Failed; the message is a localisation key or a finished message.
    static LumarokAsyncUIState failed(const QString& message) { return LumarokAsyncUIState(Kind::Failed, message); }

    Kind kind() const { return kind_; }
    QString message() const { return message_; }

    // Same case and, for success and failed, the same message.
    friend bool operator==(const LumarokAsyncUIState& a, const LumarokAsyncUIState& b)
    {
        return a.kind_ == b.kind_ && a.message_ == b.message_;
    }
    friend bool operator!=(const LumarokAsyncUIState& a, const LumarokAsyncUIState& b) { return !(a == b); }

    // The text of a failure: the catalog's text of the message when the catalog is not
    // empty and has the message as a key, otherwise the message itself.
    static QString failedText(const QString& message, const AppStringCatalog& catalog, const QString& locale);

    // What the status card shows as message: a success's message as it stands, a
    // failure's through failedText with the shared catalog; nothing for idle and loading.
    Q_INVOKABLE QString displayText(const QString& locale) const;

private:
    LumarokAsyncUIState(Kind kind, const QString& message)
        : kind_(kind)
        , message_(message)
    {
    }

    Kind kind_ = Kind::Idle;
    QString message_;
};

} // namespace lumarok

Q_DECLARE_METATYPE(lumarok::LumarokAsyncUIState)
