
/*
 * Checks the shell's sections, page routing and account bar, and two settings that write to shared
 * preferences. A selection enters through select() or the open account action and comes out as a
 * page, a title key and a flag for the account bar. Sign-in state starts from a stored token or a
 * scripted sign-in, and its asynchronous work is run by settling the account world's time before
 * results are read. The settings tests hold on to the in-memory store they pass in, so they can
 * see both the field that was written and its neighbours.
 */
#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/shell/AppSection.h"
#include "app/shell/ChampSelectSettings.h"
#include "app/shell/MainShellModel.h"
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

TEST(AppSection, RawValuesTitlesAndSymbolsInTheirFixedOrder)
{
    const struct {
        AppSection section;
        const char* raw;
        const char* title;
        const char* symbol;
    } table[] = {
        {AppSection::dashboard, "dashboard", "settings.sidebar.dashboard", "square.grid.2x2"},
        {AppSection::myBuilds, "myBuilds", "settings.sidebar.builds", "shippingbox"},
        {AppSection::overlay, "overlay", "settings.sidebar.overlay", "rectangle.on.rectangle.angled"},
        {AppSection::recording, "recording", "settings.sidebar.recording", "record.circle"},
        {AppSection::appSettings, "appSettings", "settings.sidebar.app", "gearshape"},
        {AppSection::account, "account", "settings.sidebar.account", "person.crop.circle"},
    };
    // Fatal, because the loop indexes the six-row table by position and a longer list would read
    // past its end.
    ASSERT_EQ(allAppSections.size(), 6u);
    for (std::size_t index = 0; index < allAppSections.size(); ++index) {
        const auto& row = table[index];
        EXPECT_EQ(allAppSections[index], row.section);
        EXPECT_EQ(rawValue(row.section), QString::fromLatin1(row.raw));
        EXPECT_EQ(appSectionFromRawValue(QString::fromLatin1(row.raw)), row.section);
        EXPECT_EQ(titleKey(row.section), QString::fromLatin1(row.title));
        EXPECT_EQ(symbolName(row.section), QString::fromLatin1(row.symbol));
    }
    // Near misses of real names: a different case, an empty text, a trailing space. The match is
    // exact, and anything else gives no section instead of a default.
    for (const char* other : {"Dashboard", "", "settings", "appsettings", "account "})
        EXPECT_EQ(appSectionFromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
    // Account is missing here although allAppSections has it; the open account action is another
    // way to select it.
    EXPECT_EQ(std::vector<AppSection>(sidebarAppSections.begin(), sidebarAppSections.end()),
              (std::vector<AppSection>{AppSection::dashboard, AppSection::myBuilds, AppSection::overlay,
                                       AppSection::recording, AppSection::appSettings}));
}

namespace {

// The model is declared last and so is destroyed first, while the services it points to and the
// world behind them still exist. The factory captures this, so a copied Shell would still use the
// world of the original.
struct Shell {
    shelltest::AccountWorld world;
    ShellServices services;
    MainShellModel model;

    Shell()
    {
        // Set before setServices(), so the model can make its account part as soon as it has the
        // services.
        services.makeAccountCollaborators = [this] { return world.collaborators(); };
        model.setServices(&services);
    }
};

} // namespace

TEST(MainShell, RoutesEverySelectionToItsPageAndSaysWhetherHeadersShowTheAccountBar)
{
    Shell shell;
    EXPECT_EQ(shell.model.selection(), QStringLiteral("dashboard"));
    // No selection behaves like the dashboard. The builds section keeps its own title but lands on
    // the placeholder page, so page and title key have to be checked separately. The account page
    // is the one that hides the bar.
    const struct {
        std::optional<AppSection> selection;
        const char* page;
        const char* titleKey;
        bool showsAccount;
    } table[] = {
        {std::nullopt, "dashboard", "settings.sidebar.dashboard", true},
        {AppSection::dashboard, "dashboard", "settings.sidebar.dashboard", true},
        {AppSection::myBuilds, "placeholder", "settings.sidebar.builds", true},
        {AppSection::overlay, "overlay", "settings.sidebar.overlay", true},
        {AppSection::recording, "recording", "settings.sidebar.recording", true},
        {AppSection::appSettings, "appSettings", "settings.sidebar.app", true},
        {AppSection::account, "account", "settings.sidebar.account", false},
    };
    for (const auto& row : table) {
        shell.model.select(row.selection);
        EXPECT_EQ(shell.model.page(), QString::fromLatin1(row.page)) << row.titleKey;
        EXPECT_EQ(shell.model.pageTitleKey(), QString::fromLatin1(row.titleKey));
        EXPECT_EQ(shell.model.showsShellAccount(), row.showsAccount) << row.titleKey;
    }
}

TEST(MainShell, TheOpenAccountActionSelectsTheAccountPageWhoseModelKeepsItsState)
{
    Shell shell;
    auto* account = shell.model.accountViewModel();
    ASSERT_NE(account, nullptr);
    // The answers are scripted before the sign-in starts, and settling then lets the started work
    // run before it is cancelled.
    shell.world.scriptAuthorize();
    account->startSignIn();
    shell.world.time.settle();
    account->cancelSignIn();

    shell.model.openAccount()->run();
    EXPECT_EQ(shell.model.selectedSection(), AppSection::account);
    shell.model.select(AppSection::overlay);
    shell.model.select(AppSection::account);
    // The same pointer after leaving and returning shows that the model was not rebuilt; the
    // cancelled message below shows that its state was not reset either.
    EXPECT_EQ(shell.model.accountViewModel(), account);
    EXPECT_EQ(account->statusKey(), QStringLiteral("settings.account.lumarok.sign_in_cancelled"));
}

TEST(MainShell, ShowingItAlignsTheSignInWithTheTokenAndFetchesTheEmailOnEveryChange)
{
    Shell shell;
    shell.world.backend.on("GET", "/api/v1/account/me", testsupport::FakeAnswer::json(R"({"email":"ana@example.org"})"));
    // The answer and the token are both in place before shown(), which starts the fetch and lines
    // up the sign-in state with the stored token.
    shell.world.storeToken("tok");
    shell.model.shown();
    shell.world.time.settle();
    EXPECT_EQ(shell.model.accountViewModel()->authStateText(), QStringLiteral("signedIn"));
    EXPECT_EQ(shell.model.accountBarTitle(), QStringLiteral("ana@example.org"));

    const auto fetches = [&shell] {
        std::size_t count = 0;
        // The comparison adds 1 or 0, so other requests to the backend do not affect the count.
        for (const auto& request : shell.world.backend.requests())
            count += request.path == "/api/v1/account/me";
        return count;
    };
    // The start-up task's fetch and the change handler's (signedOut became signedIn).
    EXPECT_EQ(fetches(), 2u);

    shell.model.accountViewModel()->signOut();
    shell.world.time.settle();
    EXPECT_EQ(shell.model.accountBarTitle(), QStringLiteral("Sign in"));
    EXPECT_EQ(shell.model.accountViewModel()->accountEmail(), std::nullopt);
    EXPECT_EQ(fetches(), 2u); // the change's refresh finds no token to send
}

TEST(ShellAccountBar, LinesOverTokenEmailAndRiotId)
{
    const auto none = std::optional<QString>();
    const auto some = [](const char* text) { return std::optional<QString>(QString::fromUtf8(text)); };
    // An empty email or Riot ID counts as missing: two empty texts give "Signed in" and no second
    // line. When signed out, both values are ignored even if present, and the second line is the
    // invitation to connect.
    const struct {
        bool signedIn;
        std::optional<QString> email;
        std::optional<QString> riotId;
        ShellAccountBarLines lines;
    } table[] = {
        {true, some("ana@example.org"), some("Ana#EUW"), {"ana@example.org", some("Ana#EUW")}},
        {true, none, none, {"Signed in", none}},
        {true, some(""), some(""), {"Signed in", none}},
        {true, some("ana@example.org"), none, {"ana@example.org", none}},
        {false, some("ana@example.org"), some("Ana#EUW"), {"Sign in", some("Connect your Lumarok account")}},
        {false, none, none, {"Sign in", some("Connect your Lumarok account")}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(shellAccountBarLines(row.signedIn, row.email, row.riotId, "en"), row.lines)
            << row.signedIn << " " << row.email.value_or("-").toStdString();
    }
    EXPECT_EQ(shellAccountBarLines(false, none, none, "de").title, QStringLiteral("Anmelden"));
}

TEST(AppSettings, LanguageChoiceResolvesTheLocaleAndStoresOnlyTheLanguage)
{
    const struct {
        const char* choice;
        const char* systemLocale;
        const char* resolved;
        AppLanguage stored;
    } table[] = {
        {"german", "en_US", "de", AppLanguage::german},
        {"english", "de_DE", "en", AppLanguage::english},
        {"automatic", "fr_FR", "en", AppLanguage::automatic},
        {"automatic", "de_AT", "de", AppLanguage::automatic},
    };
    // The stored value is the choice, not its result: "automatic" with fr_FR resolves to "en" and
    // with de_AT to "de", yet automatic is stored both times.
    for (const auto& row : table) {
        SCOPED_TRACE(row.choice + std::string(" ") + row.systemLocale);
        auto preferences = std::make_shared<accounttest::MemoryPreferences>(AppLanguage::english);
        // Both neighbours are set to the opposite of their defaults, so a save that wrote fresh
        // preferences instead of changing the loaded ones would fail the checks at the end.
        preferences->preferences.autoApplyChampionBuild = false;
        preferences->preferences.permissionSetupCompleted = true;
        const QString system = QString::fromLatin1(row.systemLocale);
        AppLocaleManager manager(preferences, [system] { return system; });
        manager.chooseLanguage(QString::fromLatin1(row.choice));
        EXPECT_EQ(manager.resolvedLocale(), QString::fromLatin1(row.resolved));
        EXPECT_EQ(preferences->preferences.language, row.stored);
        EXPECT_FALSE(preferences->preferences.autoApplyChampionBuild);
        EXPECT_TRUE(preferences->preferences.permissionSetupCompleted);
    }
}

TEST(AppSettings, AutoApplySwitchStartsFromTheStoreAndStoresOnlyItsField)
{
    auto preferences = std::make_shared<accounttest::MemoryPreferences>(AppLanguage::german);
    // Set away from the automatic choice and the switch under test, this field and the German
    // language reveal a write that touches more than its own field.
    preferences->preferences.backendSyncEnabled = false;
    ChampSelectSettings section(preferences);
    EXPECT_TRUE(section.autoApplyEnabled()); // nothing stored: on
    section.setAutoApplyEnabled(false);
    EXPECT_FALSE(preferences->preferences.autoApplyChampionBuild);
    EXPECT_FALSE(preferences->preferences.backendSyncEnabled);
    EXPECT_EQ(preferences->preferences.language, AppLanguage::german);
    // A second section over the same store stands for returning to the page; it must start from
    // the stored false, not from the default.
    EXPECT_FALSE(ChampSelectSettings(preferences).autoApplyEnabled()); // back on the page
}
