/*
 * Checks the static permission helpers against a probe that records every request: which
 * permissions are asked for, which errors count as a refused capture, what the diagnostics text
 * says and which settings pages are opened. A confirmed capture is remembered for the whole
 * process and overrides the probe's answer in several of these helpers. The last tests use the
 * real X11 probe and a worker thread.
 */
#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "app/core/permissions/SystemPermissions.h"
#include "app/platform/ScreenCaptureStreamError.h"
#include "app/platform/linux/X11PermissionProbe.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"

using namespace lumarok;
using permissiontest::FakePermissionProbe;

namespace {

// Resets the confirmed capture after each test, since it would outlive the fixture and change what
// the next test sees as granted or as a permission error.
class SystemPermissionsTest : public testing::Test {
protected:
    void TearDown() override { SystemPermissions::resetScreenCaptureConfirmedForTesting(); }
    FakePermissionProbe probe;
};

} // namespace

TEST_F(SystemPermissionsTest, RequestsOnlyWhatIsMissingInOrder)
{
    const struct {
        // The prompt flag governs accessibility only. With it off, a missing accessibility
        // permission is passed over, while capture and input monitoring are still requested.
        bool screenCapture, accessibility, listenEvent, prompt;
        std::vector<std::string> calls;
    } cases[] = {
        {false, false, false, true, {"requestScreenCapture", "requestListenEvent", "requestAccessibility"}},
        {false, false, false, false, {"requestScreenCapture", "requestListenEvent"}},
        {true, false, true, true, {"requestAccessibility"}},
        {true, true, false, true, {"requestListenEvent"}},
        {true, true, true, true, {}},
    };
    for (const auto& c : cases) {
        probe.screenCapture = c.screenCapture;
        probe.accessibility = c.accessibility;
        probe.listenEvent = c.listenEvent;
        // One probe serves all cases, so the calls of the previous case have to go first.
        probe.calls.clear();
        SystemPermissions::requestMissingPermissions(c.prompt, probe);
        EXPECT_EQ(probe.calls, c.calls) << c.screenCapture << c.accessibility << c.listenEvent << c.prompt;
    }
}

TEST_F(SystemPermissionsTest, ConfirmedCaptureCountsAsGranted)
{
    EXPECT_FALSE(SystemPermissions::screenCaptureGranted(probe));
    EXPECT_TRUE(SystemPermissions::isScreenCapturePermissionError(std::runtime_error("permission denied")));
    // The preflight value is the probe's raw answer, and adhoc=1 appears because the probe reports
    // no team.
    EXPECT_EQ(SystemPermissions::screenCaptureDiagnostics(probe), "preflight=false adhoc=1 bundle=/opt/lumarok");

    SystemPermissions::confirmScreenCapture();
    EXPECT_TRUE(SystemPermissions::screenCaptureGranted(probe));
    EXPECT_FALSE(SystemPermissions::isScreenCapturePermissionError(std::runtime_error("permission denied")));
    // Once a capture has succeeded, even the stream's own code for a declined user no longer
    // counts as a missing permission.
    EXPECT_FALSE(SystemPermissions::isScreenCapturePermissionError(
        ScreenCaptureStreamError(ScreenCaptureStreamError::userDeclined, "declined")));
    // The confirmation adds sck=ok but leaves preflight=false, so the text still shows that the
    // two disagree.
    EXPECT_EQ(SystemPermissions::screenCaptureDiagnostics(probe), "preflight=false sck=ok adhoc=1 bundle=/opt/lumarok");

    probe.listenEvent = true;
    probe.accessibility = true;
    // The probe still denies capture, yet no request goes out, because the confirmed capture
    // already counts as granted.
    SystemPermissions::requestMissingPermissions(true, probe);
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(SystemPermissionsTest, ClassifiesCapturePermissionErrors)
{
    const struct {
        // When a stream code is present it decides alone: failedToStart is no permission error
        // although its text mentions permission. Without a code the description is searched,
        // ignoring case, for English and German wording.
        std::optional<int> streamCode;
        const char* description;
        bool expected;
    } cases[] = {
        {ScreenCaptureStreamError::userDeclined, "stream", true},
        {ScreenCaptureStreamError::missingEntitlements, "stream", true},
        {ScreenCaptureStreamError::failedToStart, "no permission to start", false},
        {std::nullopt, "Keine Berechtigung für Bildschirmaufnahme", true},
        {std::nullopt, "The user DECLINED", true},
        {std::nullopt, "Not Authorized", true},
        {std::nullopt, "Zeitüberschreitung", false},
    };
    for (const auto& c : cases) {
        const bool answer = c.streamCode
                                ? SystemPermissions::isScreenCapturePermissionError(ScreenCaptureStreamError(*c.streamCode, c.description))
                                : SystemPermissions::isScreenCapturePermissionError(std::runtime_error(c.description));
        EXPECT_EQ(answer, c.expected) << c.description;
    }
}

TEST_F(SystemPermissionsTest, SigningAndSettingsPages)
{
    const struct {
        std::optional<std::string> team;
        bool adHoc;
    } cases[] = {{std::nullopt, true}, {"", true}, {"Q7TEAM", false}};
    for (const auto& c : cases) {
        probe.team = c.team;
        EXPECT_EQ(SystemPermissions::isAdHocSigned(probe), c.adHoc) << c.team.value_or("-");
    }
    // The probe still carries the team of the last case, so the adhoc part is left out.
    EXPECT_EQ(SystemPermissions::screenCaptureDiagnostics(probe), "preflight=false bundle=/opt/lumarok");

    SystemPermissions::openPrivacySettings("Privacy_ListenEvent", probe);
    // This anchor is rejected before the probe is asked to open anything, so the list below holds
    // only the first address.
    SystemPermissions::openPrivacySettings("kein Anker", probe);
    EXPECT_EQ(probe.calls,
              std::vector<std::string>{"open x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"});
}

TEST_F(SystemPermissionsTest, X11SessionGrantsAllThree)
{
    X11PermissionProbe x11;
    EXPECT_TRUE(SystemPermissions::screenCaptureGranted(x11));
    EXPECT_TRUE(SystemPermissions::accessibilityGranted(x11));
    EXPECT_TRUE(SystemPermissions::inputMonitoringGranted(x11));
    EXPECT_TRUE(SystemPermissions::isAdHocSigned(x11));
    // Also pins down that the system probe on this platform is the X11 one.
    EXPECT_NE(dynamic_cast<X11PermissionProbe*>(&PermissionProbe::system()), nullptr);
}

TEST_F(SystemPermissionsTest, ProbesRunOnTheMainThread)
{
    QThread* ranOn = nullptr;
    std::atomic<bool> done{false};
    bool answer = false;
    // runOnMainThread hands its result back to the worker, so the worker waits until the main
    // thread has run the function.
    std::thread worker([&] {
        answer = SystemPermissions::runOnMainThread([&] {
            ranOn = QThread::currentThread();
            return true;
        });
        done = true;
    });
    // The main thread has to keep processing events here; simply joining would leave both threads
    // waiting for each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The join also orders the memory accesses: answer is a plain bool written by the worker and
    // may be read only after it.
    worker.join();
    EXPECT_TRUE(answer);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}
