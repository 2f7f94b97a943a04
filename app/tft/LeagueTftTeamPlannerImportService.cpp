/*
 * Carries TFT compositions from planner codes into snapshots and from snapshots into the League
 * client's team planner. A code import first runs readCode, which leaves the planner untouched,
 * and then saveCodeTeam, whose failure is only logged. The other way round, a set name and
 * character ids are derived from the snapshots, checked against the catalog and written as one
 * team or as a whole set. The writing methods report the outcome in a SetWrite, together with the
 * account and the name of a record that was kept aside.
 */
#include "app/tft/LeagueTftTeamPlannerImportService.h"

#include <charconv>
#include <set>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftTeamPlannerImport");
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of the first "TFT<digits>_" in the key.
std::optional<std::string> setDigitsOfKey(std::string_view key)
{
    // "TFT17_Ahri" gives "17". After a mismatch the search goes on one character further, so
    // "TFTX_TFT9_Ahri" gives "9"; "TFT17" without the underscore gives nothing.
    for (std::size_t at = key.find("TFT"); at != std::string_view::npos; at = key.find("TFT", at + 1)) {
        std::size_t end = at + 3;
        while (end < key.size() && isAsciiDigit(key[end]))
            ++end;
        if (end > at + 3 && end < key.size() && key[end] == '_')
            return std::string(key.substr(at + 3, end - at - 3));
    }
    return std::nullopt;
}

} // namespace

LeagueTftTeamPlannerImportService::LeagueTftTeamPlannerImportService(
    std::shared_ptr<const LeagueTftTeamPlannerCatalog> catalog, const vedaziv::RiotGameSDK* riotSDK)
    : catalog_(catalog ? std::move(catalog) : std::make_shared<const LeagueTftTeamPlannerCatalog>())
    , riotSDK_(riotSDK)
{
}

const vedaziv::RiotGameSDK& LeagueTftTeamPlannerImportService::sdk() const
{
    // Without an SDK of its own the service asks for the shared one at each call, not at
    // construction.
    return riotSDK_ ? *riotSDK_ : vedaziv::RiotGameSDK::shared();
}

std::optional<std::string> LeagueTftTeamPlannerImportService::plannerSetName(const TftCompSnapshot& comp)
{
    // A numeric set version wins over the units. Text such as "17b", or a number beyond 64 bits,
    // is no error: the first unit's key is tried instead.
    if (comp.setVersion && !comp.setVersion->empty()) {
        // A whole decimal number: an optional sign, then digits only, within 64 bits.
        std::string_view text = *comp.setVersion;
        // from_chars takes a minus sign but no plus, so the plus is removed by hand.
        if (text.front() == '+')
            text.remove_prefix(1);
        // The original text is checked as well so that only one sign is accepted: "+-17" keeps its
        // minus among the digits and fails the test below. A lone "+" leaves an empty text, hence
        // the check before front().
        const std::size_t digitsAt = !text.empty() && text.front() == '-' && comp.setVersion->front() != '+' ? 1 : 0;
        std::int64_t number = 0;
        if (text.size() > digitsAt && std::all_of(text.begin() + digitsAt, text.end(), isAsciiDigit)) {
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            // Going through the number drops leading zeros, so "017" and "+17" both become
            // "TFTSet17".
            if (error == std::errc() && end == text.data() + text.size())
                return "TFTSet" + std::to_string(number);
        }
    }
    if (!comp.units.empty())
        if (const auto digits = setDigitsOfKey(comp.units.front().championKey))
            return "TFTSet" + *digits;
    return std::nullopt;
}

std::optional<std::string> LeagueTftTeamPlannerImportService::plannerSetName(const std::vector<TftCompSnapshot>& comps)
{
    // The first composition that has units and yields a name decides for the whole list. One
    // without units is passed over even if it carries a set version.
    for (const auto& comp : comps)
        if (!comp.units.empty())
            if (auto name = plannerSetName(comp))
                return name;
    return std::nullopt;
}

std::vector<std::string> LeagueTftTeamPlannerImportService::plannerCharacterIds(const TftCompSnapshot& comp,
                                                                                const std::string& setName,
                                                                                const vedaziv::CancelToken& cancel) const
{
    // An unknown set makes this throw before any unit is looked at, so an empty result means that
    // no unit fitted, not that the set is missing.
    const auto sorted = catalog_->sortedCharacterIds(setName, cancel);
    const std::set<std::string> known(sorted.begin(), sorted.end());
    std::vector<std::string> ids;
    std::set<std::string> taken;
    for (const auto& unit : comp.units) {
        // The limit counts accepted ids, so blank, unknown and repeated units use up no place in
        // the team.
        if (ids.size() >= maximumTeamSize)
            break;
        std::string key = vedaziv::text::trimmed(unit.championKey);
        if (key.empty())
            continue;
        if (!known.contains(key)) {
            logger()->debug("Team-Planner überspringt ungültige Unit {} für {}", key, setName);
            continue;
        }
        // insert copies the key, which leaves it free to be moved afterwards. Only the first of
        // several equal champions is kept, in board order.
        if (taken.insert(key).second)
            ids.push_back(std::move(key));
    }
    return ids;
}

TftCompSnapshot LeagueTftTeamPlannerImportService::importComp(std::string_view code, const std::string& patchVersion,
                                                              const vedaziv::CancelToken& cancel) const
{
    // This stands outside the try block on purpose: a bad code must reach the caller, while a
    // planner that cannot be written still leaves a usable composition to return.
    auto read = readCode(code, patchVersion, cancel);
    try {
        saveCodeTeam(read, cancel);
    } catch (const std::exception& error) {
        logger()->error("LCU Team Planner nach Code-Import fehlgeschlagen: {}", error.what());
    }
    return std::move(read.comp);
}

LeagueTftTeamPlannerImportService::CodeRead LeagueTftTeamPlannerImportService::readCode(
    std::string_view code, const std::string& patchVersion, const vedaziv::CancelToken& cancel) const
{
    // The parser stops at one number above the limit, so the check below recognises a code of any
    // excess length.
    const auto parsed = LeagueTftTeamPlannerCodeParser::parse(code);
    // Refused before anything is written into the planner.
    if (parsed.championNumbers.size() > tftCompUnitLimit)
        throw TftCompLimitError(TftCompLimitError::Kind::tooManyUnits);
    // The two results need not hold the same champions: when two rows share a code, byCode keeps
    // only the later one while sorted lists both.
    const auto byCode = catalog_->championsByCode(parsed.setName, cancel);
    const auto sorted = catalog_->sortedCharacterIds(parsed.setName, cancel);

    TftCompSnapshot comp;
    std::vector<std::string> ids;
    for (const auto number : parsed.championNumbers) {
        std::optional<std::string> characterId;
        // The planner code is tried first, and the place in the list only when no champion has
        // that code. With no code 2 in the set, number 2 means the second id in sorted, at index
        // 1.
        if (const auto it = byCode.find(number); it != byCode.end()) {
            characterId = it->second.characterId;
        } else if (number >= 1 && number <= static_cast<std::int64_t>(sorted.size())) {
            // Older codes name champions by their place in the sorted list.
            const std::string& candidate = sorted[static_cast<std::size_t>(number - 1)];
            // A place counts only if its champion is also present in byCode; otherwise characterId
            // stays empty and the number is skipped.
            for (const auto& [entryCode, entry] : byCode)
                if (entry.characterId == candidate)
                    characterId = candidate;
        }
        // One unknown number costs only its own unit. The import fails only when no unit is left
        // at the end.
        if (!characterId) {
            logger()->error("Unbekannter Planner-Code {} in {}", number, parsed.setName);
            continue;
        }
        // ids and comp.units grow together and keep repeated champions, unlike
        // plannerCharacterIds, which drops them.
        ids.push_back(*characterId);
        TftCompUnitSnapshot unit;
        unit.championKey = *characterId;
        comp.units.push_back(std::move(unit));
    }
    if (comp.units.empty())
        throw TftCompImportError(TftCompImportError::Kind::teamPlannerDecodeFailed);

    // "TFTSet17" is stored as "17", the form from which plannerSetName builds "TFTSet17" again.
    std::string setVersion = parsed.setName;
    for (std::size_t at = setVersion.find("TFTSet"); at != std::string::npos; at = setVersion.find("TFTSet"))
        setVersion.erase(at, 6);
    const QString locale = AppResolvedLocaleKey::current();
    comp.id = newBuildId();
    comp.setVersion = setVersion;
    comp.name = teamPlannerDefaultName(setVersion, locale);
    comp.patchVersion = patchVersion;
    comp.notes = boundedTftNotes(AppStringCatalog::format(
                                     AppStringCatalog::localized(QStringLiteral("tft.import.team_planner.notes"), locale),
                                     AppStringCatalog::languageCode(locale), {QString::fromStdString(tftNoteStart(code))})
                                     .toStdString());
    comp.sharePublic = false;
    return {std::move(comp), parsed.setName, std::move(ids)};
}

namespace {

std::optional<std::string> keptAsideName(const std::optional<std::filesystem::path>& keptAside)
{
    // Only the file name is passed on, without its folder.
    return keptAside ? std::optional<std::string>(keptAside->filename().string()) : std::nullopt;
}

} // namespace

LeagueTftTeamPlannerImportService::SetWrite LeagueTftTeamPlannerImportService::saveCodeTeam(
    const CodeRead& read, const vedaziv::CancelToken& cancel) const
{
    std::optional<std::filesystem::path> keptAside;
    std::string account;
    // The team takes the name of the composition, and the last two arguments are filled by the
    // call, so they are read only after it. A failure leaves by exception, so a returned result
    // always names the one team.
    sdk().saveTftPlannerTeam(read.setName, read.characterIds, std::string(vedaziv::LCUClient::tftPlannerTeamIdPrefix),
                             cancel, read.comp.name, &keptAside, &account);
    return {{read.comp.name}, {}, {}, keptAsideName(keptAside), account};
}

LeagueTftTeamPlannerImportService::SetWrite LeagueTftTeamPlannerImportService::loadCompIntoTeamPlanner(
    const TftCompSnapshot& comp, const vedaziv::CancelToken& cancel) const
{
    const auto setName = plannerSetName(comp);
    if (!setName)
        throw TftCompImportError(TftCompImportError::Kind::teamPlannerDecodeFailed);
    // Here errors reach the caller, unlike in importComp, because writing the planner is the whole
    // purpose of the call.
    const auto ids = plannerCharacterIds(comp, *setName, cancel);
    if (ids.empty())
        throw TftCompImportError(TftCompImportError::Kind::teamPlannerDecodeFailed);
    std::optional<std::filesystem::path> keptAside;
    std::string account;
    sdk().saveTftPlannerTeam(*setName, ids, std::string(vedaziv::LCUClient::tftPlannerTeamIdPrefix), cancel, comp.name,
                             &keptAside, &account);
    return {{comp.name}, {}, {}, keptAsideName(keptAside), account};
}

std::optional<LeagueTftTeamPlannerImportService::RecordedTeams> LeagueTftTeamPlannerImportService::recordedTeams(
    const std::vector<TftCompSnapshot>& comps, const std::string& account) const
{
    // No result means that the set could not be told from the compositions, which differs from a
    // record that holds zero teams.
    const auto setName = plannerSetName(comps);
    if (!setName)
        return std::nullopt;
    const auto entry = sdk().tftPlannerRecordEntry(account, *setName);
    return RecordedTeams{entry.loadUnfinished, entry.allTeams().size()};
}

LeagueTftTeamPlannerImportService::SetWrite LeagueTftTeamPlannerImportService::loadSetIntoTeamPlanner(
    const std::vector<TftCompSnapshot>& comps, const vedaziv::CancelToken& cancel) const
{
    if (comps.empty())
        throw TftCompImportError(TftCompImportError::Kind::emptySet);
    // A composition without units (a page imported without its board) decides nothing.
    const auto setName = plannerSetName(comps);
    if (!setName)
        throw TftCompImportError(TftCompImportError::Kind::teamPlannerDecodeFailed);
    std::vector<vedaziv::LCUClient::TftPlannerTeam> teams;
    // Filled in step with teams, so the same index in both belongs to the same composition.
    std::vector<std::string> teamComps; // the name of each team's composition
    SetWrite write;
    for (const auto& comp : comps) {
        // All compositions are checked against the one set name. Units of another set are not in
        // its catalog, so a composition made up of them ends among the skipped ones.
        auto ids = comp.units.empty() ? std::vector<std::string>{} : plannerCharacterIds(comp, *setName, cancel);
        if (ids.empty()) {
            logger()->debug("Set-Import überspringt Comp ohne gültige Units: {}", comp.name);
            write.skipped.push_back(comp.name);
            continue;
        }
        teams.push_back({comp.name, std::move(ids)});
        teamComps.push_back(comp.name);
    }
    // This has to come before the replacement, so that a list without a single valid team never
    // reaches the planner.
    if (teams.empty())
        throw TftCompImportError(TftCompImportError::Kind::teamPlannerDecodeFailed);
    // What the client took: the teams written come back in order, those it refused do not.
    std::optional<std::filesystem::path> keptAside;
    std::string account;
    const auto written = sdk().replaceTftPlannerTeams(*setName, teams, cancel, &keptAside, &account);
    write.recordKeptAside = keptAsideName(keptAside);
    write.account = account;
    // Both lists are walked in order, and next moves on only at a match. With A, B and C offered
    // and A and C written, A matches, B is compared with C and counts as refused, then C matches.
    // Name and champions must both agree, since two compositions may share a name; of two
    // identical teams with one refused, the first counts as sent.
    std::size_t next = 0;
    for (std::size_t i = 0; i < teams.size(); ++i) {
        const bool taken = next < written.size() && written[next].name == teams[i].name
                           && written[next].championCharacterIds == teams[i].championCharacterIds;
        (taken ? write.sent : write.refused).push_back(teamComps[i]);
        next += taken ? 1 : 0;
    }
    logger()->info("TFT-Set in Team Planner geladen ({} Teams)", write.sent.size());
    return write;
}

} // namespace lumarok
