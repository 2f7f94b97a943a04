#pragma once

// The operating system's three privacy permissions (screen capture, accessibility,
// input monitoring) and what goes with them. The checks, the monitor and the setup
// flow above this interface are the same on every platform; only the answers differ.

#include <optional>
#include <string>

namespace lumarok {

class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;

    // Screen capture: the preflight answer, and a request that may show a system prompt.
    virtual bool screenCapturePreflight() = 0;
    virtual void requestScreenCapture() = 0;

    // Accessibility: whether the process is trusted (never prompts), and a request that
    // shows the system's prompt.
    virtual bool accessibilityTrusted() = 0;
    virtual void requestAccessibilityWithPrompt() = 0;

    // Input monitoring (listening to global key events).
    virtual bool listenEventPreflight() = 0;
    virtual void requestListenEvent() = 0;

    // The code-signing team of the running executable; nothing when it is unsigned or
    // its signature cannot be read.
    virtual std::optional<std::string> codeSigningTeamIdentifier() = 0;
    // Where the application is installed.
    virtual std::string bundlePath() = 0;

    // Opens the system's settings page behind the given address; false when there is
    // none on this platform.
    virtual bool openSettingsURL(const std::string& url) = 0;
    // Whether this platform has privacy settings pages at all, so that a button offering
    // to open one can do something.
    virtual bool hasSettingsPages() = 0;

    // The probe of this platform.
    static PermissionProbe& system();
};

} // namespace lumarok
