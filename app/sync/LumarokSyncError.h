#pragma once

// The error of the whole sync layer: the build and composition sync, the build library and
// the TFT coordinators throw it or show its text.

#include <cstddef>
#include <functional>

#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

class LumarokSyncError final : public LumarokLocalizedError {
public:
    enum class Kind {
        notAuthenticated, // no session token, or only blanks, is stored
        syncDisabled,     // the user switched backend sync off
        syncFailed,       // the backend answered without the expected build, or no payload could be made
    };

    explicit LumarokSyncError(Kind kind) : kind_(kind) {}
    static LumarokSyncError notAuthenticated() { return LumarokSyncError(Kind::notAuthenticated); }
    static LumarokSyncError syncDisabled() { return LumarokSyncError(Kind::syncDisabled); }
    static LumarokSyncError syncFailed() { return LumarokSyncError(Kind::syncFailed); }

    Kind kind() const { return kind_; }
    // "builds.sync.error.not_authenticated", "builds.sync.error.disabled", "builds.sync.error.failed".
    QString localizationKey() const override;

    friend bool operator==(const LumarokSyncError& a, const LumarokSyncError& b) { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

} // namespace lumarok

template <>
struct std::hash<lumarok::LumarokSyncError> {
    std::size_t operator()(const lumarok::LumarokSyncError& error) const
    {
        return std::hash<int>()(static_cast<int>(error.kind()));
    }
};
