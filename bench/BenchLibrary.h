#pragma once

// What several benchmarks make alike: a League build of a test library, a figure of the
// process's memory, and an icon's picture as a server sends it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QColor>
#include <QImage>

#include "app/builds/LeagueBuildRoleDefaults.h"
#include "app/builds/LeagueChampionBuild.h"
#include "tests/support/PngOf.h"

namespace lumarok::bench {

// The build at `index` of a set over `championCount` champions, as a share code carries it:
// a unique id, the champion, a name and a role in turn, with their default pages and item set.
inline LeagueChampionBuild defaultBuild(int index, int championCount)
{
    const std::int64_t championId = 1 + index % championCount;
    const auto role = vedaziv::PlayerRole::allCases()[static_cast<std::size_t>(index) % 5];
    const std::string championName = "Champion " + std::to_string(championId);
    LeagueChampionBuild build;
    build.id = "0A1B2C3D-0000-4000-8000-" + std::to_string(100000000000 + index);
    build.championId = championId;
    build.championName = championName;
    build.name = "Lumarok \u2013 " + championName + " " + std::to_string(index);
    build.role = role;
    build.runePage = recommendedRunePage(championName, role);
    build.itemSet = recommendedItemSet(championId, championName, role);
    return build;
}

// `defaultBuild` as a stored library holds it: an item-set uid of its own, the first build
// of each champion active, and creation times 37.25 s apart.
inline LeagueChampionBuild libraryBuild(int index, int championCount)
{
    LeagueChampionBuild build = defaultBuild(index, championCount);
    build.itemSet.uid += "-" + build.id.substr(0, 8);
    build.isActiveForChampion = index < championCount;
    build.createdAt = {760000000.0 + index * 37.25};
    return build;
}

// A line of /proc/self/status ("VmRSS", "RssAnon") in megabytes; 0 when it is missing.
inline double statusMegabytes(const char* field)
{
    double kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':')
                kilobytes = std::strtod(line + length + 1, nullptr);
        std::fclose(status);
    }
    return kilobytes / 1024.0;
}

// A 64 x 64 PNG of a hue of its own (the `index`th of `count`) crossed by white lines.
inline std::string iconPicture(int index, int count)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 360) / count, 200, 220));
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; ++x)
            image.setPixelColor(x, y, Qt::white);
    return testsupport::pngOf(image);
}

} // namespace lumarok::bench
