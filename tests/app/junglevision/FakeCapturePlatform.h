#pragma once

// What the minimap capture asks of the system, scripted by the test: a window list and a
// capturer that reads pictures of the test's own windows (the game process is the hub
// fixture's FakeApplications, pid 42).
// Safe to call from the runner's threads while the test changes them.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include <QImage>

#include "app/junglevision/LeagueGameConfigReader.h"
#include "app/platform/ScreenCapturer.h"
#include "app/platform/WindowList.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeProcessList.h"

namespace capturetest {

using namespace lumarok;

class FakeWindowList final : public WindowList {
public:
    void set(std::vector<WindowInfo> windows)
    {
        std::lock_guard lock(mutex_);
        windows_ = std::move(windows);
    }
    int listings() const
    {
        std::lock_guard lock(mutex_);
        return listings_;
    }
    std::vector<WindowInfo> windows() const override
    {
        std::lock_guard lock(mutex_);
        ++listings_;
        return windows_;
    }
    std::optional<std::int32_t> activeWindowPid() const override { return std::nullopt; }

private:
    mutable std::mutex mutex_;
    std::vector<WindowInfo> windows_;
    mutable int listings_ = 0;
};

// Windows with their owner and picture; every capture is recorded.
class FakeScreenCapturer final : public ScreenCapturer {
public:
    struct Request {
        std::uint32_t window;
        QRect rect;
        bool operator==(const Request&) const = default;
    };

    void setWindow(std::uint32_t window, std::optional<std::int32_t> owner, QImage picture)
    {
        std::lock_guard lock(mutex_);
        windows_[window] = {owner, std::move(picture)};
    }
    void setOwner(std::uint32_t window, std::optional<std::int32_t> owner)
    {
        std::lock_guard lock(mutex_);
        windows_[window].owner = owner;
    }
    void removeWindow(std::uint32_t window)
    {
        std::lock_guard lock(mutex_);
        windows_.erase(window);
    }
    // Every capture throws this error until it is reset.
    void failWith(std::optional<ScreenCaptureError> error)
    {
        std::lock_guard lock(mutex_);
        failure_ = std::move(error);
    }
    // Captures started from now on wait at the gate (none: they no longer wait).
    void holdAt(hubtest::Gate* gate)
    {
        std::lock_guard lock(mutex_);
        gate_ = gate;
    }
    std::vector<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool captured(std::uint32_t window) const
    {
        std::lock_guard lock(mutex_);
        for (const auto& request : requests_)
            if (request.window == window)
                return true;
        return false;
    }
    void clearRequests()
    {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

    QImage captureWindowRect(std::uint32_t window, const QRect& rect) const override
    {
        hubtest::Gate* gate = nullptr;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back({window, rect});
            gate = gate_;
        }
        if (gate)
            gate->wait();
        std::lock_guard lock(mutex_);
        if (failure_)
            throw *failure_;
        const auto found = windows_.find(window);
        if (found == windows_.end())
            throw ScreenCaptureError(ScreenCaptureError::Kind::windowGone, "X-Fehler 3 (BadWindow) bei GetImage");
        const QRect area = rect.intersected(found->second.picture.rect());
        if (area.isEmpty())
            return {};
        return found->second.picture.copy(area).convertToFormat(QImage::Format_RGBA8888);
    }
    std::optional<std::int32_t> windowOwner(std::uint32_t window) const override
    {
        std::lock_guard lock(mutex_);
        const auto found = windows_.find(window);
        return found == windows_.end() ? std::nullopt : found->second.owner;
    }

private:
    struct Window {
        std::optional<std::int32_t> owner;
        QImage picture;
    };
    mutable std::mutex mutex_;
    std::map<std::uint32_t, Window> windows_;
    std::optional<ScreenCaptureError> failure_;
    hubtest::Gate* gate_ = nullptr;
    mutable std::vector<Request> requests_;
};

// A reader of game.cfg in the test's folder only.
inline std::unique_ptr<LeagueGameConfigReader> readerIn(const std::filesystem::path& folder)
{
    LeagueGameConfigFiles files;
    files.fixedFiles = {folder / "game.cfg"};
    files.discovery.processes = std::make_shared<testsupport::FakeProcessList>();
    return std::make_unique<LeagueGameConfigReader>(std::move(files));
}

// A uniform picture: no minimap frame is found in it.
inline QImage plainWindow(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(QColor(70, 80, 60));
    return image;
}

} // namespace capturetest
