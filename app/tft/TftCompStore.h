#pragma once

// The TFT library on this machine, kept in the user defaults: the local sets, the flat
// library (the compositions of the active set, which the overlay cycles through), the
// overlay's composition id, the active set's id and a summary of the active set.
//
// Every operation reads the user defaults afresh and writes a changed list back whole, so
// any number of stores over the same defaults share one state. The stores of the process
// remember the bytes last read or written with their decoded values and JSON texts, and
// decode again only when the stored bytes differ; a write encodes only the elements that
// changed. Main thread.
//
// Damaged values: lists decode element by element; a composition or set that does not
// decode is left out and the rest loads. The first read that finds a list damaged keeps
// its stored bytes under "<key>.unreadable" ("-2", "-3", ... when that already holds
// other bytes), so nothing the user had is lost whatever is written later; the damage
// observer hears of every read that found damage, with the key the bytes are kept under.
//
// Every change is one write of the settings file, together with the damaged bytes it
// keeps aside. A change that cannot be written throws TftLibrarySaveError; the stored
// library is as it was then.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QByteArray>
#include <QString>

#include "app/core/LumarokLocalizedError.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

class UserDefaults;

// A stored list that did not read whole.
struct TftStoreDamage {
    QString key;                  // its user-defaults key
    std::size_t leftOut = 0;      // compositions and sets left out
    bool unreadableValue = false; // the value as a whole is no JSON list: nothing loaded
    QString asideKey;             // where the damaged bytes are kept

    friend bool operator==(const TftStoreDamage&, const TftStoreDamage&) = default;
};

// A change of the TFT library that did not reach the disk; the stored library is as it was.
class TftLibrarySaveError : public LumarokLocalizedError {
public:
    explicit TftLibrarySaveError(std::error_code code) : code_(code) {}
    QString localizationKey() const override;
    std::error_code code() const { return code_; }

private:
    std::error_code code_;
};

class TftCompStore final {
public:
    static constexpr const char* libraryKey = "lumarok.tft.comp.library";
    static constexpr const char* activeCompIdKey = "lumarok.tft.comp.active_id";
    static constexpr const char* setsKey = "lumarok.tft.sets.library";
    static constexpr const char* activeLocalSetIdKey = "lumarok.tft.set.active_local_id";
    static constexpr const char* activeSetInfoKey = "lumarok.tft.set.active";
    // Appended to a list's key for the bytes kept before a write replaced them.
    static constexpr const char* unreadableSuffix = ".unreadable";

    explicit TftCompStore(UserDefaults& defaults);
    // Over the standard user defaults.
    TftCompStore();

    UserDefaults& defaults() const { return defaults_; }
    // Hears every read that found a damaged list.
    void setDamageObserver(std::function<void(const TftStoreDamage&)> observer) { damageObserver_ = std::move(observer); }

    // --- The flat library ---
    std::vector<TftCompSnapshot> loadComps() const;
    void saveComps(const std::vector<TftCompSnapshot>& comps);
    // Replaces the first composition with the id, else inserts at the front.
    void upsertComp(const TftCompSnapshot& comp);
    // Removes every composition with the id; clears the overlay's composition when it was that one.
    void removeComp(const std::string& compId);
    // Stores the list and makes its first composition the overlay's (none for an empty list).
    void replaceLibrary(const std::vector<TftCompSnapshot>& comps);

    // --- Sets ---
    std::vector<TftLocalSet> loadSets() const;
    void saveSets(const std::vector<TftLocalSet>& sets);
    // Replaces the first set with the id, else inserts at the front.
    void upsertSet(const TftLocalSet& set);
    // Removes every set with the id; clears the active set's id and summary when they name
    // it. Removing the active set also empties the flat library and clears the overlay's
    // composition: nothing of a deleted set stays loaded.
    void removeSet(const std::string& setId);
    std::optional<TftLocalSet> findSet(const std::string& setId) const;
    std::optional<TftLocalSet> findSetContainingComp(const std::string& compId) const;
    // Replaces the composition inside the set, else appends it; nothing when the set is missing.
    void upsertCompInSet(const TftCompSnapshot& comp, const std::string& setId);

    // --- Every stored copy ---
    // Replaces the first copy with the id in the flat library and in each set; true when
    // any was replaced. Nothing is added.
    bool updateCompEverywhere(const TftCompSnapshot& comp);
    // Applies `change` to the first copy with the id in the flat library and in each set,
    // as each is stored now; true when any copy was there. `change` must keep the id.
    bool updateStoredCopies(const std::string& compId, const std::function<void(TftCompSnapshot&)>& change);
    // removeComp, then removes the id from every set.
    void removeCompEverywhere(const std::string& compId);
    // True when the flat library or a set holds a composition with the id.
    bool holdsComp(const std::string& compId) const;

    // Only for a flat library from before sets: while the set list has never been stored
    // (its key absent; a list the user emptied is stored as []) and the flat library is not
    // empty, makes the flat library the first set (named `setName`), marks it active,
    // stores its summary and returns it.
    std::optional<TftLocalSet> migrateLibraryIntoSet(const std::string& setName);
    // True when the set list is stored and reads whole (no bytes of it kept aside by an
    // earlier read), no stored set is active, and a flat library, an overlay composition,
    // an active set's id or a summary is left (an earlier version kept them when the active
    // set was deleted).
    bool holdsLeftoversWithoutActiveSet() const;
    // Clears what holdsLeftoversWithoutActiveSet finds; false when there was nothing. A
    // set list that is stored but does not read whole is left as it is, with the flat
    // library, which may be the only readable copy of its compositions.
    bool clearLeftoversWithoutActiveSet();

    // --- The active set and composition ---
    void saveActiveSetInfo(const std::optional<TftActiveSetInfo>& info);
    std::optional<TftActiveSetInfo> loadActiveSetInfo() const;
    std::optional<std::string> loadActiveCompId() const;
    void saveActiveCompId(const std::optional<std::string>& compId);
    std::optional<std::string> loadActiveLocalSetId() const;
    void saveActiveLocalSetId(const std::optional<std::string>& setId);

    // Runs changes of this store (and of other stores over the same defaults) as one
    // write: all of them are stored, or none; throws TftLibrarySaveError.
    void changeTogether(const std::function<void()>& changes);

    // The stored lists that do not read whole now.
    std::vector<TftStoreDamage> currentDamage() const;

private:
    template <class T>
    struct Cache {
        std::optional<QByteArray> bytes;
        std::vector<T> values;
        std::vector<std::string> encoded; // each value's JSON text, when known
        std::optional<TftStoreDamage> damage;
    };
    static Cache<TftCompSnapshot>& compsCache();
    static Cache<TftLocalSet>& setsCache();

    const Cache<TftCompSnapshot>& readComps() const;
    const Cache<TftLocalSet>& readSets() const;
    template <class T>
    void writeList(const char* key, Cache<T>& cache, std::vector<T> values);
    // Stores the bytes beside the list (nothing when an aside slot holds them already);
    // gives the slot's key.
    QString keepAside(const QString& key, const QByteArray& bytes) const;
    // keepAside on a read: a failed write is logged, and the next write of the list keeps
    // the bytes aside.
    QString keepAsideWhileReading(const QString& key, const QByteArray& bytes) const;
    bool updateStoredCopiesUnwritten(const std::string& compId, const std::function<void(TftCompSnapshot&)>& change);
    void report(const std::optional<TftStoreDamage>& damage) const;
    std::optional<std::string> loadString(const char* key) const;
    void saveString(const char* key, const std::optional<std::string>& value);

    UserDefaults& defaults_;
    std::function<void(const TftStoreDamage&)> damageObserver_;
};

} // namespace lumarok
