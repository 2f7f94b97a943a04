/*
 * Answers permission questions by asking the probe it is given, with one process-wide flag that
 * overrides the probe for screen capture. Once that flag is set, screenCaptureGranted is true,
 * requestMissingPermissions skips the screen capture request and no error counts as a missing
 * permission. The accessibility and input-monitoring tests go through runOnMainThread, while the
 * other probe calls are made on the caller's thread.
 */
#include "app/core/permissions/SystemPermissions.h"

#include <array>
#include <atomic>
#include <string_view>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include "VedaZiv/Support/Text.h"
#include "app/platform/ScreenCaptureStreamError.h"

namespace lumarok::SystemPermissions {

namespace {

std::atomic<bool>& confirmedFlag()
{
    // A function-local static is initialised on first use and thread-safely, so callers do not
    // depend on the start-up order of globals.
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

bool screenCaptureConfirmed()
{
    return confirmedFlag().load();
}

void confirmScreenCapture()
{
    confirmedFlag().store(true);
}

void resetScreenCaptureConfirmedForTesting()
{
    confirmedFlag().store(false);
}

bool runOnMainThread(const std::function<bool()>& probe)
{
    QCoreApplication* application = QCoreApplication::instance();
    // Called on the main thread, the blocking call below would wait for itself and deadlock;
    // without an application there is no thread to hand the probe to.
    if (!application || QThread::currentThread() == application->thread())
        return probe();
    // Capturing the local by reference works because the call returns after the lambda has run; if
    // it cannot be delivered, the answer stays false.
    bool answer = false;
    QMetaObject::invokeMethod(application, [&] { answer = probe(); }, Qt::BlockingQueuedConnection);
    return answer;
}

bool screenCaptureGranted(PermissionProbe& probe)
{
    return screenCaptureConfirmed() || probe.screenCapturePreflight();
}

bool accessibilityGranted(PermissionProbe& probe)
{
    return runOnMainThread([&] { return probe.accessibilityTrusted(); });
}

bool inputMonitoringGranted(PermissionProbe& probe)
{
    return runOnMainThread([&] { return probe.listenEventPreflight(); });
}

std::optional<std::string> codeSigningTeamIdentifier(PermissionProbe& probe)
{
    return probe.codeSigningTeamIdentifier();
}

bool isAdHocSigned(PermissionProbe& probe)
{
    const auto team = codeSigningTeamIdentifier(probe);
    return !team || team->empty();
}

std::string screenCaptureDiagnostics(PermissionProbe& probe)
{
    // The raw preflight is printed without the flag, so "preflight=false sck=ok" shows that a
    // capture worked although the preflight denies it.
    std::string line = std::string("preflight=") + (probe.screenCapturePreflight() ? "true" : "false");
    if (screenCaptureConfirmed())
        line += " sck=ok";
    if (isAdHocSigned(probe))
        line += " adhoc=1";
    line += " bundle=" + probe.bundlePath();
    return line;
}

bool isScreenCapturePermissionError(const std::exception& error)
{
    if (screenCaptureConfirmed())
        return false;
    // A stream error is judged by its code alone; its text is not searched, even when it contains
    // one of the words below.
    if (const auto* stream = dynamic_cast<const ScreenCaptureStreamError*>(&error))
        return stream->code() == ScreenCaptureStreamError::userDeclined
               || stream->code() == ScreenCaptureStreamError::missingEntitlements;
    // The word list is in lower case, so the text must be too: "Not Authorized" matches "not
    // authorized".
    const std::string description = vedaziv::text::lowercased(error.what());
    constexpr std::array<std::string_view, 4> words{"permission", "declined", "not authorized", "berechtigung"};
    for (const auto word : words)
        if (description.find(word) != std::string::npos)
            return true;
    return false;
}

void openPrivacySettings(const std::string& anchor, PermissionProbe& probe)
{
    const std::string text = "x-apple.systempreferences:com.apple.preference.security?" + anchor;
    // An anchor that makes the address malformed under strict parsing opens nothing.
    if (!QUrl(QString::fromStdString(text), QUrl::StrictMode).isValid())
        return;
    probe.openSettingsURL(text);
}

bool canOpenPrivacySettings(PermissionProbe& probe)
{
    return probe.hasSettingsPages();
}

void requestMissingPermissions(bool promptAccessibility, PermissionProbe& probe)
{
    if (!screenCaptureConfirmed() && !probe.screenCapturePreflight())
        probe.requestScreenCapture();
    if (!inputMonitoringGranted(probe))
        probe.requestListenEvent();
    if (promptAccessibility && !accessibilityGranted(probe))
        probe.requestAccessibilityWithPrompt();
}

} // namespace lumarok::SystemPermissions
