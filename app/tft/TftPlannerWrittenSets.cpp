/*
 * Keeps a record of written planner sets as one JSON object in the user defaults, nested by
 * account and then planner set. `of` reduces compositions to the parts that are compared,
 * remember() stores that form, and find() returns it for holdsAsItIsNow() to check against the
 * current compositions. Nothing is held in memory between calls: each one parses the stored entry
 * again.
 */
#include "app/tft/TftPlannerWrittenSets.h"

#include <algorithm>

#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace {

using vedaziv::json::Json;

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftCompImport");
}

// The entry as one JSON object; anything else (missing, unreadable) is an empty one.
Json storedObject(const UserDefaults& defaults)
{
    const auto bytes = defaults.data(QString::fromLatin1(TftPlannerWrittenSets::key));
    if (!bytes)
        return Json::object();
    try {
        auto value = vedaziv::json::parse(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
        if (value.is_object())
            return value;
    } catch (const vedaziv::json::DecodingError&) {
    }
    // Reached both when parsing throws and when the text is valid JSON but not an object; a
    // missing entry returned earlier without a warning.
    logger()->warn("Gespeicherte Team-Planner-Sets unlesbar; sie gelten als leer");
    return Json::object();
}

// An element that is not a string makes get() throw nlohmann's type error, so callers must expect
// more than DecodingError.
std::vector<std::string> strings(const Json& value)
{
    std::vector<std::string> out;
    if (!value.is_array())
        throw vedaziv::json::DecodingError("no array of strings");
    for (const auto& element : value)
        out.push_back(element.get<std::string>());
    return out;
}

} // namespace

// Units " TFT13_Vi", "TFT13_Vi" and "" become just "TFT13_Vi". Comparison relies on this form, so
// a second copy of a champion or stray spaces do not count as a change.
TftPlannerWrittenComp TftPlannerWrittenComp::of(const TftCompSnapshot& comp)
{
    TftPlannerWrittenComp written{comp.id, comp.name, {}};
    for (const auto& unit : comp.units) {
        auto key = vedaziv::text::trimmed(unit.championKey);
        if (!key.empty() && std::find(written.units.begin(), written.units.end(), key) == written.units.end())
            written.units.push_back(std::move(key));
    }
    return written;
}

TftPlannerWrittenSet TftPlannerWrittenSet::of(const std::string& setId, const std::vector<TftCompSnapshot>& comps)
{
    TftPlannerWrittenSet written{setId, {}, {}, {}};
    for (const auto& comp : comps)
        written.comps.push_back(TftPlannerWrittenComp::of(comp));
    return written;
}

bool TftPlannerWrittenSet::holdsAsItIsNow(const std::vector<TftCompSnapshot>& now) const
{
    // Passing both ends of both ranges makes lists of different length unequal. Ids are compared
    // too, while setId, `skipped` and `refused` play no part.
    return std::equal(comps.begin(), comps.end(), now.begin(), now.end(),
                      [](const TftPlannerWrittenComp& written, const TftCompSnapshot& comp) {
                          return written == TftPlannerWrittenComp::of(comp);
                      });
}

std::optional<TftPlannerWrittenSet> TftPlannerWrittenSets::find(const std::string& account,
                                                               const std::string& plannerSet) const
{
    const Json stored = storedObject(defaults_);
    try {
        const auto byAccount = stored.find(account);
        if (byAccount == stored.end() || !byAccount->is_object())
            return std::nullopt;
        const auto entry = byAccount->find(plannerSet);
        if (entry == byAccount->end())
            return std::nullopt;
        TftPlannerWrittenSet written;
        // at() throws for a missing field or an entry that is not an object, and the handler below
        // turns that into "not known" for this planner set alone.
        written.setId = entry->at("set").get<std::string>();
        for (const auto& comp : entry->at("comps"))
            written.comps.push_back(
                {comp.at("id").get<std::string>(), comp.at("name").get<std::string>(), strings(comp.at("units"))});
        // remember() leaves these two lists out when they are empty, so their absence is normal
        // and reads as an empty list.
        written.skipped = strings(entry->value("skipped", Json::array()));
        written.refused = strings(entry->value("refused", Json::array()));
        return written;
    } catch (const std::exception&) {
        // nlohmann's type and key errors, and ours: an entry that does not read is not known.
        logger()->warn("Gespeichertes Team-Planner-Set unlesbar: {}", plannerSet);
        return std::nullopt;
    }
}

void TftPlannerWrittenSets::remember(const std::string& account, const std::string& plannerSet,
                                     const TftPlannerWrittenSet& written) const
{
    Json comps = Json::array();
    for (const auto& comp : written.comps)
        comps.push_back({{"id", comp.id}, {"name", comp.name}, {"units", comp.units}});
    Json entry = {{"set", written.setId}, {"comps", std::move(comps)}};
    if (!written.skipped.empty())
        entry["skipped"] = written.skipped;
    if (!written.refused.empty())
        entry["refused"] = written.refused;
    // Read, change and write under the store's lock: two writes ending together keep both.
    defaults_.changeTogether([&] {
        // Read afresh inside the lock; a copy taken earlier could overwrite what another thread
        // stored in the meantime.
        Json stored = storedObject(defaults_);
        // operator[] inserts null for an unknown account, so this one test covers both a new
        // account and a stored value of the wrong type. Other accounts and planner sets stay as
        // they were.
        if (!stored[account].is_object())
            stored[account] = Json::object();
        stored[account][plannerSet] = std::move(entry);
        // With `replace`, invalid UTF-8 in a name is stored as the replacement character; the
        // default handler would throw and nothing would be recorded.
        const auto text = stored.dump(-1, ' ', false, Json::error_handler_t::replace);
        defaults_.setData(QString::fromLatin1(key), QByteArray::fromStdString(text));
    });
}

} // namespace lumarok
