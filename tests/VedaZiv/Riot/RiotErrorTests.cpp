/*
 * Pins the German message of RiotError values and the rules for comparing them. Each row of the
 * table pairs one error with its complete text, and a single parameterized test checks that text
 * through both errorDescription() and what(), so a wording change has to be made in the table too.
 * The equality test then covers errors that share a number or a string but differ in kind.
 */
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"

using vedaziv::RiotError;

struct DescriptionCase {
    RiotError error;
    std::string text;
};

class RiotErrorDescription : public testing::TestWithParam<DescriptionCase> {};

TEST_P(RiotErrorDescription, IsTheFixedGermanText)
{
    EXPECT_EQ(GetParam().error.errorDescription(), GetParam().text);
    // what() gives a C string, so the characters are compared here. GetParam() refers to the
    // stored row, which keeps the error alive while its text is read.
    EXPECT_STREQ(GetParam().error.what(), GetParam().text.c_str());
}

// For requestFailed, 401, 403 and -1 have sentences of their own; other codes fall into the
// general one with the number inserted, so -2 reads "HTTP -2" and not the text for -1. The rate
// limit keeps the plural even for 1: "1 Sekunden".
INSTANTIATE_TEST_SUITE_P(
    AllCases, RiotErrorDescription,
    testing::Values(
        DescriptionCase{RiotError::rateLimitExceeded(1), "Riot-API Rate-Limit erreicht. Erneut versuchen in 1 Sekunden."},
        DescriptionCase{RiotError::rateLimitExceeded(30), "Riot-API Rate-Limit erreicht. Erneut versuchen in 30 Sekunden."},
        DescriptionCase{RiotError::requestFailed(403),
                        "LCU-Zugriff verweigert (HTTP 403). League Client muss laufen und eingeloggt sein."},
        DescriptionCase{RiotError::requestFailed(401), "LCU-Authentifizierung fehlgeschlagen (HTTP 401). Lockfile veraltet "
                                                       "\u2013 League Client neu starten."},
        DescriptionCase{RiotError::requestFailed(-1), "LCU-Anfrage fehlgeschlagen (keine gültige HTTP-Antwort)."},
        DescriptionCase{RiotError::requestFailed(500), "LCU-Anfrage fehlgeschlagen (HTTP 500)."},
        DescriptionCase{RiotError::requestFailed(-2), "LCU-Anfrage fehlgeschlagen (HTTP -2)."},
        DescriptionCase{RiotError::invalidURL(""), "Ungültige URL: "},
        DescriptionCase{RiotError::invalidURL("http://x y"), "Ungültige URL: http://x y"},
        DescriptionCase{RiotError::assetDownloadFailed("https://cdn.example/x.png?v=1"),
                        "Asset-Download fehlgeschlagen: https://cdn.example/x.png?v=1"},
        DescriptionCase{RiotError::apiKeyInvalid(), "Der Riot-API-Schlüssel ist ungültig oder abgelaufen."},
        DescriptionCase{RiotError::unauthorized(), "Lumarok-Anmeldung erforderlich oder abgelaufen. Bitte erneut anmelden."},
        DescriptionCase{RiotError::notFound(), "Die angeforderte Ressource wurde nicht gefunden (HTTP 404)."},
        DescriptionCase{RiotError::serviceUnavailable(), "Der Riot-Dienst ist vorübergehend nicht verfügbar."},
        DescriptionCase{RiotError::decodingFailed(), "Die API-Antwort konnte nicht gelesen werden."},
        DescriptionCase{RiotError::lcuNotRunning(), "League Client nicht erreichbar. Client starten und einloggen."},
        DescriptionCase{RiotError::invalidLockfile(), "Lockfile-Format ungültig."},
        DescriptionCase{RiotError::itemDataNotLoaded(), "Item-Daten noch nicht geladen."},
        DescriptionCase{RiotError::connectionFailed(),
                        "Verbindung zum League Client fehlgeschlagen (Port nicht erreichbar)."},
        DescriptionCase{RiotError::liveClientUnavailable(), "Live Client ist nicht erreichbar (Port 2999)."}));

// Kind and payload must both match. requestFailed(404) is not turned into notFound(), and
// rateLimitExceeded(3) differs from requestFailed(3) although both carry 3.
TEST(RiotErrorEquality, ComparesCaseAndPayload)
{
    EXPECT_EQ(RiotError::requestFailed(404), RiotError::requestFailed(404));
    EXPECT_NE(RiotError::requestFailed(404), RiotError::notFound());
    EXPECT_NE(RiotError::requestFailed(401), RiotError::requestFailed(403));
    EXPECT_NE(RiotError::rateLimitExceeded(3), RiotError::requestFailed(3));
    EXPECT_EQ(RiotError::invalidURL("a"), RiotError::invalidURL("a"));
    EXPECT_NE(RiotError::invalidURL("a"), RiotError::assetDownloadFailed("a"));
    // The accessors expose the two halves separately, for callers that care only about the kind or
    // only about the status.
    EXPECT_EQ(RiotError::unauthorized().kind(), RiotError::Kind::unauthorized);
    EXPECT_EQ(RiotError::requestFailed(409).statusCode(), 409);
}
