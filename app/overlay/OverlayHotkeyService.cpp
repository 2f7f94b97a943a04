#include "app/overlay/OverlayHotkeyService.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "VedaZiv/Support/Log.h"
#include "app/core/permissions/SystemPermissions.h"
#include "app/platform/StoredKeyCodes.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Module_OverlayHotkey");
}

bool isMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

// Runs `call` on the main thread if the service behind `alive` still exists then.
void onMainQueue(const std::shared_ptr<int>& alive, std::function<void()> call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::weak_ptr<int>(alive), call = std::move(call)] {
            if (weak.lock())
                call();
        },
        Qt::QueuedConnection);
}

} // namespace

bool OverlayHotkeyBinding::matches(std::uint16_t pressedKeyCode, std::uint64_t heldModifiers) const
{
    return keyCode == pressedKeyCode
        && (modifiers & StoredKeyCodes::modifierMask) == (heldModifiers & StoredKeyCodes::modifierMask);
}

OverlayHotkeyService::OverlayHotkeyService(HotkeyRegistrar& registrar, KeyStateMonitor& keyMonitor,
                                           Scheduler& scheduler, PermissionProbe& permissions)
    : registrar_(registrar)
    , keyMonitor_(keyMonitor)
    , scheduler_(scheduler)
    , permissions_(permissions)
{
}

OverlayHotkeyService::~OverlayHotkeyService()
{
    alive_.reset();
    // The grab and the observation end with their members.
}

bool OverlayHotkeyService::onMainThread() const
{
    if (isMainThread())
        return true;
    logger()->critical("OverlayHotkeyService.register/unregister muss auf dem Main-Thread laufen");
    return false;
}

void OverlayHotkeyService::registerHotkeys(const OverlayHotkeyBinding& edit,
                                           const std::optional<OverlayHotkeyBinding>& interactHold)
{
    if (!onMainThread()) {
        onMainQueue(alive_, [this, edit, interactHold] { registerHotkeys(edit, interactHold); });
        return;
    }
    unregister();
    // An edit key that types or moves in every program (stored before such keys were
    // refused) is neither grabbed nor watched; the hold key still is.
    const bool editUsable = !StoredKeyCodes::typesOrMoves(edit.keyCode, edit.modifiers);
    editBinding_ = editUsable ? std::optional(edit) : std::nullopt;
    interactHoldBinding_ = interactHold;
    isHoldActive_ = false;
    lastEditPress_.reset();
    if (!editUsable)
        logger()->warn("Edit-Hotkey nicht registriert: die Taste tippt oder bewegt ohne Strg, Alt oder Super");

    std::vector<std::uint16_t> observedKeys;
    if (editUsable)
        observedKeys.push_back(edit.keyCode);
    if (interactHold && (!editUsable || interactHold->keyCode != edit.keyCode))
        observedKeys.push_back(interactHold->keyCode);
    if (!observedKeys.empty())
        keyObservation_ = keyMonitor_.observe(std::move(observedKeys), [this](const ObservedKeyEvent& key) {
            keyObserved(key);
        });
    if (keyObservation_)
        activeMechanisms_.push_back("rawKeys");

    if (editUsable) {
        HotkeyGrabResult grab = registrar_.grab(grabOwner, {edit.keyCode, edit.modifiers},
                                                [this](const HotkeyPress& press) { fireEditHotkey("grab", press.serverTime); });
        if (grab.granted()) {
            editGrab_ = std::move(grab.grab);
            activeMechanisms_.push_back("grab");
        } else {
            editGrabRefusedByOtherProgram_ = grab.status == HotkeyGrabResult::Status::refusedByDisplay;
            logger()->error("GrabKey fehlgeschlagen: {}", grab.describe());
        }
    }

    if (activeMechanisms_.empty() && (editUsable || interactHold)) {
        const bool accessibility = SystemPermissions::runOnMainThread([this] { return permissions_.accessibilityTrusted(); });
        const bool listenEvent = SystemPermissions::runOnMainThread([this] { return permissions_.listenEventPreflight(); });
        logger()->error("Hotkey-Registrierung fehlgeschlagen – Bedienungshilfen und Eingabeüberwachung prüfen "
                        "(accessibility={}, listenEvent={})",
                        accessibility, listenEvent);
        return;
    }
    std::string labels;
    for (const std::string& label : activeMechanisms_)
        labels += (labels.empty() ? "" : ", ") + label;
    logger()->info("Hotkeys aktiv: {}", labels);
}

void OverlayHotkeyService::unregister()
{
    if (!onMainThread()) {
        onMainQueue(alive_, [this] { unregister(); });
        return;
    }
    keyObservation_.reset();
    editGrab_.reset();
    editGrabRefusedByOtherProgram_ = false;
    activeMechanisms_.clear();
    isHoldActive_ = false;
}

void OverlayHotkeyService::keyObserved(const ObservedKeyEvent& key)
{
    if (!key.isDown) {
        // Modifiers do not count on release: Tab released with Shift down ends a hold.
        if (interactHoldBinding_ && interactHoldBinding_->keyCode == key.keyCode && isHoldActive_) {
            isHoldActive_ = false;
            deliverHold(false);
        }
        return;
    }
    // A press that a capture of a new combination takes is no hot key: no edit press, no
    // hold (a hold already begun still ends on the release above).
    if (registrar_.captureGate().isCapturePress(key.keyCode, key.serverTime))
        return;
    if (editBinding_ && editBinding_->matches(key.keyCode, key.modifiers)) {
        fireEditHotkey("rawKeys", key.serverTime);
        return;
    }
    if (interactHoldBinding_ && interactHoldBinding_->matches(key.keyCode, key.modifiers) && !isHoldActive_) {
        isHoldActive_ = true;
        deliverHold(true);
    }
}

void OverlayHotkeyService::fireEditHotkey(const char* source, std::uint32_t serverTime)
{
    // By the server's time of the key event, not by when it is read: each mechanism is
    // read when the main thread gets to it, and the mode switch that the first report
    // starts can hold off the other one's for longer than the debounce. A report of a
    // press earlier than the last accepted one (read late) does not count either.
    const Scheduler::TimePoint now = scheduler_.now();
    if (lastEditPress_ && now - lastEditPress_->acceptedAt < editPressMemory
        && static_cast<std::int32_t>(serverTime - lastEditPress_->serverTime) < editDebounce.count())
        return;
    lastEditPress_ = AcceptedEditPress{serverTime, now};
    logger()->info("Edit-Hotkey ausgelöst ({})", source);
    deliverEdit();
}

void OverlayHotkeyService::deliverEdit()
{
    if (isMainThread()) {
        if (onEditHotkey)
            onEditHotkey();
        return;
    }
    onMainQueue(alive_, [this] {
        if (onEditHotkey)
            onEditHotkey();
    });
}

void OverlayHotkeyService::deliverHold(bool held)
{
    if (isMainThread()) {
        if (onInteractHoldChanged)
            onInteractHoldChanged(held);
        return;
    }
    onMainQueue(alive_, [this, held] {
        if (onInteractHoldChanged)
            onInteractHoldChanged(held);
    });
}

} // namespace lumarok
