#pragma once

// One running instance per user. The first launch claims the channel and listens; a later
// launch finds it, hands over its link arguments and a request to come forward, and ends,
// so no second hub, overlay or hot-key grab ever starts. The running instance gets each
// link as linkReceived and the request as raiseRequested. Main thread.

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace lumarok {

class SingleInstanceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maximumLinkLength = 2048;

    enum class Claim {
        listening,   // this is the running instance now
        handedOver,  // another instance runs and has the links; this launch ends
        unavailable, // neither: this instance runs without a channel
    };

    using QObject::QObject;
    ~SingleInstanceChannel() override = default;

    // Hands the links and a raise request to a running instance, or becomes the running
    // instance when there is none.
    virtual Claim claim(const QStringList& links) = 0;

    // The link in a message, or none when the message is no absolute URL, is longer than
    // 2,048 characters or holds a control character.
    static std::optional<QUrl> acceptedLink(const QString& message);
    // The link arguments of a launch: every argument after the program's own name that is
    // no option ("-...") and not the value of "-WaitForPid".
    static QStringList linkArguments(const QStringList& arguments);

    // The channel of this platform, for the user's running instance.
    static std::unique_ptr<SingleInstanceChannel> system();

signals:
    void linkReceived(const QString& message);
    void raiseRequested();
};

} // namespace lumarok
