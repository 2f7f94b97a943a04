#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/UserDefaults.h"

using namespace lumarok;

namespace {

class FailingStore final : public AppPreferencesStoreProtocol {
public:
    AppPreferences stored;
    AppPreferences load() const override { return stored; }
    void save(const AppPreferences&) override { throw std::runtime_error("Datenträger voll"); }
};

class AppLocaleManagerTest : public testing::Test {
protected:
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.ini")};
    std::shared_ptr<AppPreferencesStore> store = std::make_shared<AppPreferencesStore>(defaults);
    QString systemLocale = "de_CH";
    // How often a manager asked for the system locale.
    int systemLocaleReads = 0;

    std::unique_ptr<AppLocaleManager> makeManager()
    {
        return std::make_unique<AppLocaleManager>(store, [this] {
            ++systemLocaleReads;
            return systemLocale;
        });
    }

    void storeLanguage(AppLanguage language)
    {
        AppPreferences preferences;
        preferences.language = language;
        store->save(preferences);
    }
};

struct Counter {
    int resolved = 0;
    int language = 0;
    Counter(AppLocaleManager& manager)
    {
        QObject::connect(&manager, &AppLocaleManager::resolvedLocaleChanged, [this] { ++resolved; });
        QObject::connect(&manager, &AppLocaleManager::languageChanged, [this] { ++language; });
    }
};

} // namespace

TEST_F(AppLocaleManagerTest, StartsFromTheStoredLanguage)
{
    const struct {
        const char* stored; // nullptr: nothing stored
        const char* system;
        AppLanguage language;
        const char* locale;
    } cases[] = {
        {nullptr, "de_CH", AppLanguage::automatic, "de"},
        {nullptr, "fr_FR", AppLanguage::automatic, "en"},
        {R"({"language":"english"})", "de_DE", AppLanguage::english, "en"},
        {R"({"language":"german"})", "en_US", AppLanguage::german, "de"},
        {R"({"language":"klingon"})", "de_DE", AppLanguage::automatic, "de"},
    };
    for (const auto& c : cases) {
        if (c.stored)
            defaults.setData("lumarok.app.preferences", c.stored);
        else
            defaults.remove("lumarok.app.preferences");
        systemLocale = c.system;
        const auto manager = makeManager();
        EXPECT_EQ(manager->language(), c.language) << c.system;
        EXPECT_EQ(manager->resolvedLocale(), c.locale) << c.system;
    }
}

TEST_F(AppLocaleManagerTest, NotifiesOnlyRealChangesAndRefreshesOnlyTheAutomaticLanguage)
{
    auto manager = makeManager();
    Counter counter(*manager);
    manager->setResolvedLocale("de");
    manager->setLanguage(AppLanguage::automatic);
    EXPECT_EQ(counter.resolved, 0);
    EXPECT_EQ(counter.language, 0);

    systemLocale = "en_US";
    manager->refreshFromSystemLocale();
    EXPECT_EQ(manager->resolvedLocale(), "en");
    EXPECT_EQ(counter.resolved, 1);
    manager->refreshFromSystemLocale();
    EXPECT_EQ(counter.resolved, 1);

    storeLanguage(AppLanguage::german);
    systemLocale = "de_DE";
    manager = makeManager();
    systemLocale = "en_US";
    manager->refreshFromSystemLocale();
    EXPECT_EQ(manager->resolvedLocale(), "de");
}

TEST_F(AppLocaleManagerTest, ChoosingALanguageSavesItAndKeepsTheOtherPreferences)
{
    AppPreferences preferences;
    preferences.autoStartEnabled = true;
    preferences.jungleVisionEnabled = false;
    store->save(preferences);
    auto manager = makeManager();
    Counter counter(*manager);

    manager->chooseLanguage("english");
    EXPECT_EQ(manager->language(), AppLanguage::english);
    EXPECT_EQ(manager->resolvedLocale(), "en");
    EXPECT_EQ(counter.language, 1);
    EXPECT_EQ(counter.resolved, 1);
    AppPreferences expected = preferences;
    expected.language = AppLanguage::english;
    EXPECT_EQ(AppPreferencesStore(defaults).load(), expected);

    manager->chooseLanguage("automatic"); // the system locale is de_CH
    EXPECT_EQ(manager->resolvedLocale(), "de");
    manager->chooseLanguage("spanish");
    EXPECT_EQ(manager->language(), AppLanguage::automatic);

    // Saving over an unreadable entry writes the defaults with the new language.
    defaults.setData("lumarok.app.preferences", "{\"autoStartEnabled\":\"yes\"}");
    manager->saveLanguagePreference(AppLanguage::german);
    AppPreferences german;
    german.language = AppLanguage::german;
    EXPECT_EQ(AppPreferencesStore(defaults).load(), german);
}

TEST_F(AppLocaleManagerTest, AFailedSaveChangesNothing)
{
    auto failing = std::make_shared<FailingStore>();
    failing->stored.language = AppLanguage::english;
    AppLocaleManager manager(failing, [] { return QString("de_DE"); });
    manager.saveLanguagePreference(AppLanguage::german);
    EXPECT_EQ(manager.language(), AppLanguage::english);
    EXPECT_EQ(manager.resolvedLocale(), "en");
}

TEST_F(AppLocaleManagerTest, FollowsSystemLocaleChangesWhileItExists)
{
    auto manager = makeManager();
    manager->observeSystemLocaleChanges();
    manager->observeSystemLocaleChanges();
    Counter counter(*manager);

    systemLocale = "en_GB";
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(manager->resolvedLocale(), "de"); // refreshed in a later step, not at once
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->resolvedLocale(), "en");
    EXPECT_EQ(counter.resolved, 1);

    // The refresh queued for a manager that is gone before it runs is dropped.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const int readsBefore = systemLocaleReads;
    manager.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(systemLocaleReads, readsBefore);
}

TEST_F(AppLocaleManagerTest, QmlTextsFollowTheLanguageWithoutARestart)
{
    const auto manager = makeManager();
    LocalizedTexts texts(manager.get());
    QQmlEngine engine;
    engine.rootContext()->setContextProperty("L", &texts);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml
        QtObject {
            property string label: L.t("dashboard.match_detail.section.damage")
            property string points: L.format("dashboard.profile.mastery_points_k_format", [12.5])
            property string record: L.format("dashboard.profile.record_format", [12, 8])
            property string missing: L.t("no.such.key")
        })", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();

    const auto expect = [&](const char* locale) {
        const AppStringCatalog& catalog = AppStringCatalog::shared();
        EXPECT_EQ(object->property("label").toString(), catalog.text("dashboard.match_detail.section.damage", locale));
        EXPECT_EQ(object->property("points").toString(),
                  AppStringCatalog::format(catalog.text("dashboard.profile.mastery_points_k_format", locale), locale,
                                           {12.5}));
        EXPECT_EQ(object->property("record").toString(),
                  AppStringCatalog::format(catalog.text("dashboard.profile.record_format", locale), locale,
                                           {12LL, 8LL}));
        EXPECT_EQ(object->property("missing").toString(), "no.such.key");
    };
    expect("de");
    EXPECT_TRUE(object->property("points").toString().contains("12,5"));
    manager->chooseLanguage("english");
    expect("en");
    EXPECT_TRUE(object->property("points").toString().contains("12.5"));
}
