# Writes a C++ source that holds the bytes of INPUT as vedaziv::support::bundledTrustAnchorsPem().
file(READ ${INPUT} content)
set(delim "LUMAROK_PEM")
file(WRITE ${OUTPUT}
"// Generated at build time; do not edit.\n#include <string_view>\nnamespace vedaziv::support {\nstd::string_view bundledTrustAnchorsPem()\n{\n    static constexpr std::string_view pem = R\"${delim}(${content})${delim}\";\n    return pem;\n}\n}\n")
