/*
 * Holds the values that pages read from the shell and announces each real change, so that QML
 * bindings follow. The setters for the action and the bar share one pattern: skip an equal value,
 * drop the old object's destroyed connection, keep the new pointer, listen for its end, then
 * notify.
 */
#include "app/ui/LumarokShellEnvironment.h"

namespace lumarok {

LumarokOpenAccountAction::LumarokOpenAccountAction(QObject* parent)
    : QObject(parent)
{
}

LumarokOpenAccountAction::LumarokOpenAccountAction(Handler handler, QObject* parent)
    : QObject(parent)
    , handler_(std::move(handler))
{
}

void LumarokOpenAccountAction::run()
{
    // An empty handler is skipped, since calling an empty std::function throws.
    if (handler_)
        handler_();
    emit triggered();
}

void LumarokShellEnvironment::setShowsShellAccount(bool shows)
{
    if (shows == showsShellAccount_)
        return;
    showsShellAccount_ = shows;
    emit showsShellAccountChanged();
}

void LumarokShellEnvironment::setOpenAccount(LumarokOpenAccountAction* action)
{
    if (action == openAccount_)
        return;
    // Otherwise the replaced action's later destruction would announce a change that did not
    // happen.
    if (openAccount_)
        disconnect(openAccount_, &QObject::destroyed, this, nullptr);
    openAccount_ = action;
    // An action that goes away leaves the shell without one.
    if (action)
        connect(action, &QObject::destroyed, this, &LumarokShellEnvironment::openAccountChanged);
    emit openAccountChanged();
}

void LumarokShellEnvironment::setAccountBar(QQmlComponent* bar)
{
    if (bar == accountBar_)
        return;
    if (accountBar_)
        disconnect(accountBar_, &QObject::destroyed, this, nullptr);
    accountBar_ = bar;
    if (bar)
        connect(bar, &QObject::destroyed, this, &LumarokShellEnvironment::accountBarChanged);
    emit accountBarChanged();
}

} // namespace lumarok
