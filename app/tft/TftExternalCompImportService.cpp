/*
 * Turns a web page's title, and for a team-builder link also the decoded board code, into a
 * composition handed to the caller's callbacks. importComp picks the route and checks the host;
 * each route then fetches the page on the runner and builds the result from the parsed title. The
 * team-builder route runs a second job for the board and joins both in a shared state object,
 * which needs no lock because the callbacks run on the main thread. The title is required in both
 * routes: without it the import fails, whereas a board without units still gives a composition.
 */
#include "app/tft/TftExternalCompImportService.h"

#include <algorithm>

#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftImportSettings.h"

namespace lumarok {

namespace {

// Appears just in the log lines; the host check goes by the configured domain instead.
constexpr const char* teamBuilderName = "TacticsTools";

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftExternalImport");
}

// Keeps empty pieces, so "a,,b" gives "a", "" and "b", and a text without the separator comes back
// whole as one piece. The result is therefore never empty, which lets parseTitle call front()
// unchecked. The separator must not be empty: find would then match at the same place forever.
std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

// The part both routes share. The patch version comes from the caller, not from the page, and
// units stay empty for the team-builder route to fill in.
TftCompSnapshot compFromTitle(const TftExternalCompImportService::TitleInfo& info, const std::string& patchVersion)
{
    TftCompSnapshot comp;
    comp.id = newBuildId();
    comp.name = info.name;
    comp.patchVersion = patchVersion;
    comp.setVersion = info.setVersion;
    comp.traits = info.traits;
    comp.sharePublic = false;
    return comp;
}

// What the two jobs of a team-builder import have delivered so far.
struct TeamBuilderImport {
    // Set once the page has been read and parsed; it stays empty after a page failure, which keeps
    // a late board result from reporting a second outcome.
    std::optional<TftExternalCompImportService::TitleInfo> title;
    // Kept apart from `board` because the decoder may succeed with no board; an empty `board`
    // alone can't tell that from a job still running.
    bool boardDone = false;
    std::optional<TacticsToolsBoardDecoder::Result> board;
    std::exception_ptr boardError;
    TaskHandle boardJob;
};

} // namespace

// The runner is not owned and must outlive the service. Session and decoder are shared, so copies
// of the service made for the jobs keep them alive.
TftExternalCompImportService::TftExternalCompImportService(std::shared_ptr<const vedaziv::http::Session> session,
                                                           std::shared_ptr<const TacticsToolsBoardDecoder> boardDecoder,
                                                           BackgroundRunner* runner, std::chrono::milliseconds pageTimeout)
    : session_(session ? std::move(session) : std::make_shared<const vedaziv::http::Session>())
    , boardDecoder_(boardDecoder ? std::move(boardDecoder) : std::make_shared<const TacticsToolsBoardDecoder>())
    , runner_(runner ? runner : &BackgroundRunner::shared())
    , pageTimeout_(pageTimeout)
{
}

bool TftExternalCompImportService::isHostOf(const QUrl& url, const std::string& domain)
{
    const std::string host = url.host().toLower().toStdString();
    return !domain.empty() && (host == domain || host.ends_with("." + domain));
}

void TftExternalCompImportService::importComp(const QUrl& url, const TftImportInputKind& kind,
                                              const std::string& patchVersion, QObject* owner, OnValue onValue,
                                              OnError onError) const
{
    using Kind = TftImportInputKind::Kind;
    // classifyImportInput accepts a host that merely contains the fragment; this narrower check
    // decides whether a page is fetched at all. "example.com.other.net" would be classified by the
    // fragment "example.com" but is refused here.
    if (kind.kind == Kind::webTeamBuilder && isHostOf(url, TftImportSettings::tacticsToolsHostFragment())) {
        importTeamBuilderPage(url, kind.payload, patchVersion, owner, std::move(onValue), std::move(onError));
        return;
    }
    if (kind.kind == Kind::metaTftLink && isHostOf(url, TftImportSettings::metaTftHostFragment())) {
        importMetaTFTPage(url, "MetaTFT", patchVersion, owner, std::move(onValue), std::move(onError));
        return;
    }
    // Called directly, before importComp returns, unlike the errors that come from a job.
    onError(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::externalUnsupported)));
}

void TftExternalCompImportService::importTeamBuilderPage(const QUrl& url, const std::string& boardCode,
                                                         const std::string& patchVersion, QObject* owner,
                                                         OnValue onValue, OnError onError) const
{
    auto state = std::make_shared<TeamBuilderImport>();
    // Called by both jobs as each delivers; the first call returns early and the last one reports,
    // so the order of arrival doesn't matter. A board error that arrives first waits for the title
    // too, so a page failure takes precedence over it.
    const auto finish = [state, url, boardCode, patchVersion, onValue, onError] {
        if (!state->title || !state->boardDone)
            return;
        if (state->boardError) {
            onError(state->boardError);
            return;
        }
        TftCompSnapshot comp = compFromTitle(*state->title, patchVersion);
        // No board and a board without units are treated alike: the composition keeps its title
        // data and gets the notes text that doesn't mention a board.
        const bool withUnits = state->board && !state->board->units.empty();
        if (withUnits) {
            for (const auto& decoded : state->board->units) {
                TftCompUnitSnapshot unit;
                unit.championKey = decoded.championKey;
                unit.starLevel = heldTftStarLevel(decoded.starLevel);
                unit.itemKeys = decoded.itemKeys;
                unit.boardPosition = decoded.boardPosition;
                comp.units.push_back(std::move(unit));
            }
            logger()->info("{} Import (Board): {}, units={}", teamBuilderName, comp.name, comp.units.size());
        } else {
            logger()->info("{} Import (Metadaten): {}", teamBuilderName, comp.name);
        }
        // The set version from the board replaces the one read from the title, even when the board
        // has no units.
        if (state->board)
            comp.setVersion = state->board->setVersion;
        const QString locale = AppResolvedLocaleKey::current();
        const QString key = withUnits ? QStringLiteral("tft.import.external.notes_board_template")
                                      : QStringLiteral("tft.import.external.notes_template");
        const QString address = QString::fromStdString(tftNoteStart(url.toString(QUrl::FullyEncoded).toStdString()));
        comp.notes = boundedTftNotes(
            AppStringCatalog::formatted(key, locale, {address, QString::fromStdString(tftNoteStart(boardCode))})
                .toStdString());
        onValue(std::move(comp));
    };

    // Started before the page job so that boardJob holds its handle by the time a page callback
    // may cancel it.
    state->boardJob = runner_->run(
        owner,
        [decoder = boardDecoder_, boardCode](const vedaziv::CancelToken& cancel) { return decoder->decode(boardCode, cancel); },
        [state, finish](std::optional<TacticsToolsBoardDecoder::Result> board) {
            state->board = std::move(board);
            state->boardDone = true;
            finish();
        },
        [state, finish](std::exception_ptr error) {
            state->boardError = error;
            state->boardDone = true;
            finish();
        });
    // The job works on a copy of the service, so the caller's object may be gone before the fetch
    // ends.
    runner_->run(
        owner, [service = *this, url](const vedaziv::CancelToken& cancel) { return service.fetchPage(url, cancel); },
        [state, finish, onError](const std::string& html) {
            const auto title = extractTitle(html);
            if (!title) {
                // Without a title the board result can't be used any more, so its job is stopped
                // before the error is reported.
                state->boardJob.cancel();
                onError(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::externalMissingTitle)));
                return;
            }
            state->title = parseTitle(*title);
            finish();
        },
        [state, onError](std::exception_ptr error) {
            state->boardJob.cancel();
            onError(error);
        });
}

void TftExternalCompImportService::importMetaTFTPage(const QUrl& url, const std::string& sourceName,
                                                     const std::string& patchVersion, QObject* owner, OnValue onValue,
                                                     OnError onError) const
{
    runner_->run(
        owner, [service = *this, url](const vedaziv::CancelToken& cancel) { return service.fetchPage(url, cancel); },
        [url, sourceName, patchVersion, onValue, onError](const std::string& html) {
            const auto title = extractTitle(html);
            if (!title) {
                onError(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::externalMissingTitle)));
                return;
            }
            TftCompSnapshot comp = compFromTitle(parseTitle(*title), patchVersion);
            comp.notes = boundedTftNotes(sourceName + ": " + tftNoteStart(url.toString(QUrl::FullyEncoded).toStdString()));
            onValue(std::move(comp));
        },
        onError);
}

std::string TftExternalCompImportService::fetchPage(const QUrl& url, const vedaziv::CancelToken& cancel) const
{
    vedaziv::http::Request request;
    request.url = url.toString(QUrl::FullyEncoded).toStdString();
    request.timeout = pageTimeout_;
    vedaziv::http::Response response;
    // Whatever standard exception the session throws becomes the one fetch error; its own text
    // goes to the log alone.
    try {
        response = session_->send(request, cancel);
    } catch (const std::exception& error) {
        logger()->error("Externer Import fehlgeschlagen: {}", error.what());
        throw TftCompImportError(TftCompImportError::Kind::externalFetchFailed);
    }
    if (!response.isSuccess() || !vedaziv::text::isValidUTF8(response.body))
        throw TftCompImportError(TftCompImportError::Kind::externalFetchFailed);
    // The explicit move is needed because a member of a local is not moved on return by itself;
    // the page text would be copied.
    return std::move(response.body);
}

// The tags are matched literally, in lower case and without attributes, and entities in the text
// stay undecoded.
std::optional<std::string> TftExternalCompImportService::extractTitle(std::string_view html)
{
    constexpr std::string_view open = "<title>";
    constexpr std::string_view close = "</title>";
    const auto start = html.find(open);
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto end = html.find(close, start + open.size());
    if (end == std::string_view::npos)
        return std::nullopt;
    // For "<title>Ab</title>" start is 0 and end is 9, so the length is 9 - 0 - 7 = 2.
    std::string title = vedaziv::text::trimmed(html.substr(start + open.size(), end - start - open.size()));
    if (title.empty())
        return std::nullopt;
    return title;
}

TftExternalCompImportService::TitleInfo TftExternalCompImportService::parseTitle(std::string_view title)
{
    // "Ahri, Mage - TFT Team Builder Set 13" splits into "Ahri, Mage" and " Set 13". The version
    // becomes "13" and, if tftCompName leaves the name unchanged, the traits are "Ahri" and
    // "Mage".
    const auto pieces = split(title, " - TFT Team Builder");
    TitleInfo info;
    info.name = vedaziv::text::trimmed(tftCompName(pieces.front()));
    if (pieces.size() >= 2) {
        std::string version = pieces[1];
        // Searches from the beginning after each removal, since joining the rest can form a new
        // "Set "; each pass shortens the text by four characters, so the loop ends.
        for (std::size_t at = version.find("Set "); at != std::string::npos; at = version.find("Set "))
            version.erase(at, 4);
        version = vedaziv::text::trimmed(version);
        if (!version.empty())
            info.setVersion = version;
    }
    // A name without a comma becomes a single trait; an empty name gives none, because blank
    // pieces are dropped.
    for (const auto& piece : split(info.name, ",")) {
        std::string trait = vedaziv::text::trimmed(piece);
        if (!trait.empty())
            info.traits.push_back({std::nullopt, std::move(trait)});
    }
    return info;
}

} // namespace lumarok
