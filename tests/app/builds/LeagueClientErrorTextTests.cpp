// What the user reads when a write into the League client fails: every kind of the game-
// data library's error has a text in both languages, which the status card and the
// champion-select sheet show in the language of the screen.

#include <gtest/gtest.h>

#include <stdexcept>

#include "VedaZiv/Riot/RiotError.h"
#include "app/builds/LeagueClientErrorText.h"
#include "app/buildscreens/ChampSelectImportViewModel.h"
#include "app/core/AppStringCatalog.h"
#include "app/ui/LumarokAsyncUIState.h"

using lumarok::AppStringCatalog;
using vedaziv::RiotError;

// Follows each error from exception to catalog key, from key to the English and German text, and
// from there to the two places that display it. All of them must agree, so a new error kind needs
// its key, both texts and a row in this table.
TEST(LeagueClientErrorText, EveryKindReadsInTheScreensLanguage)
{
    // The number inside requestFailed picks the key: -1 stands apart from the HTTP statuses, and
    // 401, 403, 409, 400 and 500 each lead to a different text. Several errors may share one key,
    // as 500 and serviceUnavailable do.
    const struct {
        RiotError error;
        const char* key;
        // Only the beginning is compared, so the rest of a sentence can be reworded without
        // touching the test.
        const char* english; // the start of the English text
    } cases[] = {
        {RiotError::lcuNotRunning(), "builds.client_error.not_running", "The League client is not running"},
        {RiotError::invalidLockfile(), "builds.client_error.lockfile", "The League client's connection details"},
        {RiotError::connectionFailed(), "builds.client_error.connection", "The League client does not answer"},
        {RiotError::requestFailed(-1), "builds.client_error.no_answer", "The League client gave no valid answer"},
        {RiotError::requestFailed(401), "builds.client_error.credentials", "The League client refused the app's login"},
        {RiotError::requestFailed(403), "builds.client_error.forbidden", "The League client denied access"},
        {RiotError::requestFailed(409), "builds.client_error.pages_full", "The League client has no free rune page"},
        {RiotError::requestFailed(400), "builds.client_error.refused", "The League client refused the change"},
        {RiotError::requestFailed(500), "builds.client_error.client_failed", "The League client ran into an error"},
        {RiotError::serviceUnavailable(), "builds.client_error.client_failed", "The League client ran into an error"},
        {RiotError::notFound(), "builds.client_error.not_available", "The League client does not offer this"},
        {RiotError::decodingFailed(), "builds.client_error.bad_answer", "The League client's answer could not be read"},
        // Kinds of other services: no League client detail to tell.
        {RiotError::rateLimitExceeded(3), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::invalidURL("x"), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::assetDownloadFailed("x"), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::apiKeyInvalid(), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::unauthorized(), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::itemDataNotLoaded(), "builds.client_error.failed", "The builds could not be written"},
        {RiotError::liveClientUnavailable(), "builds.client_error.failed", "The builds could not be written"},
    };
    for (const auto& c : cases) {
        // Names the key and the library's own description in a failure message, since many rows
        // share a key.
        SCOPED_TRACE(c.key + std::string(" for ") + c.error.errorDescription());
        // Two ways in are checked: an exception pointer, as a failed job delivers it, and the
        // error object itself. Both must give the same key.
        const QString key = lumarok::leagueClientErrorKey(std::make_exception_ptr(c.error));
        // Stops the test on a wrong key, because everything below looks texts up by it.
        ASSERT_EQ(key, QString::fromLatin1(c.key));
        EXPECT_EQ(lumarok::leagueClientErrorKey(c.error), key);

        const QString english = AppStringCatalog::shared().text(key, "en");
        const QString german = AppStringCatalog::shared().text(key, "de");
        EXPECT_TRUE(english.startsWith(QString::fromUtf8(c.english))) << english.toStdString();
        // Catches a lookup that hands the key back in place of a text; the next line catches a
        // German entry that merely repeats the English one.
        EXPECT_NE(german, key);
        EXPECT_NE(german, english);
        // The library's description must not reach the user in place of the catalog's sentence.
        EXPECT_NE(english.toStdString(), c.error.errorDescription());

        // The library's status card and the champion-select sheet, in each language.
        const auto failed = lumarok::LumarokAsyncUIState::failed(key);
        // The failed state is built from the key, not from a finished text, so one state can be
        // shown in either language.
        EXPECT_EQ(failed.displayText("en"), english);
        EXPECT_EQ(failed.displayText("de"), german);
        const auto status = lumarok::ChampSelectImportStatus::failed(key);
        // The sheet's status line must be exactly the catalog text, with nothing put before or
        // after it.
        EXPECT_EQ(lumarok::ChampSelectImportViewModel::statusLine(status, "en"), english);
        EXPECT_EQ(lumarok::ChampSelectImportViewModel::statusLine(status, "de"), german);
    }
    // Anything that is no error of the library.
    EXPECT_EQ(lumarok::leagueClientErrorKey(std::make_exception_ptr(std::runtime_error("x"))),
              QStringLiteral("builds.client_error.failed"));
}
