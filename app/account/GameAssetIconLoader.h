#pragma once

// Downloads the icon of a game asset for the asset upload of both sync services.

#include <memory>
#include <optional>
#include <string>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Http.h"

namespace lumarok {

class GameAssetIconLoader {
public:
    // Without a session: the application's shared one.
    explicit GameAssetIconLoader(std::shared_ptr<const vedaziv::http::Session> session = nullptr);

    // GETs the address (no extra headers) and returns the body in standard Base64 without
    // line breaks; nothing for an answer that is not HTTP, a status outside 200-299 or an
    // empty body, and nothing (with one debug log line) when the transfer fails. A
    // cancelled transfer gives nothing without a log line. Never throws; blocks: run it on
    // the BackgroundRunner.
    std::optional<std::string> loadIcon(const std::string& url, const vedaziv::CancelToken& cancel = {}) const;

    const std::shared_ptr<const vedaziv::http::Session>& session() const { return session_; }

private:
    std::shared_ptr<const vedaziv::http::Session> session_;
};

} // namespace lumarok
