/*
 * Takes compositions from links, pasted text and the editor into the stored library, and keeps the
 * editor, the loaded set, the import line and the backend copies in step with it. Each path checks
 * limits first, writes through storeChange, then updates the properties shown, and only after that
 * talks to the team planner or uploads. The store is the source of truth, while library_ mirrors
 * the compositions loaded for the overlay. The import line is shared by these operations, so a
 * generation counter tells a late answer whether the line it refers to is still showing.
 */
#include "app/tft/TftCompImportCoordinator.h"

#include <algorithm>
#include <map>

#include <QLocale>
#include <QPointer>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "VedaZiv/Support/Log.h"
#include "VedaZiv/Support/Text.h"
#include "VedaZiv/Backend/LumarokSyncAPIClient.h"
#include "app/sync/LumarokBuildSyncRepository.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/sync/LumarokSyncError.h"
#include "app/builds/LeagueChampionBuild.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/ErrorDescription.h"
#include "app/core/Observable.h"
#include "app/core/async/BackgroundRunner.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportError.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/LeagueTftTeamPlannerImportService.h"
#include "app/tft/TftCompJSONImporter.h"
#include "app/tft/TftExternalCompImportService.h"
#include "app/tft/TftImportInput.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftShareLinks.h"
#include "app/tft/TftTeamPlannerCoordinator.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "TftCompImport");
}

QString toText(const std::optional<std::string>& value)
{
    return value ? QString::fromStdString(*value) : QString();
}

// What the backend's answer to an upload sets in a stored copy: its fields and the
// champion icons the upload completed; everything the user edits stays as stored.
void applyUploadAnswer(TftCompSnapshot& stored, const TftCompSnapshot& merged,
                       const std::map<std::string, std::string>& completedIcons)
{
    stored.remoteBuildId = merged.remoteBuildId;
    stored.patchVersion = merged.patchVersion;
    stored.setVersion = merged.setVersion;
    stored.sharePublic = merged.sharePublic;
    for (auto& unit : stored.units) {
        // Matched by champion key and not by position, because units may have been moved or
        // exchanged in the store while the upload ran. A unit that has an icon by now keeps it.
        if (unit.championIconURL)
            continue;
        if (const auto it = completedIcons.find(unit.championKey); it != completedIcons.end()) {
            unit.championIconURL = it->second;
            unit.starLevel = heldTftStarLevel(unit.starLevel);
        }
    }
}

// Whether the editor's note is the stored one as the editor showed it: the stored note
// whole, or its bounded form when it is longer than the notes limit.
bool keepsStoredNotes(const TftCompSnapshot& stored, const TftCompSnapshot& edited)
{
    return edited.notes == stored.notes || edited.notes == boundedTftNotes(stored.notes);
}

// What the editor changes, put into a stored copy: the name, notes, sharing flag and each
// unit's star level, items and cell. A note the user did not change stays as stored, also
// one longer than the editor shows. The build id, patch and set version the backend
// answered, traits, augments and icons stay as stored. Units that no longer match the
// editor's one by one (changed elsewhere meanwhile) are replaced by the editor's.
void applyEditorFields(TftCompSnapshot& stored, const TftCompSnapshot& edited)
{
    stored.name = edited.name;
    if (!keepsStoredNotes(stored, edited))
        stored.notes = edited.notes;
    stored.sharePublic = edited.sharePublic;
    // Same champions in the same order. Stored [A, B] against edited [B, A] counts as different,
    // and the editor's list then replaces the stored one whole, icons included.
    const bool sameUnits = stored.units.size() == edited.units.size()
        && std::equal(stored.units.begin(), stored.units.end(), edited.units.begin(),
                      [](const TftCompUnitSnapshot& a, const TftCompUnitSnapshot& b) { return a.championKey == b.championKey; });
    if (!sameUnits) {
        stored.units = edited.units;
        return;
    }
    for (std::size_t i = 0; i < stored.units.size(); ++i) {
        // Only these three fields are copied, so an icon address that an upload filled in after
        // the editor opened survives the save.
        stored.units[i].starLevel = edited.units[i].starLevel;
        stored.units[i].itemKeys = edited.units[i].itemKeys;
        stored.units[i].boardPosition = edited.units[i].boardPosition;
    }
}

// The first stored copy: a set's, else the flat library's.
std::optional<TftCompSnapshot> storedCopy(const TftCompStore& store, const std::string& compId)
{
    const auto matches = [&](const TftCompSnapshot& comp) { return comp.id == compId; };
    // A set returned here holds the id, which is why the search inside it can be dereferenced
    // without a check. The flat library's result has no such promise and is tested.
    if (const auto set = store.findSetContainingComp(compId))
        return *std::find_if(set->comps.begin(), set->comps.end(), matches);
    const auto comps = store.loadComps();
    const auto it = std::find_if(comps.begin(), comps.end(), matches);
    return it == comps.end() ? std::nullopt : std::optional<TftCompSnapshot>(*it);
}

// An imported composition whose id the library holds outside `setId` is another
// composition's copy: it gets an id of its own and no build id, so that editing or
// deleting one never touches the other or its backend copy.
void makeCopyIfHeldElsewhere(TftCompSnapshot& comp, const TftCompStore& store, const std::string& setId)
{
    // Three cases: an id the library does not know is kept; one held by the target set is kept, so
    // the import replaces that entry; one held only elsewhere gets a new identity.
    if (!store.holdsComp(comp.id))
        return;
    if (const auto target = store.findSet(setId);
        target && std::any_of(target->comps.begin(), target->comps.end(),
                              [&](const TftCompSnapshot& held) { return held.id == comp.id; }))
        return;
    comp.id = newBuildId();
    comp.remoteBuildId.reset();
}

// Of an edited composition, what the editor changed against the stored copy, as a
// composition of only those fields for checkTftCompLimits: the name, the notes when
// changed, and per unit the star level and cell when changed and the items when its list
// grew. What was stored before passes through
// unchanged, also past a limit that came after it. A composition not stored yet is checked
// whole, and so are the units of one whose units changed elsewhere meanwhile (the
// editor's then replace them).
TftCompSnapshot editorChanges(const std::optional<TftCompSnapshot>& stored, const TftCompSnapshot& edited)
{
    if (!stored)
        return edited;
    // Starts empty, so that fields left alone here do not bring a stored value from before a limit
    // into the check.
    TftCompSnapshot changes;
    changes.name = edited.name;
    if (!keepsStoredNotes(*stored, edited))
        changes.notes = edited.notes;
    const bool sameUnits = stored->units.size() == edited.units.size()
        && std::equal(stored->units.begin(), stored->units.end(), edited.units.begin(),
                      [](const TftCompUnitSnapshot& a, const TftCompUnitSnapshot& b) { return a.championKey == b.championKey; });
    if (!sameUnits) {
        changes.units = edited.units;
        return changes;
    }
    for (std::size_t i = 0; i < edited.units.size(); ++i) {
        const auto& before = stored->units[i];
        const auto& after = edited.units[i];
        TftCompUnitSnapshot unit;
        if (after.starLevel != before.starLevel)
            unit.starLevel = after.starLevel;
        if (after.boardPosition != before.boardPosition)
            unit.boardPosition = after.boardPosition;
        if (after.itemKeys.size() > before.itemKeys.size())
            unit.itemKeys = after.itemKeys;
        // Units without a change are left out, so positions in this list do not correspond to
        // positions in the edited composition. It is meant for the limit check only and must not
        // be stored.
        if (unit != TftCompUnitSnapshot{})
            changes.units.push_back(std::move(unit));
    }
    return changes;
}

// Whether the composition keeps every limit of TftCompLimits.h (at each place a
// composition reaches the library); else the import line fails with the limit it passes.
bool withinLimits(TftCompImportCoordinator& coordinator, const TftCompSnapshot& comp)
{
    // Has to run before the store is touched, as saveEditedComp and completeImport do. Only a
    // limit error is turned into a line and a false; another exception passes on to the caller.
    try {
        checkTftCompLimits(comp);
        return true;
    } catch (const TftCompLimitError& error) {
        coordinator.setImportState(importFailure(std::current_exception()));
        logger()->error("TFT-Comp über einer Grenze nicht gespeichert ({}): {}", error.localizationKey().toStdString(),
                        boundedTftShownText(comp.name));
        return false;
    }
}

} // namespace

// Each missing collaborator is replaced by a default, and the planner coordinator gets the same
// store, runner and importer as this object. It asks for the loaded set through a callback rather
// than a copied id, so it sees the value of the moment it asks.
TftCompImportCoordinator::TftCompImportCoordinator(Collaborators collaborators, QObject* parent)
    : QObject(parent)
    , sync_(TftSyncAccess::withDefaults(std::move(collaborators.sync)))
    , itemCatalog_(collaborators.itemCatalog
                       ? std::move(collaborators.itemCatalog)
                       : std::make_shared<LeagueItemPriceCatalog>([](const vedaziv::CancelToken& cancel) {
                             return vedaziv::RiotGameSDK::shared().loadDataDragonSnapshot(cancel);
                         }))
    , tftItemCatalog_(collaborators.tftItemCatalog ? collaborators.tftItemCatalog : &TftItemCatalog::shared())
    , championCatalog_(collaborators.championCatalog ? collaborators.championCatalog
                                                     : &TftChampionIconCatalog::shared())
    , teamPlannerImporter_(collaborators.teamPlannerImporter
                               ? std::move(collaborators.teamPlannerImporter)
                               : std::make_shared<const LeagueTftTeamPlannerImportService>())
    , externalImporter_(collaborators.externalImporter
                            ? std::move(collaborators.externalImporter)
                            : std::make_shared<const TftExternalCompImportService>(nullptr, nullptr, sync_.runner))
    , teamPlanner_(std::make_unique<TftTeamPlannerCoordinator>(TftTeamPlannerCoordinator::Collaborators{
          sync_.store, sync_.runner, teamPlannerImporter_, [this] { return activeSetId_; }}))
{
    connect(teamPlanner_.get(), &TftTeamPlannerCoordinator::accountSwitched, this, [this] {
        // What the import line said of the planner belonged to the account before; a write
        // still running says its outcome when it ends.
        const auto planner = teamPlanner_->teamPlannerState().kind();
        // Clears a success only when the planner has finished, in either way. A failed import's
        // line stays, since it does not speak of the account.
        if (importState_.kind() == LumarokAsyncUIState::Kind::Success
            && (planner == LumarokAsyncUIState::Kind::Success || planner == LumarokAsyncUIState::Kind::Failed))
            setImportState(LumarokAsyncUIState::idle());
    });
    // The set's line says what the account's planner holds of the loaded set as it is now.
    connect(this, &TftCompImportCoordinator::libraryChanged, teamPlanner_.get(), &TftTeamPlannerCoordinator::loadedSetChanged);
    // Both signals are needed: another set may be loaded with equal compositions, and the loaded
    // set's compositions may change while its id stays.
    connect(this, &TftCompImportCoordinator::activeSetIdChanged, teamPlanner_.get(),
            &TftTeamPlannerCoordinator::loadedSetChanged);
    sync_.store->setDamageObserver([this](const TftStoreDamage& damage) {
        // Every read of a damaged list reports it; each damage (its kept bytes) is shown
        // until the user dismissed it.
        if (!reportedDamage_.insert(damage.asideKey.isEmpty() ? damage.key : damage.asideKey).second)
            return;
        // Logged once per damage, because the check above has already dropped repeats. Damage with
        // kept bytes is told apart by the key they are kept under, so a second damage of the same
        // list is reported again.
        logger()->warn("TFT-Bibliothek teilweise unlesbar ({}): {} Einträge ausgelassen{}, aufbewahrt unter {}",
                       damage.key.toStdString(), damage.leftOut, damage.unreadableValue ? ", Wert unlesbar" : "",
                       damage.asideKey.toStdString());
        libraryDamage_.push_back(damage);
        emit libraryDamagedChanged();
    });
}

TftCompImportCoordinator::~TftCompImportCoordinator()
{
    // The observer captured this object by plain pointer and the store is shared, so it has to be
    // taken out before the object goes.
    sync_.store->setDamageObserver({});
}

std::unique_ptr<TftCompImportCoordinator> TftCompImportCoordinator::makeDefault(QObject* parent)
{
    // The constructor only wires things together. Until startUp has run, the active ids and the
    // library are empty, so whoever constructs the coordinator directly has to call it.
    auto coordinator = std::make_unique<TftCompImportCoordinator>(Collaborators{}, parent);
    coordinator->startUp();
    return coordinator;
}

// --- Start-up ---

void TftCompImportCoordinator::startUp()
{
    // Comes before the leftovers step, which can empty the flat library: what can still become a
    // set has to be moved first.
    migrateLibraryIntoSet();
    // What an earlier version left of a deleted active set is not loaded again; when it
    // cannot be cleared now (the import line says so), it is still not shown as loaded.
    const bool leftovers = sync_.store->holdsLeftoversWithoutActiveSet();
    // Counts before clearing, because afterwards the number for the log would be gone. The flag
    // keeps its first answer, so the three assignments below show an empty library whether or not
    // the clearing could be stored.
    if (leftovers) {
        const auto count = sync_.store->loadComps().size();
        if (storeChange([&] { sync_.store->clearLeftoversWithoutActiveSet(); }))
            logger()->info("Reste eines gelöschten Sets entfernt: {} Comps", count);
    }
    setActiveCompId(leftovers ? std::nullopt : sync_.store->loadActiveCompId());
    setActiveSetId(leftovers ? std::nullopt : sync_.store->loadActiveLocalSetId());
    setLibrary(leftovers ? std::vector<TftCompSnapshot>{} : sync_.store->loadComps());
}

void TftCompImportCoordinator::migrateLibraryIntoSet()
{
    const QString name = AppStringCatalog::localized(QStringLiteral("tft.sets.migrated_name"), languageLocale());
    std::optional<TftLocalSet> set;
    // A true result alone does not mean a migration: the store may have had nothing to move, and
    // then the set stays empty and nothing is logged.
    if (storeChange([&] { set = sync_.store->migrateLibraryIntoSet(name.toStdString()); }) && set)
        logger()->info("Bibliothek in Set migriert: {} Comps", set->comps.size());
}

// --- Properties ---

void TftCompImportCoordinator::setLibrary(std::vector<TftCompSnapshot> library)
{
    assignIfChanged(library_, std::move(library), [this] { emit libraryChanged(); });
}

void TftCompImportCoordinator::setActiveCompId(std::optional<std::string> id)
{
    assignIfChanged(activeCompId_, std::move(id), [this] { emit activeCompIdChanged(); });
}

void TftCompImportCoordinator::setActiveSetId(std::optional<std::string> id)
{
    assignIfChanged(activeSetId_, std::move(id), [this] { emit activeSetIdChanged(); });
}

void TftCompImportCoordinator::setEditingComp(std::optional<TftCompSnapshot> comp)
{
    assignIfChanged(editingComp_, std::move(comp), [this] { emit editingCompChanged(); });
}

void TftCompImportCoordinator::setImportState(const LumarokAsyncUIState& state)
{
    // The generation rises only when the state really changes. uploadImportedComp, forgetSet and
    // the planner calls remember its value to recognise later whether their line is still the one
    // shown.
    assignIfChanged(importState_, state, [this] {
        ++importStateGeneration_;
        teamPlanner_->importLineChanged();
        emit importStateChanged();
    });
    // Sent for each report, also an equal one, so that the same failure twice in a row can still
    // be noticed although importStateChanged stays silent.
    emit importStateReported();
}

void TftCompImportCoordinator::setLinkImportState(const LumarokAsyncUIState& state)
{
    assignIfChanged(linkImportState_, state, [this] { emit linkImportStateChanged(); });
    emit linkImportStateReported();
}

void TftCompImportCoordinator::setIsEditorPresented(bool presented)
{
    assignIfChanged(isEditorPresented_, presented, [this] { emit isEditorPresentedChanged(); });
}

void TftCompImportCoordinator::setImportURLText(const QString& text)
{
    // The import counts UTF-8 bytes, up to three for a character of the text; only a text
    // that could be too large is converted to count them.
    const QString tooLong = QStringLiteral("tft.library.import.too_long");
    // Counts UTF-16 units. Each needs at most three UTF-8 bytes (a surrogate pair takes four for
    // two units), so a text of up to a third of the limit passes without being converted.
    const auto characters = static_cast<std::size_t>(text.size());
    if (characters * 3 > maximumImportTextLength
        && static_cast<std::size_t>(text.toUtf8().size()) > maximumImportTextLength) {
        setImportState(LumarokAsyncUIState::failed(
            tooLong, {static_cast<long long>(maximumImportTextLength / (1024 * 1024))}));
        // The property did not change, yet the signal is sent so that a field bound to it reads
        // the kept text again and drops the refused one.
        emit importURLTextChanged();
        return;
    }
    assignIfChanged(importURLText_, text, [this] { emit importURLTextChanged(); });
    // A text taken ends the line of one refused before.
    if (const auto state = importState_.without(tooLong); state != importState_)
        setImportState(state);
}

void TftCompImportCoordinator::setEditingTargetSetId(std::optional<std::string> id)
{
    assignIfChanged(editingTargetSetId_, std::move(id), [this] { emit editingTargetSetIdChanged(); });
}

void TftCompImportCoordinator::dismissLibraryDamage()
{
    if (libraryDamage_.empty())
        return;
    // Empties only the list shown. The keys in reportedDamage_ stay, so the next read of the same
    // damaged list does not bring the notice back during this object's life.
    libraryDamage_.clear();
    emit libraryDamagedChanged();
}

QString TftCompImportCoordinator::activeCompIdText() const
{
    return toText(activeCompId_);
}

QString TftCompImportCoordinator::activeSetIdText() const
{
    return toText(activeSetId_);
}

QString TftCompImportCoordinator::editingTargetSetIdText() const
{
    return toText(editingTargetSetId_);
}

QString TftCompImportCoordinator::languageLocale() const
{
    // Generated names follow the application's language, as every text the user sees.
    return AppResolvedLocaleKey::current();
}

bool TftCompImportCoordinator::storedSyncSwitch() const
{
    return sync_.preferencesStore->load().backendSyncEnabled;
}

// --- Queries ---

std::optional<TftCompSnapshot> TftCompImportCoordinator::activeComp() const
{
    if (!activeCompId_)
        return std::nullopt;
    // Searches library_, not the store, so an active id that the loaded compositions do not
    // contain gives nothing rather than a composition from another set.
    const auto it = std::find_if(library_.begin(), library_.end(),
                                 [&](const TftCompSnapshot& comp) { return comp.id == *activeCompId_; });
    return it == library_.end() ? std::nullopt : std::optional<TftCompSnapshot>(*it);
}

std::optional<std::pair<int, int>> TftCompImportCoordinator::activeCompPosition() const
{
    if (!activeCompId_)
        return std::nullopt;
    const auto it = std::find_if(library_.begin(), library_.end(),
                                 [&](const TftCompSnapshot& comp) { return comp.id == *activeCompId_; });
    if (it == library_.end())
        return std::nullopt;
    // Counts from one for display: the third of five compositions gives (3, 5).
    return std::pair<int, int>(static_cast<int>(it - library_.begin()) + 1, static_cast<int>(library_.size()));
}

// Picks the loaded set if it still exists, else the first stored one, else creates a set. Since it
// may write, call it inside a storeChange, as storeEditedComp and completeImport do; a failed save
// is then reported together with the change that needed the set.
std::string TftCompImportCoordinator::defaultImportSetId()
{
    if (activeSetId_ && sync_.store->findSet(*activeSetId_))
        return *activeSetId_;
    if (const auto sets = sync_.store->loadSets(); !sets.empty())
        return sets.front().id;
    const TftLocalSet set{
        newBuildId(),
        AppStringCatalog::localized(QStringLiteral("tft.sets.import_default_name"), languageLocale()).toStdString(),
        {}, std::nullopt, false};
    sync_.store->upsertSet(set);
    return set.id;
}

void TftCompImportCoordinator::prepareCatalogs(std::function<void()> done)
{
    QPointer<TftCompImportCoordinator> self(this);
    const QLocale locale(languageLocale());
    // Loads one catalog after the other: prices first, then TFT items, then champions. If the
    // coordinator is destroyed in between, the chain stops and the callback is not called. A
    // champion load already running calls back at once, so the callback does not guarantee that
    // its icons have arrived.
    itemCatalog_->load([self, locale, done = std::move(done)]() mutable {
        if (!self)
            return;
        self->tftItemCatalog_->load(locale, [self, locale, done = std::move(done)]() mutable {
            if (!self)
                return;
            self->championCatalog_->load(locale, [self, done = std::move(done)] {
                if (self && done)
                    done();
            });
        });
    });
}

// --- Editing ---

void TftCompImportCoordinator::refreshActiveSetInfo()
{
    if (!activeSetId_)
        return;
    // Writes the name and number of compositions anew after an edit, import or deletion, since
    // both are stored apart from the set. A loaded set that no longer exists leaves the record
    // alone.
    if (const auto set = sync_.store->findSet(*activeSetId_)) {
        storeChange([&] {
            sync_.store->saveActiveSetInfo(
                TftActiveSetInfo{set->id, set->name, static_cast<std::int64_t>(set->comps.size())});
        });
    }
}

void TftCompImportCoordinator::forgetSet(const std::string& setId)
{
    teamPlanner_->forgetSet(setId);
    // Acts only when the loaded set is really gone from the store. The three values are read back
    // from there instead of being cleared, so the properties match whatever the store kept.
    if (activeSetId_ == setId && !sync_.store->findSet(setId)) {
        // The active set went: the store emptied the library with it, and the overlay
        // shows that nothing is loaded.
        setActiveSetId(sync_.store->loadActiveLocalSetId());
        setActiveCompId(sync_.store->loadActiveCompId());
        setLibrary(sync_.store->loadComps());
    }
    if (!lineSet_ || lineSet_->second != setId)
        return;
    // Clears the line only if it is still the one written for this set. With lineSet_ at
    // generation 7 and the counter at 8, something newer is showing: it stays, and only the note
    // about the set is dropped.
    if (lineSet_->first == importStateGeneration_)
        setImportState(LumarokAsyncUIState::idle());
    lineSet_.reset();
}

// Stores nothing. The composition exists only in the editor until saveEditedComp is called, and
// the set it is meant for is remembered beside it.
void TftCompImportCoordinator::beginNewComp(const std::string& setId)
{
    TftCompSnapshot comp;
    comp.id = newBuildId();
    comp.name = AppStringCatalog::localized(QStringLiteral("tft.sets.new_comp_name"), languageLocale()).toStdString();
    const auto& snapshot = itemCatalog_->snapshot();
    // Without loaded item data the version is the word "latest", as in importPatchVersion, so the
    // field is not left empty.
    comp.patchVersion = snapshot && !snapshot->version.empty() ? snapshot->version : "latest";
    setEditingComp(comp);
    setEditingTargetSetId(setId);
    // Presented last, so that an editor opening on this signal already finds its composition and
    // target set.
    setIsEditorPresented(true);
}

bool TftCompImportCoordinator::saveEditedComp(TftCompSnapshot comp, std::function<void()> done)
{
    // Uses the set that was noted when the editor was filled. The other overload clears that note
    // after a successful save, so a second save without a target relies on the composition being
    // stored already.
    return saveEditedComp(std::move(comp), editingTargetSetId_, std::move(done));
}

bool TftCompImportCoordinator::saveEditedComp(TftCompSnapshot comp, std::optional<std::string> targetSetId,
                                              std::function<void()> done)
{
    // The limit check compares with the stored copy and so has to come before the write.
    // storeEditedComp takes the composition by reference: from here on it carries the unique name
    // and the stored fields, and that version is shown and uploaded.
    if (!withinLimits(*this, editorChanges(storedCopy(*sync_.store, comp.id), comp))
        || !storeChange([&] { storeEditedComp(comp, targetSetId); })) {
        if (done)
            done();
        return false;
    }
    setLibrary(sync_.store->loadComps());
    refreshActiveSetInfo();
    setEditingComp(comp);
    setEditingTargetSetId(std::nullopt);
    // The return value speaks of the local save only. The callback waits for the upload to end,
    // and a failed upload does not take the save back.
    syncComp(comp, true, [done = std::move(done)](const std::optional<TftCompSnapshot>&) {
        if (done)
            done();
    });
    return true;
}

// Has to run inside storeChange, as it may write several times. It distinguishes a composition
// held in a set, one held only in the flat library, and a new one; the first two are updated in
// place, and only the new one is inserted.
void TftCompImportCoordinator::storeEditedComp(TftCompSnapshot& comp, const std::optional<std::string>& targetSetId)
{
    auto nameSet = sync_.store->findSetContainingComp(comp.id);
    std::optional<std::string> target;
    if (!nameSet) {
        if (targetSetId)
            nameSet = sync_.store->findSet(*targetSetId);
        // For a composition found only in the flat library the target stays empty: the editor's
        // set then serves just to keep the name unique, and the composition is not added to it.
        if (!sync_.store->holdsComp(comp.id)) {
            // A new composition. Its set may have been deleted while the editor was open:
            // then it goes where an import without a set goes, rather than nowhere.
            target = nameSet ? nameSet->id : defaultImportSetId();
            if (!nameSet)
                nameSet = sync_.store->findSet(*target);
        }
    }
    // The id goes along so that the composition's own entry in the set can be told apart from
    // others of the same name.
    if (nameSet)
        comp.name = uniqueCompName(comp.name, comp.id, *nameSet);

    // The editor's copy may be older than what is stored (an upload answered since it was
    // taken): only the editor's fields go into the stored copies.
    if (sync_.store->updateStoredCopies(comp.id, [&](TftCompSnapshot& stored) { applyEditorFields(stored, comp); })) {
        // Continues with the stored version, because the editor's may lack a build id that an
        // upload brought in the meantime. Uploading without it would lose the link to the existing
        // backend build.
        if (auto stored = storedCopy(*sync_.store, comp.id))
            comp = std::move(*stored);
    } else if (target) {
        sync_.store->upsertCompInSet(comp, *target);
        // The flat library mirrors the loaded set, so a new composition of that set has to go into
        // both.
        if (activeSetId_ == *target)
            sync_.store->upsertComp(comp);
    }
}

void TftCompImportCoordinator::deleteComp(const std::string& compId, std::function<void()> done)
{
    // The copy is taken before the removal, since its build id is needed afterwards to delete the
    // backend's build. A set's copy is preferred over the one in the loaded library.
    std::optional<TftCompSnapshot> removed;
    if (const auto set = sync_.store->findSetContainingComp(compId)) {
        removed = *std::find_if(set->comps.begin(), set->comps.end(),
                                [&](const TftCompSnapshot& comp) { return comp.id == compId; });
    } else if (const auto it = std::find_if(library_.begin(), library_.end(),
                                            [&](const TftCompSnapshot& comp) { return comp.id == compId; });
               it != library_.end()) {
        removed = *it;
    }

    std::optional<std::string> next;
    const bool stored = storeChange([&] {
        sync_.store->removeCompEverywhere(compId);
        if (activeCompId_ == compId) {
            // Read after the removal, so the deleted composition cannot be chosen. With [a, b, c]
            // and b active, deleting b makes a active; deleting the last one leaves none.
            const auto comps = sync_.store->loadComps();
            next = comps.empty() ? std::nullopt : std::optional<std::string>(comps.front().id);
            sync_.store->saveActiveCompId(next);
        }
    });
    // The in-memory library and the active id are still untouched at this point, so they keep
    // matching the store.
    if (!stored) {
        // Nothing was removed, here or on the backend.
        if (done)
            done();
        return;
    }
    if (activeCompId_ == compId)
        setActiveCompId(next);
    setLibrary(sync_.store->loadComps());
    refreshActiveSetInfo();

    // The local deletion is complete here. A composition that was not uploaded has no build id, or
    // an empty one, and needs no remote call.
    if (!sync_.canUpload() || !removed || !removed->remoteBuildId || removed->remoteBuildId->empty()) {
        if (done)
            done();
        return;
    }
    // The service receives this function as its success callback and the failure handler calls it
    // unchecked, so an empty one is replaced.
    if (!done)
        done = [] {};
    sync_.tftSyncService->deleteRemoteComp(
        removed->remoteBuildId, storedSyncSwitch(), this, done, [this, done](std::exception_ptr error) {
            // A failed remote deletion is only logged and may end the session; the composition
            // does not come back into the library.
            sync_.invalidateSessionIfUnauthorized(this, error);
            logger()->error("TFT-Löschen remote fehlgeschlagen: {}", describeError(error));
            done();
        });
}

// --- Sync ---

TftCompSnapshot TftCompImportCoordinator::withChampionIcons(const TftCompSnapshot& comp) const
{
    // Works on a copy and leaves the argument alone, because syncComp compares both versions
    // afterwards to find out which icons were added here.
    TftCompSnapshot prepared = comp;
    for (auto& unit : prepared.units) {
        if (unit.championIconURL)
            continue;
        // A key stored past its bound makes no icon address past the address's bound.
        if (unit.championKey.size() > tftIconURLLimit)
            continue;
        const QUrl icon = championCatalog_->iconURL(QString::fromStdString(unit.championKey));
        if (icon.isEmpty())
            continue;
        std::string address = icon.toString(QUrl::FullyEncoded).toStdString();
        // An address over the bound is left out rather than failing the upload: the unit is sent
        // without an icon.
        if (!withinTftCompBound(TftCompLimitError::Kind::iconURLTooLong, address))
            continue;
        unit.championIconURL = std::move(address);
        unit.starLevel = heldTftStarLevel(unit.starLevel);
    }
    return prepared;
}

// Completes with the composition when it was uploaded or when uploading is not possible at all,
// and with nothing when an upload was refused or failed. With reportsState false the import line
// is left to the caller, apart from what storing the answer reports.
void TftCompImportCoordinator::syncComp(const TftCompSnapshot& comp, bool reportsState, SyncCompletion completion)
{
    // Several callbacks each hold a copy of finish; through the shared pointer they all refer to
    // the same completion, and an empty one is tolerated.
    auto complete = std::make_shared<SyncCompletion>(std::move(completion));
    const auto finish = [complete](std::optional<TftCompSnapshot> result) {
        if (*complete)
            (*complete)(std::move(result));
    };
    // Without a backend or the account's sync service nothing can be uploaded: as with sync
    // off, so the composition counts as saved and waits for a later upload.
    if (!sync_.canUpload()) {
        finish(comp);
        return;
    }
    sync_.checkToken(this, [this, comp, reportsState, finish](bool hasToken) {
        // Checked before the line turns to loading, so that a missing sign-in shows its message
        // directly.
        if (!hasToken) {
            if (reportsState)
                setImportState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.not_authenticated")));
            finish(std::nullopt);
            return;
        }
        if (reportsState)
            setImportState(LumarokAsyncUIState::loading());
        const TftCompSnapshot prepared = withChampionIcons(comp);
        sync_.tftSyncService->syncComp(
            prepared, *itemCatalog_, storedSyncSwitch(), prepared.sharePublic, this,
            [this, comp, prepared, reportsState, finish](TftBuildSyncResult result) {
                // An answer whose id, build id or versions pass their bounds is not taken.
                TftCompSnapshot merged;
                try {
                    // Merges into the prepared version, the one that was sent, not into the stored
                    // one; only chosen fields of the result reach the store, through
                    // applyUploadAnswer.
                    merged = TftCompSnapshot::mergingRemoteBuild(result.syncedComp, prepared);
                } catch (const TftCompLimitError& error) {
                    if (reportsState)
                        setImportState(importFailure(std::current_exception()));
                    logger()->error("TFT-Upload-Antwort über einer Grenze nicht übernommen ({}): {}",
                                    error.localizationKey().toStdString(), comp.name);
                    finish(std::nullopt);
                    return;
                }
                std::map<std::string, std::string> completedIcons;
                // The prepared composition is a copy of this one with only icons and star levels
                // touched, so the same index means the same unit in both. A champion that occurs
                // twice is entered once.
                for (std::size_t i = 0; i < comp.units.size(); ++i) {
                    if (!comp.units[i].championIconURL && prepared.units[i].championIconURL)
                        completedIcons.emplace(comp.units[i].championKey, *prepared.units[i].championIconURL);
                }
                const auto apply = [&](TftCompSnapshot& stored) { applyUploadAnswer(stored, merged, completedIcons); };
                // Not stored: the upload's answer comes again with the next upload.
                storeChange([&] { sync_.store->updateStoredCopies(comp.id, apply); });
                // Read back from the store instead of using the merged copy, so edits made during
                // the upload remain in what is shown.
                setLibrary(sync_.store->loadComps());
                // The open editor gets the same fields as the stored copies. Without this its next
                // upload could go out without the new build id; name, notes and board positions
                // are left as the editor has them.
                if (editingComp_ && editingComp_->id == comp.id) {
                    auto editing = *editingComp_;
                    apply(editing);
                    setEditingComp(std::move(editing));
                }
                if (reportsState)
                    setImportState(LumarokAsyncUIState::success(QString::fromStdString(boundedTftShownText(merged.name))));
                logger()->info("TFT-Comp synchronisiert: {}", boundedTftShownText(merged.name));
                finish(merged);
            },
            [this, reportsState, finish](std::exception_ptr error) {
                // Rethrown to sort by type. A missing sign-in and switched-off sync end here with
                // their own line, without an error log; the empty last handler lets other errors
                // continue to the general treatment below.
                try {
                    std::rethrow_exception(error);
                } catch (const LumarokSyncError& syncError) {
                    if (syncError.kind() == LumarokSyncError::Kind::notAuthenticated) {
                        if (reportsState)
                            setImportState(
                                LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.not_authenticated")));
                        finish(std::nullopt);
                        return;
                    }
                    if (syncError.kind() == LumarokSyncError::Kind::syncDisabled) {
                        // Switched-off sync is not shown as an error: the loading line is just
                        // taken away. The completion still gets nothing, since no upload took
                        // place.
                        if (reportsState)
                            setImportState(LumarokAsyncUIState::idle());
                        finish(std::nullopt);
                        return;
                    }
                } catch (...) {
                }
                sync_.invalidateSessionIfUnauthorized(this, error);
                if (reportsState)
                    setImportState(importFailure(error));
                logger()->error("TFT-Upload fehlgeschlagen: {}", describeError(error));
                finish(std::nullopt);
            });
    });
}

// Uploads in the background of an import that is already shown as successful. The upload is
// silent, so the success stays visible unless the upload fails while it is still the current line.
void TftCompImportCoordinator::uploadImportedComp(const TftCompSnapshot& comp, std::function<void()> done)
{
    const std::function<void()> finish = done ? std::move(done) : [] {};
    if (!sync_.canUpload()) {
        finish();
        return;
    }
    // The success this upload may replace: exactly the state shown now, unchanged since.
    const bool successShown = importState_.kind() == LumarokAsyncUIState::Kind::Success;
    const std::uint64_t shownGeneration = importStateGeneration_;
    // syncComp checks the token again, but would answer a missing one with nothing, just like a
    // failure. Checking here first keeps the success of someone who is not signed in from turning
    // into an upload error.
    sync_.checkToken(this, [this, comp, successShown, shownGeneration, finish](bool hasToken) {
        if (!hasToken) {
            finish();
            return;
        }
        syncComp(comp, false, [this, successShown, shownGeneration, finish](const std::optional<TftCompSnapshot>& result) {
            // If the import succeeded at generation 12 and another import has moved the counter to
            // 13, the late failure is not shown, as it would overwrite a line about something
            // else.
            if (!result && successShown && importStateGeneration_ == shownGeneration)
                setImportState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.failed")));
            finish();
        });
    });
}

void TftCompImportCoordinator::uploadPendingComps(std::function<void()> done)
{
    const std::function<void()> finish = done ? std::move(done) : [] {};
    if (!sync_.canUpload()) {
        finish();
        return;
    }
    sync_.checkToken(this, [this, finish](bool hasToken) {
        if (!hasToken) {
            finish();
            return;
        }
        // Catalogs come before the uploads because withChampionIcons takes icon addresses from
        // them and syncComp passes the item catalog to the service.
        prepareCatalogs([this, finish] {
            // Collected only now, after the waiting, so compositions stored meanwhile are
            // included. The list holds copies, which uploadNext can walk through while the store
            // changes. An empty build id counts like a missing one.
            auto pending = std::make_shared<std::vector<TftCompSnapshot>>();
            for (const auto& set : sync_.store->loadSets()) {
                for (const auto& comp : set.comps) {
                    if (!comp.remoteBuildId || comp.remoteBuildId->empty())
                        pending->push_back(comp);
                }
            }
            uploadNext(pending, 0, finish);
        });
    });
}

// Uploads one composition at a time: each completion starts the next index, and the end of the
// list calls the callback. A failure is logged and skipped, so one bad composition does not hold
// up those behind it.
void TftCompImportCoordinator::uploadNext(std::shared_ptr<std::vector<TftCompSnapshot>> pending, std::size_t index,
                                          std::function<void()> done)
{
    if (index >= pending->size()) {
        done();
        return;
    }
    syncComp((*pending)[index], false,
             [this, pending, index, done = std::move(done)](const std::optional<TftCompSnapshot>& result) mutable {
                 if (!result)
                     logger()->error("TFT-Upload übersprungen/fehlgeschlagen: {}", boundedTftShownText((*pending)[index].name));
                 uploadNext(pending, index + 1, std::move(done));
             });
}

void TftCompImportCoordinator::fetchSharedComp(const std::string& buildId,
                                               std::function<void(TftCompSnapshot)> onValue,
                                               std::function<void(std::exception_ptr)> onError)
{
    // The worker captures the repository, not this object, because it runs off the main thread. A
    // build that cannot be read as a TFT composition ends in the same error callback as a failed
    // download.
    sync_.runner->run(
        this,
        [repository = sync_.repository, buildId](const vedaziv::CancelToken& cancel) {
            return repository->makeClient().fetchBuild(buildId, cancel);
        },
        [onValue, onError](vedaziv::LumarokRemoteBuild build) {
            if (auto comp = TftCompSnapshot::fromRemoteBuild(build))
                onValue(std::move(*comp));
            else
                onError(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::notTftComp)));
        },
        onError);
}

// --- Import ---

std::string TftCompImportCoordinator::importPatchVersion() const
{
    const auto& snapshot = itemCatalog_->snapshot();
    return snapshot && !snapshot->version.empty() ? snapshot->version : "latest";
}

// Gateway for changes to the store: runs them as one unit and reports a failed save in the import
// line. saveEditedComp, deleteComp and activateSet change what they show only after a true. Only
// TftLibrarySaveError is handled; other exceptions leave the function.
bool TftCompImportCoordinator::storeChange(const std::function<void()>& change)
{
    try {
        sync_.store->changeTogether(change);
        setImportState(afterLibraryStored(importState_));
        return true;
    } catch (const TftLibrarySaveError& error) {
        setImportState(LumarokAsyncUIState::failed(error.localizationKey()));
        logger()->error("TFT-Bibliothek nicht gespeichert: {}", error.code().message());
        return false;
    }
}

void TftCompImportCoordinator::failImport(std::exception_ptr error, bool invalidatesSession, std::function<void()> done)
{
    // An unauthorized answer may end the session only if the caller asks for it. Incoming links
    // do, own share links pasted as text do not.
    if (invalidatesSession)
        sync_.invalidateSessionIfUnauthorized(this, error);
    setImportState(importFailure(error));
    logger()->error("TFT-Import fehlgeschlagen: {}", describeError(error));
    if (done)
        done();
}

void TftCompImportCoordinator::handleIncomingURL(const QUrl& url, bool importBlocked,
                                                 std::optional<std::string> targetSetId, std::function<void()> done)
{
    // Refers to the parameter instead of copying it, which holds only because it is used before
    // returning. The last line moves the callback on and must not be followed by a call of this
    // lambda.
    const auto finish = [&done] {
        if (done)
            done();
    };
    if (importBlocked) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.in_game")));
        finish();
        return;
    }
    // Asked after the game check, so during a game that reason is shown even when sync is off as
    // well. Both refusals come before any network access.
    if (!storedSyncSwitch()) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("builds.sync.error.disabled")));
        finish();
        return;
    }
    setImportState(LumarokAsyncUIState::loading());
    importSharedLink(url, std::move(targetSetId), true, std::move(done));
}

void TftCompImportCoordinator::handleOpenedLink(const QUrl& url, bool importBlocked, std::function<void()> done)
{
    // Opened links have a line of their own. It starts as loading and later copies whatever the
    // import line says when the import calls back, so refusals and failures arrive there too.
    setLinkImportState(LumarokAsyncUIState::loading());
    QPointer<TftCompImportCoordinator> self(this);
    handleIncomingURL(url, importBlocked, std::nullopt, [self, done = std::move(done)] {
        // Called right after the import set its outcome.
        if (self)
            self->setLinkImportState(self->importState_);
        if (done)
            done();
    });
}

void TftCompImportCoordinator::refuseOpenedLink(const QString& messageKey)
{
    setImportState(LumarokAsyncUIState::failed(messageKey));
    setLinkImportState(LumarokAsyncUIState::failed(messageKey));
}

void TftCompImportCoordinator::importSharedLink(const QUrl& url, std::optional<std::string> targetSetId,
                                                bool invalidatesSession, std::function<void()> done)
{
    TftShareLinkTarget target;
    try {
        // The app's own scheme carries its target in the query, other addresses in the path. Both
        // parsers report an unusable link by throwing, which ends in the same failure line as a
        // failed download.
        target = url.scheme().toLower() == QStringLiteral("lumarok") ? parseQueryShareLink(url) : parsePathShareLink(url);
    } catch (...) {
        failImport(std::current_exception(), invalidatesSession, std::move(done));
        return;
    }
    // The callback is copied into the success and the failure path, since only one of them will
    // run and neither is known yet.
    const auto fail = [this, invalidatesSession, done](std::exception_ptr error) { failImport(error, invalidatesSession, done); };
    // The wanted set id is not passed on: a shared set becomes a local set of its own and is not
    // merged into an existing one.
    if (target.isSet) {
        importRemoteSet(target.id, [done] { if (done) done(); }, fail);
        return;
    }
    fetchSharedComp(
        target.id,
        [this, targetSetId, done](TftCompSnapshot comp) {
            // No set: completeImport takes the default one.
            completeImport(std::move(comp), targetSetId ? *targetSetId : std::string());
            if (done)
                done();
        },
        fail);
}

void TftCompImportCoordinator::importFromText(const QString& text, const std::string& targetSetId, bool importBlocked,
                                              std::function<void()> done)
{
    if (importBlocked) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.in_game")));
        if (done)
            done();
        return;
    }
    const std::string utf8 = text.toStdString();
    // Measured before trimming, so surrounding blanks count too. This guards callers that do not
    // come through setImportURLText, which applies the same limit to the text field.
    if (utf8.size() > maximumImportTextLength) {
        setImportState(importFailure(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::tooLarge))));
        if (done)
            done();
        return;
    }
    const std::string trimmed = vedaziv::text::trimmed(utf8);
    if (trimmed.empty()) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.invalid_url")));
        if (done)
            done();
        return;
    }
    setImportState(LumarokAsyncUIState::loading());
    // The catalogs are awaited before the kind is decided, because importByKind stamps the item
    // catalog's version on the composition.
    prepareCatalogs([this, trimmed, targetSetId, done = std::move(done)]() mutable {
        importByKind(trimmed, targetSetId, std::move(done));
    });
}

void TftCompImportCoordinator::importByKind(const std::string& text, const std::string& targetSetId,
                                            std::function<void()> done)
{
    using Kind = TftImportInputKind::Kind;
    const std::string patchVersion = importPatchVersion();
    const TftImportInputKind kind = classifyImportInput(text);
    const auto fail = [this, done](std::exception_ptr error) { failImport(error, false, done); };
    // Shared by the synchronous JSON path and the external importer. The callback also runs when
    // completeImport refuses or cannot store the composition; the line then tells the outcome, not
    // the callback.
    const auto complete = [this, targetSetId, done](TftCompSnapshot comp) {
        completeImport(std::move(comp), targetSetId);
        if (done)
            done();
    };
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);

    switch (kind.kind) {
    case Kind::json:
        // Runs at once on the main thread. The handler catches what the importer throws and passes
        // it on as a failed import.
        try {
            complete(TftCompJSONImporter::importComp(text, patchVersion));
        } catch (...) {
            fail(std::current_exception());
        }
        return;
    case Kind::teamPlannerCode:
        // Reading the code goes to the background with copies of the importer, code and version.
        // The result comes back to the main thread, where the library may be changed.
        sync_.runner->run(
            this,
            [importer = teamPlannerImporter_, code = kind.payload, patchVersion](const vedaziv::CancelToken& cancel) {
                return importer->readCode(code, patchVersion, cancel);
            },
            [this, targetSetId, done](LeagueTftTeamPlannerImportService::CodeRead read) {
                // The code's own team goes through the planner queue with every other
                // write; into the loaded set, the set's write takes the composition.
                completeImport(read.comp, targetSetId, [this, read](const TftCompSnapshot& stored, const std::string& setId) {
                    // completeImport calls this after setting its success, so the generation taken
                    // here belongs to that line, and forgetSet can clear it if the set is deleted.
                    lineSet_ = {importStateGeneration_, setId};
                    teamPlanner_->writeCodeTeam(read, stored, setId);
                });
                if (done)
                    done();
            },
            fail);
        return;
    case Kind::webTeamBuilder:
    case Kind::metaTftLink:
        externalImporter_->importComp(url, kind, patchVersion, this, complete, fail);
        return;
    case Kind::ownShareLink:
        importSharedLink(url, targetSetId, false, std::move(done));
        return;
    case Kind::unsupported:
        // Text that is neither a known format nor an absolute address gets the invalid-address
        // line. Any other address is treated like an incoming link, with the sync check of
        // handleIncomingURL; the game check was already made in importFromText.
        if (!url.isValid() || url.isRelative()) {
            setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.invalid_url")));
            if (done)
                done();
            return;
        }
        handleIncomingURL(url, false, targetSetId, std::move(done));
        return;
    }
}

void TftCompImportCoordinator::importRemoteSet(const std::string& remoteSetId, std::function<void()> onDone,
                                               std::function<void(std::exception_ptr)> onError)
{
    sync_.runner->run(
        this,
        [repository = sync_.repository, remoteSetId](const vedaziv::CancelToken& cancel) {
            return repository->makeClient().fetchBuildSet(remoteSetId, cancel);
        },
        [this, onDone, onError](const vedaziv::LumarokRemoteBuildSet& remote) {
            const TftCompSetSnapshot shared = TftCompSetSnapshot::fromRemoteSet(remote);
            if (shared.comps.empty()) {
                onError(std::make_exception_ptr(TftCompImportError(TftCompImportError::Kind::emptySet)));
                return;
            }
            // All compositions are checked before the first is stored, so one over a limit refuses
            // the whole set instead of leaving part of it behind.
            try {
                for (const auto& comp : shared.comps)
                    checkTftCompLimits(comp);
            } catch (...) {
                onError(std::current_exception());
                return;
            }
            // Every import of a set link makes a further local set; compositions the
            // library holds already become copies of their own.
            TftLocalSet set{newBuildId(), shared.name, shared.comps, shared.remoteSetId, false};
            // The set's new id is not stored yet, so no composition can count as held by the
            // target: each one the library already knows gets a new id.
            for (auto& comp : set.comps)
                makeCopyIfHeldElsewhere(comp, *sync_.store, set.id);
            // Storing and loading the set are one change, so a failed save leaves neither a set
            // that is not loaded nor a loaded set that is not stored.
            if (!storeChange([&] {
                    sync_.store->upsertSet(set);
                    storeActiveSet(set, set.comps.front().id);
                })) {
                // The success callback is used although nothing was stored, because storeChange
                // has already written its own line and the error callback would overwrite it.
                if (onDone)
                    onDone();
                return;
            }
            // The text field is emptied only after a stored import, so a failed one can be
            // repeated without pasting again.
            setImportURLText({});
            showActivatedSet(set, set.comps.front().id);
            if (onDone)
                onDone();
        },
        onError);
}

// Common end of the imports of a single composition: check, store, show, then planner and upload.
// The optional function is called only when the composition went into a set that is not loaded;
// for the loaded set the planner write is started here.
void TftCompImportCoordinator::completeImport(TftCompSnapshot comp, std::string targetSetId,
                                              std::function<void(const TftCompSnapshot&, const std::string&)> elsewhere)
{
    if (!withinLimits(*this, comp))
        return;
    // Stored whole or not at all: an import that could not be stored says so instead of
    // its success.
    const bool stored = storeChange([&] {
        auto target = sync_.store->findSet(targetSetId);
        // Overwrites the parameter with the set really used, so the comparison, editor target and
        // planner call after the change refer to that set and not to the vanished one.
        if (!target) {
            // The set was removed while the import ran: the composition goes where an
            // import without a set goes, rather than nowhere.
            targetSetId = defaultImportSetId();
            target = sync_.store->findSet(targetSetId);
        }
        // Importing again into the set that holds the composition replaces it; anywhere
        // else the import is a copy.
        makeCopyIfHeldElsewhere(comp, *sync_.store, targetSetId);
        // Follows the step above, which may have changed the id that goes into the name check.
        if (target)
            comp.name = uniqueCompName(comp.name, comp.id, *target);
        sync_.store->upsertCompInSet(comp, targetSetId);
        // For the loaded set the composition also goes into the flat library and becomes the
        // overlay's choice. Otherwise the overlay keeps what it shows, and only the set changes.
        if (activeSetId_ == targetSetId) {
            sync_.store->upsertComp(comp);
            sync_.store->saveActiveCompId(comp.id);
        }
    });
    if (!stored)
        return;
    const bool intoActiveSet = activeSetId_ == targetSetId;
    if (intoActiveSet) {
        setActiveCompId(comp.id);
        setLibrary(sync_.store->loadComps());
        refreshActiveSetInfo();
    }
    // The editor gets the version as stored, with its final id and name, so saving from it finds
    // that entry instead of making another.
    setEditingComp(comp);
    setEditingTargetSetId(targetSetId);
    setIsEditorPresented(true);
    const std::string shownName = boundedTftShownText(comp.name);
    setImportState(LumarokAsyncUIState::success(QString::fromStdString(shownName)));
    if (intoActiveSet) {
        // The import is stored whatever the planner answers; what it answers shows beside
        // that, in a round taken after the import's success.
        lineSet_ = {importStateGeneration_, targetSetId};
        teamPlanner_->writeImportIntoLoadedSet(comp, targetSetId);
    } else if (elsewhere) {
        elsewhere(comp, targetSetId);
    }
    setImportURLText({});
    logger()->info("TFT-Comp importiert: {}", boundedTftShownText(comp.name));
    // Started last and without a callback: the import counts as finished, and its caller is told
    // so, without waiting for the backend.
    uploadImportedComp(comp);
}

// --- Activation ---

void TftCompImportCoordinator::activateCompForOverlay(const TftCompSnapshot& comp)
{
    if (activeCompId_ == comp.id)
        return;
    // Stored before it is shown, so a failed save leaves the overlay on the composition that will
    // also be active after a restart.
    if (!storeChange([&] { sync_.store->saveActiveCompId(comp.id); }))
        return;
    setActiveCompId(comp.id);
    logger()->info("TFT-Comp fürs Overlay aktiviert: {}", boundedTftShownText(comp.name));
}

void TftCompImportCoordinator::cycleActiveComp(int step)
{
    if (library_.empty())
        return;
    const auto count = static_cast<std::int64_t>(library_.size());
    // An active id that is missing or not in the library counts as the first place, so a step of 1
    // then leads to the second composition.
    std::int64_t current = 0;
    if (activeCompId_) {
        const auto it = std::find_if(library_.begin(), library_.end(),
                                     [&](const TftCompSnapshot& comp) { return comp.id == *activeCompId_; });
        if (it != library_.end())
            current = it - library_.begin();
    }
    // The added count keeps the result from being negative, as % takes the sign of the left side.
    // With five compositions, going back from the first gives ((0 - 1) % 5 + 5) % 5 = 4, the last.
    const std::int64_t next = ((current + step) % count + count) % count;
    // Passes a copy, because the active id's signal is sent before the name is logged, and a
    // listener could replace library_ in between.
    activateCompForOverlay(TftCompSnapshot(library_[static_cast<std::size_t>(next)]));
}

void TftCompImportCoordinator::activateSet(const TftLocalSet& set, bool importBlocked)
{
    if (importBlocked) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.in_game")));
        return;
    }
    // Needed for more than the message: the lines below and storeActiveSet take the first
    // composition without checking.
    if (set.comps.empty()) {
        setImportState(LumarokAsyncUIState::failed(QStringLiteral("tft.import.error.empty_set")));
        return;
    }
    // Loading the set that is active again ("Neu laden") keeps the composition the user
    // chose for the overlay while the set holds it; a set newly active starts on its first.
    std::string overlayCompId = set.comps.front().id;
    if (activeSetId_ == set.id && activeCompId_
        && std::any_of(set.comps.begin(), set.comps.end(),
                       [&](const TftCompSnapshot& comp) { return comp.id == *activeCompId_; }))
        overlayCompId = *activeCompId_;
    if (!storeChange([&] { storeActiveSet(set, overlayCompId); }))
        return;
    showActivatedSet(set, overlayCompId);
}

// Expects a set with at least one composition and a surrounding storeChange; activateSet and
// importRemoteSet provide both. Library, overlay choice, set id and set info thus change together
// or not at all.
void TftCompImportCoordinator::storeActiveSet(const TftLocalSet& set, const std::string& overlayCompId)
{
    sync_.store->replaceLibrary(set.comps); // also names the first as the overlay's
    // replaceLibrary has already chosen the first composition, so a second write is needed only
    // for another choice, and it must come after that call.
    if (overlayCompId != set.comps.front().id)
        sync_.store->saveActiveCompId(overlayCompId);
    sync_.store->saveActiveLocalSetId(set.id);
    sync_.store->saveActiveSetInfo(TftActiveSetInfo{set.id, set.name, static_cast<std::int64_t>(set.comps.size())});
}

// The visible half of an activation, to be called only after storeActiveSet was saved, since it
// reads the library back from the store. It drops the composition open in the editor.
void TftCompImportCoordinator::showActivatedSet(const TftLocalSet& set, const std::string& overlayCompId)
{
    setActiveSetId(set.id);
    setActiveCompId(overlayCompId);
    setLibrary(sync_.store->loadComps());
    setEditingComp(std::nullopt);
    // Lines and the log name the set as its card shows it: a name stored past its bound
    // would make them as long.
    const std::string shownName = boundedTftShownText(set.name);
    setImportState(LumarokAsyncUIState::success(QString::fromStdString(shownName)));
    // Noted after the line was set, so the pair names this line's generation. The planner write
    // comes last because its outcome is shown beside the success.
    lineSet_ = {importStateGeneration_, set.id};
    logger()->info("TFT-Set aktiviert: {} ({} Comps)", shownName, set.comps.size());
    teamPlanner_->writeActivatedSet(set);
}

} // namespace lumarok
