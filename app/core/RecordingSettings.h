#pragma once

// The recording hot keys, kept as one JSON data entry under "lumarok.recording.settings".
// Key codes and modifier masks keep the stored meaning of the desktop platform's virtual
// key codes and modifier bits (0x100000 Command, 0x20000 Shift, 0x40000 Control,
// 0x80000 Option); the platform layer maps them to its own keys.

#include <cstdint>

#include <QByteArray>

namespace lumarok {

class UserDefaults;

struct RecordingSettings {
    static constexpr std::uint16_t keyCodeR = 15;
    static constexpr std::uint16_t keyCodeX = 7;
    static constexpr std::uint64_t commandShift = 0x120000;

    bool isEnabled = true;
    std::uint16_t startKeyCode = keyCodeR;
    std::uint64_t startModifiers = commandShift;
    std::uint16_t stopKeyCode = keyCodeX;
    std::uint64_t stopModifiers = commandShift;

    bool operator==(const RecordingSettings&) const = default;

    // The stored JSON form; all five keys are required. fromJson throws on anything
    // it cannot read.
    static RecordingSettings fromJson(const QByteArray& bytes);
    QByteArray toJson() const;
};

class RecordingSettingsStoreProtocol {
public:
    virtual ~RecordingSettingsStoreProtocol() = default;
    // Never fails: a missing or unreadable entry gives the defaults.
    virtual RecordingSettings load() const = 0;
    // Throws when the value cannot be encoded or the settings file cannot be written
    // (UserDefaultsWriteError); the stored value stays as it was then.
    virtual void save(const RecordingSettings& settings) = 0;
};

class RecordingSettingsStore final : public RecordingSettingsStoreProtocol {
public:
    static constexpr const char* storageKey = "lumarok.recording.settings";

    explicit RecordingSettingsStore(UserDefaults& defaults);
    // Over the standard user defaults.
    RecordingSettingsStore();

    RecordingSettings load() const override;
    void save(const RecordingSettings& settings) override;

    UserDefaults& defaults() const { return defaults_; }

private:
    UserDefaults& defaults_;
};

} // namespace lumarok
