#pragma once

// What the build library screen and the build editor sheet hand each other.

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "app/builds/LeagueChampionBuild.h"

namespace lumarok {

// One champion the editor offers for a new build: its whole name, which a build chosen
// with it stores, and the name its list shows (shownChampionName, cut).
struct LeagueChampionOption {
    int id = 0;
    QString name;
    QString shownName;
    friend bool operator==(const LeagueChampionOption&, const LeagueChampionOption&) = default;
};

// Stores the finished build. No value: stored, the editor closes; a text: the store could
// not write it, the editor stays open and shows the text.
using LeagueBuildSaveHandler = std::function<std::optional<QString>(const LeagueChampionBuild&)>;

} // namespace lumarok
