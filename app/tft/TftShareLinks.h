#pragma once

// The application's own share links of compositions and sets: the query form in the
// application's scheme ("lumarok://import?id=<id>", a set when host or path holds
// "set") and the path form of web links (".../import/<set|comp>/<id>"). Pure; they throw
// TftCompImportError (missingBuildId for the query form, invalidURL for the path form).

#include <string>

#include <QUrl>

namespace lumarok {

struct TftShareLinkTarget {
    std::string id; // never empty
    bool isSet = false;
    friend bool operator==(const TftShareLinkTarget&, const TftShareLinkTarget&) = default;
};

TftShareLinkTarget parseQueryShareLink(const QUrl& link);
TftShareLinkTarget parsePathShareLink(const QUrl& link);

} // namespace lumarok
