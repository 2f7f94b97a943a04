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
    if (openAccount_)
        disconnect(openAccount_, &QObject::destroyed, this, nullptr);
    openAccount_ = action;
    // An action that goes away leaves the shell without one.
    if (action)
        connect(action, &QObject::destroyed, this, &LumarokShellEnvironment::openAccountChanged);
    emit openAccountChanged();
}

} // namespace lumarok
