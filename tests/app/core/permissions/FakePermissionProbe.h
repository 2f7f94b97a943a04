#pragma once

// A permission probe whose answers the test sets, recording every request in order.

#include <string>
#include <vector>

#include "app/platform/PermissionProbe.h"

namespace permissiontest {

class FakePermissionProbe final : public lumarok::PermissionProbe {
public:
    bool screenCapture = false;
    bool accessibility = false;
    bool listenEvent = false;
    std::optional<std::string> team;
    bool settingsPages = true; // whether the platform has pages to open
    std::vector<std::string> calls; // requests and opened addresses, in order

    void grantAll(bool granted)
    {
        screenCapture = accessibility = listenEvent = granted;
    }

    bool screenCapturePreflight() override { return screenCapture; }
    void requestScreenCapture() override { calls.push_back("requestScreenCapture"); }
    bool accessibilityTrusted() override { return accessibility; }
    void requestAccessibilityWithPrompt() override { calls.push_back("requestAccessibility"); }
    bool listenEventPreflight() override { return listenEvent; }
    void requestListenEvent() override { calls.push_back("requestListenEvent"); }
    std::optional<std::string> codeSigningTeamIdentifier() override { return team; }
    std::string bundlePath() override { return "/opt/lumarok"; }
    bool openSettingsURL(const std::string& url) override
    {
        calls.push_back("open " + url);
        return settingsPages;
    }
    bool hasSettingsPages() override { return settingsPages; }
};

} // namespace permissiontest
