#pragma once

// The two global keys of recording, one to start and one to stop, grabbed for the whole
// display (HotkeyRegistrar, owner "recording") so they work while the game is in front.
// Each press calls its callback on the main thread, except while a capture of a new
// combination waits (the registrar's HotkeyCaptureGate), which then gets the press; the
// service knows nothing of recording itself.
//
// `registerHotkeys` first releases both keys, then, when recording is enabled, grabs the
// start key (id 1) and the stop key (id 2) of the settings; a refused grab is logged with
// its reason and the other key is still grabbed. A key that another function of the
// application holds (`reservedCombinations`: the overlay's keys) is left to that function
// and not grabbed, so one press never serves two functions; nor is a key that types or
// moves in every program without Ctrl, Alt or Super (StoredKeyCodes::typesOrMoves, from
// older settings). Destroying the service
// releases both. Main thread. Logs to "quillmore.Lumarok/RecordingHotkey", never the key
// codes.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/core/RecordingSettings.h"
#include "app/platform/HotkeyRegistrar.h"

namespace lumarok {

// What became of one recording key at the last registration.
enum class RecordingHotkeyGrab {
    // Not registered: recording is off, or nothing was registered yet.
    none,
    grabbed,
    // Another function of the application holds the combination; it serves that one.
    leftToOtherFunction,
    // The desktop or another program holds the combination.
    refusedByOtherProgram,
    // Refused for another reason (no display, no such key, the other recording key, a key
    // that types or moves without a modifier).
    refused,
};

struct RecordingHotkeyGrabs {
    RecordingHotkeyGrab start = RecordingHotkeyGrab::none;
    RecordingHotkeyGrab stop = RecordingHotkeyGrab::none;
    friend bool operator==(const RecordingHotkeyGrabs&, const RecordingHotkeyGrabs&) = default;
};

// The coordinator's only view of the service.
class RecordingHotkeyServiceProtocol {
public:
    virtual ~RecordingHotkeyServiceProtocol() = default;

    std::function<void()> onStartHotkeyPressed;
    std::function<void()> onStopHotkeyPressed;
    // Combinations that other functions of the application hold; the next registration
    // grabs none of them.
    std::vector<StoredKeyCombination> reservedCombinations;

    // `register` in the design; a keyword here.
    virtual void registerHotkeys(const RecordingSettings& settings) = 0;
    virtual void unregister() = 0;
    // What the last registration did with each key.
    virtual RecordingHotkeyGrabs grabs() const = 0;
};

class RecordingHotkeyService final : public RecordingHotkeyServiceProtocol {
public:
    static constexpr const char* grabOwner = "recording";
    static constexpr int startHotkeyID = 1;
    static constexpr int stopHotkeyID = 2;

    explicit RecordingHotkeyService(HotkeyRegistrar& registrar = HotkeyRegistrar::system());
    ~RecordingHotkeyService() override;
    RecordingHotkeyService(const RecordingHotkeyService&) = delete;
    RecordingHotkeyService& operator=(const RecordingHotkeyService&) = delete;

    void registerHotkeys(const RecordingSettings& settings) override;
    void unregister() override;
    RecordingHotkeyGrabs grabs() const override { return grabs_; }

    // The keys of the last enabled registration (the defaults before any).
    std::uint16_t startKeyCode() const { return startKeyCode_; }
    std::uint64_t startModifiers() const { return startModifiers_; }
    std::uint16_t stopKeyCode() const { return stopKeyCode_; }
    std::uint64_t stopModifiers() const { return stopModifiers_; }
    bool isStartRegistered() const { return static_cast<bool>(startGrab_); }
    bool isStopRegistered() const { return static_cast<bool>(stopGrab_); }

private:
    InputSubscription grab(StoredKeyCombination combination, int id, RecordingHotkeyGrab& outcome);
    void handleHotkey(int id);

    HotkeyRegistrar& registrar_;
    InputSubscription startGrab_;
    InputSubscription stopGrab_;
    RecordingHotkeyGrabs grabs_;
    std::uint16_t startKeyCode_ = RecordingSettings::keyCodeR;
    std::uint64_t startModifiers_ = RecordingSettings::commandShift;
    std::uint16_t stopKeyCode_ = RecordingSettings::keyCodeX;
    std::uint64_t stopModifiers_ = RecordingSettings::commandShift;
};

} // namespace lumarok
