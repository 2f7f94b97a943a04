#pragma once

// Stand-ins for the overlay coordinator's collaborators and the window manager's panel
// host, recording what they are asked; the layout and preferences stores keep their values
// in memory and fail their saves on request (the layout store gives a mode never stored
// the default configuration, as the real one does, but normalises nothing).

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/AppPreferences.h"
#include "app/overlay/GameProcessMonitor.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayHotkeyService.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "app/overlay/OverlayWindowManager.h"
#include "app/platform/OverlayPanelHost.h"
#include "app/platform/WindowList.h"

namespace testsupport {

class FakePanelHost final : public lumarok::OverlayPanelHost {
public:
    void create(const lumarok::OverlayPanelContent& content, const QRect& frame) override
    {
        ++creates;
        firstShown.reset();
        lastContent = content;
        exists_ = true;
        visible = false;
        frame_ = frame;
        alpha_ = 1;
        takesMouse = false;
        editing = false;
    }
    void destroy() override
    {
        exists_ = false;
        visible = false;
    }
    bool exists() const override { return exists_; }
    bool isVisible() const override { return visible; }
    QRect frame() const override { return frame_; }
    void setFrame(const QRect& frame) override
    {
        ++frameSets;
        frame_ = frame;
    }
    double alpha() const override { return alpha_; }
    void setAlpha(double alpha) override { alpha_ = alpha; }
    void setMouseState(bool mouse, bool edit) override
    {
        takesMouse = mouse;
        editing = edit;
    }
    void orderFront() override
    {
        ++ordersFront;
        visible = true;
        if (!firstShown)
            firstShown = Shown{frame_, alpha_};
    }
    void orderOut() override
    {
        ++ordersOut;
        visible = false;
    }

    // The frame and alpha of the panel when it was first ordered in after its creation.
    struct Shown {
        QRect frame;
        double alpha = 1;
    };
    std::optional<Shown> firstShown;
    int creates = 0;
    int frameSets = 0;
    int ordersFront = 0;
    int ordersOut = 0;
    bool visible = false;
    bool takesMouse = false;
    bool editing = false;
    lumarok::OverlayPanelContent lastContent;

private:
    bool exists_ = false;
    QRect frame_;
    double alpha_ = 1;
};

class FakeWindowList final : public lumarok::WindowList {
public:
    std::vector<lumarok::WindowInfo> windows() const override { return list; }
    std::optional<std::int32_t> activeWindowPid() const override { return active; }

    std::vector<lumarok::WindowInfo> list;
    std::optional<std::int32_t> active;
};

// Records the coordinator's calls.
class FakeWindowManager final : public lumarok::OverlayWindowManagerProtocol {
public:
    void present(lumarok::OverlayCoordinator& coordinator, lumarok::RiotGameDataCoordinator*) override
    {
        ++presents;
        shown = true;
        presentedMode = coordinator.displayMode();
        presentedInteraction = coordinator.interactionMode();
        calls.push_back("present");
    }
    void hide() override
    {
        ++hides;
        shown = false;
        calls.push_back("hide");
    }
    void setInteractionMode(lumarok::OverlayInteractionMode mode) override
    {
        calls.push_back(std::string("mode ") + std::string(lumarok::toString(mode)));
    }
    void setInteractHeld(bool held) override { calls.push_back(held ? "held" : "released"); }
    void setContentHidden(bool) override {}
    bool isVisible() const override { return shown; }

    int presents = 0;
    int hides = 0;
    bool shown = false;
    std::optional<lumarok::OverlayDisplayMode> presentedMode;
    // The interaction mode the last panel was built in.
    std::optional<lumarok::OverlayInteractionMode> presentedInteraction;
    std::vector<std::string> calls;
};

class MemoryLayoutStore final : public lumarok::OverlayLayoutStoreProtocol {
public:
    lumarok::OverlayConfiguration load(lumarok::OverlayDisplayMode mode) override
    {
        ++loads;
        if (const auto found = stored.find(mode); found != stored.end())
            return found->second;
        // As the real store: the mode's default configuration.
        return lumarok::OverlayConfiguration::defaultFor(mode);
    }
    void save(const lumarok::OverlayConfiguration& configuration) override
    {
        if (fails(configuration.displayMode))
            throw std::runtime_error("Datenträger voll");
        configuration.toJson(); // what cannot be encoded is refused, as by the real store
        stored[configuration.displayMode] = configuration;
        ++saves[configuration.displayMode];
    }
    // As the real store, all in one write or none.
    void saveAll(const std::vector<lumarok::OverlayConfiguration>& configurations) override
    {
        for (const auto& configuration : configurations) {
            if (fails(configuration.displayMode))
                throw std::runtime_error("Datenträger voll");
            configuration.toJson();
        }
        for (const auto& configuration : configurations) {
            stored[configuration.displayMode] = configuration;
            ++saves[configuration.displayMode];
        }
        ++writes;
    }
    void setDamageHandler(DamageHandler handler) override { onDamage = std::move(handler); }
    bool fails(lumarok::OverlayDisplayMode mode) const
    {
        const auto it = failingModes.find(mode);
        return it != failingModes.end() && it->second;
    }

    int totalSaves() const
    {
        int total = 0;
        for (const auto& [mode, count] : saves)
            total += count;
        return total;
    }

    std::map<lumarok::OverlayDisplayMode, lumarok::OverlayConfiguration> stored;
    std::map<lumarok::OverlayDisplayMode, int> saves;
    // Writes of several configurations at once (saveAll).
    int writes = 0;
    // A mode whose saves fail while its entry is true.
    std::map<lumarok::OverlayDisplayMode, bool> failingModes;
    DamageHandler onDamage;
    int loads = 0;
};

class FakeOverlayHotkeyService final : public lumarok::OverlayHotkeyServiceProtocol {
public:
    void registerHotkeys(const lumarok::OverlayHotkeyBinding& edit,
                         const std::optional<lumarok::OverlayHotkeyBinding>& interactHold) override
    {
        ++registrations;
        this->edit = edit;
        hold = interactHold;
    }
    void unregister() override
    {
        ++unregistrations;
        edit.reset();
        hold.reset();
    }
    // Refused while registered, as the display refuses a combination that another
    // program holds.
    bool isEditGrabRefusedByOtherProgram() const override { return edit && editHeldElsewhere; }

    bool editHeldElsewhere = false;
    int registrations = 0;
    int unregistrations = 0;
    std::optional<lumarok::OverlayHotkeyBinding> edit;
    std::optional<lumarok::OverlayHotkeyBinding> hold;
};

class FakeGameMonitor final : public lumarok::GameProcessMonitorProtocol {
public:
    const PresenceChanged& onGamePresenceChanged() const override { return callback; }
    void setOnGamePresenceChanged(PresenceChanged c) override { callback = std::move(c); }
    void start() override
    {
        ++starts;
        started = true;
    }
    void stop() override
    {
        ++stops;
        started = false;
    }
    bool isGameRunning() const override { return running; }
    // A presence report, as the monitor sends it.
    void report(bool value)
    {
        running = value;
        if (callback)
            callback(value);
    }

    PresenceChanged callback;
    bool running = false;
    bool started = false;
    int starts = 0;
    int stops = 0;
};

class MemoryPreferences final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences load() const override { return preferences; }
    void save(const lumarok::AppPreferences& value) override
    {
        if (failSaves)
            throw std::runtime_error("nicht schreibbar");
        preferences = value;
    }
    lumarok::AppPreferences preferences;
    bool failSaves = false;
};

// The overlay coordinator's collaborators as the fakes above, kept for the test to look at.
struct FakeOverlayParts {
    std::shared_ptr<MemoryLayoutStore> store = std::make_shared<MemoryLayoutStore>();
    std::shared_ptr<FakeOverlayHotkeyService> hotkeys = std::make_shared<FakeOverlayHotkeyService>();
    std::shared_ptr<FakeGameMonitor> monitor = std::make_shared<FakeGameMonitor>();
    // The window manager of the last collaborators made.
    FakeWindowManager* windows = nullptr;

    lumarok::OverlayCoordinator::Collaborators collaborators(
        lumarok::Scheduler& scheduler, std::shared_ptr<lumarok::AppPreferencesStoreProtocol> preferences)
    {
        lumarok::OverlayCoordinator::Collaborators c;
        auto manager = std::make_unique<FakeWindowManager>();
        windows = manager.get();
        c.windowManager = std::move(manager);
        c.layoutStore = store;
        c.hotkeyService = hotkeys;
        c.gameMonitor = monitor;
        c.preferencesStore = std::move(preferences);
        c.scheduler = &scheduler;
        return c;
    }
};

} // namespace testsupport
