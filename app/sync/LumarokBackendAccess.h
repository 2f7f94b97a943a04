#pragma once

// What every backend feature of the account shares: the HTTP session it sends through,
// and the refusal when no backend is configured (LUMAROK_BACKEND_URL), before anything
// is read or sent.

#include <memory>
#include <string>

#include "VedaZiv/Support/Http.h"
#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

// No backend address is configured: the feature cannot reach a backend at all.
class LumarokBackendNotConfiguredError final : public LumarokLocalizedError {
public:
    QString localizationKey() const override { return QStringLiteral("app.error.backend_not_configured"); }
};

// Throws LumarokBackendNotConfiguredError for an empty base address (what
// LumarokWebConfiguration::baseURL() gives without a usable configuration).
void requireConfiguredBackend(const std::string& baseURL);

// The application's HTTP session for the backend and icon downloads (created on first use).
std::shared_ptr<const vedaziv::http::Session> sharedHttpSession();

} // namespace lumarok
