#pragma once

// A composition from a web team-builder page (its title, and the units of the board code
// in its link) or a MetaTFT page (its title only). Nothing is stored here.
//
// The page is fetched only from the service's own domain or a subdomain of it; another
// host gets externalUnsupported. Pages and the board's set catalog load on the
// BackgroundRunner as two jobs; the outcome reaches the owner on the main thread while it
// lives. When the page fails, the board job is cancelled and the page's error reported.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QUrl>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"
#include "app/tft/TacticsToolsBoardDecoder.h"
#include "app/tft/TftCompModel.h"
#include "app/tft/TftImportInput.h"

class QObject;

namespace lumarok {

class BackgroundRunner;

class TftExternalCompImportService {
public:
    static constexpr std::chrono::milliseconds defaultPageTimeout{12'000};

    struct TitleInfo {
        std::string name;
        std::optional<std::string> setVersion;
        std::vector<TftTraitSnapshot> traits; // without keys
        friend bool operator==(const TitleInfo&, const TitleInfo&) = default;
    };

    // A null session gets one of its own, a null decoder a default one, a null runner the
    // shared one.
    explicit TftExternalCompImportService(std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                          std::shared_ptr<const TacticsToolsBoardDecoder> boardDecoder = nullptr,
                                          BackgroundRunner* runner = nullptr,
                                          std::chrono::milliseconds pageTimeout = defaultPageTimeout);

    using OnValue = std::function<void(TftCompSnapshot)>;
    using OnError = std::function<void(std::exception_ptr)>;
    // The page's composition for a webTeamBuilder or metaTftLink kind; externalUnsupported
    // for any other kind or a host outside the service's domain.
    void importComp(const QUrl& url, const TftImportInputKind& kind, const std::string& patchVersion, QObject* owner,
                    OnValue onValue, OnError onError) const;

    // The page's text (blocking). externalFetchFailed for a status outside 2xx or a body
    // that is no UTF-8 (not logged) and for a failed request (logged).
    std::string fetchPage(const QUrl& url, const vedaziv::CancelToken& cancel = {}) const;
    // The trimmed text between the first "<title>" and the next "</title>"; none when blank.
    static std::optional<std::string> extractTitle(std::string_view html);
    // Name before " - TFT Team Builder", the set version after it (without "Set "), and
    // the comma-separated pieces of the name as traits.
    static TitleInfo parseTitle(std::string_view title);
    // Whether the host is the domain or one of its subdomains (lower case).
    static bool isHostOf(const QUrl& url, const std::string& domain);

private:
    void importTeamBuilderPage(const QUrl& url, const std::string& boardCode, const std::string& patchVersion,
                               QObject* owner, OnValue onValue, OnError onError) const;
    void importMetaTFTPage(const QUrl& url, const std::string& sourceName, const std::string& patchVersion,
                           QObject* owner, OnValue onValue, OnError onError) const;

    std::shared_ptr<const vedaziv::http::Session> session_;
    std::shared_ptr<const TacticsToolsBoardDecoder> boardDecoder_;
    BackgroundRunner* runner_;
    std::chrono::milliseconds pageTimeout_;
};

} // namespace lumarok
