#pragma once

// What a user's disk does to a write, for the tests of the files the app replaces: a
// `MisbehavingDisk` that is full, has one page free, or is read-only (a table to walk),
// and the system calls of `vedaziv::files::replaceFile` as on a full disk (whose "no space"
// shows only at the close, or at every write, counted).

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "VedaZiv/Support/Files.h"
#include "tests/support/MisbehavingDisk.h"

namespace testsupport {

struct DiskTrouble {
    const char* name;
    std::size_t leaveFree; // bytes left free by the filler
    bool readOnly;
    std::errc error; // what a write then fails with

    // The system's text of the error, as the logs give it.
    std::string reason() const { return std::make_error_code(error).message(); }

    // Puts the trouble on the disk for the call, and takes it away again.
    template <class Call>
    void during(MisbehavingDisk& disk, Call&& call) const
    {
        if (readOnly)
            disk.setReadOnly(true);
        else
            disk.fill(leaveFree);
        call();
        if (readOnly)
            disk.setReadOnly(false);
        else
            disk.empty();
    }
};

// A file that is to fail on every one of them needs more than one page.
inline const DiskTrouble diskTroubles[] = {
    {"full", 0, false, std::errc::no_space_on_device},
    {"one page free", 4096, false, std::errc::no_space_on_device},
    {"read-only", 0, true, std::errc::read_only_file_system},
};

// Every byte seems written; the close reports "no space".
inline vedaziv::files::FileWriteCalls fullDiskCalls()
{
    return {{}, {}, [](int handle) {
                ::close(handle);
                errno = ENOSPC;
                return -1;
            }};
}

// Every write fails with "no space" and is counted in `writes`.
inline vedaziv::files::FileWriteCalls countedFullDiskCalls(int& writes)
{
    vedaziv::files::FileWriteCalls calls;
    calls.write = [&writes](int, const char*, std::size_t) -> long {
        ++writes;
        errno = ENOSPC;
        return -1;
    };
    return calls;
}

} // namespace testsupport
