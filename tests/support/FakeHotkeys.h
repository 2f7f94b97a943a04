#pragma once

// Stand-ins for the display's key grabs and key observation: the test grants or refuses
// grabs and plays presses and key events into whatever holds them.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/KeyStateMonitor.h"

namespace testsupport {

class FakeHotkeyRegistrar final : public lumarok::HotkeyRegistrar {
public:
    // When set, every grab is refused by the display with this X error code.
    std::optional<int> refuseWithXError;

    lumarok::HotkeyGrabResult grab(const std::string& owner, lumarok::StoredKeyCombination combination,
                                   std::function<void(const lumarok::HotkeyPress&)> onPress) override
    {
        lumarok::HotkeyGrabResult result;
        if (refuseWithXError) {
            result.status = lumarok::HotkeyGrabResult::Status::refusedByDisplay;
            result.xErrorCode = *refuseWithXError;
            return result;
        }
        const int id = nextId_++;
        grabs_->emplace(id, Grab{owner, combination, std::move(onPress)});
        result.status = lumarok::HotkeyGrabResult::Status::granted;
        result.grab = lumarok::InputSubscription([grabs = std::weak_ptr(grabs_), id] {
            if (auto held = grabs.lock())
                held->erase(id);
        });
        return result;
    }

    // A press of the combination at that server time: reaches the grab that holds it, if
    // any, or, while a capture waits, the capture (as the display's registrar does).
    void press(std::uint16_t keyCode, std::uint64_t modifiers, std::uint32_t serverTime)
    {
        for (const auto& [id, grab] : *grabs_)
            if (grab.combination.keyCode == keyCode && grab.combination.modifiers == modifiers) {
                if (captureGate().offerGrabbedPress(grab.combination, {serverTime}))
                    return;
                auto onPress = grab.onPress;
                onPress({serverTime});
                return;
            }
    }
    std::size_t grabCount() const { return grabs_->size(); }

private:
    struct Grab {
        std::string owner;
        lumarok::StoredKeyCombination combination;
        std::function<void(const lumarok::HotkeyPress&)> onPress;
    };
    int nextId_ = 1;
    std::shared_ptr<std::map<int, Grab>> grabs_ = std::make_shared<std::map<int, Grab>>();
};

class FakeKeyStateMonitor final : public lumarok::KeyStateMonitor {
public:
    // When false, observation is not available.
    bool available = true;

    lumarok::InputSubscription observe(std::vector<std::uint16_t> keyCodes,
                                       std::function<void(const lumarok::ObservedKeyEvent&)> onKey) override
    {
        if (!available)
            return {};
        const int id = nextId_++;
        observers_->emplace(id, Observer{std::move(keyCodes), std::move(onKey)});
        return lumarok::InputSubscription([observers = std::weak_ptr(observers_), id] {
            if (auto held = observers.lock())
                held->erase(id);
        });
    }

    // A key going down or up with these modifiers held, at that server time: reaches the
    // observers of that key.
    void key(std::uint16_t keyCode, std::uint64_t modifiers, bool isDown, std::uint32_t serverTime)
    {
        const auto observers = *observers_;
        for (const auto& [id, observer] : observers)
            for (std::uint16_t observed : observer.keyCodes)
                if (observed == keyCode) {
                    observer.onKey({keyCode, modifiers, isDown, serverTime});
                    break;
                }
    }
    std::size_t observerCount() const { return observers_->size(); }
    // The keys observed, observer by observer in the order they came.
    std::vector<std::uint16_t> observedKeys() const
    {
        std::vector<std::uint16_t> keys;
        for (const auto& [id, observer] : *observers_)
            keys.insert(keys.end(), observer.keyCodes.begin(), observer.keyCodes.end());
        return keys;
    }

private:
    struct Observer {
        std::vector<std::uint16_t> keyCodes;
        std::function<void(const lumarok::ObservedKeyEvent&)> onKey;
    };
    int nextId_ = 1;
    std::shared_ptr<std::map<int, Observer>> observers_ = std::make_shared<std::map<int, Observer>>();
};

} // namespace testsupport
