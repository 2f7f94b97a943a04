/*
 * Fetches one icon over HTTP and returns its bytes as Base64 text. Failed transfers and unusable
 * answers become an empty result, so a caller can skip that icon and go on.
 */
#include "app/account/GameAssetIconLoader.h"

#include <QByteArray>

#include "VedaZiv/Support/HttpOutcome.h"
#include "VedaZiv/Support/Log.h"
#include "app/sync/LumarokBackendAccess.h"

namespace lumarok {

GameAssetIconLoader::GameAssetIconLoader(std::shared_ptr<const vedaziv::http::Session> session)
    : session_(session ? std::move(session) : sharedHttpSession())
{
}

std::optional<std::string> GameAssetIconLoader::loadIcon(const std::string& url,
                                                         const vedaziv::CancelToken& cancel) const
{
    std::optional<vedaziv::http::Response> response;
    try {
        vedaziv::http::Request request;
        request.url = url;
        response = vedaziv::http::sendExpectingHttp(*session_, request, cancel);
    } catch (const std::exception& error) {
        // The caller cannot tell a cancelled download from a missing icon, so one that has to stop
        // must check its token itself.
        if (!vedaziv::isCancellation(error))
            vedaziv::log::logger("quillmore.Lumarok", "GameAssetIconLoader")
                ->debug("Icon-Download fehlgeschlagen: {}", error.what());
        return std::nullopt;
    }
    if (!response || !response->isSuccess() || response->body.empty())
        return std::nullopt;
    // The size is passed explicitly because image data contains zero bytes; without it the array
    // would end at the first one.
    const QByteArray bytes(response->body.data(), static_cast<qsizetype>(response->body.size()));
    return bytes.toBase64().toStdString();
}

} // namespace lumarok
