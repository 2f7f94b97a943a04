/*
 * Maps a record error to a failed UI state in three stages: first the error's own kind, then the
 * system error number through a table, and last a general key that carries the system's message.
 */
#include "app/tft/TftPlannerRecordFailure.h"

#include <cerrno>

namespace lumarok {

namespace {

struct Reason {
    int error; // errno
    const char* key;
};
// Several numbers may share a key, as a full disk and an exhausted quota do; a number not listed
// here ends in the general key.
constexpr Reason reasons[] = {
    {EROFS, "tft.library.planner.record.read_only"},
    {ENOSPC, "tft.library.planner.record.no_space"},
    {EDQUOT, "tft.library.planner.record.no_space"},
    {EACCES, "tft.library.planner.record.no_permission"},
    {EPERM, "tft.library.planner.record.no_permission"},
    {EISDIR, "tft.library.planner.record.folder_in_place"},
};

} // namespace

LumarokAsyncUIState tftPlannerRecordFailure(const vedaziv::TftPlannerRecordError& error)
{
    if (error.kind() == vedaziv::TftPlannerRecordError::Kind::noFolder)
        return LumarokAsyncUIState::failed(QStringLiteral("tft.library.planner.record.no_folder"));
    if (error.kind() == vedaziv::TftPlannerRecordError::Kind::noAccount)
        return LumarokAsyncUIState::failed(QStringLiteral("tft.library.planner.record.no_account"));
    // An error value has meaning only within its category. In any other category the same number
    // could stand for something unrelated, so the table is skipped and the message is shown
    // instead.
    if (error.cause().category() == std::generic_category() || error.cause().category() == std::system_category())
        for (const auto& reason : reasons)
            if (error.cause().value() == reason.error)
                return LumarokAsyncUIState::failed(QString::fromLatin1(reason.key));
    return LumarokAsyncUIState::failed(QStringLiteral("tft.library.planner.record.other"),
                                       {QString::fromStdString(error.cause().message())});
}

} // namespace lumarok
