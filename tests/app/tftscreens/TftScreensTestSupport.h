#pragma once
// What the editor and picker tests share: an item catalog loaded from a loopback mirror
// with twenty items (sixteen "Amulet NN", then Blade, Cloak, Dagger and the built-in
// Infinity Edge), and one whose download the test holds so that it stays loading.

#include <memory>
#include <string>

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "VedaZiv/StaticData/StaticDataSettings.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftItemCatalog.h"
#include "tests/support/StaticFileServer.h"

namespace tftscreenstest {

inline const std::string itemDocumentPath = "/latest/plugins/rcp-be-lol-game-data/global/default/v1/tftitems.json";

inline std::string itemDocument()
{
    std::string rows;
    for (int n = 1; n <= 16; ++n) {
        const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
        rows += R"({"nameId":"TFT_Item_Amulet)" + number + R"(","name":"Amulet )" + number
                + R"(","squareIconPath":"/lol-game-data/assets/ASSETS/Amulet)" + number + R"(.tex"},)";
    }
    rows += R"({"nameId":"TFT_Item_Blade","name":"Blade"},)"
            R"({"nameId":"TFT_Item_Cloak","name":"Cloak"},)"
            R"({"nameId":"TFT_Item_Dagger","name":"Dagger"},)"
            R"({"nameId":"TFT_Item_InfinityEdge","name":"Infinity Edge"})";
    return "[" + rows + "]";
}

class ItemCatalogSource {
public:
    ItemCatalogSource()
    {
        vedaziv::StaticDataSettings::setCommunityDragonBaseURL(server.baseUrl());
        server.serve(itemDocumentPath, itemDocument());
    }
    ~ItemCatalogSource() { vedaziv::StaticDataSettings::setCommunityDragonBaseURL(""); }

    std::unique_ptr<lumarok::TftItemCatalog> makeCatalog()
    {
        return std::make_unique<lumarok::TftItemCatalog>(folder.filePath("TftItemCatalog.json"), nullptr, &runner);
    }
    // A catalog with the twenty entries.
    std::unique_ptr<lumarok::TftItemCatalog> loadedCatalog()
    {
        auto catalog = makeCatalog();
        catalog->load(QLocale(QLocale::English));
        runner.waitForDone();
        QCoreApplication::processEvents();
        return catalog;
    }
    // A catalog whose first load waits until release() (or the source's end).
    std::unique_ptr<lumarok::TftItemCatalog> loadingCatalog()
    {
        server.hold(itemDocumentPath);
        auto catalog = makeCatalog();
        catalog->load(QLocale(QLocale::English));
        return catalog;
    }
    void release()
    {
        server.release(itemDocumentPath);
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // Ends in reverse: the server first, so that a held request ends before the runner waits.
    QTemporaryDir folder;
    lumarok::BackgroundRunner runner{2};
    testsupport::StaticFileServer server;
};

} // namespace tftscreenstest
