/*
 * Converts compositions and sets to and from JSON and works out the names shown for them. Each
 * toJson writes the keys its fromJson reads, so a key renamed on one side must be renamed on the
 * other. Most fields of a snapshot are required, while TftLocalSet can do without its list and has
 * a second reader that passes over compositions that do not decode. For display,
 * championDisplayName feeds compSummaryTitle, which compDisplayName uses when the stored name is
 * blank or a team-planner default. uniqueName and uniqueCompName number a name that is already
 * taken.
 */
#include "app/tft/TftCompModel.h"

#include <utility>

#include "VedaZiv/Support/Text.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/UserPerceivedText.h"
#include "app/core/AppStringCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

template <class T>
json::Json encodeList(const std::vector<T>& values)
{
    // Starting from an array value makes an empty list come out as an empty array, which the
    // readers that require a list accept.
    json::Json out = json::Json::array();
    for (const auto& value : values)
        out.push_back(value.toJson());
    return out;
}

template <class T>
std::vector<T> optionalList(const json::Json& object, std::string_view key)
{
    return json::valueOr<std::vector<T>>(object, key, {});
}

bool isAsciiLowerOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

} // namespace

// --- JSON ---

TftBoardPosition TftBoardPosition::fromJson(const json::Json& value)
{
    return {json::required<std::int64_t>(value, "row"), json::required<std::int64_t>(value, "col")};
}

json::Json TftBoardPosition::toJson() const
{
    return {{"row", row}, {"col", col}};
}

TftCompUnitSnapshot TftCompUnitSnapshot::fromJson(const json::Json& value)
{
    return {json::required<std::string>(value, "championKey"),
            json::required<std::int64_t>(value, "starLevel"),
            json::required<std::vector<std::string>>(value, "itemKeys"),
            json::optional<std::string>(value, "championIconURL"),
            json::required<std::vector<std::string>>(value, "itemIconURLs"),
            json::optional<TftBoardPosition>(value, "boardPosition")};
}

json::Json TftCompUnitSnapshot::toJson() const
{
    json::Json out{{"championKey", championKey}, {"starLevel", starLevel}, {"itemKeys", itemKeys}};
    json::putOptional(out, "championIconURL", championIconURL);
    out["itemIconURLs"] = itemIconURLs;
    json::putOptional(out, "boardPosition", boardPosition);
    return out;
}

TftTraitSnapshot TftTraitSnapshot::fromJson(const json::Json& value)
{
    return {json::optional<std::string>(value, "key"), json::required<std::string>(value, "name")};
}

json::Json TftTraitSnapshot::toJson() const
{
    json::Json out = json::Json::object();
    json::putOptional(out, "key", key);
    out["name"] = name;
    return out;
}

TftCompSnapshot TftCompSnapshot::fromJson(const json::Json& value)
{
    // The values fill the struct by position, so their order must follow the order of its fields.
    // name and patchVersion are neighbours of the same type: swapping them would still compile and
    // would mix up stored data.
    return {json::required<std::string>(value, "id"),
            json::optional<std::string>(value, "remoteBuildId"),
            json::required<std::string>(value, "name"),
            json::required<std::string>(value, "patchVersion"),
            json::optional<std::string>(value, "setVersion"),
            json::required<std::vector<TftCompUnitSnapshot>>(value, "units"),
            json::required<std::vector<TftTraitSnapshot>>(value, "traits"),
            json::required<std::vector<std::string>>(value, "augmentKeys"),
            json::required<std::string>(value, "notes"),
            json::required<bool>(value, "sharePublic")};
}

json::Json TftCompSnapshot::toJson() const
{
    json::Json out{{"id", id}};
    json::putOptional(out, "remoteBuildId", remoteBuildId);
    out["name"] = name;
    out["patchVersion"] = patchVersion;
    json::putOptional(out, "setVersion", setVersion);
    out["units"] = encodeList(units);
    out["traits"] = encodeList(traits);
    out["augmentKeys"] = augmentKeys;
    out["notes"] = notes;
    out["sharePublic"] = sharePublic;
    return out;
}

TftLocalSet TftLocalSet::fromJson(const json::Json& value)
{
    return {json::required<std::string>(value, "id"), json::required<std::string>(value, "name"),
            optionalList<TftCompSnapshot>(value, "comps"), json::optional<std::string>(value, "remoteSetId"),
            json::valueOr<bool>(value, "sharePublic", false)};
}

// Keeps the readable compositions of a set when others in it fail to decode. The set's own fields
// get no such leniency: a missing id or name still throws. skippedComps is added to and not reset,
// so the caller must give it a starting value and can run one counter over several sets.
TftLocalSet TftLocalSet::fromJsonSkippingComps(const json::Json& value, std::size_t& skippedComps)
{
    TftLocalSet set{json::required<std::string>(value, "id"), json::required<std::string>(value, "name"), {},
                    json::optional<std::string>(value, "remoteSetId"),
                    json::valueOr<bool>(value, "sharePublic", false)};
    const auto it = value.find("comps");
    if (it == value.end() || it->is_null())
        return set;
    // A comps value that is present but no list fails the whole set, since there would be no
    // number of lost compositions to report.
    if (!it->is_array())
        throw json::DecodingError("comps: Liste erwartet");
    set.comps.reserve(it->size());
    for (const auto& element : *it) {
        try {
            // If the second of three compositions lacks its name, the first and third are kept in
            // order and the counter rises by one. Exceptions other than DecodingError are not
            // caught and end the read.
            set.comps.push_back(json::decode<TftCompSnapshot>(element));
        } catch (const json::DecodingError&) {
            ++skippedComps;
        }
    }
    return set;
}

json::Json TftLocalSet::toJson() const
{
    json::Json out{{"id", id}, {"name", name}, {"comps", encodeList(comps)}};
    json::putOptional(out, "remoteSetId", remoteSetId);
    out["sharePublic"] = sharePublic;
    return out;
}

TftCompSetSnapshot TftCompSetSnapshot::fromJson(const json::Json& value)
{
    return {json::required<std::string>(value, "id"), json::optional<std::string>(value, "remoteSetId"),
            json::required<std::string>(value, "name"),
            json::required<std::vector<TftCompSnapshot>>(value, "comps")};
}

json::Json TftCompSetSnapshot::toJson() const
{
    json::Json out{{"id", id}};
    json::putOptional(out, "remoteSetId", remoteSetId);
    out["name"] = name;
    out["comps"] = encodeList(comps);
    return out;
}

TftActiveSetInfo TftActiveSetInfo::fromJson(const json::Json& value)
{
    return {json::required<std::string>(value, "id"), json::required<std::string>(value, "name"),
            json::required<std::int64_t>(value, "compCount")};
}

json::Json TftActiveSetInfo::toJson() const
{
    return {{"id", id}, {"name", name}, {"compCount", compCount}};
}

// --- Names ---

namespace {

// A blank key gives "?" even when a known name is at hand; otherwise a known name that is not
// blank wins, and the key is taken apart as the last resort. "TFT13_MissFortune" is first reduced
// to "MissFortune" and then spaced to "Miss Fortune".
std::string wholeChampionDisplayName(std::string_view championKey, const std::optional<std::string>& knownName)
{
    const std::string key = vedaziv::text::trimmed(championKey);
    if (key.empty())
        return "?";
    if (knownName) {
        std::string name = vedaziv::text::trimmed(*knownName);
        if (!name.empty())
            return name;
    }
    std::string base = key;
    if (key.starts_with("TFT")) {
        std::string last;
        std::size_t start = 0;
        // Ends with the last non-empty piece between underscores: in "TFT13_Ahri_" the piece after
        // the final underscore is empty and fails end > start, so "Ahri" stays. When no underscore
        // is left, end is the key's length and start moves past it, which stops the loop.
        while (start <= key.size()) {
            const std::size_t end = std::min(key.find('_', start), key.size());
            if (end > start)
                last = key.substr(start, end - start);
            start = end + 1;
        }
        base = last;
    }
    // Matters for keys without the TFT prefix, such as "Miss_Fortune"; a piece picked out above
    // holds no underscore.
    for (char& c : base) {
        if (c == '_')
            c = ' ';
    }
    // A space between a lower-case letter or digit and the upper-case letter after it;
    // matches do not overlap, as a left-to-right pattern search finds them.
    std::string spaced;
    spaced.reserve(base.size() + 4);
    for (std::size_t i = 0; i < base.size(); ++i) {
        spaced.push_back(base[i]);
        // The capital is written here and stepped over by ++i, so it is not copied twice. "KogMaw"
        // becomes "Kog Maw", while "KSante" stays as it is because the K before the S is neither
        // lower-case nor a digit.
        if (i + 1 < base.size() && isAsciiLowerOrDigit(base[i]) && isAsciiUpper(base[i + 1])) {
            spaced.push_back(' ');
            spaced.push_back(base[++i]);
        }
    }
    return vedaziv::text::trimmed(spaced);
}

} // namespace

std::string championDisplayName(std::string_view championKey, const std::optional<std::string>& knownName)
{
    // A key or name past the key bound (one stored before the bounds) is read no further
    // than one character past it, and what is shown of it cut there.
    const auto start = [](std::string_view text) { return prefixOfUserPerceivedCharacters(text, tftCompKeyLimit + 1); };
    // The one character past the bound is what lets boundedTftShownText see that the text was too
    // long. A known name of 500 letters is cut to 121 here and then shown as 119 letters and an
    // ellipsis; cut to 120 it would pass as whole.
    const std::optional<std::string> name = knownName ? std::optional<std::string>(start(*knownName)) : std::nullopt;
    return boundedTftShownText(wholeChampionDisplayName(start(championKey), name));
}

// The prefix alone is not enough: "Team Planner favourites" is left as a name someone chose, while
// "Team Planner (TFT13)" and "Team Planner Ahri, Jinx" count as defaults. The comparison is
// case-sensitive.
bool isTeamPlannerDefaultName(std::string_view name)
{
    return name.starts_with("Team Planner")
        && (name.find("TFT") != std::string_view::npos || name.find(", ") != std::string_view::npos);
}

std::string compSummaryTitle(const std::vector<TftCompUnitSnapshot>& units, const QMap<QString, QString>& displayNames,
                             const QString& localeIdentifier)
{
    if (units.empty())
        return AppStringCatalog::localized(QStringLiteral("tft.comp.unnamed"), localeIdentifier).toStdString();
    std::string title;
    const std::size_t shown = std::min<std::size_t>(units.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        std::optional<std::string> known;
        // The lookup uses the key exactly as stored; a miss leaves known empty, and the name is
        // then derived from the key.
        if (const auto it = displayNames.constFind(QString::fromStdString(units[i].championKey));
            it != displayNames.constEnd())
            known = it->toStdString();
        if (i > 0)
            title += ", ";
        title += championDisplayName(units[i].championKey, known);
    }
    // Four units are listed in full without an ellipsis; a fifth adds the ellipsis but not its
    // name.
    if (units.size() > 4)
        title += "\u2026";
    return title;
}

std::string compSummaryTitle(const std::vector<TftCompUnitSnapshot>& units)
{
    return compSummaryTitle(units, TftChampionIconCatalog::shared().displayNamesByKey(), AppResolvedLocaleKey::current());
}

// The stored name is not touched. A default team-planner name is replaced by the summary of the
// units, so the title follows the board when the units change.
std::string compDisplayName(const TftCompSnapshot& comp)
{
    std::string name = vedaziv::text::trimmed(comp.name);
    if (!name.empty() && !isTeamPlannerDefaultName(name))
        return name;
    return compSummaryTitle(comp.units);
}

std::string teamPlannerDefaultName(const std::optional<std::string>& setLabel, const QString& localeIdentifier)
{
    // An empty label is treated like none, so the format with a set in it is not filled with
    // nothing.
    if (setLabel && !setLabel->empty()) {
        const QString format =
            AppStringCatalog::localized(QStringLiteral("tft.import.team_planner.default_name_set"), localeIdentifier);
        return AppStringCatalog::format(format, AppStringCatalog::languageCode(localeIdentifier),
                                        {QString::fromStdString(*setLabel)})
            .toStdString();
    }
    return AppStringCatalog::localized(QStringLiteral("tft.import.team_planner.default_name"), localeIdentifier)
        .toStdString();
}

std::string teamPlannerDefaultName(const std::optional<std::string>& setLabel)
{
    return teamPlannerDefaultName(setLabel, AppResolvedLocaleKey::current());
}

// Goes through QString because lower-casing byte by byte would miss letters outside ASCII, and "Ä"
// and "ä" would count as different names.
std::string lowercasedName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
}

// takenLowercased must hold names already passed through lowercasedName; an entry with a capital
// in it would never match. The name returned keeps its own capitals.
std::string uniqueName(std::string_view baseName, const std::set<std::string>& takenLowercased)
{
    std::string name = vedaziv::text::trimmed(baseName);
    if (name.empty())
        name = "Comp";
    if (!takenLowercased.count(lowercasedName(name)))
        return name;
    // Each turn starts again from the plain name, so suffixes do not pile up: with "carry" and
    // "carry (2)" taken, "Carry" becomes "Carry (3)". The numbers differ from turn to turn and the
    // set is finite, so a free name is found.
    for (std::int64_t n = 2;; ++n) {
        // The suffix never takes the name past its bound: the base gives way to it.
        const std::string suffix = " (" + std::to_string(n) + ")";
        // suffix.size() counts bytes, which equals characters here because the suffix is plain
        // ASCII: " (2)" takes 4 from the room for the name and " (10)" takes 5.
        std::string candidate = prefixOfUserPerceivedCharacters(name, tftCompNameLimit - suffix.size()) + suffix;
        if (!takenLowercased.count(lowercasedName(candidate)))
            return candidate;
    }
}

std::string uniqueCompName(std::string_view name, std::string_view excludedId, const TftLocalSet& set)
{
    std::set<std::string> taken;
    for (const auto& comp : set.comps) {
        // The composition being renamed is left out, or keeping its own name would turn "Carry"
        // into "Carry (2)". The others are trimmed as uniqueName trims its input, so stray spaces
        // do not hide a clash.
        if (comp.id != excludedId)
            taken.insert(lowercasedName(vedaziv::text::trimmed(comp.name)));
    }
    return uniqueName(name, taken);
}

} // namespace lumarok
