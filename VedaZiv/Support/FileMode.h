#pragma once

// The mode of a file the application makes for the user (a movie, an export, a stored
// file): 0666 without the bits of the process's umask, as a program that creates with
// 0666 gets. The umask is read once, from /proc/self/status (umask(2) would change it for
// every thread while it is read); 022 is assumed where the kernel does not tell it.

namespace vedaziv::files {

unsigned newFileMode();

} // namespace vedaziv::files
