/*
 * Turns pasted JSON text into a composition in two stages. importComp parses the text and has
 * TftCompImportPayload::fromJson check its shape, leaving gaps as empty optionals; makeComp then
 * fills in defaults, holds numbers in range and builds the snapshot. Parse and shape failures end
 * as invalidJSON, while a missing name is found in the second stage. Lists may come out one entry
 * over their bound, so the result still has to pass the checks of TftCompLimits.cpp.
 */
#include "app/tft/TftCompJSONImporter.h"

#include <algorithm>

#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftImportInput.h"

namespace lumarok::TftCompJSONImporter {

namespace json = vedaziv::json;

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftCompJSONImporter");
}

// The list under the key, read up to one entry past its bound (TftCompLimits.h): the
// check refuses that one, and nothing further is read.
template <class T, class Read>
std::optional<std::vector<T>> optionalList(const json::Json& object, std::string_view key, std::size_t bound, Read read)
{
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array())
        json::detail::throwTypeMismatch("array", *it);
    std::vector<T> values;
    for (const auto& element : *it) {
        // The size is tested before the read, so with itemKeys bounded at 3 a list of ten yields
        // four strings, enough for the count check to see that it is too long. Entries after that
        // are not type-checked either, so a malformed fifth one raises no error.
        if (values.size() > bound)
            break;
        values.push_back(read(element));
    }
    return values;
}

std::string readString(const json::Json& value)
{
    return json::decode<std::string>(value);
}

TftCompImportPayload::Unit readUnit(const json::Json& value)
{
    json::requireObject(value);
    TftCompImportPayload::Unit unit;
    unit.championKey = json::required<std::string>(value, "championKey");
    unit.starLevel = json::optional<std::int64_t>(value, "starLevel");
    unit.itemKeys = optionalList<std::string>(value, "itemKeys", tftUnitItemLimit, readString);
    unit.row = json::optional<std::int64_t>(value, "row");
    unit.col = json::optional<std::int64_t>(value, "col");
    return unit;
}

TftCompImportPayload::Trait readTrait(const json::Json& value)
{
    json::requireObject(value);
    return {json::optional<std::string>(value, "key"), json::optional<std::string>(value, "name")};
}

} // namespace

TftCompImportPayload TftCompImportPayload::fromJson(const json::Json& value)
{
    json::requireObject(value);
    TftCompImportPayload payload;
    payload.externalId = json::optional<std::string>(value, "externalId");
    payload.remoteBuildId = json::optional<std::string>(value, "remoteBuildId");
    payload.name = json::optional<std::string>(value, "name");
    payload.patchVersion = json::optional<std::string>(value, "patchVersion");
    payload.setVersion = json::optional<std::string>(value, "setVersion");
    payload.units = optionalList<Unit>(value, "units", tftCompUnitLimit, readUnit);
    payload.traits = optionalList<Trait>(value, "traits", tftCompTraitLimit, readTrait);
    payload.augments = optionalList<std::string>(value, "augments", tftCompAugmentLimit, readString);
    payload.notes = json::optional<std::string>(value, "notes");
    return payload;
}

TftCompSnapshot makeComp(const TftCompImportPayload& payload, const std::string& fallbackPatchVersion)
{
    TftCompSnapshot comp;
    comp.name = vedaziv::text::trimmed(tftCompName(payload.name.value_or("")));
    if (comp.name.empty())
        throw TftCompImportError(TftCompImportError::Kind::missingName);
    for (const auto& given : payload.units.value_or(std::vector<TftCompImportPayload::Unit>{})) {
        TftCompUnitSnapshot unit;
        unit.championKey = given.championKey;
        unit.starLevel = given.starLevel ? heldTftStarLevel(*given.starLevel) : 1;
        unit.itemKeys = given.itemKeys.value_or(std::vector<std::string>{});
        // Half a cell gives no position: the unit stays in the composition without a place on the
        // board. With both given, row 9 and col -2 are held to row 3 and col 0.
        if (given.row && given.col)
            unit.boardPosition = heldTftBoardCell(*given.row, *given.col);
        comp.units.push_back(std::move(unit));
    }
    for (const auto& given : payload.traits.value_or(std::vector<TftCompImportPayload::Trait>{}))
        comp.traits.push_back({given.key, given.name ? *given.name : given.key ? *given.key : std::string("?")});
    // The same text with an externalId gives the same id on each import, so keeping ids apart
    // within a set is up to the caller.
    comp.id = payload.externalId ? *payload.externalId : newBuildId();
    comp.patchVersion = payload.patchVersion.value_or(fallbackPatchVersion);
    comp.remoteBuildId = payload.remoteBuildId;
    comp.setVersion = payload.setVersion;
    comp.augmentKeys = payload.augments.value_or(std::vector<std::string>{});
    comp.notes = payload.notes.value_or("");
    comp.sharePublic = false;
    return comp;
}

TftCompSnapshot importComp(std::string_view text, const std::string& fallbackPatchVersion)
{
    if (text.size() > maximumImportTextLength)
        throw TftCompImportError(TftCompImportError::Kind::tooLarge);
    std::optional<TftCompImportPayload> payload;
    try {
        const json::Json document = json::parse(text);
        if (document.is_object()) {
            payload = TftCompImportPayload::fromJson(document);
        } else if (document.is_array() && !document.empty()) {
            std::vector<TftCompImportPayload> payloads;
            // The whole array is decoded although one element is used, so a malformed second
            // composition makes the text unreadable.
            for (const auto& element : document)
                payloads.push_back(TftCompImportPayload::fromJson(element));
            payload = std::move(payloads.front());
        }
    } catch (const std::exception&) {
        // An empty array or a bare number reaches the test below without an exception; parse and
        // shape errors arrive there through this reset, so both are logged and refused alike.
        payload.reset();
    }
    if (!payload) {
        logger()->error("TFT-JSON-Import: Decode fehlgeschlagen");
        throw TftCompImportError(TftCompImportError::Kind::invalidJSON);
    }
    // Called outside the try block so that missingName reaches the caller as it is, out of reach
    // of the catch that stands for unreadable text.
    return makeComp(*payload, fallbackPatchVersion);
}

} // namespace lumarok::TftCompJSONImporter
