/*
 * Builds the loopback address and the Basic authorization header from a client's port and
 * password. The port reader below also serves discovery, for lockfiles and process arguments
 * alike.
 */
#include "VedaZiv/LeagueClient/LCUCredentials.h"

#include <openssl/evp.h>

#include "VedaZiv/LeagueClient/LCUDiscovery.h"

namespace vedaziv {

std::string LCUCredentials::baseURLString() const
{
    return "https://127.0.0.1:" + std::to_string(port);
}

std::string LCUCredentials::authorizationHeaderValue() const
{
    return "Basic " + lcu::base64("riot:" + password);
}

bool LCUCredentials::isLeagueClient() const
{
    return LCULockfileParser::isLeagueClientName(processName);
}

namespace lcu {

std::optional<std::int64_t> parsePort(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-')
            return std::nullopt; // the sign is accepted, but no port is negative
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value at 655359 or less, so even a very long run of
        // digits cannot overflow.
        if (value > 65535)
            return std::nullopt;
    }
    // Zero, as in "0" or "000", is what still fails here.
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

std::string base64(std::string_view bytes)
{
    // EVP_EncodeBlock adds a terminating NUL that it leaves out of its count. Five bytes need a
    // buffer of 9, return 8, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

} // namespace lcu
} // namespace vedaziv
