#pragma once

// One overlay configuration per display mode in the user defaults, as JSON data under
// "<prefix>.<mode>" ("lumarok.overlay.layout.fullscreen", "...borderless"). Loading brings
// a configuration up to the current layout revision and writes the result back when it
// changed.
//
// A stored entry that is partly unreadable keeps what can be read (see
// OverlayConfigurationReading). Before anything is written over such an entry, its bytes
// are kept under "<key>.unreadable", and the damage is reported, so the user can be told.

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "app/overlay/OverlayConfiguration.h"

namespace lumarok {

class UserDefaults;

// A stored layout that could not be read whole.
struct OverlayLayoutDamage {
    OverlayDisplayMode displayMode = OverlayDisplayMode::fullscreen;
    // Where the damaged bytes are kept.
    QString asideKey;
    int droppedWidgets = 0;
    std::vector<std::string> defaultedFields;
    // Nothing could be read: the default configuration took its place.
    bool unreadable = false;
};

class OverlayLayoutStoreProtocol {
public:
    using DamageHandler = std::function<void(const OverlayLayoutDamage&)>;

    virtual ~OverlayLayoutStoreProtocol() = default;
    // Never fails: nothing stored, or nothing readable, gives the default configuration.
    virtual OverlayConfiguration load(OverlayDisplayMode mode) = 0;
    // Stores the configuration under the key of its own display mode; throws
    // OverlayConfigurationEncodingError when it cannot be encoded, UserDefaultsWriteError
    // when the settings file cannot be written (the stored layout stays as it was).
    virtual void save(const OverlayConfiguration& configuration) = 0;
    // Stores each configuration under its display mode's key, all in one write or none;
    // throws as save.
    virtual void saveAll(const std::vector<OverlayConfiguration>& configurations) = 0;
    // Told on every load that finds a damaged entry; a store that cannot be damaged
    // never tells.
    virtual void setDamageHandler(DamageHandler) {}
};

class OverlayLayoutStore final : public OverlayLayoutStoreProtocol {
public:
    static constexpr const char* standardKeyPrefix = "lumarok.overlay.layout";
    static constexpr const char* asideSuffix = ".unreadable";

    OverlayLayoutStore(UserDefaults& defaults, QString keyPrefix = QString::fromLatin1(standardKeyPrefix));

    OverlayConfiguration load(OverlayDisplayMode mode) override;
    void save(const OverlayConfiguration& configuration) override;
    void saveAll(const std::vector<OverlayConfiguration>& configurations) override;

    // Told on every load that finds a damaged entry (also logged as a warning).
    void setDamageHandler(DamageHandler handler) override { onDamage_ = std::move(handler); }

    QString key(OverlayDisplayMode mode) const;
    UserDefaults& defaults() const { return defaults_; }
    const QString& keyPrefix() const { return keyPrefix_; }

private:
    // Keeps the entry's bytes aside when they cannot be read whole.
    void keepAsideIfDamaged(OverlayDisplayMode mode);

    UserDefaults& defaults_;
    const QString keyPrefix_;
    DamageHandler onDamage_;
};

} // namespace lumarok
