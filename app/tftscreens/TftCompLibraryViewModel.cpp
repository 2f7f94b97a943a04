/*
 * Presents the composition library to the screen by joining the set builder, the import
 * coordinator and the game-data hub. Their signals lead to status signals or to rebuildCards,
 * which computes the card maps anew from the builder's sets and the coordinator's active ids.
 * Actions are passed on to the coordinator or the builder, and reloadSets brings the builder's
 * sets level with the store after a change made through the coordinator. The editor model lives
 * while the coordinator presents an editor and has a composition for it. Status texts are
 * formatted here in the current locale, so a locale change announces them again.
 */
#include "app/tftscreens/TftCompLibraryViewModel.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include "app/core/AppPreferences.h"
#include "app/core/AppStringCatalog.h"
#include "app/sync/LumarokSessionKeychainStore.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/tftscreens/TftScreenServices.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompImportCoordinator.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompStore.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/tft/TftSyncAccess.h"
#include "app/tftscreens/TftChampionHexPortraitModel.h"
#include "app/tftscreens/TftCompEditorModel.h"

namespace lumarok {

namespace {

// A text that counts compositions: its "_one" form for exactly one.
QString compCountKey(const char* key, long long count)
{
    return QString::fromLatin1(key) + (count == 1 ? QStringLiteral("_one") : QString());
}

QString kindText(LumarokAsyncUIState::Kind kind)
{
    // Without a default case a compiler can warn about a kind that is not handled. Failed leaves
    // the switch for the last return.
    switch (kind) {
    case LumarokAsyncUIState::Kind::Idle:
        return QStringLiteral("idle");
    case LumarokAsyncUIState::Kind::Loading:
        return QStringLiteral("loading");
    case LumarokAsyncUIState::Kind::Success:
        return QStringLiteral("success");
    case LumarokAsyncUIState::Kind::Failed:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

// Strips nothing but spaces and tabs, so line breaks count as content: a text of a single newline
// is not empty afterwards.
QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    // Stops at begin, so a text of nothing but blanks ends as an empty range instead of a negative
    // length.
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Decides what one card shows and allows from the set and the inputs rebuildCards gathers. The
// isolated inputs let the rules be followed without the coordinators.
TftSetCardState tftSetCardState(const TftLocalSet& set, const TftSetCardInputs& inputs)
{
    TftSetCardState state;
    state.loadEnabled = !inputs.isImportBlocked && !set.comps.empty();
    // "Reload" needs the set to be active and present in the planner. An active set missing there
    // offers "load" again, though without the gold style, which depends on isActive alone.
    state.loadLabelKey = inputs.isActive && !inputs.notInPlanner ? QStringLiteral("tft.sets.action.reload")
                                                                  : QStringLiteral("tft.sets.action.load");
    state.loadUsesGoldStyle = !inputs.isActive;
    state.importEnabled = !inputs.isImportBlocked && !trimmedSpacesAndTabs(inputs.importText).isEmpty();
    state.showsSharing = inputs.sharingAllowed;
    // One running sync switches off sharing on every card, while shareBusy marks just the card
    // whose id is syncing. With no sync the optional is empty and equals no id.
    state.shareEnabled = inputs.sharingAllowed && !inputs.syncingSetId;
    state.shareBusy = inputs.sharingAllowed && inputs.syncingSetId == set.id;
    state.showsCopyLink = inputs.sharingAllowed && inputs.hasShareLink;
    for (const auto& comp : set.comps) {
        TftSetCardCompRow row;
        row.id = comp.id;
        // As the card shows it: a name stored past its bound would be laid out whole.
        row.title = QString::fromStdString(boundedTftShownText(compDisplayName(comp)));
        row.traitLine = tftTraitLine(comp.traits);
        // The active composition counts only inside the active set, so a matching id on another
        // set's card is not marked.
        row.isActive = inputs.isActive && inputs.activeCompId == comp.id;
        // Rows of the active set show the button, and on the active row it is shown but disabled.
        // Rows of other sets show none.
        row.showsActivate = inputs.isActive;
        row.activateEnabled = inputs.isActive && !row.isActive;
        row.activateLabelKey =
            row.isActive ? QStringLiteral("tft.library.action.activated") : QStringLiteral("tft.library.action.activate_overlay");
        state.rows.push_back(std::move(row));
    }
    return state;
}

// Idle and loading have no text of their own. Success fills the message into the text of
// successKey, and a failure is turned into words from its message and arguments.
QString tftLibraryStatusText(const LumarokAsyncUIState& state, const QString& successKey, const QString& locale)
{
    switch (state.kind()) {
    case LumarokAsyncUIState::Kind::Idle:
    case LumarokAsyncUIState::Kind::Loading:
        return {};
    case LumarokAsyncUIState::Kind::Success:
        return AppStringCatalog::formatted(successKey, locale, {state.message()});
    case LumarokAsyncUIState::Kind::Failed:
        break;
    }
    return LumarokAsyncUIState::failedText(state.message(), state.arguments(), AppStringCatalog::shared(), locale);
}

namespace {

QString plannerWriteText(const LumarokAsyncUIState& planner, const TftTeamPlannerLine& line, const QString& locale);

} // namespace

QString tftTeamPlannerStatusText(const LumarokAsyncUIState& planner, const TftTeamPlannerLine& line,
                                 const QString& locale)
{
    // An empty text means the planner is idle, and then the note about the kept record is left out
    // too. During a write it waits until the write has ended.
    QString text = plannerWriteText(planner, line, locale);
    // A damaged record of the application's teams was kept aside during this very write.
    if (!text.isEmpty() && planner.kind() != LumarokAsyncUIState::Kind::Loading && !line.recordKeptAside.empty())
        text += QLatin1Char(' ')
            + AppStringCatalog::formatted(QStringLiteral("tft.library.planner.record.kept_aside"), locale,
                                          {QString::fromStdString(line.recordKeptAside)});
    return text;
}

namespace {

// Goes from the special to the general: a single composition, then the states of a whole set, then
// the failures that have a text of their own. The order matters because the code after the last
// check assumes a partly written set.
QString plannerWriteText(const LumarokAsyncUIState& planner, const TftTeamPlannerLine& line, const QString& locale)
{
    const auto fill = [&](const QString& key, const std::vector<AppStringCatalog::FormatArgument>& arguments) {
        return AppStringCatalog::formatted(key, locale, arguments);
    };
    const QString setName = QString::fromStdString(line.setName);
    // Worked out for a failure alone; in the other states the message is not a failure key and
    // must not be read as one.
    const QString reason = planner.kind() == LumarokAsyncUIState::Kind::Failed
        ? LumarokAsyncUIState::failedText(planner.message(), planner.arguments(), AppStringCatalog::shared(), locale)
        : QString();
    // A composition name in the line means that this one composition was written. Otherwise the
    // line speaks of the whole set and its count.
    if (!line.compName.empty()) {
        const QString compName = QString::fromStdString(line.compName);
        switch (planner.kind()) {
        case LumarokAsyncUIState::Kind::Idle:
            return {};
        case LumarokAsyncUIState::Kind::Loading:
            return fill(QStringLiteral("tft.library.planner.comp.writing"), {compName, setName});
        case LumarokAsyncUIState::Kind::Success:
            return fill(QStringLiteral("tft.library.planner.comp.written"), {compName, setName});
        case LumarokAsyncUIState::Kind::Failed:
            break;
        }
        return fill(QStringLiteral("tft.library.planner.comp.failed"), {compName, setName, reason});
    }
    const auto count = static_cast<long long>(line.compCount);
    switch (planner.kind()) {
    case LumarokAsyncUIState::Kind::Idle:
        return {};
    case LumarokAsyncUIState::Kind::Loading:
        return fill(QStringLiteral("tft.library.planner.writing"), {setName});
    case LumarokAsyncUIState::Kind::Success:
        return fill(compCountKey("tft.library.planner.written", count), {setName, count});
    case LumarokAsyncUIState::Kind::Failed:
        break;
    }
    // A load the application was closed during: the line says what puts the planner right.
    if (planner.message() == QLatin1String(TftTeamPlannerCoordinator::teamPlannerLoadCutShort))
        return fill(QStringLiteral("tft.library.planner.load_cut_short"),
                    {setName, AppStringCatalog::localized(QStringLiteral("tft.sets.action.reload"), locale)});
    // The signed-in account's planner holds none of the set's teams: the set's button loads it.
    if (planner.message() == QLatin1String(TftTeamPlannerCoordinator::teamPlannerNotInAccount))
        return fill(QStringLiteral("tft.library.planner.not_in_account"),
                    {setName, AppStringCatalog::localized(QStringLiteral("tft.sets.action.load"), locale)});
    // The account's planner holds the set as it was loaded there: the set's button writes it anew.
    if (planner.message() == QLatin1String(TftTeamPlannerCoordinator::teamPlannerChangedSinceLoad))
        return fill(QStringLiteral("tft.library.planner.changed_since_load"),
                    {setName, AppStringCatalog::localized(QStringLiteral("tft.sets.action.reload"), locale)});
    // Any other failure gets the general line with its reason. What passes this check is a set of
    // which some compositions did not reach the planner.
    if (planner.message() != QLatin1String(TftTeamPlannerCoordinator::teamPlannerNotAllWritten))
        return fill(QStringLiteral("tft.library.planner.failed"), {setName, reason});
    // The first few names of each kind; a set may hold any number of compositions.
    const auto namesOf = [&](const std::vector<std::string>& all) {
        // Five names become three quoted ones joined by commas, with a remainder of 2; exactly
        // three names get no remainder.
        constexpr std::size_t namedAtMost = 3;
        QStringList names;
        for (std::size_t i = 0; i < all.size() && i < namedAtMost; ++i)
            names << fill(QStringLiteral("tft.library.planner.quoted_name"), {QString::fromStdString(all[i])});
        QString named = names.join(QStringLiteral(", "));
        if (all.size() > namedAtMost)
            named = fill(QStringLiteral("tft.library.planner.names_and_more"),
                         {named, static_cast<long long>(all.size() - namedAtMost)});
        return named;
    };
    // Skipped and refused compositions form separate sentences, each present only when it has
    // names, so that the join below adds no separator for a missing one.
    QStringList leftOut;
    if (!line.skippedNames.empty())
        leftOut << fill(QStringLiteral("tft.library.planner.skipped_names"), {namesOf(line.skippedNames)});
    if (!line.refusedNames.empty())
        leftOut << fill(QStringLiteral("tft.library.planner.refused_names"), {namesOf(line.refusedNames)});
    // The number sent chooses the singular or plural text, not the size of the set: 1 sent out of
    // 4 takes the "_one" form.
    const auto sent = static_cast<long long>(line.sentCount);
    return fill(compCountKey("tft.library.planner.not_all_written", sent),
                {setName, sent, count, leftOut.join(QStringLiteral(". "))});
}

} // namespace

// The names given to cards_ match the fields rebuildCards puts into each card map, apart from
// "key". A new card field belongs in both places.
TftCompLibraryViewModel::TftCompLibraryViewModel(SetBuilderFactory makeSetBuilder, QObject* parent)
    : QObject(parent)
    , makeSetBuilder_(std::move(makeSetBuilder))
    , cards_({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("compCount"), QStringLiteral("compCountText"),
              QStringLiteral("isActive"), QStringLiteral("isExpanded"), QStringLiteral("isImportBlocked"),
              QStringLiteral("loadEnabled"), QStringLiteral("loadLabelKey"), QStringLiteral("loadUsesGoldStyle"),
              QStringLiteral("importEnabled"), QStringLiteral("showsSharing"), QStringLiteral("shareEnabled"),
              QStringLiteral("shareBusy"), QStringLiteral("showsCopyLink"), QStringLiteral("sharePublic"),
              QStringLiteral("rows")})
{
    // With a factory the builder is made at once. Without one it waits for its first use, so that
    // the services object can be set before it is needed.
    if (makeSetBuilder_)
        setBuilder();
    // The one hook that creates and removes the editor: the coordinator's editor signals are
    // forwarded to editorChanged, so they end in followEditor.
    connect(this, &TftCompLibraryViewModel::editorChanged, this, &TftCompLibraryViewModel::followEditor);
}

TftCompLibraryViewModel::~TftCompLibraryViewModel() = default;

// Makes the builder on the first call and returns the same one afterwards. A given factory comes
// first, then the one in the services, then a builder without collaborators. Services set after
// that first call no longer change the choice.
TftSetBuilderCoordinator& TftCompLibraryViewModel::setBuilder()
{
    if (!setBuilder_) {
        auto* services = dynamic_cast<TftScreenServices*>(services_.data());
        if (makeSetBuilder_)
            setBuilder_ = makeSetBuilder_();
        else if (services && services->makeTftSetBuilder)
            setBuilder_ = services->makeTftSetBuilder();
        else
            setBuilder_ = std::make_unique<TftSetBuilderCoordinator>(TftSetBuilderCoordinator::Collaborators{});
        auto* builder = setBuilder_.get();
        connect(builder, &TftSetBuilderCoordinator::setsChanged, this, [this] {
            refreshSharing();
            rebuildCards();
        });
        connect(builder, &TftSetBuilderCoordinator::syncingSetIdChanged, this, [this] {
            refreshSharing();
            rebuildCards();
        });
        // statusReported goes out when a state was reported, while a mere refresh of the texts,
        // such as after a locale change, emits statusChanged alone.
        connect(builder, &TftSetBuilderCoordinator::syncStateChanged, this, [this] {
            emit statusChanged();
            emit statusReported();
        });
        connect(builder, &TftSetBuilderCoordinator::newSetNameChanged, this, &TftCompLibraryViewModel::newSetNameChanged);
        // It starts with the stored sets.
        refreshSharing();
        // setBuilder_ is assigned by now, which both calls rely on: without it refreshSharing
        // turns sharing off and rebuildCards returns at once.
        rebuildCards();
        // Until now the getters answered with an empty name and an idle state for want of a
        // builder, so whoever read them has to read again.
        emit newSetNameChanged();
        emit statusChanged();
    }
    return *setBuilder_;
}

QObject* TftCompLibraryViewModel::setBuilderObject()
{
    return &setBuilder();
}

QObject* TftCompLibraryViewModel::servicesObject() const
{
    return services_.data();
}

void TftCompLibraryViewModel::setServicesObject(QObject* value)
{
    if (value == services_)
        return;
    // Stored before the hub and the coordinator are set: their signals can lead to the first use
    // of setBuilder(), which takes its factory from these services.
    services_ = value;
    // Null or an object of another type is stored, but leaves the hub and the coordinator as they
    // were.
    if (auto* services = dynamic_cast<TftScreenServices*>(value)) {
        setHubObject(services->hub.data());
        setCoordinatorObject(services->tftCompCoordinator.data());
    }
    emit servicesChanged();
}

QObject* TftCompLibraryViewModel::coordinatorObject() const
{
    return coordinator_.data();
}

void TftCompLibraryViewModel::setCoordinatorObject(QObject* value)
{
    // An object of another type casts to null and therefore detaches the current coordinator, just
    // as null does.
    auto* coordinator = qobject_cast<TftCompImportCoordinator*>(value);
    if (coordinator == coordinator_)
        return;
    // Without this the previous coordinator would go on driving the cards. The stored handles also
    // cover its team planner, which is a sender of its own.
    for (const auto& connection : coordinatorConnections_)
        disconnect(connection);
    coordinatorConnections_.clear();
    coordinator_ = coordinator;
    if (coordinator) {
        // Both steps are needed: the active ids and the library feed the cards directly, and the
        // sharing state is looked up again along with them.
        const auto changed = [this] {
            refreshSharing();
            rebuildCards();
        };
        // An import may have written to the store, so the sets are read again and not merely drawn
        // again.
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::importStateChanged, this, [this] {
            reloadSets();
            emit statusChanged();
        });
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::activeSetIdChanged, this, changed);
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::activeCompIdChanged, this, changed);
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::libraryChanged, this, changed);
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::importURLTextChanged, this, [this] {
            rebuildCards();
            emit importTextChanged();
        });
        // Opening an editor can fire this signal and the next one. followEditor copes with both,
        // since it acts only when the wanted state and the existing editor disagree.
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::isEditorPresentedChanged, this,
                                           &TftCompLibraryViewModel::editorChanged);
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::editingCompChanged, this,
                                           &TftCompLibraryViewModel::editorChanged);
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::libraryDamagedChanged, this,
                                           &TftCompLibraryViewModel::statusChanged);
        const auto reported = [this] {
            emit statusChanged();
            emit statusReported();
        };
        coordinatorConnections_ << connect(&coordinator->teamPlanner(), &TftTeamPlannerCoordinator::teamPlannerStateChanged, this, reported);
        coordinatorConnections_ << connect(&coordinator->teamPlanner(), &TftTeamPlannerCoordinator::setWriteStateChanged, this, [this, reported] {
            // The active set's button says whether it loads the set or loads it again.
            rebuildCards();
            reported();
        });
        coordinatorConnections_ << connect(coordinator, &TftCompImportCoordinator::importStateReported, this,
                                           &TftCompLibraryViewModel::statusReported);
    }
    // Import text, status, editor and cards are all read through the coordinator, so each is
    // announced after the exchange even if its value happens to be the same.
    emit coordinatorChanged();
    emit statusChanged();
    emit editorChanged();
    emit importTextChanged();
    refreshSharing();
    rebuildCards();
}

QObject* TftCompLibraryViewModel::hubObject() const
{
    return hub_.data();
}

void TftCompLibraryViewModel::setHubObject(QObject* value)
{
    auto* hub = qobject_cast<RiotGameDataCoordinator*>(value);
    if (hub == hub_)
        return;
    for (const auto& connection : hubConnections_)
        disconnect(connection);
    hubConnections_.clear();
    hub_ = hub;
    // A running game blocks loading and importing, and that goes into every card, so the cards are
    // built again when it starts or ends.
    if (hub)
        hubConnections_ << connect(hub, &RiotGameDataCoordinator::isInGameProcessRunningChanged, this,
                                   &TftCompLibraryViewModel::rebuildCards);
    emit hubChanged();
    rebuildCards();
}

void TftCompLibraryViewModel::setLocale(const QString& value)
{
    if (value == locale_)
        return;
    locale_ = value;
    emit localeChanged();
    emit statusChanged();
    // confirmMessage is formatted in the locale, so the open question has to be read again
    // although the pending set is the same.
    emit pendingActivationChanged();
    rebuildCards();
}

// The hub's catalog comes first, then the coordinator's, and null when neither is there. shareSet
// depends on this and does nothing without a catalog.
QObject* TftCompLibraryViewModel::assetsObject() const
{
    if (hub_)
        return hub_->itemPriceCatalog().get();
    return coordinator_ ? &coordinator_->itemCatalog() : nullptr;
}

bool TftCompLibraryViewModel::isImportBlocked() const
{
    // Without a hub nothing is known of a running game, and imports are not blocked.
    return hub_ && hub_->isInGameProcessRunning();
}

QString TftCompLibraryViewModel::newSetName() const
{
    // Reading the name does not build the builder, while setting it does. The property thus stays
    // cheap until the user types.
    return setBuilder_ ? setBuilder_->newSetName() : QString();
}

void TftCompLibraryViewModel::setNewSetName(const QString& value)
{
    setBuilder().setNewSetName(value);
}

bool TftCompLibraryViewModel::canCreateSet() const
{
    return !trimmedSpacesAndTabs(newSetName()).isEmpty();
}

QString TftCompLibraryViewModel::importText() const
{
    return coordinator_ ? coordinator_->importURLText() : QString();
}

void TftCompLibraryViewModel::setImportText(const QString& value)
{
    // The coordinator owns the text. Its importURLTextChanged comes back as importTextChanged and
    // rebuilds the cards, whose import buttons depend on it.
    if (coordinator_)
        coordinator_->setImportURLText(value);
}

QString TftCompLibraryViewModel::loadedSetSummary() const
{
    if (!coordinator_)
        return {};
    // Read from the store on each call, not from the cards, so it tells what is stored as active
    // at that moment.
    const auto info = coordinator_->store().loadActiveSetInfo();
    if (!info)
        return {};
    return AppStringCatalog::format(
        AppStringCatalog::localized(compCountKey("tft.library.set.summary", info->compCount), locale_),
        AppStringCatalog::languageCode(locale_),
        {QString::fromStdString(boundedTftShownText(info->name)), static_cast<long long>(info->compCount)});
}

QString TftCompLibraryViewModel::confirmMessage() const
{
    if (!pendingActivation_)
        return {};
    // Counts the compositions of the copy taken when the question was asked; confirmActivation
    // then loads the set as it is stored at that later time.
    const auto count = static_cast<long long>(pendingActivation_->comps.size());
    return AppStringCatalog::format(
        AppStringCatalog::localized(compCountKey("tft.sets.load.confirm_message", count), locale_),
        AppStringCatalog::languageCode(locale_), {count});
}

// The planner takes over the import line once the import has succeeded and the planner has left
// idle. A loading or failed import keeps the line for itself. Both importStatusKind and
// importStatusText ask here, so the kind and the text come from the same state.
bool TftCompLibraryViewModel::showsTeamPlannerState() const
{
    return coordinator_ && coordinator_->importState().kind() == LumarokAsyncUIState::Kind::Success
           && coordinator_->teamPlanner().teamPlannerState().kind() != LumarokAsyncUIState::Kind::Idle;
}

QString TftCompLibraryViewModel::importStatusKind() const
{
    if (showsTeamPlannerState())
        return kindText(coordinator_->teamPlanner().teamPlannerState().kind());
    return coordinator_ ? kindText(coordinator_->importState().kind()) : QStringLiteral("idle");
}

QString TftCompLibraryViewModel::importStatusText() const
{
    if (showsTeamPlannerState())
        return tftTeamPlannerStatusText(coordinator_->teamPlanner().teamPlannerState(), coordinator_->teamPlanner().teamPlannerLine(), locale_);
    return coordinator_ ? tftLibraryStatusText(coordinator_->importState(), QStringLiteral("tft.library.import.success"), locale_)
                        : QString();
}

// The set write has a line of its own, unless the planner marks it for the import line and that
// line is showing the planner. This keeps the same write from being shown twice.
bool TftCompLibraryViewModel::showsSetWriteState() const
{
    return coordinator_ && coordinator_->teamPlanner().setWriteState().kind() != LumarokAsyncUIState::Kind::Idle
           && !(coordinator_->teamPlanner().setWriteOnImportLine() && showsTeamPlannerState());
}

QString TftCompLibraryViewModel::setWriteStatusKind() const
{
    if (!showsSetWriteState())
        return QStringLiteral("idle");
    // Not a failure: the set is not in this account's planner yet, or changed since.
    if (coordinator_->teamPlanner().setWriteIsNotice())
        return QStringLiteral("notice");
    return kindText(coordinator_->teamPlanner().setWriteState().kind());
}

QString TftCompLibraryViewModel::setWriteStatusText() const
{
    return showsSetWriteState()
        ? tftTeamPlannerStatusText(coordinator_->teamPlanner().setWriteState(), coordinator_->teamPlanner().setWriteLine(), locale_)
        : QString();
}

QString TftCompLibraryViewModel::syncStatusKind() const
{
    return setBuilder_ ? kindText(setBuilder_->syncState().kind()) : QStringLiteral("idle");
}

QString TftCompLibraryViewModel::syncStatusText() const
{
    return setBuilder_ ? tftLibraryStatusText(setBuilder_->syncState(), QStringLiteral("tft.sets.sync.success"), locale_)
                       : QString();
}

bool TftCompLibraryViewModel::libraryDamaged() const
{
    return coordinator_ && coordinator_->libraryDamaged();
}

QString TftCompLibraryViewModel::libraryDamageText() const
{
    if (!coordinator_)
        return {};
    QStringList lines;
    for (const auto& damage : coordinator_->libraryDamage()) {
        const QString key = damage.unreadableValue ? QStringLiteral("tft.library.damaged_nothing_loaded")
                                                   : QStringLiteral("tft.library.damaged");
        const QString line = AppStringCatalog::formatted(key, locale_, {damage.asideKey});
        // Compares the finished lines, so two damages with the same kind and the same key are
        // listed once.
        if (!lines.contains(line))
            lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

bool TftCompLibraryViewModel::isEditorPresented() const
{
    return coordinator_ && coordinator_->isEditorPresented();
}

void TftCompLibraryViewModel::setIsEditorPresented(bool value)
{
    if (coordinator_)
        coordinator_->setIsEditorPresented(value);
}

bool TftCompLibraryViewModel::hasEditingComp() const
{
    return coordinator_ && coordinator_->editingComp().has_value();
}

// Runs in a fixed order: pending uploads, then the item catalog, then the champion catalog, each
// started from the callback of the one before. The language is taken at the start and holds for
// the whole chain.
void TftCompLibraryViewModel::shown()
{
    if (!coordinator_)
        return;
    const QLocale language(locale_);
    // The callbacks can come after this view model is gone. The QPointer then reads null and the
    // chain stops.
    QPointer<TftCompLibraryViewModel> self(this);
    coordinator_->uploadPendingComps([self, language] {
        if (!self)
            return;
        TftItemCatalog::shared().load(language, [self, language] {
            if (self)
                TftChampionIconCatalog::shared().load(language);
        });
    });
}

// Replaces the builder's sets with the stored ones, and the cards follow through its setsChanged.
void TftCompLibraryViewModel::reloadSets()
{
    auto& builder = setBuilder();
    builder.setSets(builder.sync().store->loadSets());
}

void TftCompLibraryViewModel::createSet()
{
    if (const auto created = setBuilder().createSet()) {
        // The builder may have announced its new set before this id was known, which would leave
        // the card closed, so the cards are built once more.
        expandedSetId_ = created->id;
        refreshSharing();
        rebuildCards();
    }
}

void TftCompLibraryViewModel::toggleExpanded(const QString& setId)
{
    const std::string id = setId.toStdString();
    // One set can be expanded at a time: opening a second closes the first, and the same id again
    // closes it.
    if (expandedSetId_ == id)
        expandedSetId_.reset();
    else
        expandedSetId_ = id;
    refreshSharing();
    rebuildCards();
}

// Returns a copy, so a caller can go on using the set even when its action makes the builder
// replace its list.
std::optional<TftLocalSet> TftCompLibraryViewModel::setWithId(const QString& setId) const
{
    if (!setBuilder_)
        return std::nullopt;
    const std::string id = setId.toStdString();
    for (const auto& set : setBuilder_->sets()) {
        if (set.id == id)
            return set;
    }
    return std::nullopt;
}

void TftCompLibraryViewModel::requestActivation(const QString& setId)
{
    // An id that is not found clears a question still open, and the signal goes out in either
    // case.
    pendingActivation_ = setWithId(setId);
    emit pendingActivationChanged();
}

void TftCompLibraryViewModel::confirmActivation()
{
    // The import block is read at confirmation, so a game started while the question was open
    // counts.
    if (pendingActivation_ && coordinator_) {
        // The set as stored now: a background upload may have given its compositions
        // their build ids since the card's copy was read.
        // A set deleted since the question was asked is not brought back.
        if (const auto stored = coordinator_->store().findSet(pendingActivation_->id))
            coordinator_->activateSet(*stored, isImportBlocked());
    }
    // Closes the question whatever came of it, also when there is no coordinator or the set is no
    // longer stored.
    cancelActivation();
}

void TftCompLibraryViewModel::cancelActivation()
{
    if (!pendingActivation_)
        return;
    pendingActivation_.reset();
    emit pendingActivationChanged();
}

void TftCompLibraryViewModel::deleteSet(const QString& setId)
{
    const std::string id = setId.toStdString();
    setBuilder().deleteSet(id);
    const auto& sets = setBuilder().sets();
    // The coordinator forgets the set once the builder's list no longer holds it. If the deletion
    // did not go through, the coordinator keeps what it knows about the set.
    if (coordinator_ && std::none_of(sets.begin(), sets.end(), [&](const TftLocalSet& set) { return set.id == id; }))
        coordinator_->forgetSet(id);
}

void TftCompLibraryViewModel::importInto(const QString& setId)
{
    if (!coordinator_)
        return;
    QPointer<TftCompLibraryViewModel> self(this);
    // The text and the import block are those of this moment. The sets are read again in the
    // callback, since the import may end after this method has returned.
    coordinator_->importFromText(coordinator_->importURLText(), setId.toStdString(), isImportBlocked(), [self] {
        if (self)
            self->reloadSets();
    });
}

void TftCompLibraryViewModel::activateComp(const QString& setId, const QString& compId)
{
    if (!coordinator_)
        return;
    // Takes the composition from the builder's sets, the ones the cards were made from, and stops
    // at the first with this id. An unknown set or composition changes nothing.
    if (const auto set = setWithId(setId)) {
        for (const auto& comp : set->comps) {
            if (comp.id == compId.toStdString()) {
                coordinator_->activateCompForOverlay(comp);
                return;
            }
        }
    }
}

void TftCompLibraryViewModel::editComp(const QString& setId, const QString& compId)
{
    if (!coordinator_)
        return;
    // The composition as stored now, not the card's copy, which a background upload does
    // not refresh.
    const auto set = coordinator_->store().findSet(setId.toStdString());
    if (!set)
        return;
    for (const auto& comp : set->comps) {
        if (comp.id == compId.toStdString()) {
            // Presenting comes last: followEditor builds the editor when a composition is set and
            // the editor is presented, and it captures the target set at that moment. Cleared
            // later, a target from an earlier edit would still be used.
            coordinator_->setEditingComp(comp);
            coordinator_->setEditingTargetSetId(std::nullopt);
            coordinator_->setIsEditorPresented(true);
            return;
        }
    }
}

void TftCompLibraryViewModel::removeComp(const QString& compId)
{
    if (!coordinator_)
        return;
    QPointer<TftCompLibraryViewModel> self(this);
    coordinator_->deleteComp(compId.toStdString(), [self] {
        if (self)
            self->reloadSets();
    });
}

void TftCompLibraryViewModel::newComp(const QString& setId)
{
    if (coordinator_)
        coordinator_->beginNewComp(setId.toStdString());
}

void TftCompLibraryViewModel::setSharePublic(const QString& setId, bool isPublic)
{
    setBuilder().setSharePublic(isPublic, setId.toStdString());
}

void TftCompLibraryViewModel::shareSet(const QString& setId)
{
    auto* assets = qobject_cast<LeagueItemPriceCatalog*>(assetsObject());
    const auto set = setWithId(setId);
    // The set's id may be outdated and the catalog missing, and either ends the action before a
    // sync starts.
    if (!set || !assets)
        return;
    setBuilder().syncSet(*set, *assets);
}

void TftCompLibraryViewModel::copyLink(const QString& setId)
{
    const auto set = setWithId(setId);
    if (!set)
        return;
    const auto link = setBuilder().shareLink(*set);
    // A set without a link leaves the clipboard as it was.
    if (!link)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(*link));
}

void TftCompLibraryViewModel::dismissLibraryDamage()
{
    if (coordinator_)
        coordinator_->dismissLibraryDamage();
}

std::optional<QString> TftCompLibraryViewModel::saveEditedComp(TftCompSnapshot comp)
{
    if (!coordinator_)
        return std::nullopt;
    // Reads the target set at the time of the call. The editor sheet uses the other overload with
    // the set it was opened for.
    return saveEditedComp(std::move(comp), coordinator_->editingTargetSetId());
}

std::optional<QString> TftCompLibraryViewModel::saveEditedComp(TftCompSnapshot comp,
                                                               std::optional<std::string> targetSetId)
{
    if (!coordinator_)
        return std::nullopt;
    QPointer<TftCompLibraryViewModel> self(this);
    // The copy and the target are moved into the coordinator and must not be used below. The sets
    // are read again when it calls back.
    const bool stored = coordinator_->saveEditedComp(std::move(comp), std::move(targetSetId), [self] {
        if (self)
            self->reloadSets();
    });
    if (stored)
        return std::nullopt;
    // The coordinator answers just stored or not, so the reason is taken from its import state and
    // returned in the current locale for the editor to show.
    return tftLibraryStatusText(coordinator_->importState(), QStringLiteral("tft.library.import.success"), locale_);
}

TftCompEditorModel* TftCompLibraryViewModel::editor() const
{
    return editor_.data();
}

QObject* TftCompLibraryViewModel::editorObject() const
{
    return editor_.data();
}

QObject* TftCompLibraryViewModel::itemCatalogObject() const
{
    // The same catalog the editor uses, because followEditor passes it none and it falls back to
    // the shared one.
    return &TftItemCatalog::shared();
}

void TftCompLibraryViewModel::followEditor()
{
    const bool wanted = isEditorPresented() && hasEditingComp();
    // Further editor signals while one is open end here, so the editor and the edits in it survive
    // them.
    if (wanted == static_cast<bool>(editor_))
        return;
    if (editor_) {
        // closeRequested is emitted from inside the editor's own save() or cancel(), and this runs
        // as a result. Deleting the object directly would destroy it while its method is still
        // running.
        editor_->deleteLater();
        // The object lives on until the event loop deletes it, so the pointer is cleared by hand.
        // Otherwise it would count as an open editor and block the next one.
        editor_.clear();
    } else {
        QPointer<TftCompLibraryViewModel> self(this);
        // The sheet keeps the set it was opened for: an import that ends while it is up
        // names its own set in the coordinator.
        editor_ = new TftCompEditorModel(
            *coordinator_->editingComp(), QSizeF(520, 360),
            [self, target = coordinator_->editingTargetSetId()](const TftCompSnapshot& comp) {
                return self ? self->saveEditedComp(comp, target) : std::nullopt;
            },
            nullptr, nullptr, this);
        // Closing takes the long way round: the coordinator stops presenting, its signal arrives
        // as editorChanged, and followEditor then removes the editor.
        connect(editor_, &TftCompEditorModel::closeRequested, this, [this] { setIsEditorPresented(false); });
    }
    emit editorModelChanged();
}

void TftCompLibraryViewModel::refreshSharing()
{
    // Counted up before the early return as well, so a token answer still on its way cannot switch
    // sharing on again after it was turned off. With rounds 4 and 5 under way, the answer to 4 is
    // dropped.
    const std::uint64_t round = ++sharingRound_;
    const TftSyncAccess* sync = setBuilder_ ? &setBuilder_->sync() : nullptr;
    if (!sync || !sync->preferencesStore || !sync->sessionStore || !sync->runner || !sync->syncSwitchedOn()) {
        // No rebuild here: the callers follow this method with rebuildCards. The answer below
        // arrives on its own and has to rebuild the cards itself.
        sharingAllowed_ = false;
        return;
    }
    // The token is read on the runner (the keychain may keep its caller waiting); the cards
    // follow once the latest read is back.
    sync->checkToken(this, [this, round](bool hasToken) {
        // Until the answer is back the cards keep the previous value, and an answer equal to it
        // needs no rebuild.
        if (round != sharingRound_ || hasToken == sharingAllowed_)
            return;
        sharingAllowed_ = hasToken;
        rebuildCards();
    });
}

void TftCompLibraryViewModel::rebuildCards()
{
    if (!setBuilder_)
        return; // not built yet: its stored sets arrive through setsChanged
    const auto activeSetId = coordinator_ ? coordinator_->activeSetId() : std::nullopt;
    const auto activeCompId = coordinator_ ? coordinator_->activeCompId() : std::nullopt;
    QList<QVariantMap> cards;
    for (const auto& set : setBuilder_->sets()) {
        TftSetCardInputs inputs;
        // An empty optional equals no id, so without a coordinator or an active set no card is
        // active.
        inputs.isActive = activeSetId == set.id;
        // isActive can be true only when a coordinator gave the active id, so testing it first
        // also guards the access to coordinator_.
        inputs.notInPlanner = inputs.isActive && coordinator_->teamPlanner().loadedSetNotInPlanner();
        inputs.isImportBlocked = isImportBlocked();
        inputs.activeCompId = activeCompId;
        inputs.importText = importText();
        // The same for every card of this pass: the share buttons need to know of a sync on any
        // set, not just on their own.
        inputs.syncingSetId = setBuilder_->syncingSetId();
        inputs.hasShareLink = setBuilder_->shareLink(set).has_value();
        inputs.sharingAllowed = sharingAllowed_;
        const auto state = tftSetCardState(set, inputs);
        QVariantList rows;
        for (const auto& row : state.rows)
            rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(row.id)},
                                    {QStringLiteral("title"), row.title},
                                    {QStringLiteral("traitLine"), row.traitLine},
                                    {QStringLiteral("isActive"), row.isActive},
                                    {QStringLiteral("showsActivate"), row.showsActivate},
                                    {QStringLiteral("activateEnabled"), row.activateEnabled},
                                    {QStringLiteral("activateLabelKey"), row.activateLabelKey}});
        cards.append(QVariantMap{
            {QStringLiteral("key"), QString::fromStdString(set.id)},
            {QStringLiteral("id"), QString::fromStdString(set.id)},
            // A name stored longer than set names may be shows its first part.
            {QStringLiteral("name"), QString::fromStdString(boundedTftShownText(set.name))},
            {QStringLiteral("compCount"), static_cast<int>(set.comps.size())},
            {QStringLiteral("compCountText"),
             AppStringCatalog::format(
                 AppStringCatalog::localized(compCountKey("tft.sets.comp_count", static_cast<long long>(set.comps.size())),
                                             locale_),
                 AppStringCatalog::languageCode(locale_), {static_cast<long long>(set.comps.size())})},
            {QStringLiteral("isActive"), inputs.isActive},
            {QStringLiteral("isExpanded"), expandedSetId_ == set.id},
            {QStringLiteral("isImportBlocked"), inputs.isImportBlocked},
            {QStringLiteral("loadEnabled"), state.loadEnabled},
            {QStringLiteral("loadLabelKey"), state.loadLabelKey},
            {QStringLiteral("loadUsesGoldStyle"), state.loadUsesGoldStyle},
            {QStringLiteral("importEnabled"), state.importEnabled},
            {QStringLiteral("showsSharing"), state.showsSharing},
            {QStringLiteral("shareEnabled"), state.shareEnabled},
            {QStringLiteral("shareBusy"), state.shareBusy},
            {QStringLiteral("showsCopyLink"), state.showsCopyLink},
            {QStringLiteral("sharePublic"), set.sharePublic},
            {QStringLiteral("rows"), rows}});
    }
    // Many signals end in a rebuild that yields the same cards, and cardsChanged is emitted only
    // when setRows reports a change.
    if (cards_.setRows(std::move(cards)))
        emit cardsChanged();
}

} // namespace lumarok
