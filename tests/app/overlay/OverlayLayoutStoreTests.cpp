/*
 * Exercises the overlay layout store on a real defaults file: first loads, upgrades of older
 * revisions, repair of damaged entries and plain saves. Tests seed an entry through store.save or,
 * for text the store would not produce, through put, then load it and look at both the returned
 * configuration and the bytes left behind. Those bytes are the evidence: equality with toJson
 * shows a write-back, equality with the seeded text shows that load kept its hands off. The
 * fixture's helpers and the store work on the same defaults, so a write is visible at once.
 */
#include <algorithm>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/UserDefaults.h"
#include "app/overlay/OverlayLayoutStore.h"
#include "tests/support/TemporaryFolder.h"

using namespace lumarok;
using Kind = OverlayWidgetKind;

namespace {

class OverlayLayoutStoreTest : public ::testing::Test {
protected:
    // The keys are spelled out so that a changed name in the store fails here; layouts already
    // saved under the old name would no longer be found.
    QString fullscreenKey = "lumarok.overlay.layout.fullscreen";
    QString borderlessKey = "lumarok.overlay.layout.borderless";

    // Empty when the key has no entry, so EXPECT_FALSE on the result means nothing was written,
    // not that an empty value was.
    std::optional<QByteArray> stored(const QString& key) const { return defaults.data(key); }
    void put(const QString& key, const std::string& text) { defaults.setData(key, QByteArray::fromStdString(text)); }

    static std::vector<Kind> kinds(const OverlayConfiguration& c)
    {
        std::vector<Kind> out;
        for (const auto& l : c.widgets)
            out.push_back(l.kind);
        return out;
    }

    // Member order matters: the folder must exist before the file path is built from it, and the
    // defaults before the store. Destruction runs the other way, so the folder goes last.
    testsupport::TemporaryFolder folder;
    UserDefaults defaults{QString::fromStdString((folder.path() / "defaults.conf").string())};
    OverlayLayoutStore store{defaults};
};

// A fullscreen configuration of the given revision with every kind present.
OverlayConfiguration completeFullscreen(std::int64_t revision)
{
    OverlayConfiguration c;
    // The default configuration has nine widgets. The ally tracker is taken out because load drops
    // it from a stored entry, which would cause a write-back of its own; eight widgets remain.
    std::erase_if(c.widgets, [](const auto& l) { return l.kind == Kind::allyTracker; });
    c.layoutRevision = revision;
    return c;
}

} // namespace

TEST_F(OverlayLayoutStoreTest, AnEmptyLoadWritesNothing)
{
    // A mode never stored gets its own default layout: the band's for borderless.
    const auto loaded = store.load(OverlayDisplayMode::borderless);
    EXPECT_EQ(loaded.displayMode, OverlayDisplayMode::borderless);
    // The band's defaults are eight kinds, the ally tracker at index 5 among them. It goes only
    // when a stored entry is read, hence seven after the save below.
    EXPECT_EQ(loaded.widgets.size(), 8u);
    EXPECT_EQ(loaded.widgets[5].kind, Kind::allyTracker);
    const auto borderlessDefaults = OverlayConfiguration::defaultWidgets(OverlayDisplayMode::borderless);
    for (std::size_t i = 0; i < loaded.widgets.size(); ++i) {
        EXPECT_EQ(loaded.widgets[i].kind, borderlessDefaults[i].kind);
        EXPECT_EQ(loaded.widgets[i].origin(), borderlessDefaults[i].origin());
        EXPECT_EQ(loaded.widgets[i].size(), borderlessDefaults[i].size());
    }
    EXPECT_EQ(loaded.layoutRevision, OverlayConfiguration::currentLayoutRevision);
    // Loading a missing entry must leave it missing, so that a mode never saved keeps following
    // the current defaults.
    EXPECT_FALSE(stored(borderlessKey));
    EXPECT_FALSE(stored(fullscreenKey));

    // Once saved, the next load drops the ally tracker and writes that back.
    store.save(loaded);
    const auto again = store.load(OverlayDisplayMode::borderless);
    EXPECT_EQ(again.widgets.size(), 7u);
    EXPECT_EQ(stored(borderlessKey), again.toJson());
    EXPECT_FALSE(stored(fullscreenKey));
}

TEST_F(OverlayLayoutStoreTest, ABorderlessEntryHoldingTheFullscreenDefaultsGetsTheBandsLayoutOnce)
{
    // What an earlier version wrote for a borderless mode it never stored, at the first
    // change of a setting of every mode: the fullscreen defaults of that version.
    OverlayConfiguration written = completeFullscreen(9);
    // The entry is borderless by its mode but fullscreen by its positions, the mix that load has
    // to recognise.
    written.displayMode = OverlayDisplayMode::borderless;
    for (auto& layout : written.widgets) {
        if (layout.kind == Kind::objectiveTimers)
            layout.setOrigin({760, 64});
        if (layout.kind == Kind::loadingScout) {
            layout.setOrigin({384, 360});
            layout.setSize({680, 320});
        }
    }
    // A value apart from the widget geometry: it must survive while origins and sizes are
    // replaced, as must each widget's id and enabled state.
    written.glassOpacity = 0.7;
    store.save(written);

    const auto loaded = store.load(OverlayDisplayMode::borderless);
    const auto band = OverlayConfiguration::defaultWidgets(OverlayDisplayMode::borderless);
    ASSERT_EQ(loaded.widgets.size(), written.widgets.size());
    for (std::size_t i = 0; i < loaded.widgets.size(); ++i) {
        const auto& layout = loaded.widgets[i];
        SCOPED_TRACE(std::string(toString(layout.kind)));
        EXPECT_EQ(layout.id, written.widgets[i].id);
        EXPECT_EQ(layout.isEnabled, written.widgets[i].isEnabled);
        // Matched by kind, not by index, since the two lists do not hold the same kinds.
        const auto own = std::find_if(band.begin(), band.end(), [&](const auto& d) { return d.kind == layout.kind; });
        if (own == band.end()) {
            // The minimap layer, which the band never draws, stays as it was.
            EXPECT_EQ(layout, written.widgets[i]);
            continue;
        }
        EXPECT_EQ(layout.origin(), own->origin());
        EXPECT_EQ(layout.size(), own->size());
    }
    EXPECT_EQ(loaded.glassOpacity, 0.7);
    EXPECT_EQ(stored(borderlessKey), loaded.toJson());

    // Written back once; a user's later edit of it stays.
    EXPECT_EQ(store.load(OverlayDisplayMode::borderless), loaded);
    auto edited = loaded;
    // Once converted, the entry must not be taken for the old one again, or load would put the
    // band's origin over this 300.
    edited.widgets.front().originX = 300;
    store.save(edited);
    EXPECT_EQ(store.load(OverlayDisplayMode::borderless), edited);
    EXPECT_EQ(stored(borderlessKey), edited.toJson());
    EXPECT_FALSE(stored(fullscreenKey));
}

TEST_F(OverlayLayoutStoreTest, Revision7IsWrittenBackOnceWithStableIds)
{
    auto c = completeFullscreen(7);
    // Removing the minimap layer and setting the panel's height to 150 gives the upgrade two
    // things to do: append the missing kind at the end and bring the height to 300.
    std::erase_if(c.widgets, [](const auto& l) { return l.kind == Kind::minimapTimers; });
    for (auto& l : c.widgets) {
        if (l.kind == Kind::tftCompPanel)
            l.height = 150;
    }
    store.save(c);

    const auto first = store.load(OverlayDisplayMode::fullscreen);
    EXPECT_EQ(first.layoutRevision, OverlayConfiguration::currentLayoutRevision);
    for (const auto& l : first.widgets) {
        if (l.kind == Kind::tftCompPanel) {
            EXPECT_EQ(l.height, 300);
        }
    }
    EXPECT_EQ(first.widgets.back().kind, Kind::minimapTimers);
    const auto written = stored(fullscreenKey);
    EXPECT_EQ(written, first.toJson());

    // The next load finds it current: same ids (the new minimap layer's too), no write.
    const auto second = store.load(OverlayDisplayMode::fullscreen);
    // Equality covers the ids. If the first load had not stored the id of the layer it added, the
    // second could not return the same one.
    EXPECT_EQ(second, first);
    EXPECT_EQ(stored(fullscreenKey), written);
}

TEST_F(OverlayLayoutStoreTest, ACurrentEntryIsLeftAsItIs)
{
    // Written by hand, with spaces and lower-case ids: read, found current, not rewritten.
    auto text = nlohmann::json::parse(completeFullscreen(OverlayConfiguration::currentLayoutRevision).toJson().toStdString());
    for (auto& widget : text["widgets"])
        widget["id"] = QString::fromStdString(widget["id"].get<std::string>()).toLower().toStdString();
    const std::string pretty = text.dump(2);
    put(fullscreenKey, pretty);
    const auto loaded = store.load(OverlayDisplayMode::fullscreen);
    EXPECT_EQ(loaded.widgets.size(), 8u);
    // Compared byte for byte: a rewrite would lose the two-space indentation even if the content
    // were equal.
    EXPECT_EQ(stored(fullscreenKey), QByteArray::fromStdString(pretty));
}

TEST_F(OverlayLayoutStoreTest, SavingBorderlessLeavesFullscreenAlone)
{
    // Not JSON, so reading or re-encoding this entry while saving the other mode would show.
    put(fullscreenKey, "kept as it is");
    OverlayConfiguration c;
    c.displayMode = OverlayDisplayMode::borderless;
    c.glassOpacity = 0.6;
    store.save(c);
    EXPECT_EQ(stored(fullscreenKey), QByteArray("kept as it is"));
    EXPECT_EQ(stored(borderlessKey), c.toJson());

    // A configuration that cannot be encoded writes nothing.
    c.glassOpacity = std::numeric_limits<double>::infinity();
    EXPECT_THROW(store.save(c), OverlayConfigurationEncodingError);
    // Back to the value saved before, so that toJson works again and gives the bytes the failed
    // save must have left in place.
    c.glassOpacity = 0.6;
    EXPECT_EQ(stored(borderlessKey), c.toJson());
}

TEST_F(OverlayLayoutStoreTest, ADamagedEntryKeepsItsReadableWidgetsAndIsKeptAside)
{
    auto document = nlohmann::json::parse(completeFullscreen(OverlayConfiguration::currentLayoutRevision).toJson().toStdString());
    // Two widgets become unreadable, one by an unknown kind and one by a width of the wrong type.
    // The key code is a number but not accepted, so it falls back to 14; originX 77 is valid and
    // must survive.
    document["widgets"][2]["kind"] = "clock";
    document["widgets"][4]["width"] = "wide";
    document["hotkeyKeyCode"] = 123456;
    document["widgets"][0]["originX"] = 77;
    const std::string damaged = document.dump();
    put(fullscreenKey, damaged);
    std::vector<OverlayLayoutDamage> reports;
    store.setDamageHandler([&](const OverlayLayoutDamage& damage) { reports.push_back(damage); });

    const auto loaded = store.load(OverlayDisplayMode::fullscreen);
    // Six of the eight widgets were readable; the lost kinds come back as defaults.
    ASSERT_EQ(loaded.widgets.size(), 8u);
    EXPECT_EQ(loaded.widgets[0].originX, 77);
    EXPECT_EQ(loaded.hotkeyKeyCode, 14);
    EXPECT_EQ(loaded.layoutRevision, OverlayConfiguration::currentLayoutRevision);
    // The copy holds the damaged text exactly as found, while the main key already has the
    // repaired form.
    EXPECT_EQ(stored(fullscreenKey + ".unreadable"), QByteArray::fromStdString(damaged));
    EXPECT_EQ(stored(fullscreenKey), loaded.toJson());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].displayMode, OverlayDisplayMode::fullscreen);
    EXPECT_EQ(reports[0].asideKey, fullscreenKey + ".unreadable");
    EXPECT_EQ(reports[0].droppedWidgets, 2);
    EXPECT_EQ(reports[0].defaultedFields, std::vector<std::string>{"hotkeyKeyCode"});
    EXPECT_FALSE(reports[0].unreadable);

    // Repaired: the next load reports nothing.
    EXPECT_EQ(store.load(OverlayDisplayMode::fullscreen), loaded);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(OverlayLayoutStoreTest, AnUnreadableEntryStaysUntilSavedAndIsKeptAsideBeforeThat)
{
    // The first text is cut off before its closing brace; the second parses but has no widgets.
    // Both count as unreadable as a whole, so no single widget is rescued.
    for (const std::string& damaged : {std::string("{\"displayMode\":\"fullscreen\""), std::string(R"({"displayMode":"fullscreen"})")}) {
        SCOPED_TRACE(damaged);
        defaults.remove(fullscreenKey + ".unreadable");
        put(fullscreenKey, damaged);
        int reports = 0;
        // The handler refers to this pass's own counter, so each pass installs a new one before it
        // loads.
        store.setDamageHandler([&](const OverlayLayoutDamage& damage) {
            ++reports;
            EXPECT_TRUE(damage.unreadable);
        });
        const auto loaded = store.load(OverlayDisplayMode::fullscreen);
        // Nine, the ally tracker included: these are plain defaults, not a stored entry that was
        // read and trimmed.
        EXPECT_EQ(loaded.widgets.size(), 9u);
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(stored(fullscreenKey), QByteArray::fromStdString(damaged));

        // With the copy removed, the one checked below can only come from save, which must set the
        // damaged text aside before overwriting it.
        defaults.remove(fullscreenKey + ".unreadable");
        store.save(loaded);
        EXPECT_EQ(stored(fullscreenKey), loaded.toJson());
        EXPECT_EQ(stored(fullscreenKey + ".unreadable"), QByteArray::fromStdString(damaged));
    }
}
