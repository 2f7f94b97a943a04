#pragma once

// URL text helpers shared by every HTTP client of the library.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vedaziv::url {

// One query item: a name and an optional value ("name" alone when it has none).
struct QueryItem {
    std::string name;
    std::optional<std::string> value;
};

// Percent-encodes a query name or value: everything but the unreserved characters
// (letters, digits, "-", ".", "_", "~") is encoded, so a space is %20, never "+".
std::string encodeQueryComponent(std::string_view text);

// Percent-encodes one path segment: everything but the unreserved characters is encoded
// ("/" included), and the segments "." and ".." are written as "%2E" and "%2E%2E", so the
// text can never reach another path.
std::string encodePathSegment(std::string_view text);

// The value of a hexadecimal digit (either letter case), or -1 for any other character.
int hexValue(char c);

// Decodes %XX escapes; malformed escapes are kept as they stand.
std::string percentDecode(std::string_view text);

// Builds "name=value&name2=value2" from the items, in their order, each part encoded.
std::string buildQuery(const std::vector<QueryItem>& items);

// The parts of an absolute URL, or nothing when the text is not an absolute URL.
struct Parts {
    std::string scheme;      // lower case
    std::string host;        // as written (IPv6 without brackets)
    std::optional<int> port;
    std::string path;        // percent-encoded, "" or starting with "/"
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};
std::optional<Parts> parse(std::string_view text);

// Joins the parts back into URL text.
std::string compose(const Parts& parts);

// Appends a relative path to the base URL's path with exactly one "/" between them,
// keeping the rest of the base (scheme, host, port, query, fragment). Returns nothing
// when the base is not an absolute URL.
std::optional<std::string> appendingPath(std::string_view base, std::string_view path);

// Replaces the query of the URL with the encoded items (an empty list removes the query).
std::optional<std::string> withQuery(std::string_view urlText, const std::vector<QueryItem>& items);

// The lower-cased scheme before "://", or nothing when the text has none.
std::optional<std::string> schemeOf(std::string_view text);

// True for "http" and "https" URLs.
bool isHttpUrl(std::string_view text);

} // namespace vedaziv::url
