#pragma once

// An X11 session has no privacy permissions: any client may capture the screen, observe
// and grab keys. So every check answers granted, requests have nothing to ask, and
// there are no privacy settings pages to open.

#include "app/platform/PermissionProbe.h"

namespace lumarok {

class X11PermissionProbe final : public PermissionProbe {
public:
    bool screenCapturePreflight() override { return true; }
    void requestScreenCapture() override {}
    bool accessibilityTrusted() override { return true; }
    void requestAccessibilityWithPrompt() override {}
    bool listenEventPreflight() override { return true; }
    void requestListenEvent() override {}
    std::optional<std::string> codeSigningTeamIdentifier() override { return std::nullopt; }
    std::string bundlePath() override;
    bool openSettingsURL(const std::string&) override { return false; }
    bool hasSettingsPages() override { return false; }
};

} // namespace lumarok
