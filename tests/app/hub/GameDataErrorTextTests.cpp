// What the dashboard shows when the League client probe or a match load fails: every kind
// of the game-data library's error reads, on the match history card and the match detail
// sheet, as the catalog's text in the screen's language, never as the library's German
// description.

#include <gtest/gtest.h>

#include <stdexcept>

#include "VedaZiv/Riot/RiotError.h"
#include "app/core/AppStringCatalog.h"
#include "app/dashboard/DashboardMatchDetailModels.h"
#include "app/dashboard/DashboardMatchHistoryModel.h"
#include "app/hub/GameDataErrorText.h"
#include "tests/support/QtPrinting.h"

using lumarok::AppStringCatalog;
using lumarok::DashboardMatchHistoryStateView;
using lumarok::MatchDetailErrorReason;
using lumarok::MatchHistoryLoadState;
using lumarok::RiotConnectionState;
using vedaziv::RiotError;

namespace {

// The key's text in both languages: present, different, and not the library's words.
void expectCatalogText(const QString& key, const char* englishStart, const std::string& description)
{
    // Both languages are looked up by explicit locale, so the result does not hang on the language
    // of the machine running the test.
    const QString english = AppStringCatalog::shared().text(key, "en");
    const QString german = AppStringCatalog::shared().text(key, "de");
    // Only the start of the English sentence is compared, which leaves its later wording free to
    // change without touching the tables below.
    EXPECT_TRUE(english.startsWith(QString::fromUtf8(englishStart))) << english.toStdString();
    EXPECT_NE(german, key);
    // Together with the check above, this fails for a key that reads as itself and for a German
    // text that is merely the English one.
    EXPECT_NE(german, english);
    EXPECT_NE(german.toStdString(), description);
}

} // namespace

// The probe's error is the card's error line while the player is signed out (no profile,
// no backend): the case of every new user without a running League client.
TEST(GameDataErrorText, TheProbesErrorsReadInTheScreensLanguageOnTheMatchHistoryCard)
{
    // Each row gives an error, its key and the start of the English text. Among failed requests
    // 401 and 403 have keys of their own, while -1 and 500 share bad_answer with a decoding
    // failure. Errors that say nothing particular about the local client, such as a rate limit or
    // missing item data, end at the general failed key.
    const struct {
        RiotError error;
        const char* key;
        const char* english;
    } cases[] = {
        {RiotError::lcuNotRunning(), "dashboard.client_error.not_running", "League client not reachable"},
        {RiotError::invalidLockfile(), "dashboard.client_error.lockfile", "The League client's connection details"},
        {RiotError::connectionFailed(), "dashboard.client_error.connection", "The League client does not answer"},
        {RiotError::requestFailed(401), "dashboard.client_error.credentials", "The League client refused the app's"},
        {RiotError::requestFailed(403), "dashboard.client_error.forbidden", "The League client denied access"},
        {RiotError::requestFailed(-1), "dashboard.client_error.bad_answer", "The League client gave no usable"},
        {RiotError::requestFailed(500), "dashboard.client_error.bad_answer", "The League client gave no usable"},
        {RiotError::decodingFailed(), "dashboard.client_error.bad_answer", "The League client gave no usable"},
        {RiotError::notFound(), "dashboard.client_error.no_profile", "No player is signed in"},
        {RiotError::serviceUnavailable(), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::rateLimitExceeded(3), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::invalidURL("x"), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::assetDownloadFailed("x"), "dashboard.client_error.failed", "The League client could not be"},
        {RiotError::apiKeyInvalid(), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::unauthorized(), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::itemDataNotLoaded(), "dashboard.client_error.failed", "The League client could not be reached"},
        {RiotError::liveClientUnavailable(), "dashboard.client_error.failed", "The League client could not be"},
    };
    for (const auto& c : cases) {
        // Many rows share a key, so the error's description is added to tell them apart in a
        // failure message.
        SCOPED_TRACE(c.key + std::string(" for ") + c.error.errorDescription());
        // Wrapped in an exception pointer, the form in which a caught error can be handed on; the
        // overload taking the error itself is compared below and must agree.
        const QString key = lumarok::leagueClientProbeErrorKey(std::make_exception_ptr(c.error));
        // A wrong key ends the whole test here, since the text checks that follow would only
        // compare the wrong entry.
        ASSERT_EQ(key, QString::fromLatin1(c.key));
        EXPECT_EQ(lumarok::leagueClientProbeErrorKey(c.error), key);
        expectCatalogText(key, c.english, c.error.errorDescription());
        for (const char* locale : {"en", "de"}) {
            // The load state is left at its default and the connection is disconnected, so the key
            // argument is the only source of an error on this card.
            const auto card = DashboardMatchHistoryStateView::make(MatchHistoryLoadState{}, false, std::nullopt,
                                                                   RiotConnectionState::disconnected, key,
                                                                   QString::fromLatin1(locale));
            EXPECT_EQ(card.errorLine, AppStringCatalog::shared().text(key, locale)) << locale;
        }
    }
    // An exception that is not a RiotError still gets a key, the general one, so the card has a
    // text to show.
    EXPECT_EQ(lumarok::leagueClientProbeErrorKey(std::make_exception_ptr(std::runtime_error("x"))),
              QStringLiteral("dashboard.client_error.failed"));
}

// A failed match load is the card's title (and the hub's last error) and the detail
// sheet's failure text.
TEST(GameDataErrorText, MatchLoadErrorsReadInTheScreensLanguageOnTheCardAndTheDetailSheet)
{
    // The same error can map differently here than for the probe. A request failed with 401 is
    // refused instead of credentials, and connectionFailed falls to the general key. Codes 400 and
    // 499 mark both ends of the refused range, while 500, 302 and -1 all count as a server
    // failure. The library's own unauthorized error asks for a new sign-in, which a plain 401 does
    // not.
    const struct {
        RiotError error;
        const char* key;
        const char* english;
    } cases[] = {
        {RiotError::rateLimitExceeded(3), "dashboard.load_error.rate_limited", "Too many requests right now"},
        {RiotError::serviceUnavailable(), "dashboard.load_error.unavailable", "The match service is temporarily"},
        {RiotError::requestFailed(400), "dashboard.load_error.refused", "The Lumarok server refused the request"},
        {RiotError::requestFailed(401), "dashboard.load_error.refused", "The Lumarok server refused the request"},
        {RiotError::requestFailed(499), "dashboard.load_error.refused", "The Lumarok server refused the request"},
        {RiotError::requestFailed(500), "dashboard.load_error.server_failed", "The Lumarok server could not answer"},
        {RiotError::requestFailed(-1), "dashboard.load_error.server_failed", "The Lumarok server could not answer"},
        {RiotError::requestFailed(302), "dashboard.load_error.server_failed", "The Lumarok server could not answer"},
        {RiotError::decodingFailed(), "dashboard.load_error.bad_answer", "The server's answer could not be read"},
        {RiotError::notFound(), "dashboard.load_error.not_found", "The requested data was not found"},
        {RiotError::unauthorized(), "dashboard.load_error.sign_in", "Your Lumarok sign-in has ended"},
        {RiotError::invalidURL("x"), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::assetDownloadFailed("x"), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::apiKeyInvalid(), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::lcuNotRunning(), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::invalidLockfile(), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::itemDataNotLoaded(), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::connectionFailed(), "dashboard.load_error.failed", "The data could not be loaded"},
        {RiotError::liveClientUnavailable(), "dashboard.load_error.failed", "The data could not be loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + std::string(" for ") + c.error.errorDescription());
        // Same two routes as for the probe: through an exception pointer first, then straight from
        // the error, with equal keys.
        const QString key = lumarok::matchLoadErrorKey(std::make_exception_ptr(c.error));
        ASSERT_EQ(key, QString::fromLatin1(c.key));
        EXPECT_EQ(lumarok::matchLoadErrorKey(c.error), key);
        expectCatalogText(key, c.english, c.error.errorDescription());
        // The German description goes into the failure next to the key, so the checks below can
        // tell which of the two is displayed.
        const QString description = QString::fromStdString(c.error.errorDescription());
        for (const char* locale : {"en", "de"}) {
            // Adds the locale to the messages of the checks in this loop, which do not print it
            // themselves.
            SCOPED_TRACE(locale);
            const QString expected = AppStringCatalog::shared().text(key, locale);
            // The key is passed twice, inside the failed load and as the probe's error, with the
            // player connected this time.
            const auto card = DashboardMatchHistoryStateView::make(MatchHistoryLoadState::failure(description, key), true,
                                                                   std::nullopt, RiotConnectionState::connected, key,
                                                                   QString::fromLatin1(locale));
            // The title has to be the catalog's text although the failure also carries the German
            // description.
            EXPECT_EQ(card.title, expected);
            // The load failure already fills the title, so the probe's error line must stay empty
            // even though a key was given for it.
            EXPECT_TRUE(card.errorLine.isEmpty()) << card.errorLine.toStdString();
            const auto failure =
                lumarok::MatchDetailLoadState::failure(MatchDetailErrorReason::remoteFailure(description, key));
            // The detail sheet gets the same description and key through its own failure type and
            // must arrive at the same sentence as the card.
            const auto sheet = lumarok::DashboardMatchDetailBody::make(failure, false, QString::fromLatin1(locale));
            EXPECT_EQ(sheet.failureText, expected);
        }
    }
    // Anything that is no error of the library ("Unbekannter Fehler" in the log).
    EXPECT_EQ(lumarok::matchLoadErrorKey(std::make_exception_ptr(std::runtime_error("x"))),
              QStringLiteral("dashboard.load_error.failed"));
    // An int can be thrown as well and does not derive from std::exception, so a handler for that
    // base class alone would miss it.
    EXPECT_EQ(lumarok::matchLoadErrorKey(std::make_exception_ptr(42)), QStringLiteral("dashboard.load_error.failed"));
}
