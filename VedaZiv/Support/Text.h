#pragma once

// Unicode-aware text helpers (UTF-8 in, UTF-8 out) over utf8proc. Invalid UTF-8 bytes
// are kept as they stand.

#include <string>
#include <string_view>

namespace vedaziv::text {

// Removes white space and line breaks (Unicode Zs, Zl, Zp and the control characters
// TAB, LF, VT, FF, CR, NEL) from both ends.
std::string trimmed(std::string_view text);

// Simple case mapping of every code point.
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

bool isWhitespaceOrNewline(char32_t codePoint);

// Whether the bytes are well-formed UTF-8 (a sequence cut in the middle is not).
bool isValidUTF8(std::string_view bytes);

} // namespace vedaziv::text
