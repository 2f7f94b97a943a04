/*
 * Works out the permission bits for new files once and keeps them for the life of the process.
 */
#include "VedaZiv/Support/FileMode.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace vedaziv::files {

unsigned newFileMode()
{
    static const unsigned mode = [] {
        unsigned mask = 022;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Umask:", 0) == 0) {
                // The value after the six characters of "Umask:" is octal; 0022 leaves 0644.
                mask = static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
                break;
            }
        }
        return 0666u & ~mask;
    }();
    return mode;
}

} // namespace vedaziv::files
