#pragma once

// The values the main shell hands to every page: whether page headers show the account
// bar, what opening the account page does, and the bar itself. One instance per QML engine (the kit's
// singleton `LumarokShellEnvironment`); the main shell sets both.

#include <functional>

#include <QObject>
#include <QPointer>
#include <QQmlComponent>

namespace lumarok {

// Opens the account page. Run from C++ through the handler, or from QML through run();
// `triggered` is emitted either way.
class LumarokOpenAccountAction : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit LumarokOpenAccountAction(QObject* parent = nullptr);
    explicit LumarokOpenAccountAction(Handler handler, QObject* parent = nullptr);

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    Q_INVOKABLE void run();

signals:
    void triggered();

private:
    Handler handler_;
};

class LumarokShellEnvironment : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showsShellAccount READ showsShellAccount WRITE setShowsShellAccount NOTIFY showsShellAccountChanged)
    Q_PROPERTY(lumarok::LumarokOpenAccountAction* openAccount READ openAccount WRITE setOpenAccount NOTIFY openAccountChanged)
    Q_PROPERTY(QQmlComponent* accountBar READ accountBar WRITE setAccountBar NOTIFY accountBarChanged)

public:
    using QObject::QObject;

    // True unless the shell says otherwise (while its account page is shown).
    bool showsShellAccount() const { return showsShellAccount_; }
    void setShowsShellAccount(bool shows);

    // Absent until the shell sets one.
    LumarokOpenAccountAction* openAccount() const { return openAccount_; }
    void setOpenAccount(LumarokOpenAccountAction* action);

    // What the header's account slot shows; absent until the shell sets it.
    QQmlComponent* accountBar() const { return accountBar_; }
    void setAccountBar(QQmlComponent* bar);

signals:
    void showsShellAccountChanged();
    void openAccountChanged();
    void accountBarChanged();

private:
    bool showsShellAccount_ = true;
    QPointer<LumarokOpenAccountAction> openAccount_;
    QPointer<QQmlComponent> accountBar_;
};

} // namespace lumarok
