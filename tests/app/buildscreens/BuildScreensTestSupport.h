#pragma once

// An item catalog with a loaded snapshot of hand-made items, for the build editor's
// and the item picker's tests.

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace buildscreentests {

inline vedaziv::ItemCatalogEntry shopItem(std::int64_t id, std::string name)
{
    vedaziv::ItemCatalogEntry entry;
    entry.id = id;
    entry.name = std::move(name);
    entry.purchasable = true;
    return entry;
}

// A few real item names (and one that is not in the shop).
inline std::vector<vedaziv::ItemCatalogEntry> sampleItems()
{
    auto potion = shopItem(2003, "Health Potion");
    potion.purchasable = false;
    return {shopItem(3006, "Berserker's Greaves"), shopItem(3047, "Plated Steelcaps"),
            shopItem(1001, "Boots"),                shopItem(3031, "Infinity Edge"),
            shopItem(1055, "Doran's Blade"),        shopItem(3020, "Sorcerer's Shoes"),
            potion};
}

// The catalog, loaded on its own runner before it is handed out.
struct LoadedCatalog {
    explicit LoadedCatalog(std::vector<vedaziv::ItemCatalogEntry> items, std::string version = "14.1.1")
        : runner(1)
    {
        vedaziv::RiotDataDragonSnapshot snapshot;
        snapshot.version = std::move(version);
        for (auto& entry : items)
            snapshot.itemCatalog.entriesByID[entry.id] = entry;
        snapshot.championIndex.keysByID = {{266, "Aatrox"}, {103, "Ahri"}};
        snapshot.championIndex.namesByID = {{266, "Aatrox"}, {103, "Ahri"}};
        catalog = std::make_unique<lumarok::LeagueItemPriceCatalog>(
            [snapshot](const vedaziv::CancelToken&) { return snapshot; }, runner);
        catalog->load();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    lumarok::BackgroundRunner runner;
    std::unique_ptr<lumarok::LeagueItemPriceCatalog> catalog;
};

} // namespace buildscreentests
