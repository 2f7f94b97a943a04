#pragma once

// Builds passed between users as short text codes: "LMKB1." (one build) or "LMKC1."
// (all builds of a champion) followed by the JSON payload in URL-safe Base64 without
// padding. A code carries champion, name, role, rune page and item set; an imported
// build is always new and inactive.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/LumarokLocalizedError.h"

namespace lumarok {

class AppLocaleManager;

class LeagueBuildShareCode {
public:
    LeagueBuildShareCode() = delete;

    static constexpr std::string_view singleBuildPrefix = "LMKB1.";
    static constexpr std::string_view championBuildsPrefix = "LMKC1.";
    // Longer codes are refused before anything is decoded.
    static constexpr std::size_t maximumCodeLength = LeagueBuildLimits::codeLength;
    // Bounds no real library reaches: a code beyond them is refused whole. They keep an
    // import one short write and the screens that show a build to a few dozen icons. The
    // other bounds of a build: LeagueBuildLimits.
    static constexpr std::size_t maximumBuilds = LeagueBuildLimits::builds;
    static constexpr std::size_t maximumBlocksPerBuild = LeagueBuildLimits::blocks;
    static constexpr std::size_t maximumItemsPerBlock = LeagueBuildLimits::itemsPerBlock;

    class ShareCodeError final : public LumarokLocalizedError {
    public:
        enum Kind { invalidCode, emptyBundle, tooLarge };

        explicit ShareCodeError(Kind kind) : kind_(kind) {}
        Kind kind() const { return kind_; }
        QString localizationKey() const override;
        // What the key's text is formatted with (tooLarge: the bounds; none otherwise).
        std::vector<AppStringCatalog::FormatArgument> arguments() const override;

        // The text in the application's language (the resolved locale), which is what
        // the user reads on screen (tooLarge names the bounds); the inherited
        // errorDescription() goes by the system.
        QString description(const QString& resolvedLocale) const;
        QString description(const AppLocaleManager& localeManager) const;

        friend bool operator==(const ShareCodeError& a, const ShareCodeError& b) { return a.kind_ == b.kind_; }

    private:
        Kind kind_;
    };

    // The prefix and the builds' entries ("version" 1). Throws EncodingError when a text
    // is not valid UTF-8.
    static std::string encode(const std::vector<LeagueChampionBuild>& builds, std::string_view prefix);

    // New builds in payload order: fresh ids and item-set uids, inactive, all created at one
    // `stamp.now()`; an unknown role text gives mid; the names cut to their bound. Throws ShareCodeError:
    // tooLarge for a code longer than maximumCodeLength or beyond the bounds of builds,
    // blocks and items; invalidCode for a code that lacks a prefix (case-sensitive), is not
    // strict Base64, whose payload does not decode or names a champion id below 1;
    // emptyBundle for no builds. Throws LeagueBuildLimitError for a build past another
    // bound of LeagueBuildLimits.
    static std::vector<LeagueChampionBuild> decode(std::string_view code,
                                                   const NewBuildStamp& stamp = NewBuildStamp::system());
};

} // namespace lumarok

template <>
struct std::hash<lumarok::LeagueBuildShareCode::ShareCodeError> {
    std::size_t operator()(const lumarok::LeagueBuildShareCode::ShareCodeError& error) const noexcept
    {
        return std::hash<int>()(error.kind());
    }
};
