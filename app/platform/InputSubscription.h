#pragma once

// A held key grab or key observation of the platform layer. Move-only; resetting it,
// destroying it or assigning over it ends the grab or observation, so an owner that
// keeps its subscriptions as members never gets a key after it is gone.

#include <functional>
#include <utility>

namespace lumarok {

class InputSubscription {
public:
    InputSubscription() = default;
    explicit InputSubscription(std::function<void()> release) : release_(std::move(release)) {}
    InputSubscription(InputSubscription&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
    InputSubscription& operator=(InputSubscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }
    InputSubscription(const InputSubscription&) = delete;
    InputSubscription& operator=(const InputSubscription&) = delete;
    ~InputSubscription() { reset(); }

    // Ends the grab or observation (nothing when there is none).
    void reset()
    {
        if (auto release = std::exchange(release_, nullptr))
            release();
    }
    explicit operator bool() const { return static_cast<bool>(release_); }

private:
    std::function<void()> release_;
};

} // namespace lumarok
