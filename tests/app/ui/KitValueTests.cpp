// The kit's plain values and pure functions: the asynchronous status with its equality
// and failure text, the ornament's transform and the window frame rules.

#include <QJsonDocument>
#include <QRect>

#include <gtest/gtest.h>

#include "app/core/AppStringCatalog.h"
#include "app/ui/CrystalOrnamentGeometry.h"
#include "app/ui/LumarokAsyncUIState.h"
#include "app/ui/LumarokWindowFramePersistence.h"
#include "tests/support/QtPrinting.h"

using lumarok::AppStringCatalog;
using lumarok::CrystalOrnamentTransform;
using lumarok::LumarokAsyncUIState;

TEST(LumarokAsyncUIState, EqualOnlyInTheSameCaseWithTheSameMessage)
{
    const LumarokAsyncUIState states[] = {
        LumarokAsyncUIState::idle(),
        LumarokAsyncUIState::loading(),
        LumarokAsyncUIState::success(QStringLiteral("done")),
        LumarokAsyncUIState::success(QStringLiteral("Done")),
        LumarokAsyncUIState::failed(QStringLiteral("done")),
        LumarokAsyncUIState::failed(QStringLiteral("other")),
        LumarokAsyncUIState::success(QString()),
        LumarokAsyncUIState::failed(QString()),
    };
    for (size_t a = 0; a < std::size(states); ++a) {
        for (size_t b = 0; b < std::size(states); ++b) {
            SCOPED_TRACE(testing::Message() << a << " vs " << b);
            EXPECT_EQ(states[a] == states[b], a == b);
            EXPECT_EQ(states[a] != states[b], a != b);
        }
    }
    EXPECT_EQ(LumarokAsyncUIState::failed(QStringLiteral("x")), LumarokAsyncUIState::failed(QStringLiteral("x")));
    EXPECT_EQ(LumarokAsyncUIState(), LumarokAsyncUIState::idle());
}

TEST(LumarokAsyncUIState, AFailureShowsTheCatalogTextOnlyForAKeyOfAFilledCatalog)
{
    const AppStringCatalog catalog({{"sync.failed", {{"de", "Fehlgeschlagen"}, {"en", "Failed"}}},
                                    {"sync.only_german", {{"de", "Nur deutsch"}}}});
    const AppStringCatalog empty(AppStringCatalog::Table{});
    const struct {
        const AppStringCatalog& catalog;
        const char* message;
        const char* locale;
        const char* expected;
    } cases[] = {
        {catalog, "sync.failed", "en", "Failed"},
        {catalog, "sync.failed", "de_DE", "Fehlgeschlagen"},
        // The catalog's own fallback for a language it lacks.
        {catalog, "sync.only_german", "en", "sync.only_german"},
        {catalog, "sync.only_german", "de", "Nur deutsch"},
        {catalog, "Zeitüberschreitung nach 60 s", "de", "Zeitüberschreitung nach 60 s"},
        {catalog, "sync.failed.other", "en", "sync.failed.other"},
        {catalog, "", "en", ""},
        {empty, "sync.failed", "en", "sync.failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(LumarokAsyncUIState::failedText(QString::fromUtf8(c.message), c.catalog, QString::fromLatin1(c.locale)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(LumarokAsyncUIState, TheCardShowsASuccessAsItStandsAndAFailureThroughTheCatalog)
{
    // A key of the application's catalog.
    const QString key = QStringLiteral("builds.sync.error.failed");
    ASSERT_NE(AppStringCatalog::localized(key, QStringLiteral("en")), key);
    const struct {
        LumarokAsyncUIState state;
        QString expected;
    } cases[] = {
        {LumarokAsyncUIState::success(key), key},
        {LumarokAsyncUIState::success(QStringLiteral("%@ builds")), QStringLiteral("%@ builds")},
        {LumarokAsyncUIState::failed(key), AppStringCatalog::localized(key, QStringLiteral("en"))},
        {LumarokAsyncUIState::failed(QStringLiteral("HTTP 500")), QStringLiteral("HTTP 500")},
        {LumarokAsyncUIState::idle(), QString()},
        {LumarokAsyncUIState::loading(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.message().toStdString());
        EXPECT_EQ(c.state.displayText(QStringLiteral("en")), c.expected);
    }
}

TEST(CrystalOrnamentTransform, FitsTheDesignBoxCentredWithDotsScaledAndLinesNot)
{
    const struct {
        QSizeF canvas;
        double scale;
        QPointF offset;
    } cases[] = {
        {{520, 28}, 1, {0, 0}},
        {{1040, 56}, 2, {0, 0}},
        // Wide: the height limits the scale and the drawing is centred horizontally.
        {{1000, 28}, 1, {240, 0}},
        {{2000, 56}, 2, {480, 0}},
        // Tall: the width limits it and it is centred vertically.
        {{260, 100}, 0.5, {0, 43}},
        {{0, 28}, 0, {0, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.canvas.width() << " x " << c.canvas.height());
        const auto t = CrystalOrnamentTransform::forCanvas(c.canvas);
        EXPECT_DOUBLE_EQ(t.scale, c.scale);
        EXPECT_DOUBLE_EQ(t.offset.x(), c.offset.x());
        EXPECT_DOUBLE_EQ(t.offset.y(), c.offset.y());
        EXPECT_DOUBLE_EQ(t.dotRadius(), 2.5 * c.scale);
        EXPECT_EQ(t.map({92, 14}), QPointF(c.offset.x() + 92 * c.scale, c.offset.y() + 14 * c.scale));
        EXPECT_EQ(t.map({260, 3}), QPointF(c.offset.x() + 260 * c.scale, c.offset.y() + 3 * c.scale));
    }
}

// "x,y width x height", for a failure's message.
static std::string describe(const QRect& frame)
{
    return std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " + std::to_string(frame.width()) + " x "
           + std::to_string(frame.height());
}

TEST(WindowFrame, ASmallFrameGrowsToTheMinimumAtItsOrigin)
{
    const QSize minimum(1024, 622);
    const struct {
        QRect frame;
        QRect expected;
    } cases[] = {
        {{100, 80, 900, 500}, {100, 80, 1024, 622}},
        {{100, 80, 1200, 600}, {100, 80, 1200, 622}},
        {{-40, 10, 1000, 900}, {-40, 10, 1024, 900}},
        {{100, 80, 1024, 622}, {100, 80, 1024, 622}},
        {{100, 80, 1600, 1000}, {100, 80, 1600, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width() << " x " << c.frame.height());
        EXPECT_EQ(lumarok::windowframe::enlarged(c.frame, minimum), c.expected);
    }
}

TEST(WindowFrame, AFrameOnNoScreenOpensCentredOnThePrimaryScreen)
{
    const QRect primaryAvailable(0, 30, 1920, 1050);
    const QList<lumarok::windowframe::ScreenArea> screens{{{0, 0, 1920, 1080}, primaryAvailable},
                                                         {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}};
    const struct {
        QRect frame;
        QRect expected;
    } cases[] = {
        {{100, 80, 1024, 622}, {100, 80, 1024, 622}},
        // Partly on the second screen: moved inside it.
        {{3000, 900, 1024, 622}, {2176, 402, 1024, 622}},
        // Where a third screen used to be.
        {{3300, 0, 1024, 622}, {448, 244, 1024, 622}},
        {{-2000, -1500, 1024, 622}, {448, 244, 1024, 622}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.x() << ", " << c.frame.y());
        const QRect placed = lumarok::windowframe::placed(c.frame, screens, primaryAvailable, QSize(1024, 622));
        EXPECT_EQ(placed, c.expected) << describe(placed) << " instead of " << describe(c.expected);
    }
}

// A window used on a larger screen (or at a smaller scale), or left mostly off the screen,
// comes back inside the available area of the screen it covers most: a side too long
// takes the area's length, never below the minimum; a side that hangs off the area moves
// inside it, keeping its length; a frame inside the area stays where it is.
TEST(WindowFrame, AFrameLargerThanItsScreenIsFittedIntoItsAvailableArea)
{
    const QSize minimum(1024, 622);
    const QRect primaryAvailable(0, 30, 1920, 1050);
    const QList<lumarok::windowframe::ScreenArea> twoScreens{{{0, 0, 1920, 1080}, primaryAvailable},
                                                            {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1024}}};
    // 1920 x 1080 at a 1.5 scale: 1280 x 720 logical pixels.
    const QList<lumarok::windowframe::ScreenArea> scaled{{{0, 0, 1280, 720}, {0, 0, 1280, 720}}};
    // A screen smaller than the minimum.
    const QList<lumarok::windowframe::ScreenArea> small{{{0, 0, 1000, 600}, {0, 0, 1000, 600}}};
    // 1920 x 1080 with a panel of 30 px at the top.
    const QList<lumarok::windowframe::ScreenArea> oneScreen{{{0, 0, 1920, 1080}, primaryAvailable}};
    const struct {
        const char* what;
        QRect frame;
        const QList<lumarok::windowframe::ScreenArea>& screens;
        QRect expected;
    } cases[] = {
        {"both sides too long", {100, 80, 2400, 1500}, twoScreens, {0, 30, 1920, 1050}},
        {"too high only", {200, 100, 1600, 1500}, twoScreens, {200, 30, 1600, 1050}},
        {"too wide, hanging off the left and the bottom", {-300, 500, 2000, 700}, twoScreens, {0, 380, 1920, 700}},
        {"on the second screen", {2000, 100, 1600, 1200}, twoScreens, {1920, 0, 1280, 1024}},
        {"more on the second screen than on the first", {1500, 100, 2000, 900}, twoScreens, {1920, 100, 1280, 900}},
        {"fits, more on the second screen, off its top", {1500, -20, 1024, 622}, twoScreens, {1920, 0, 1024, 622}},
        {"on no screen", {5000, 5000, 2400, 1500}, twoScreens, {0, 30, 1920, 1050}},
        {"1600 x 1000 at a 1.5 scale", {100, 80, 1600, 1000}, scaled, {0, 0, 1280, 720}},
        {"1024 x 622 at a 1.5 scale", {100, 80, 1024, 622}, scaled, {100, 80, 1024, 622}},
        // Centred on 1920 x 1080 at 100 %, it would open at 672,344 device pixels with its
        // right third and its lower rows off the screen.
        {"centred at 100 %, opened at a 1.5 scale", {448, 229, 1024, 622}, scaled, {256, 98, 1024, 622}},
        {"a screen below the minimum", {50, 50, 1200, 700}, small, {0, 0, 1024, 622}},
        // Only 40 px of it on the screen, past each edge and past a corner: moved inside,
        // its size kept.
        {"40 px showing at the left edge", {-984, 300, 1024, 622}, oneScreen, {0, 300, 1024, 622}},
        {"40 px showing at the right edge", {1880, 300, 1024, 622}, oneScreen, {896, 300, 1024, 622}},
        {"40 px showing at the top edge", {400, -582, 1024, 622}, oneScreen, {400, 30, 1024, 622}},
        {"40 px showing at the bottom edge", {400, 1040, 1024, 622}, oneScreen, {400, 458, 1024, 622}},
        {"a 40 px corner showing", {1880, 1040, 1024, 622}, oneScreen, {896, 458, 1024, 622}},
        {"a larger frame, a 40 px corner showing", {1880, 1040, 1300, 800}, oneScreen, {620, 280, 1300, 800}},
        {"fits, under the top panel", {400, 10, 1024, 622}, oneScreen, {400, 30, 1024, 622}},
        {"fits, on the screen", {400, 300, 1024, 622}, oneScreen, {400, 300, 1024, 622}},
        {"fits, at the available area's corner", {896, 458, 1024, 622}, oneScreen, {896, 458, 1024, 622}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = lumarok::windowframe::placed(c.frame, c.screens, c.screens.first().available, minimum);
        EXPECT_EQ(placed, c.expected) << describe(placed) << " instead of " << describe(c.expected);
    }
}

TEST(WindowFrame, StoredFrameReadsBackAndAnythingElseIsRefused)
{
    const QRect frame(-12, 40, 1300, 700);
    EXPECT_EQ(lumarok::windowframe::decode(lumarok::windowframe::encode(frame)), frame);
    EXPECT_EQ(QJsonDocument::fromJson(lumarok::windowframe::encode(frame)).toVariant().toMap().keys(),
              (QStringList{"height", "width", "x", "y"}));
    for (const char* bad : {"", "[]", "{}", "not json", R"({"x":1,"y":2,"width":900})",
                            R"({"x":1,"y":2,"width":900,"height":0})", R"({"x":1,"y":2,"width":-5,"height":500})",
                            R"({"x":1.5,"y":2,"width":900,"height":500})", R"({"x":"1","y":2,"width":900,"height":500})"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(lumarok::windowframe::decode(QByteArray(bad)), std::nullopt);
    }
}
