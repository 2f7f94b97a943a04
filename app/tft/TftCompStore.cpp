/*
 * Keeps the flat library and the sets as two JSON arrays in the user defaults, with the active
 * set, its summary and the active composition under keys of their own. Reads go through caches
 * shared by the whole process, which hold only while the stored bytes are unchanged. Every list
 * write goes through writeList, which relies on the cache having been read just before. Changes
 * that touch several keys run inside changeTogether, which also turns write errors into
 * TftLibrarySaveError. Bytes that do not read completely are copied to a separate key before a
 * write replaces them.
 */
#include "app/tft/TftCompStore.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "VedaZiv/Support/Log.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftCompStore");
}

// One element's compact JSON text; text that is not UTF-8 is replaced, never refused.
template <class T>
std::string encodeElement(const T& value)
{
    return value.toJson().dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

// The array's elements, or none when the bytes are no JSON array.
std::optional<json::Json> parseArray(const QByteArray& bytes)
{
    try {
        auto value = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (value.is_array())
            return value;
    } catch (const json::DecodingError&) {
    }
    return std::nullopt;
}

// Stops at the first match, so of several elements with the same id only the first is found; the
// end iterator means none.
template <class T>
typename std::vector<T>::iterator findId(std::vector<T>& values, const std::string& id)
{
    return std::find_if(values.begin(), values.end(), [&](const T& value) { return value.id == id; });
}

template <class T>
bool containsId(const std::vector<T>& values, const std::string& id)
{
    return std::any_of(values.begin(), values.end(), [&](const T& value) { return value.id == id; });
}

} // namespace

TftCompStore::TftCompStore(UserDefaults& defaults)
    : defaults_(defaults)
{
}

TftCompStore::TftCompStore()
    : TftCompStore(UserDefaults::standard())
{
}

// --- Reading and writing the lists ---

// Shared by every store of the process (main thread): a cache is used only while the
// stored bytes equal its own, so whichever store wrote them, its values are theirs.
TftCompStore::Cache<TftCompSnapshot>& TftCompStore::compsCache()
{
    static Cache<TftCompSnapshot> cache;
    return cache;
}

TftCompStore::Cache<TftLocalSet>& TftCompStore::setsCache()
{
    static Cache<TftLocalSet> cache;
    return cache;
}

const TftCompStore::Cache<TftCompSnapshot>& TftCompStore::readComps() const
{
    const auto bytes = defaults_.data(libraryKey);
    if (bytes == compsCache().bytes) {
        // Damage is reported on every read, cached or not: another store may have filled the
        // shared cache, and this store's observer would otherwise not hear of it.
        report(compsCache().damage);
        return compsCache();
    }
    // The cache takes the new bytes before decoding, with no encoded texts. A missing key
    // therefore leaves an empty list without damage.
    compsCache() = {bytes, {}, {}, std::nullopt};
    if (bytes) {
        const auto array = parseArray(*bytes);
        if (!array) {
            compsCache().damage = TftStoreDamage{libraryKey, 0, true};
        } else {
            std::size_t leftOut = 0;
            compsCache().values.reserve(array->size());
            for (const auto& element : *array) {
                try {
                    compsCache().values.push_back(json::decode<TftCompSnapshot>(element));
                } catch (const json::DecodingError&) {
                    // One element that does not decode costs only itself: of five with one bad,
                    // four load and the damage counts 1. Bytes that are no array at all are marked
                    // as wholly unreadable, with a count of 0.
                    ++leftOut;
                }
            }
            if (leftOut)
                compsCache().damage = TftStoreDamage{libraryKey, leftOut, false};
        }
        // The copy is made at the first read of these bytes, not at the next write, and the report
        // below can then name the key that holds it.
        if (compsCache().damage)
            compsCache().damage->asideKey = keepAsideWhileReading(QString::fromLatin1(libraryKey), *bytes);
    }
    report(compsCache().damage);
    return compsCache();
}

const TftCompStore::Cache<TftLocalSet>& TftCompStore::readSets() const
{
    const auto bytes = defaults_.data(setsKey);
    if (bytes == setsCache().bytes) {
        report(setsCache().damage);
        return setsCache();
    }
    setsCache() = {bytes, {}, {}, std::nullopt};
    if (bytes) {
        const auto array = parseArray(*bytes);
        if (!array) {
            setsCache().damage = TftStoreDamage{setsKey, 0, true};
        } else {
            std::size_t leftOut = 0;
            setsCache().values.reserve(array->size());
            for (const auto& element : *array) {
                try {
                    // The same counter takes compositions skipped inside a set and sets that fail
                    // as a whole: two skipped compositions in one set and one set that is no valid
                    // object make 3.
                    setsCache().values.push_back(TftLocalSet::fromJsonSkippingComps(element, leftOut));
                } catch (const json::DecodingError&) {
                    ++leftOut;
                }
            }
            if (leftOut)
                setsCache().damage = TftStoreDamage{setsKey, leftOut, false};
        }
        if (setsCache().damage)
            setsCache().damage->asideKey = keepAsideWhileReading(QString::fromLatin1(setsKey), *bytes);
    }
    report(setsCache().damage);
    return setsCache();
}

template <class T>
void TftCompStore::writeList(const char* key, Cache<T>& cache, std::vector<T> values)
{
    // An element equal to one written or read before keeps its JSON text; only changed
    // ones are encoded again.
    std::unordered_map<std::string_view, std::size_t> known;
    // Reading fills only the values, so after a fresh read the sizes differ and every element is
    // encoded once. After a write both lists run in parallel and index i means the same element in
    // each. The map's keys view ids inside cache.values, which must stay unchanged until the loop
    // below is done.
    if (cache.encoded.size() == cache.values.size()) {
        for (std::size_t i = 0; i < cache.values.size(); ++i)
            known.emplace(cache.values[i].id, i);
    }
    std::vector<std::string> encoded;
    encoded.reserve(values.size());
    std::size_t total = 2;
    for (const auto& value : values) {
        const auto it = known.find(value.id);
        // The id only finds the candidate; the full comparison decides. With duplicate ids the map
        // holds the first, and a second one with other content is simply encoded anew.
        if (it != known.end() && cache.values[it->second] == value)
            encoded.push_back(cache.encoded[it->second]);
        else
            encoded.push_back(encodeElement(value));
        // Two bytes for the brackets and one per element for a comma: texts of 10 and 20 bytes
        // reserve 34, of which 33 are used, as the last has no comma.
        total += encoded.back().size() + 1;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(total));
    bytes.append('[');
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (i > 0)
            bytes.append(',');
        bytes.append(encoded[i].data(), static_cast<qsizetype>(encoded[i].size()));
    }
    bytes.append(']');
    // The copy of damaged bytes and the new list form one change, so the list is not replaced
    // without its old bytes being kept.
    changeTogether([&] {
        // `cache` was read by the caller just now: it describes the bytes this write replaces.
        if (cache.damage && cache.bytes)
            keepAside(QString::fromLatin1(key), *cache.bytes);
        defaults_.setData(QString::fromLatin1(key), bytes);
    });
    // Reached only when the write did not throw; otherwise the cache goes on describing the old
    // bytes. Should a surrounding change still fail, the next read compares the stored bytes with
    // these and decodes again if they differ.
    cache.bytes = std::move(bytes);
    cache.values = std::move(values);
    cache.encoded = std::move(encoded);
    cache.damage.reset();
}

QString TftCompStore::keepAside(const QString& key, const QByteArray& bytes) const
{
    const QString base = key + QString::fromLatin1(unreadableSuffix);
    // Tries the plain suffixed key, then "-2", "-3" and so on. A slot with the same bytes is
    // reused, so repeated reads add no copies; a slot with other bytes is passed over and not
    // overwritten, so earlier damage stays recoverable.
    for (int n = 1;; ++n) {
        const QString slot = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const auto kept = defaults_.data(slot);
        if (kept == bytes)
            return slot;
        if (!kept) {
            defaults_.setData(slot, bytes);
            logger()->warn("TFT-Bibliothek: unlesbare Daten von {} aufbewahrt unter {}", key.toStdString(),
                           slot.toStdString());
            return slot;
        }
    }
}

QString TftCompStore::keepAsideWhileReading(const QString& key, const QByteArray& bytes) const
{
    // A failed copy must not keep the readable elements from loading, so the error is logged and
    // ends here.
    try {
        return keepAside(key, bytes);
    } catch (const UserDefaultsWriteError& error) {
        // The next write of the list keeps them aside first, in the same write.
        logger()->error("TFT-Bibliothek: unlesbare Daten von {} nicht aufbewahrt: {}", key.toStdString(), error.what());
        return key + QString::fromLatin1(unreadableSuffix);
    }
}

void TftCompStore::changeTogether(const std::function<void()>& changes)
{
    // Calls nest: a public method opens a change and calls others that open their own. Callers of
    // the store thus deal with one error type for saving, whichever level failed.
    try {
        defaults_.changeTogether(changes);
    } catch (const UserDefaultsWriteError& error) {
        throw TftLibrarySaveError(error.code());
    }
}

QString TftLibrarySaveError::localizationKey() const
{
    return QStringLiteral("tft.library.error.save_failed");
}

// Does nothing without damage or without an observer. Because each read ends here, an observer
// must expect the same damage repeatedly.
void TftCompStore::report(const std::optional<TftStoreDamage>& damage) const
{
    if (damage && damageObserver_)
        damageObserver_(*damage);
}

std::vector<TftStoreDamage> TftCompStore::currentDamage() const
{
    std::vector<TftStoreDamage> result;
    // Reading both lists brings the caches up to date first, so the answer fits the bytes stored
    // now; it also notifies the observer.
    if (const auto& damage = readComps().damage)
        result.push_back(*damage);
    if (const auto& damage = readSets().damage)
        result.push_back(*damage);
    return result;
}

// --- The flat library ---

std::vector<TftCompSnapshot> TftCompStore::loadComps() const
{
    return readComps().values;
}

void TftCompStore::saveComps(const std::vector<TftCompSnapshot>& comps)
{
    // The read is needed although the values are replaced: it finds damage in the stored bytes,
    // without which writeList would overwrite them and keep no copy.
    readComps();
    writeList(libraryKey, compsCache(), comps);
}

void TftCompStore::upsertComp(const TftCompSnapshot& comp)
{
    auto comps = loadComps();
    // A known composition is replaced where it stands, so editing does not reorder the library; a
    // new one goes to the front.
    if (auto it = findId(comps, comp.id); it != comps.end())
        *it = comp;
    else
        comps.insert(comps.begin(), comp);
    writeList(libraryKey, compsCache(), std::move(comps));
}

void TftCompStore::removeComp(const std::string& compId)
{
    // The list and the active id change together, so the active id does not outlast the
    // composition it names.
    changeTogether([&] {
        auto comps = loadComps();
        std::erase_if(comps, [&](const TftCompSnapshot& comp) { return comp.id == compId; });
        writeList(libraryKey, compsCache(), std::move(comps));
        if (loadActiveCompId() == compId)
            saveActiveCompId(std::nullopt);
    });
}

void TftCompStore::replaceLibrary(const std::vector<TftCompSnapshot>& comps)
{
    changeTogether([&] {
        saveComps(comps);
        // The first composition becomes the active one; an empty library removes the active id
        // instead of leaving the old one.
        saveActiveCompId(comps.empty() ? std::nullopt : std::optional<std::string>(comps.front().id));
    });
}

// --- Sets ---

std::vector<TftLocalSet> TftCompStore::loadSets() const
{
    return readSets().values;
}

void TftCompStore::saveSets(const std::vector<TftLocalSet>& sets)
{
    readSets();
    writeList(setsKey, setsCache(), sets);
}

void TftCompStore::upsertSet(const TftLocalSet& set)
{
    auto sets = loadSets();
    if (auto it = findId(sets, set.id); it != sets.end())
        *it = set;
    else
        sets.insert(sets.begin(), set);
    writeList(setsKey, setsCache(), std::move(sets));
}

void TftCompStore::removeSet(const std::string& setId)
{
    // Three things can point at the set: the active id, the flat library and the summary. All are
    // settled in the same change as the removal; for a set that is not active, the flat library
    // stays as it is.
    changeTogether([&] {
        auto sets = loadSets();
        std::erase_if(sets, [&](const TftLocalSet& set) { return set.id == setId; });
        writeList(setsKey, setsCache(), std::move(sets));
        if (loadActiveLocalSetId() == setId) {
            saveActiveLocalSetId(std::nullopt);
            // The flat library and the overlay's composition are the deleted set's: kept,
            // they would stay loaded without a set.
            replaceLibrary({});
        }
        // The summary of a set that is gone would name it still.
        if (const auto info = loadActiveSetInfo(); info && info->id == setId)
            saveActiveSetInfo(std::nullopt);
    });
}

std::optional<TftLocalSet> TftCompStore::findSet(const std::string& setId) const
{
    const auto& sets = readSets().values;
    const auto it = std::find_if(sets.begin(), sets.end(), [&](const TftLocalSet& set) { return set.id == setId; });
    // Returns a copy, since the cache's elements are replaced by the next write or by a read of
    // changed bytes.
    return it == sets.end() ? std::nullopt : std::optional<TftLocalSet>(*it);
}

std::optional<TftLocalSet> TftCompStore::findSetContainingComp(const std::string& compId) const
{
    const auto& sets = readSets().values;
    const auto it = std::find_if(sets.begin(), sets.end(),
                                 [&](const TftLocalSet& set) { return containsId(set.comps, compId); });
    return it == sets.end() ? std::nullopt : std::optional<TftLocalSet>(*it);
}

void TftCompStore::upsertCompInSet(const TftCompSnapshot& comp, const std::string& setId)
{
    auto sets = loadSets();
    const auto set = findId(sets, setId);
    // An unknown set is left alone, not created. In a known one, a new composition goes to the
    // end, whereas upsertComp puts it at the front.
    if (set == sets.end())
        return;
    if (auto it = findId(set->comps, comp.id); it != set->comps.end())
        *it = comp;
    else
        set->comps.push_back(comp);
    writeList(setsKey, setsCache(), std::move(sets));
}

// --- Every stored copy ---

bool TftCompStore::updateCompEverywhere(const TftCompSnapshot& comp)
{
    return updateStoredCopies(comp.id, [&](TftCompSnapshot& stored) { stored = comp; });
}

bool TftCompStore::updateStoredCopies(const std::string& compId, const std::function<void(TftCompSnapshot&)>& change)
{
    bool found = false;
    // The change function runs once for each copy found, in the flat library and in every set
    // holding the id, so it must give the right result when called several times.
    changeTogether([&] { found = updateStoredCopiesUnwritten(compId, change); });
    return found;
}

bool TftCompStore::updateStoredCopiesUnwritten(const std::string& compId,
                                               const std::function<void(TftCompSnapshot&)>& change)
{
    bool found = false;
    if (const auto& stored = readComps().values; containsId(stored, compId)) {
        // The change is made on a copy because writeList compares with the cached values: changed
        // in place, an element would equal itself and keep its old JSON text.
        auto comps = stored;
        change(*findId(comps, compId));
        writeList(libraryKey, compsCache(), std::move(comps));
        found = true;
    }
    // The sets are searched by the id passed in, so this part still works when the change gave the
    // flat copy a new id.
    if (const auto& stored = readSets().values;
        std::any_of(stored.begin(), stored.end(), [&](const TftLocalSet& set) { return containsId(set.comps, compId); })) {
        auto sets = stored;
        for (auto& set : sets) {
            if (auto it = findId(set.comps, compId); it != set.comps.end())
                change(*it);
        }
        writeList(setsKey, setsCache(), std::move(sets));
        found = true;
    }
    return found;
}

void TftCompStore::removeCompEverywhere(const std::string& compId)
{
    changeTogether([&] {
        removeComp(compId);
        const auto& stored = readSets().values;
        // Skips rewriting the sets when none holds the composition. The return leaves only the
        // lambda; the removal from the flat library above stands.
        if (!std::any_of(stored.begin(), stored.end(),
                         [&](const TftLocalSet& set) { return containsId(set.comps, compId); }))
            return;
        auto sets = stored;
        for (auto& set : sets)
            std::erase_if(set.comps, [&](const TftCompSnapshot& comp) { return comp.id == compId; });
        writeList(setsKey, setsCache(), std::move(sets));
    });
}

bool TftCompStore::holdsComp(const std::string& compId) const
{
    if (containsId(readComps().values, compId))
        return true;
    const auto& sets = readSets().values;
    return std::any_of(sets.begin(), sets.end(), [&](const TftLocalSet& set) { return containsId(set.comps, compId); });
}

std::optional<TftLocalSet> TftCompStore::migrateLibraryIntoSet(const std::string& setName)
{
    // A set list stored empty is one the user emptied: what the flat library still holds
    // is no library from before sets.
    if (defaults_.contains(QString::fromLatin1(setsKey)))
        return std::nullopt;
    const auto comps = loadComps();
    // Nothing is written for an empty library, so the set key stays absent and a later call can
    // still migrate.
    if (comps.empty())
        return std::nullopt;
    TftLocalSet set{newBuildId(), setName, comps, std::nullopt, false};
    changeTogether([&] {
        // The set, its active id and its summary appear together. The flat library keeps its
        // compositions under the same ids, so later updates reach both copies.
        upsertSet(set);
        saveActiveLocalSetId(set.id);
        saveActiveSetInfo(TftActiveSetInfo{set.id, setName, static_cast<std::int64_t>(comps.size())});
    });
    return set;
}

bool TftCompStore::holdsLeftoversWithoutActiveSet() const
{
    if (!defaults_.contains(QString::fromLatin1(setsKey)))
        return false;
    // The active set may be among sets that did not read, now or before a later write
    // replaced them (their bytes are kept aside): the flat library may be the only readable
    // copy of its compositions.
    const auto& sets = readSets();
    // Testing the plain suffixed key is enough: keepAside uses a numbered one only when that is
    // taken.
    if (sets.damage || defaults_.contains(QString::fromLatin1(setsKey) + QString::fromLatin1(unreadableSuffix)))
        return false;
    const auto activeSetId = loadActiveLocalSetId();
    if (activeSetId && containsId(sets.values, *activeSetId))
        return false;
    // An active id that gets this far names a set that is not there: with sets A and B, an active
    // C counts as a leftover, while an active A has returned false above.
    return activeSetId || !loadComps().empty() || defaults_.contains(QString::fromLatin1(activeCompIdKey))
           || defaults_.contains(QString::fromLatin1(activeSetInfoKey));
}

bool TftCompStore::clearLeftoversWithoutActiveSet()
{
    if (!holdsLeftoversWithoutActiveSet())
        return false;
    // Afterwards the library is an empty array and the active ids and the summary are gone, so the
    // check above gives false and a second call changes nothing.
    changeTogether([&] {
        replaceLibrary({});
        saveActiveLocalSetId(std::nullopt);
        saveActiveSetInfo(std::nullopt);
    });
    return true;
}

// --- The active set and composition ---

void TftCompStore::saveActiveSetInfo(const std::optional<TftActiveSetInfo>& info)
{
    changeTogether([&] {
        if (!info)
            defaults_.remove(activeSetInfoKey);
        else
            defaults_.setData(activeSetInfoKey, QByteArray::fromStdString(info->toJson().dump(
                                                    -1, ' ', false, json::Json::error_handler_t::replace)));
    });
}

std::optional<TftActiveSetInfo> TftCompStore::loadActiveSetInfo() const
{
    const auto bytes = defaults_.data(activeSetInfoKey);
    if (!bytes)
        return std::nullopt;
    // A summary that does not decode counts as absent. Unlike the lists it is neither reported nor
    // kept aside.
    try {
        return json::decode<TftActiveSetInfo>(
            json::parse(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size()))));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

std::optional<std::string> TftCompStore::loadString(const char* key) const
{
    const auto bytes = defaults_.data(key);
    // None means that the key is missing; a value stored as empty text comes back as an empty
    // string.
    return bytes ? std::optional<std::string>(bytes->toStdString()) : std::nullopt;
}

void TftCompStore::saveString(const char* key, const std::optional<std::string>& value)
{
    changeTogether([&] {
        if (value)
            defaults_.setData(key, QByteArray::fromStdString(*value));
        else
            defaults_.remove(key);
    });
}

std::optional<std::string> TftCompStore::loadActiveCompId() const
{
    return loadString(activeCompIdKey);
}

void TftCompStore::saveActiveCompId(const std::optional<std::string>& compId)
{
    saveString(activeCompIdKey, compId);
}

std::optional<std::string> TftCompStore::loadActiveLocalSetId() const
{
    return loadString(activeLocalSetIdKey);
}

void TftCompStore::saveActiveLocalSetId(const std::optional<std::string>& setId)
{
    saveString(activeLocalSetIdKey, setId);
}

} // namespace lumarok
