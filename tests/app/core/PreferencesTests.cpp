/*
 * Checks how the application's settings are stored as JSON in a UserDefaults file and read back,
 * and how languages map to locales. The table tests put raw text under a store's key and compare
 * what load makes of it, so they fix the stored format as well as the code. The two stores differ
 * on missing keys: preferences fill each gap with its default, while recording settings fall back
 * to the defaults as a whole. Values saved through a store must come back equal through another
 * one on the same defaults.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/AppPreferences.h"
#include "app/core/RecordingSettings.h"
#include "app/core/UserDefaults.h"

using namespace lumarok;

namespace {

class PreferencesStoreTest : public testing::Test {
protected:
    // Must be declared before defaults, whose initializer asks it for a path. Members are
    // destroyed in reverse order, so the folder also outlives the object that uses the file in it.
    // Every test gets a new fixture and so starts without entries.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.ini")};
};

// The values are passed on by position, and five of the six are bools, so the compiler would not
// notice two of them swapped. The order has to match the fields of AppPreferences.
AppPreferences prefs(bool autoStart, AppLanguage language, bool sync, bool autoApply, bool jungle, bool setupDone)
{
    return {autoStart, language, sync, autoApply, jungle, setupDone};
}

} // namespace

TEST_F(PreferencesStoreTest, PreferencesReadMissingKeysAsDefaultsAndDiscardWhatTheyCannotRead)
{
    const AppPreferences defaultsValue = prefs(false, AppLanguage::automatic, true, true, true, false);
    // A missing key takes its own default and an unknown key is ignored, so {"language":"german"}
    // changes the language alone. A value of the wrong type costs the readable ones too: with
    // "autoStartEnabled":1 beside "language":"german", the result is automatic, not german.
    const struct {
        const char* stored; // nullptr: no entry at all
        AppPreferences expected;
    } cases[] = {
        {nullptr, defaultsValue},
        {"{}", defaultsValue},
        {R"({"language":"german"})", prefs(false, AppLanguage::german, true, true, true, false)},
        {R"({"language":"english","unknownKey":[1,2]})", prefs(false, AppLanguage::english, true, true, true, false)},
        {R"({"backendSyncEnabled":null})", defaultsValue},
        {R"({"backendSyncEnabled":false})", prefs(false, AppLanguage::automatic, false, true, true, false)},
        {R"({"permissionSetupCompleted":true,"autoStartEnabled":true,"jungleVisionEnabled":false,
             "autoApplyChampionBuild":false,"backendSyncEnabled":false,"language":"german"})",
         prefs(true, AppLanguage::german, false, false, false, true)},
        // One unreadable value discards the whole object.
        {R"({"language":"German","autoStartEnabled":true})", defaultsValue},
        {R"({"language":"french"})", defaultsValue},
        {R"({"language":"","autoStartEnabled":true})", defaultsValue},
        {R"({"autoStartEnabled":1,"language":"german"})", defaultsValue},
        {R"({"autoStartEnabled":"true","language":"german"})", defaultsValue},
        {R"({"language":7})", defaultsValue},
        {R"(["language","german"])", defaultsValue},
        {"not json", defaultsValue},
        {"", defaultsValue},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.setData("lumarok.app.preferences", c.stored);
        else
            defaults.remove("lumarok.app.preferences");
        EXPECT_EQ(AppPreferencesStore(defaults).load(), c.expected) << (c.stored ? c.stored : "(no entry)");
    }
}

TEST_F(PreferencesStoreTest, AnUnreadableEntryIsLeftAsItIsUntilTheNextSave)
{
    defaults.setData("lumarok.app.preferences", "{broken");
    AppPreferencesStore store(defaults);
    EXPECT_EQ(store.load(), AppPreferences{});
    // Loading must not write: storing the defaults here would destroy the old text.
    EXPECT_EQ(defaults.data("lumarok.app.preferences"), QByteArray("{broken"));
}

TEST_F(PreferencesStoreTest, SavedValuesAreSeenThroughEveryOtherStoreAndWriteAllKeys)
{
    const AppPreferences saved = prefs(true, AppLanguage::english, false, true, false, true);
    AppPreferencesStore(defaults).save(saved);
    EXPECT_EQ(AppPreferencesStore(defaults).load(), saved);

    const auto bytes = defaults.data("lumarok.app.preferences");
    ASSERT_TRUE(bytes);
    // The quotes are part of the search, so a key is found only as a complete name and not inside
    // a longer one.
    for (const char* key : {"autoStartEnabled", "language", "backendSyncEnabled", "autoApplyChampionBuild",
                            "jungleVisionEnabled", "permissionSetupCompleted"})
        EXPECT_TRUE(bytes->contains(QByteArray("\"") + key + "\"")) << key;
    EXPECT_TRUE(bytes->contains(R"("language":"english")"));
    EXPECT_FALSE(bytes->contains('\n'));

    // A store keeps nothing cached: a later save through another store is seen at once.
    AppPreferencesStore first(defaults);
    // Both stores exist before the save, so first could return the new language only by reading
    // the defaults again.
    AppPreferencesStore second(defaults);
    second.save(prefs(false, AppLanguage::german, true, true, true, false));
    EXPECT_EQ(first.load().language, AppLanguage::german);
}

TEST_F(PreferencesStoreTest, RecordingSettingsNeedEveryKeyInRange)
{
    const RecordingSettings defaultsValue{true, 15, 0x120000, 7, 0x120000};
    // Key codes run from 0 to 65535, both ends included, and must be whole numbers: 70000, -1 and
    // 1.5 are refused. Modifiers may not be negative. JSON has no hexadecimal, so 1572864 in the
    // text is the 0x180000 expected. One bad or missing key also drops the good ones:
    // {"isEnabled":false} alone loads as enabled.
    const struct {
        const char* stored;
        RecordingSettings expected;
    } cases[] = {
        {nullptr, defaultsValue},
        {R"({"isEnabled":false,"startKeyCode":0,"startModifiers":0,"stopKeyCode":65535,"stopModifiers":1572864,"x":1})",
         {false, 0, 0, 65535, 0x180000}},
        {R"({"isEnabled":false})", defaultsValue},
        {R"({"isEnabled":false,"startKeyCode":70000,"startModifiers":0,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {R"({"isEnabled":false,"startKeyCode":1,"startModifiers":-1,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {R"({"isEnabled":false,"startKeyCode":-1,"startModifiers":0,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {R"({"isEnabled":false,"startKeyCode":1.5,"startModifiers":0,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {R"({"isEnabled":null,"startKeyCode":1,"startModifiers":0,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {R"({"isEnabled":"no","startKeyCode":1,"startModifiers":0,"stopKeyCode":1,"stopModifiers":0})",
         defaultsValue},
        {"[]", defaultsValue},
        {"garbage", defaultsValue},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.setData("lumarok.recording.settings", c.stored);
        else
            defaults.remove("lumarok.recording.settings");
        EXPECT_EQ(RecordingSettingsStore(defaults).load(), c.expected) << (c.stored ? c.stored : "(no entry)");
    }

    // The last case left "garbage" stored, so this also shows that a save replaces an unreadable
    // entry.
    const RecordingSettings saved{false, 3, 0x40000, 65535, 0x180000};
    RecordingSettingsStore(defaults).save(saved);
    EXPECT_EQ(RecordingSettingsStore(defaults).load(), saved);
}

TEST(AppLanguage, RawValuesAndTheAutomaticLocale)
{
    for (AppLanguage language : allAppLanguages)
        EXPECT_EQ(appLanguageFromString(toString(language).toStdString()), language);
    // The round trip above would still pass if a name changed in both directions. These names are
    // what the preferences store, so a renamed one would make existing entries unreadable and
    // discard them whole.
    EXPECT_EQ(toString(allAppLanguages[0]), "automatic");
    EXPECT_EQ(toString(allAppLanguages[1]), "german");
    EXPECT_EQ(toString(allAppLanguages[2]), "english");
    EXPECT_FALSE(appLanguageFromString("English"));

    // German is recognised with either separator or with no region, and every other system
    // language here gives "en". A language chosen outright ignores the system: german stays "de"
    // even on "fr_FR".
    const struct {
        const char* system;
        const char* expected;
    } cases[] = {
        {"de_DE", "de"}, {"de_CH", "de"}, {"de", "de"}, {"de-AT", "de"}, {"en_US", "en"},
        {"fr_FR", "en"}, {"", "en"},     {"___", "en"}, {"xx_YY", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(automaticLocale(c.system), c.expected) << c.system;
        EXPECT_EQ(localeOf(AppLanguage::automatic, c.system), c.expected) << c.system;
        EXPECT_EQ(localeOf(AppLanguage::german, c.system), "de");
        EXPECT_EQ(localeOf(AppLanguage::english, c.system), "en");
    }
}
