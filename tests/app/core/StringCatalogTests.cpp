/*
 * Checks the path of a screen text: a locale is reduced to a language code, a key is looked up
 * with fallbacks, and placeholders are filled in by the rules of that language. The first tests
 * build small tables in code or in a temporary folder, so their results don't depend on the real
 * texts. The later ones read the shared catalog bundled with the app and hold it against the
 * sources, which are scanned for quoted keys. The last goes through an error type that supplies
 * just a key and gets its description from the same catalog.
 */
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "VedaZiv/Support/Log.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/LumarokLocalizedError.h"
#include "tests/support/TestPaths.h"

using namespace lumarok;

namespace {

// Collects what the system log receives while it lives.
class LogCapture {
public:
    // The sink writes into stream_ by reference, so stream_ is declared before sink_: it is
    // constructed first and destroyed last.
    LogCapture()
        : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(stream_))
    {
        // Level and message alone, with no time or logger name, so a test can search for a fixed
        // text such as "info Stringkatalog geladen (2 Keys)".
        sink_->set_pattern("%l %v");
        vedaziv::log::attachSink(sink_);
    }
    ~LogCapture() { vedaziv::log::detachSink(sink_); }
    std::string text() const { return stream_.str(); }

private:
    std::ostringstream stream_;
    spdlog::sink_ptr sink_;
};

// Opening with WriteOnly truncates, so one name can be written again and again with new contents.
// The QFile closes as the function returns, which flushes the bytes before the caller hands the
// path to the loader.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QString sourceRoot()
{
    return QDir(QString::fromStdString(testsupport::paths::sourceFolder())).canonicalPath();
}

} // namespace

// The code ends at the separator: "de_CH" gives "de". Leading and doubled underscores don't count,
// so "_xx__YY" still gives "xx". A hyphen splits "en-GB", yet "zz-QQ" comes back whole, and an
// empty locale means English.
TEST(AppStringCatalog, LanguageCodeOfALocale)
{
    const struct {
        const char* locale;
        const char* code;
    } cases[] = {
        {"de_DE", "de"}, {"de_CH", "de"}, {"en-GB", "en"}, {"fr", "fr"},
        {"xx_YY", "xx"}, {"_xx__YY", "xx"}, {"zz-QQ", "zz-QQ"}, {"", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppStringCatalog::languageCode(c.locale), c.code) << c.locale;
}

// German never stands in for another language: "german.only" asked for in French finds neither
// French nor English and comes back as its own key. A key with no texts at all behaves like a
// missing one.
TEST(AppStringCatalog, LookupFallsBackToEnglishAndThenToTheKey)
{
    const AppStringCatalog catalog({
        {"both", {{"de", "Beide"}, {"en", "Both"}}},
        {"german.only", {{"de", "Nur Deutsch"}}},
        {"english.only", {{"en", "English only"}}},
        {"empty", {}},
    });
    const struct {
        const char* key;
        const char* locale;
        const char* expected;
    } cases[] = {
        {"both", "de_AT", "Beide"},        {"both", "en_US", "Both"},
        {"both", "fr_FR", "Both"},         {"both", "", "Both"},
        {"german.only", "de", "Nur Deutsch"}, {"german.only", "en", "german.only"},
        {"german.only", "fr_FR", "german.only"}, {"english.only", "de_DE", "English only"},
        {"empty", "de", "empty"},          {"missing.key", "de", "missing.key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalog.text(c.key, c.locale), c.expected) << c.key << " " << c.locale;
}

TEST(AppStringCatalog, LoadingLogsAndAnyBadValueEmptiesTheWholeTable)
{
    QTemporaryDir dir;
    // Has to be attached before the first load. Its text accumulates, so the searches below run
    // over everything logged so far in this test.
    LogCapture log;

    const auto table = AppStringCatalog::loadTable(
        writeFile(dir, "good.json", R"({"a.b":{"de":"A","en":"B"},"c.d":{"en":"C"}})"));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at("a.b").at("de"), "A");
    EXPECT_NE(log.text().find("info Stringkatalog geladen (2 Keys)"), std::string::npos) << log.text();

    // In order: a null beside a good text, a number as text, a string in place of the language
    // object, an array at the root, and JSON cut short. The first shows that a sound "de" entry
    // isn't kept when its neighbour is bad.
    for (const char* bad : {R"({"a.b":{"de":"A","en":null}})", R"({"a.b":{"de":1}})", R"({"a.b":"A"})", "[]", "{"}) {
        EXPECT_TRUE(AppStringCatalog::loadTable(writeFile(dir, "bad.json", bad)).empty()) << bad;
    }
    EXPECT_NE(log.text().find("error Stringkatalog laden fehlgeschlagen: "), std::string::npos);

    EXPECT_TRUE(AppStringCatalog::loadTable(dir.filePath("absent.json")).empty());
    EXPECT_NE(log.text().find("error AppLocalizations.json nicht im Bundle gefunden"), std::string::npos);
}

// The language decides the decimal sign, but grouping needs the ' flag: 12345.67 through "%.1f" in
// German is "12345,7", without a thousands point. Numbered placeholders pick arguments by
// position, an integer given to "%.1f" prints as "2.0", and a placeholder with no argument left
// stays in the text as written.
TEST(AppStringCatalog, FormatStringsFollowTheLanguage)
{
    using Args = std::vector<AppStringCatalog::FormatArgument>;
    const struct {
        const char* format;
        const char* language;
        Args arguments;
        const char* expected;
    } cases[] = {
        {"%dW %dL", "en", {12LL, 8LL}, "12W 8L"},
        {"%.1fk Punkte", "de", {1.5}, "1,5k Punkte"},
        {"%.1fk points", "en", {1.5}, "1.5k points"},
        {"%.1f", "de", {12345.67}, "12345,7"},
        {"%ld games, %@", "de", {1234LL, QString("Ahri")}, "1234 games, Ahri"},
        {"%2$@ vs %1$@", "en", {QString("A"), QString("B")}, "B vs A"},
        {"100%% %d", "en", {3LL}, "100% 3"},
        {"%d and %d", "en", {7LL}, "7 and %d"},
        {"%.1f", "en", {2LL}, "2.0"},
        // A limit a line names: grouped as the language groups thousands, that one only.
        {"höchstens %'d Zeichen, %d Builds", "de", {1048576LL, 1000LL}, "höchstens 1.048.576 Zeichen, 1000 Builds"},
        {"at most %'d characters", "en", {4000LL}, "at most 4,000 characters"},
        {"%2$'d/%1$d", "de", {4000LL, 4000LL}, "4.000/4000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppStringCatalog::format(QString::fromUtf8(c.format), c.language, c.arguments),
                  QString::fromUtf8(c.expected))
            << c.format;
}

// The limit lines name their limits grouped in the screen's language.
TEST(AppStringCatalog, LimitLinesGroupTheirLimits)
{
    const struct {
        const char* key;
        const char* locale;
        std::vector<AppStringCatalog::FormatArgument> arguments;
        // Just the bracketed piece of the line, so the wording around the limit can change without
        // breaking the test.
        const char* part;
    } cases[] = {
        {"tft.import.error.notes_too_long", "de_DE", {4000LL}, "(höchstens 4.000 Zeichen)"},
        {"tft.import.error.notes_too_long", "en_US", {4000LL}, "(at most 4,000 characters)"},
        {"builds.import_code.too_long", "de_DE", {1048576LL, 1LL}, "(höchstens 1.048.576 Zeichen, 1 MiB)"},
        {"tft.import.error.icon_url_too_long", "de_DE", {2048LL}, "(höchstens 2.048 Zeichen)"},
    };
    for (const auto& c : cases) {
        const QString line = AppStringCatalog::formatted(QString::fromLatin1(c.key), QString::fromLatin1(c.locale), c.arguments);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.part))) << line.toStdString();
    }
}

TEST(AppStringCatalog, TheBundledCatalogHasBothLanguagesForEveryKey)
{
    // Comes before shared() is read, so an absent resource is reported as such and not as an empty
    // table.
    ASSERT_TRUE(QFile::exists(AppStringCatalog::resourcePath));
    const auto& table = AppStringCatalog::shared().table();
    ASSERT_FALSE(table.empty());

    const QRegularExpression placeholder(R"(%(\d+\$)?(\.\d+)?(l|ll)?[d@f])");
    const auto placeholders = [&](const std::string& text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(QString::fromStdString(text)); it.hasNext();)
            found << it.next().captured(0);
        // Translations may order their placeholders differently, so the lists are compared sorted.
        // Repeats stay in, so a placeholder used twice in one language must be used twice in the
        // other.
        found.sort();
        return found;
    };
    for (const auto& [key, texts] : table) {
        // Must stop the test on failure, because at() below throws for a language that isn't
        // there.
        ASSERT_TRUE(texts.count("de") && texts.count("en")) << key;
        EXPECT_FALSE(texts.at("de").empty() || texts.at("en").empty()) << key;
        EXPECT_EQ(placeholders(texts.at("de")), placeholders(texts.at("en"))) << key;
    }

    // Keys completed at run time: every tier and division the League services report.
    for (const char* tier : {"iron", "bronze", "silver", "gold", "platinum", "emerald", "diamond", "master",
                             "grandmaster", "challenger"})
        EXPECT_TRUE(table.count(std::string("league.rank.tier.") + tier)) << tier;
    for (const char* division : {"i", "ii", "iii", "iv"})
        EXPECT_TRUE(table.count(std::string("league.rank.division.") + division)) << division;
}

TEST(AppStringCatalog, EveryKeyUsedInCodeOrQmlIsInTheCatalog)
{
    const auto& table = AppStringCatalog::shared().table();
    // A match needs the quote directly before one of the listed first words and directly after the
    // last segment. So "lumarok.app.preferences" is passed over, and so is a beginning such as
    // "league.rank.tier.", which ends in a dot and is completed at run time. The raw string has
    // the delimiter re because the pattern itself contains )".
    const QRegularExpression keyLiteral(
        R"re("((?:app|builds|champ_select|common|dashboard|league|overlay|settings|setup|shell|tft|updates|riot)(?:\.[a-z0-9_]+)+)")re");
    QStringList missing;
    int found = 0;
    QDirIterator files(sourceRoot() + "/app", {"*.cpp", "*.h", "*.qml", "*.js"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = keyLiteral.globalMatch(text); it.hasNext();) {
            const QString key = it.next().captured(1);
            ++found;
            if (!table.count(key.toStdString()))
                missing << key + " (" + QDir(sourceRoot()).relativeFilePath(file.fileName()) + ")";
        }
    }
    // Without this floor, a wrong source folder would yield no files, leave the missing list empty
    // and let the next check pass.
    EXPECT_GT(found, 20); // the scan sees the keys the models use
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

namespace {

class TestError final : public LumarokLocalizedError {
public:
    // Has to be a key of the bundled catalog whose German and English texts differ, or the test
    // below couldn't tell which language was chosen.
    QString localizationKey() const override { return "tft.import.error.in_game"; }
};

} // namespace

TEST(LumarokLocalizedError, DescribesItselfInTheSystemLanguage)
{
    const TestError error;
    const QString english = AppStringCatalog::shared().text("tft.import.error.in_game", "en");
    const QString german = AppStringCatalog::shared().text("tft.import.error.in_game", "de");
    ASSERT_NE(english, german);
    EXPECT_EQ(error.errorDescription("en_US"), english);
    EXPECT_EQ(error.errorDescription("fr_FR"), english);
    EXPECT_EQ(error.errorDescription("de_CH"), german);
    EXPECT_FALSE(std::string(error.what()).empty());
}
