/*
 * Takes absolute URLs apart, puts them back together, and percent-encodes or decodes their pieces.
 * Changing a URL is a round trip: parse splits it, one part is replaced, and compose joins the
 * parts again. That trip lower-cases the scheme and drops user info and an empty port, because
 * Parts does not carry them. Parsing decodes nothing, so path, query and fragment keep their
 * escapes.
 */
#include "VedaZiv/Support/Url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vedaziv::url {

namespace {

bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

std::string encodeExcept(std::string_view text, bool (*keep)(unsigned char))
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Bytes of non-ASCII text can be negative as plain char; the unsigned value keeps the
        // isalnum call defined and the shift below inside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // The high four bits come first: "/" is 0x2F and becomes %2F. Text is encoded byte by
            // byte, so a two-byte character yields two escapes.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string encodeQueryComponent(std::string_view text)
{
    return encodeExcept(text, isUnreserved);
}

std::string encodePathSegment(std::string_view text)
{
    // "." and ".." would be removed as dot segments on the way out; encoded, they stay
    // one segment of their own.
    if (text == ".")
        return "%2E";
    if (text == "..")
        return "%2E%2E";
    return encodeExcept(text, isUnreserved);
}

std::string percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a trailing "%4" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own step this passes the whole escape, so decoding
                // happens once: "%2541" becomes "%41", not "A".
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string buildQuery(const std::vector<QueryItem>& items)
{
    std::string query;
    for (const auto& item : items) {
        if (!query.empty())
            query.push_back('&');
        query += encodeQueryComponent(item.name);
        // An empty value still writes the equals sign ("name="), unlike an absent one ("name").
        if (item.value) {
            query.push_back('=');
            query += encodeQueryComponent(*item.value);
        }
    }
    return query;
}

std::optional<std::string> schemeOf(std::string_view text)
{
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return std::nullopt;
    const auto scheme = text.substr(0, schemeEnd);
    if (!std::isalpha(static_cast<unsigned char>(scheme.front())))
        return std::nullopt;
    for (const char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    return lower(scheme);
}

std::optional<Parts> parse(std::string_view text)
{
    auto scheme = schemeOf(text);
    if (!scheme)
        return std::nullopt;
    const auto schemeEnd = text.find("://");
    Parts parts;
    parts.scheme = std::move(*scheme);

    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment is cut first, then the query, then the path, since each may contain the marks
    // of the ones cut later. "h/a?b=/c#d?e" gives fragment "d?e", query "b=/c" and path "/a".
    const auto fragmentPos = rest.find('#');
    if (fragmentPos != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(fragmentPos + 1));
        rest = rest.substr(0, fragmentPos);
    }
    const auto queryPos = rest.find('?');
    if (queryPos != std::string_view::npos) {
        parts.query = std::string(rest.substr(queryPos + 1));
        rest = rest.substr(0, queryPos);
    }
    const auto pathPos = rest.find('/');
    std::string_view authority = rest.substr(0, pathPos);
    if (pathPos != std::string_view::npos)
        parts.path = std::string(rest.substr(pathPos));

    // The last "@" ends the user info, so an earlier one inside it does not leak into the host.
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view portText;
    // An IPv6 address has colons of its own, so the brackets decide where the host ends:
    // "[::1]:80" gives host "::1" and port text "80".
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        const auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // Without brackets the first colon ends the host; a second one lands in the port text and
        // fails the number check.
        const auto colon = authority.find(':');
        parts.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    if (parts.host.empty())
        return std::nullopt;
    if (!portText.empty()) {
        int port = 0;
        const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // The number must use up the whole port text: "80a" stops early, and 65536 is out of
        // range.
        if (error != std::errc{} || end != portText.data() + portText.size() || port < 0 || port > 65535)
            return std::nullopt;
        parts.port = port;
    }
    return parts;
}

std::string compose(const Parts& parts)
{
    std::string out = parts.scheme + "://";
    // A colon in the host means IPv6; the brackets parse removed go back on, or the address would
    // run into the port.
    if (parts.host.find(':') != std::string::npos)
        out += "[" + parts.host + "]";
    else
        out += parts.host;
    if (parts.port)
        out += ":" + std::to_string(*parts.port);
    out += parts.path;
    if (parts.query)
        out += "?" + *parts.query;
    if (parts.fragment)
        out += "#" + *parts.fragment;
    return out;
}

std::optional<std::string> appendingPath(std::string_view base, std::string_view path)
{
    auto parts = parse(base);
    if (!parts)
        return std::nullopt;
    std::string joined = parts->path;
    if (joined.empty() || joined.back() != '/')
        joined.push_back('/');
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // The path is added as given, so its segments must already be percent-encoded.
    joined += path;
    parts->path = std::move(joined);
    return compose(*parts);
}

std::optional<std::string> withQuery(std::string_view urlText, const std::vector<QueryItem>& items)
{
    auto parts = parse(urlText);
    if (!parts)
        return std::nullopt;
    // The query is removed rather than set to empty text, for which compose would still write a
    // "?".
    if (items.empty())
        parts->query.reset();
    else
        parts->query = buildQuery(items);
    return compose(*parts);
}

bool isHttpUrl(std::string_view text)
{
    const auto parts = parse(text);
    return parts && (parts->scheme == "http" || parts->scheme == "https");
}

} // namespace vedaziv::url
