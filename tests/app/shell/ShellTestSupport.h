#pragma once
// What the shell tests share: a sign-in view model against the fake backend, with the
// session token in a secret store held in memory, the preferences in memory, a recording
// URL opener and virtual time.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QUrl>

#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/core/log/LumarokFileLog.h"
#include "app/core/log/LumarokLogExporter.h"
#include "app/core/log/SystemLogBuffer.h"
#include "app/platform/UrlOpener.h"
#include "app/shell/AccountSettingsViewModel.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TemporaryFolder.h"

namespace shelltest {

class RecordingUrlOpener final : public lumarok::UrlOpener {
public:
    bool open(const QUrl& url) override
    {
        opened.push_back(url);
        return accepts;
    }
    std::vector<QUrl> opened;
    // False: as on a desktop with no handler for the address.
    bool accepts = true;
};

struct AccountWorld {
    testsupport::FakeBackend backend;
    accounttest::VirtualTime time;
    std::shared_ptr<testsupport::FakeSecretStore> secrets = std::make_shared<testsupport::FakeSecretStore>();
    std::shared_ptr<lumarok::LumarokSessionKeychainStore> store =
        std::make_shared<lumarok::LumarokSessionKeychainStore>(secrets);
    std::shared_ptr<accounttest::MemoryPreferences> preferences =
        std::make_shared<accounttest::MemoryPreferences>(lumarok::AppLanguage::english);
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // False: as without LUMAROK_BACKEND_URL, the sign-in and the e-mail fetch get no address.
    bool withBackend = true;

    // A keychain call a test still held (it ended early) goes on, so the runner's end does
    // not wait for the gate's limit.
    ~AccountWorld() { secrets->gate.open(); }

    lumarok::AccountSettingsViewModel::Collaborators collaborators()
    {
        const std::string address = withBackend ? backend.baseUrl() : std::string();
        lumarok::AccountSettingsViewModel::Collaborators parts;
        parts.sessionStore = store;
        parts.deviceAuthClient = std::make_unique<lumarok::LumarokDeviceAuthClient>(
            address, backend.session(), &time.scheduler, &time.runner);
        parts.preferencesStore = preferences;
        parts.urlOpener = opener;
        parts.fetchEmail = lumarok::AccountSettingsViewModel::backendEmailFetcher(address, backend.session());
        parts.runner = &time.runner;
        parts.systemLocale = [] { return QStringLiteral("en_US"); };
        return parts;
    }

    std::optional<std::string> storedToken() const
    {
        const auto it = secrets->items.find({lumarok::LumarokSessionKeychainStore::tokenService,
                                             lumarok::LumarokSessionKeychainStore::tokenAccount});
        return it == secrets->items.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void storeToken(const std::string& token)
    {
        secrets->items[{lumarok::LumarokSessionKeychainStore::tokenService,
                        lumarok::LumarokSessionKeychainStore::tokenAccount}] = token;
    }

    // Scripts the start of a sign-in (code "WXYZ-1234", polls every 5 s).
    void scriptAuthorize()
    {
        backend.on("POST", "/api/device/authorize",
                   testsupport::FakeAnswer::json(
                       R"({"device_code":"dev-1","user_code":"WXYZ-1234","verification_uri_complete":"https://lumarok.example/activate?code=WXYZ-1234","interval":5,"expires_in":600})"));
    }
    // Moves virtual time on by `seconds` in half-second steps.
    void advance(double seconds)
    {
        for (double passed = 0; passed < seconds; passed += 0.5) {
            time.scheduler.advance(std::chrono::milliseconds(500));
            time.settle();
        }
    }
};

// The diagnostics export's sources in a private folder: a file log with one line, an
// empty system log, and "blocked", a file where a folder would have to be.
struct DiagnosticsWorld {
    testsupport::TemporaryFolder root;
    lumarok::LumarokFileLog fileLog{root.path() / "logs"};
    std::shared_ptr<lumarok::SystemLogBuffer> systemLog = std::make_shared<lumarok::SystemLogBuffer>();
    // The exporters' renames (empty: the system's).
    vedaziv::files::Rename rename;

    DiagnosticsWorld()
    {
        fileLog.log(lumarok::LumarokLogStatus::info, lumarok::LumarokLogCode::generalInfo, lumarok::LumarokLogModule::app,
                    "Start");
        std::ofstream(root.path() / "blocked") << "a file";
    }
    std::shared_ptr<lumarok::LumarokLogExporter> makeExporter()
    {
        return std::make_shared<lumarok::LumarokLogExporter>(
            lumarok::LumarokLogExporter::Sources{&fileLog, systemLog, root.path() / "tmp", std::nullopt, {}, rename});
    }
};

} // namespace shelltest
