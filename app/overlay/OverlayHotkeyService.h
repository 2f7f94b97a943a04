#pragma once

// The overlay's two global keys: the edit key toggles play and edit mode, the
// hold-to-interact key lets the user use the overlay while it is held. The service turns
// the two bindings into two callbacks for the overlay coordinator.
//
// It listens through two mechanisms at once, named in the log by these labels:
// - "rawKeys": both keys observed listen-only (KeyStateMonitor), so they still reach the
//   game; the hold key is only ever observed (Tab is the game's scoreboard key);
// - "grab": the edit key grabbed for the display (HotkeyRegistrar), so it does not reach
//   the game. Where the desktop already holds the combination the grab is refused and
//   the key still toggles through "rawKeys".
// A press that reaches the service through both counts once: the edit key through a
// 250 ms debounce on the display server's time of the key event, which both mechanisms
// report for the same press alike however late each is read; the hold key through a
// held flag.
//
// An edit key that types or moves in every program without Ctrl, Alt or Super
// (StoredKeyCodes::typesOrMoves, a Tab or a letter from older settings) is neither grabbed
// nor watched: `editBinding` is then none, and the hold key works alone.
//
// While a capture of a new combination waits (the settings pages' capture buttons,
// HotkeyCaptureGate of the registrar), neither key acts: the grabbed edit press goes to
// the capture, and an observed press that the capture has (one while it waits, or the
// one that ended it, read late) is neither an edit press nor the start of a hold.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/Scheduler.h"
#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/KeyStateMonitor.h"
#include "app/platform/PermissionProbe.h"

namespace lumarok {

// A key and the modifiers that must be down with it (stored key code and modifier bits,
// StoredKeyCodes.h). Modifiers are compared on Shift, Control, Option and Command only.
struct OverlayHotkeyBinding {
    std::uint16_t keyCode = 0;
    std::uint64_t modifiers = 0;

    bool operator==(const OverlayHotkeyBinding&) const = default;
    // Whether a key with these held modifiers is this binding.
    bool matches(std::uint16_t keyCode, std::uint64_t heldModifiers) const;
};

// The coordinator's only view of the service.
class OverlayHotkeyServiceProtocol {
public:
    virtual ~OverlayHotkeyServiceProtocol() = default;

    // Told each accepted press of the edit key.
    std::function<void()> onEditHotkey;
    // Told true when the hold key goes down and false when it comes up.
    std::function<void(bool)> onInteractHoldChanged;

    // Replaces whatever is registered by the two bindings; no hold binding disables the
    // hold key.
    virtual void registerHotkeys(const OverlayHotkeyBinding& edit,
                                 const std::optional<OverlayHotkeyBinding>& interactHold) = 0;
    virtual void unregister() = 0;
    // The desktop or another program refused the edit key's grab at the last
    // registration (the key then still toggles through the raw keys); false while
    // unregistered.
    virtual bool isEditGrabRefusedByOtherProgram() const = 0;
};

class OverlayHotkeyService final : public OverlayHotkeyServiceProtocol {
public:
    // The owner name of the edit key's grab.
    static constexpr const char* grabOwner = "overlay";
    static constexpr std::chrono::milliseconds editDebounce{250};
    // The server time is a 32-bit millisecond count that wraps; its signed difference is
    // exact for 24 days. A press accepted longer ago than this on the steady clock is
    // forgotten, so the next one always counts.
    static constexpr Scheduler::Duration editPressMemory = std::chrono::hours(24);

    explicit OverlayHotkeyService(HotkeyRegistrar& registrar = HotkeyRegistrar::system(),
                                  KeyStateMonitor& keyMonitor = KeyStateMonitor::system(),
                                  Scheduler& scheduler = Scheduler::main(),
                                  PermissionProbe& permissions = PermissionProbe::system());
    ~OverlayHotkeyService() override;
    OverlayHotkeyService(const OverlayHotkeyService&) = delete;
    OverlayHotkeyService& operator=(const OverlayHotkeyService&) = delete;

    // Main thread. Entered on another thread, it logs that and runs on the main thread.
    void registerHotkeys(const OverlayHotkeyBinding& edit,
                         const std::optional<OverlayHotkeyBinding>& interactHold) override;
    void unregister() override;
    bool isEditGrabRefusedByOtherProgram() const override { return editGrabRefusedByOtherProgram_; }

    const std::optional<OverlayHotkeyBinding>& editBinding() const { return editBinding_; }
    const std::optional<OverlayHotkeyBinding>& interactHoldBinding() const { return interactHoldBinding_; }
    bool isHoldActive() const { return isHoldActive_; }
    // The labels of the mechanisms that took the last registration, in order.
    const std::vector<std::string>& activeMechanisms() const { return activeMechanisms_; }

private:
    void keyObserved(const ObservedKeyEvent& key);
    void fireEditHotkey(const char* source, std::uint32_t serverTime);
    void deliverEdit();
    void deliverHold(bool held);
    // False (after logging) when called off the main thread.
    bool onMainThread() const;

    HotkeyRegistrar& registrar_;
    KeyStateMonitor& keyMonitor_;
    Scheduler& scheduler_;
    PermissionProbe& permissions_;

    InputSubscription editGrab_;
    InputSubscription keyObservation_;
    std::optional<OverlayHotkeyBinding> editBinding_;
    std::optional<OverlayHotkeyBinding> interactHoldBinding_;
    bool isHoldActive_ = false;
    bool editGrabRefusedByOtherProgram_ = false;
    struct AcceptedEditPress {
        std::uint32_t serverTime = 0;
        Scheduler::TimePoint acceptedAt;
    };
    // The last accepted edit press; none since registration.
    std::optional<AcceptedEditPress> lastEditPress_;
    std::vector<std::string> activeMechanisms_;

    // Expires with the service, for calls queued to the main thread.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace lumarok
