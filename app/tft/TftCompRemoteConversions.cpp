// The backend's builds and sets as local compositions and sets. A TFT composition rides
// in a build of game type "tft_comp": the backend may resolve it (units with their assets,
// traits, augments, notes); otherwise the build's metadata holds what the client sent.
// Values from the backend are held within the board (rows 0...3, columns 0...6) and the
// star levels (1...3); malformed parts are skipped. Each list is read up to one entry past
// its bound (TftCompLimits.h), which the check at every arrival then refuses.

#include <algorithm>

#include "VedaZiv/Backend/LumarokBuildSetTransferTypes.h"
#include "VedaZiv/Backend/LumarokRemoteBuild.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompModel.h"
#include "app/tft/TftCompName.h"

namespace lumarok {

using vedaziv::LumarokJSONObject;
using vedaziv::LumarokJSONValue;

namespace {

// Whether a list of `bound` entries at most has room to read one more (the one past the
// bound, which the check refuses).
template <class List>
bool roomFor(const List& list, std::size_t bound)
{
    // With a bound of 3 this admits sizes 0 to 3, so a loop stops at 4 entries. A strict less-than
    // would stop at 3, and an overlong list would then pass the later check as if it were
    // complete.
    return list.size() <= bound;
}

// Null for missing metadata as well as for a missing key; stringOf and arrayOf accept that null,
// so lookups chain without checks in between. The pointer reaches into the object and is valid no
// longer than the object.
const LumarokJSONValue* member(const std::optional<LumarokJSONObject>& object, const std::string& key)
{
    if (!object)
        return nullptr;
    const auto it = object->find(key);
    return it == object->end() ? nullptr : &it->second;
}

const LumarokJSONValue* member(const LumarokJSONObject& object, const std::string& key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

const std::string* stringOf(const LumarokJSONValue* value)
{
    return value && value->kind() == LumarokJSONValue::Kind::string ? &value->asString() : nullptr;
}

const LumarokJSONValue::Array* arrayOf(const LumarokJSONValue* value)
{
    return value && value->kind() == LumarokJSONValue::Kind::array ? &value->asArray() : nullptr;
}

// The bound counts the strings kept, not the elements seen: elements of other kinds are passed
// over and use up no room. A missing value, or one that is no array, gives an empty list.
std::vector<std::string> stringsOf(const LumarokJSONValue* value, std::size_t bound)
{
    std::vector<std::string> result;
    if (const auto* array = arrayOf(value)) {
        for (const auto& element : *array) {
            if (!roomFor(result, bound))
                break;
            if (const auto* text = stringOf(&element))
                result.push_back(*text);
        }
    }
    return result;
}

std::vector<TftCompUnitSnapshot> unitsFromMetadata(const std::optional<LumarokJSONObject>& metadata)
{
    std::vector<TftCompUnitSnapshot> units;
    const auto* array = arrayOf(member(metadata, "units"));
    if (!array)
        return units;
    for (const auto& element : *array) {
        if (!roomFor(units, tftCompUnitLimit))
            break;
        if (element.kind() != LumarokJSONValue::Kind::object)
            continue;
        const auto& object = element.asObject();
        const auto* key = stringOf(member(object, "championKey"));
        // The key is the unit's identity, so an entry without one is dropped rather than stored
        // under an empty key.
        if (!key || key->empty())
            continue;
        TftCompUnitSnapshot unit;
        unit.championKey = *key;
        const auto* star = member(object, "starLevel");
        // Only an integer counts as a star level: a missing value or one of another kind reads as
        // 1.
        unit.starLevel = heldTftStarLevel(star && star->kind() == LumarokJSONValue::Kind::int_ ? star->asInt() : 1);
        unit.itemKeys = stringsOf(member(object, "itemKeys"), tftUnitItemLimit);
        const auto* row = member(object, "row");
        const auto* col = member(object, "col");
        // Both coordinates must be integers; with just one of them the unit stays in the list
        // without a position.
        if (row && col && row->kind() == LumarokJSONValue::Kind::int_ && col->kind() == LumarokJSONValue::Kind::int_)
            unit.boardPosition = heldTftBoardCell(row->asInt(), col->asInt());
        units.push_back(std::move(unit));
    }
    return units;
}

std::vector<TftTraitSnapshot> traitsFromMetadata(const std::optional<LumarokJSONObject>& metadata)
{
    std::vector<TftTraitSnapshot> traits;
    const auto* array = arrayOf(member(metadata, "traits"));
    if (!array)
        return traits;
    for (const auto& element : *array) {
        if (!roomFor(traits, tftCompTraitLimit))
            break;
        if (const auto* text = stringOf(&element)) {
            // A plain string is a trait's name and leaves the key unset, so the name serves as its
            // identity.
            traits.push_back({std::nullopt, *text});
        } else if (element.kind() == LumarokJSONValue::Kind::object) {
            const auto* key = stringOf(member(element.asObject(), "key"));
            const auto* name = stringOf(member(element.asObject(), "name"));
            // The name falls back to the key, then to "?": an object with only the key "A" gives
            // key "A" and name "A", an empty object gives no key and the name "?".
            traits.push_back({key ? std::optional<std::string>(*key) : std::nullopt,
                              name ? *name : key ? *key : std::string("?")});
        }
    }
    return traits;
}

// None means that no boolean was given, as distinct from an explicit false, so each caller picks
// its own fallback: fromRemoteBuild takes false, mergingRemoteBuild the local flag.
std::optional<bool> sharePublicOf(const std::optional<LumarokJSONObject>& metadata)
{
    const auto* value = member(metadata, "sharePublic");
    if (value && value->kind() == LumarokJSONValue::Kind::bool_)
        return value->asBool();
    return std::nullopt;
}

} // namespace

// Units, traits and augments choose their source separately: a resolved list that is empty falls
// back to the metadata, so one build can take its units from the resolved part and its augments
// from the metadata.
std::optional<TftCompSnapshot> TftCompSnapshot::fromRemoteBuild(const vedaziv::LumarokRemoteBuild& remote)
{
    if (!remote.isTftComp())
        return std::nullopt;
    TftCompSnapshot comp;
    // A non-empty externalId goes first here as in mergingRemoteBuild, so a build fetched later
    // gets the same id as the local composition merged after its upload.
    comp.id = remote.externalId.empty() ? remote.id : remote.externalId;
    comp.remoteBuildId = remote.id;
    comp.name = tftCompName(remote.name);
    comp.patchVersion = remote.patchVersion;
    comp.setVersion = remote.setVersion;

    const auto& resolved = remote.composition;
    if (resolved && !resolved->units.empty()) {
        for (const auto& source : resolved->units) {
            if (!roomFor(comp.units, tftCompUnitLimit))
                break;
            TftCompUnitSnapshot unit;
            unit.championKey = source.championKey;
            unit.starLevel = heldTftStarLevel(source.starLevel);
            for (const auto& item : source.items) {
                if (!roomFor(unit.itemKeys, tftUnitItemLimit))
                    break;
                if (!item)
                    continue;
                // Keys and icon URLs are separate lists: three items of which the second has no
                // URL give three keys and two URLs, so the lists cannot be paired by index.
                unit.itemKeys.push_back(item->key);
                if (item->url)
                    unit.itemIconURLs.push_back(*item->url);
            }
            if (source.champion)
                unit.championIconURL = source.champion->url;
            if (source.position)
                unit.boardPosition = heldTftBoardCell(source.position->row, source.position->col);
            comp.units.push_back(std::move(unit));
        }
    } else {
        comp.units = unitsFromMetadata(remote.metadata);
    }

    if (resolved && !resolved->traits.empty()) {
        for (const auto& entry : resolved->traits) {
            if (!roomFor(comp.traits, tftCompTraitLimit))
                break;
            comp.traits.push_back({entry.key, entry.displayName()});
        }
    } else {
        comp.traits = traitsFromMetadata(remote.metadata);
    }

    if (resolved && !resolved->augments.empty()) {
        for (const auto& augment : resolved->augments) {
            if (!roomFor(comp.augmentKeys, tftCompAugmentLimit))
                break;
            comp.augmentKeys.push_back(augment.key);
        }
    } else {
        comp.augmentKeys = stringsOf(member(remote.metadata, "augments"), tftCompAugmentLimit);
    }

    // Resolved notes win whenever they are present, even as empty text; the metadata is asked only
    // when they are absent.
    if (resolved && resolved->notes)
        comp.notes = *resolved->notes;
    else if (const auto* notes = stringOf(member(remote.metadata, "notes")))
        comp.notes = *notes;
    comp.sharePublic = sharePublicOf(remote.metadata).value_or(false);
    return comp;
}

TftCompSnapshot TftCompSnapshot::mergingRemoteBuild(const vedaziv::LumarokRemoteBuild& remote,
                                                    const TftCompSnapshot& local)
{
    // The answer's fields go into an otherwise empty composition, so the check judges them and not
    // the local content. It runs before the local composition is copied, so a refused answer
    // yields no half-merged result.
    TftCompSnapshot answered;
    answered.id = remote.externalId;
    answered.remoteBuildId = remote.id;
    answered.patchVersion = remote.patchVersion;
    answered.setVersion = remote.setVersion;
    checkTftCompRemoteFields(answered);
    TftCompSnapshot merged = local;
    // An empty externalId would erase the id by which the store finds the composition, so the
    // local one stays.
    if (!remote.externalId.empty())
        merged.id = remote.externalId;
    merged.remoteBuildId = remote.id;
    merged.patchVersion = remote.patchVersion;
    // The patch version is taken from the answer in any case, but a missing set version leaves the
    // local one standing.
    if (remote.setVersion)
        merged.setVersion = remote.setVersion;
    merged.sharePublic = sharePublicOf(remote.metadata).value_or(local.sharePublic);
    return merged;
}

TftCompSetSnapshot TftCompSetSnapshot::fromRemoteSet(const vedaziv::LumarokRemoteBuildSet& remote)
{
    TftCompSetSnapshot set;
    set.id = remote.externalId.empty() ? remote.id : remote.externalId;
    set.remoteSetId = remote.id;
    set.name = tftSetName(remote.name);
    // fromRemoteBuild gives none for builds of another type; these drop out and the others keep
    // the backend's order.
    for (const auto& build : remote.builds) {
        if (auto comp = TftCompSnapshot::fromRemoteBuild(build))
            set.comps.push_back(std::move(*comp));
    }
    return set;
}

} // namespace lumarok
