#pragma once

// Testing, requesting and explaining the three privacy permissions, and the
// process-wide flag that remembers that screen capture has been seen to work.

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app/platform/PermissionProbe.h"

namespace lumarok::SystemPermissions {

// Set by the capture code once a capture worked; from then on screen capture counts as
// granted. Only ever moves from false to true. Safe from any thread.
bool screenCaptureConfirmed();
void confirmScreenCapture();
// Tests only: back to not confirmed.
void resetScreenCaptureConfirmedForTesting();

// Runs the probe on the main thread and returns its answer; off the main thread the
// caller waits. Never call it from a thread the main thread may be waiting for.
bool runOnMainThread(const std::function<bool()>& probe);

// The three tests: the confirmed flag or the preflight (on the caller's thread);
// accessibility and input monitoring through runOnMainThread.
bool screenCaptureGranted(PermissionProbe& probe = PermissionProbe::system());
bool accessibilityGranted(PermissionProbe& probe = PermissionProbe::system());
bool inputMonitoringGranted(PermissionProbe& probe = PermissionProbe::system());

std::optional<std::string> codeSigningTeamIdentifier(PermissionProbe& probe = PermissionProbe::system());
// True when there is no team identifier or it is empty (unsigned builds included).
bool isAdHocSigned(PermissionProbe& probe = PermissionProbe::system());
// "preflight=true|false [sck=ok] [adhoc=1] bundle=<path>".
std::string screenCaptureDiagnostics(PermissionProbe& probe = PermissionProbe::system());

// Whether a capture error means that permission is missing: stream codes -3801 and
// -3803; for other errors the words "permission", "declined", "not authorized" or
// "berechtigung" in the description, in any case. Never once capture was confirmed.
bool isScreenCapturePermissionError(const std::exception& error);

// Opens the privacy settings page of the anchor ("Privacy_ScreenCapture",
// "Privacy_Accessibility", "Privacy_ListenEvent") where the platform has one.
void openPrivacySettings(const std::string& anchor, PermissionProbe& probe = PermissionProbe::system());
// Whether openPrivacySettings can open anything here: buttons that offer it are shown
// only then.
bool canOpenPrivacySettings(PermissionProbe& probe = PermissionProbe::system());

// Requests, in this order, screen capture, input monitoring and (only with
// promptAccessibility) accessibility, each only when it is missing.
void requestMissingPermissions(bool promptAccessibility, PermissionProbe& probe = PermissionProbe::system());

} // namespace lumarok::SystemPermissions
