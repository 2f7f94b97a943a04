/*
 * Turns the build library of a view model and the champion names and icons of a catalog into rows,
 * text keys and states for a screen, and carries the screen's actions back to the view model, the
 * clipboard or an editor. Replacing a source or the locale, like a signal from a source, rebuilds
 * the stored custom rows or announces that derived values must be read again. A write gathers the
 * keys of its rows while the rows are rebuilt, then reports them through ownRowsChanged. A failed
 * row action is kept with its row key, one at a time. The editor lives from setEditorDraft with a
 * draft until one without.
 */
#include "app/buildscreens/MyBuildsScreenModel.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QUrl>
#include <QVariantMap>

#include "VedaZiv/Support/Log.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/builds/LeagueBuildShareCode.h"
#include "app/buildscreens/LeagueItemSearch.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/LocaleNameOrder.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

namespace {

// The logger is made on the first call and shared by the later ones.
std::shared_ptr<spdlog::logger> logger()
{
    static const auto instance = vedaziv::log::logger("quillmore.Lumarok", "MyBuildsView");
    return instance;
}

// The builds' share code on the clipboard as plain text, replacing what was there; a code
// that cannot be made, or that an import would refuse, leaves the clipboard as it is.
// Idle when copied (or when the code cannot be made, which the log tells); the line of
// the refusal for a code an import would refuse: the first build past a bound and the
// bound, else the code's own bounds.
LumarokAsyncUIState copyShareCode(const std::vector<LeagueChampionBuild>& builds, std::string_view prefix)
{
    // Made up front because two checks return it: the number of builds before encoding and the
    // length of the code after it.
    const auto tooLargeToCopy = LumarokAsyncUIState::failed(
        QStringLiteral("builds.share.error.too_large_to_copy"),
        {static_cast<long long>(LeagueBuildShareCode::maximumCodeLength),
         static_cast<long long>(LeagueBuildShareCode::maximumBuilds)});
    if (builds.size() > LeagueBuildShareCode::maximumBuilds)
        return tooLargeToCopy;
    // Checked before encoding, so that the refusal can name the build and the bound it passed. The
    // first such build ends the search, and its name is bounded too, so that an overlong name does
    // not fill the message.
    for (const auto& build : builds) {
        if (const auto passed = firstLeagueBuildBoundPassed(build)) {
            const QString name = QString::fromStdString(boundedUserPerceivedText(build.name, leagueBuildNameLimit));
            return LumarokAsyncUIState::failed(QString::fromLatin1(leagueBuildShareRefusalKey(*passed)),
                                               {name, static_cast<long long>(leagueBuildBoundValue(*passed))});
        }
    }
    std::string code;
    try {
        code = LeagueBuildShareCode::encode(builds, prefix);
    } catch (const std::exception& error) {
        logger()->warn("Build-Code konnte nicht erzeugt werden: {}", error.what());
        return LumarokAsyncUIState::idle();
    }
    // The length is known only once the code exists; size() counts its bytes. The clipboard is
    // first touched below this check.
    if (code.size() > LeagueBuildShareCode::maximumCodeLength)
        return tooLargeToCopy;
    auto* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return LumarokAsyncUIState::idle();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(code));
    return LumarokAsyncUIState::idle();
}

QString joinedWithMiddleDot(const QStringList& parts)
{
    return parts.join(QStringLiteral(" \u00B7 "));
}

// A missing text becomes an empty one, which QUrl holds to be invalid. The scheme is asked for
// separately because QUrl accepts relative addresses: "icons/1.png" is valid but has no scheme, so
// it gives the empty URL here, which callers recognise with isEmpty().
QUrl validUrl(const std::optional<std::string>& text)
{
    const QUrl url(QString::fromStdString(text.value_or(std::string())), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

} // namespace

QString rawValue(BuildLibraryTab tab)
{
    return tab == BuildLibraryTab::tft ? QStringLiteral("tft") : QStringLiteral("lol");
}

// The inverse of rawValue. The comparison is exact, so "LoL" gives nullopt, and callers leave
// their state alone for such a value.
std::optional<BuildLibraryTab> buildLibraryTabFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("lol"))
        return BuildLibraryTab::lol;
    if (raw == QLatin1String("tft"))
        return BuildLibraryTab::tft;
    return std::nullopt;
}

// The hint and the card are decided apart: the hint depends on the setting and the token, the card
// on the state alone. Sync being off wins over a missing token, so only one hint is given. Enabled
// without a token and with an idle state gives the login hint, no card and no retry.
BuildSyncStatusArea buildSyncStatusArea(bool syncEnabled, bool hasToken, const LumarokAsyncUIState& state)
{
    BuildSyncStatusArea area;
    if (!syncEnabled)
        area.hintKey = QStringLiteral("builds.sync.disabled_hint");
    else if (!hasToken)
        area.hintKey = QStringLiteral("builds.sync.needs_login");
    area.showsStatusCard = state.kind() != LumarokAsyncUIState::Kind::Idle;
    area.offersRetry = syncEnabled && hasToken;
    return area;
}

// The names given to customRows_ are the fields that updateCustomRows fills in each row map. The
// map's "key" is not among them; rowOfKey reads it from the rows directly.
MyBuildsScreenModel::MyBuildsScreenModel(QObject* parent)
    : QObject(parent)
    , locale_(AppResolvedLocaleKey::current())
    , customRows_({QStringLiteral("kind"), QStringLiteral("championId"), QStringLiteral("championName"),
                   QStringLiteral("countText"), QStringLiteral("iconUrl"), QStringLiteral("buildId"),
                   QStringLiteral("name"), QStringLiteral("isActive"), QStringLiteral("lastInCard")})
{
}

MyBuildsScreenModel::~MyBuildsScreenModel() = default;

void MyBuildsScreenModel::setViewModel(MyBuildsViewModel* viewModel)
{
    if (viewModel == viewModel_)
        return;
    // Drops every connection from the former view model to this object, the lambda's included,
    // since it was connected with this as its context. Otherwise signals of the former one would
    // still change the rows and the import field.
    if (viewModel_)
        disconnect(viewModel_, nullptr, this, nullptr);
    viewModel_ = viewModel;
    if (viewModel_) {
        for (auto signal : {&MyBuildsViewModel::customBuildsChanged, &MyBuildsViewModel::localBuildsChanged,
                            &MyBuildsViewModel::remoteBuildsChanged})
            connect(viewModel_, signal, this, &MyBuildsScreenModel::listsChanged);
        connect(viewModel_, &MyBuildsViewModel::customBuildsChanged, this, &MyBuildsScreenModel::updateCustomRows);
        for (auto signal : {&MyBuildsViewModel::syncStateChanged, &MyBuildsViewModel::statusFactsChanged})
            connect(viewModel_, signal, this, &MyBuildsScreenModel::statusAreaChanged);
        connect(viewModel_, &MyBuildsViewModel::libraryDamageChanged, this,
                &MyBuildsScreenModel::libraryDamageChanged);
        connect(viewModel_, &MyBuildsViewModel::isImportingChanged, this, &MyBuildsScreenModel::canImportChanged);
        // A running import matters twice: canImport turns false and statusLoadingKey changes its
        // text, hence the second connection for the same signal.
        connect(viewModel_, &MyBuildsViewModel::isImportingChanged, this, &MyBuildsScreenModel::statusAreaChanged);
        connect(viewModel_, &MyBuildsViewModel::libraryWritten, this, &MyBuildsScreenModel::clearRowFailure);
        // The field is emptied only if something was stored and it still holds the text that was
        // imported; a text typed meanwhile stays. The key action is exchanged for 0 so that it is
        // reported once. The final true marks an import, where rowWrite passes false.
        connect(viewModel_, &MyBuildsViewModel::importFinished, this, [this](int storedCount) {
            if (storedCount > 0 && importCodeText_ == importedText_)
                setImportCodeText(QString());
            emit ownRowsChanged(std::exchange(importKeyAction_, 0),
                                storedCount > 0 ? std::exchange(ownKeys_, {}) : QStringList(), true);
        });
    }
    // Sent for a null view model too: updateCustomRows then empties the rows, and the other
    // signals make readers fetch the values that hold without one.
    emit viewModelChanged();
    emit canImportChanged();
    updateCustomRows();
    emit listsChanged();
    emit statusAreaChanged();
    emit libraryDamageChanged();
}

void MyBuildsScreenModel::setCatalog(LeagueItemPriceCatalog* catalog)
{
    if (catalog == catalog_)
        return;
    if (catalog_)
        disconnect(catalog_, nullptr, this, nullptr);
    catalog_ = catalog;
    if (catalog_) {
        // A snapshot can bring other icon addresses and champion names, so the custom rows, the
        // lists and an open editor's champions all follow it.
        connect(catalog_, &LeagueItemPriceCatalog::snapshotChanged, this, [this] {
            updateCustomRows();
            emit listsChanged();
            publishChampionList();
        });
        // The load state bears only on what the champion list says while it has no entries, so the
        // rows need no rebuild here.
        connect(catalog_, &LeagueItemPriceCatalog::loadStateChanged, this, &MyBuildsScreenModel::publishChampionList);
        // Passed on as catalogChanged although the catalog is the same object, so that whatever
        // depends on that signal is read again.
        connect(catalog_, &LeagueItemPriceCatalog::visualContentRevisionChanged, this,
                &MyBuildsScreenModel::catalogChanged);
    }
    emit catalogChanged();
    updateCustomRows();
    emit listsChanged();
    publishChampionList();
}

// Custom rows hold finished texts and need rebuilding in the new language. The row failure and the
// library damage are kept as state and turned into text when read, so a signal is enough for them.
// The champion list is published again because its shown names and their order depend on the
// locale.
void MyBuildsScreenModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit localeChanged();
    emit rowFailureChanged();
    updateCustomRows();
    emit listsChanged();
    emit libraryDamageChanged();
    publishChampionList();
}

QStringList MyBuildsScreenModel::tabs() const
{
    return {rawValue(BuildLibraryTab::lol), rawValue(BuildLibraryTab::tft)};
}

QString MyBuildsScreenModel::tabTitleKey(const QString& tab)
{
    const auto value = buildLibraryTabFromRawValue(tab);
    if (!value)
        return {};
    return *value == BuildLibraryTab::lol ? QStringLiteral("builds.tab.lol") : QStringLiteral("builds.tab.tft");
}

// Only the first showing loads; later ones return at once, and from then on a reload comes from
// selectTab going back to the League tab.
void MyBuildsScreenModel::shown()
{
    if (wasShown_)
        return;
    wasShown_ = true;
    reloadIfLeagueTab();
}

// An unknown value or the tab already selected changes nothing and does not reload. Going from lol
// to tft only emits the signal; going back also reloads.
void MyBuildsScreenModel::selectTab(const QString& tab)
{
    const auto value = buildLibraryTabFromRawValue(tab);
    if (!value || *value == selectedTab_)
        return;
    selectedTab_ = *value;
    emit selectedTabChanged();
    reloadIfLeagueTab();
}

void MyBuildsScreenModel::reloadIfLeagueTab()
{
    if (selectedTab_ == BuildLibraryTab::lol && viewModel_)
        viewModel_->reload();
}

void MyBuildsScreenModel::retrySync()
{
    if (viewModel_)
        viewModel_->startSync();
}

void MyBuildsScreenModel::dismissLibraryDamage()
{
    if (viewModel_)
        viewModel_->dismissLibraryDamage();
}

// Without a view model the area is that of enabled sync with no token: the login hint and no
// retry.
BuildSyncStatusArea MyBuildsScreenModel::statusArea() const
{
    if (!viewModel_)
        return buildSyncStatusArea(true, false, {});
    return buildSyncStatusArea(viewModel_->backendSyncEnabled(), viewModel_->hasSessionToken(),
                               viewModel_->syncState());
}

// A running import takes precedence over the sync's text; without a view model the sync's key is
// given.
QString MyBuildsScreenModel::statusLoadingKey() const
{
    return viewModel_ && viewModel_->isImporting() ? QStringLiteral("builds.import_code.loading")
                                                   : QStringLiteral("builds.sync.loading");
}

// The order of the checks decides which text is given. An unreadable library is told before the
// kept copy or the record count is looked at, and a missing copy before the count: with no copy
// and 0 loaded records the result is damaged_not_kept, not damaged_nothing_loaded.
QString MyBuildsScreenModel::libraryDamageKey() const
{
    if (!viewModel_ || !viewModel_->libraryDamage())
        return {};
    const auto& damage = *viewModel_->libraryDamage();
    if (damage.kind == LeagueBuildLibraryDamage::Kind::unreadable)
        return QStringLiteral("builds.library.unreadable");
    if (damage.keptCopy.isEmpty())
        return QStringLiteral("builds.library.damaged_not_kept");
    if (damage.loadedRecords == 0)
        return QStringLiteral("builds.library.damaged_nothing_loaded");
    return QStringLiteral("builds.library.damaged");
}

QString MyBuildsScreenModel::libraryDamageText() const
{
    const QString key = libraryDamageKey();
    if (key.isEmpty())
        return {};
    // A key that is not empty means that libraryDamageKey found both a view model and a damage, so
    // both can be dereferenced here.
    return AppStringCatalog::formatted(key, locale_, {viewModel_->libraryDamage()->keptCopy});
}

// Gathers the builds by champion, sorts inside each group and then sorts the groups by name. A
// group takes its name from the first build met for that champion id; differing names on later
// builds are not looked at.
std::vector<CustomBuildGroup> MyBuildsScreenModel::customBuildGroups(const std::vector<LeagueChampionBuild>& customBuilds)
{
    std::vector<CustomBuildGroup> groups;
    std::map<std::int64_t, std::size_t> indexOf;
    for (const auto& build : customBuilds) {
        // groups.size() is the position the group will get if it is new, so the map leads from a
        // champion id to its index in groups. For champion ids 5, 9, 5 the map holds 5 at 0 and 9
        // at 1, and the third build joins group 0.
        const auto [it, added] = indexOf.try_emplace(build.championId, groups.size());
        if (added)
            groups.push_back({build.championId, QString::fromStdString(build.championName), {}});
        groups[it->second].builds.push_back(build);
    }
    // The active builds come first, then the newest. The sort is stable, so builds equal in both
    // keep the order of the library.
    for (auto& group : groups)
        std::stable_sort(group.builds.begin(), group.builds.end(),
                         [](const LeagueChampionBuild& a, const LeagueChampionBuild& b) {
                             if (a.isActiveForChampion != b.isActiveForChampion)
                                 return a.isActiveForChampion;
                             return a.createdAt.secondsSinceReferenceDate > b.createdAt.secondsSinceReferenceDate;
                         });
    std::vector<QString> names;
    for (const auto& group : groups)
        names.push_back(group.championName);
    std::vector<CustomBuildGroup> sorted;
    // The order is a list of indices into names, which match those of groups. The names were
    // copied out beforehand, so moving the groups does not disturb them.
    for (std::size_t i : localeNameOrder(names))
        sorted.push_back(std::move(groups[i]));
    return sorted;
}

QString MyBuildsScreenModel::iconUrl(std::int64_t championId) const
{
    return catalog_ ? catalog_->championIconURL(championId).toString() : QString();
}

// Rebuilds the rows of the custom builds from the view model, the catalog and the locale. It also
// collects the keys of rows just written, for rowWrite and the importFinished handler to take.
void MyBuildsScreenModel::updateCustomRows()
{
    // With no written ids the gathered keys stay, so a rebuild for another reason does not lose
    // them before they are reported.
    if (viewModel_ && !viewModel_->writtenBuildIds().empty()) {
        ownKeys_.clear();
        for (const auto& id : viewModel_->writtenBuildIds())
            ownKeys_.append(QStringLiteral("build:") + QString::fromStdString(id));
    }
    QList<QVariantMap> rows;
    if (viewModel_) {
        // Looked up once for the rebuild; only the count differs between the groups.
        const QString countFormat = AppStringCatalog::localized(QStringLiteral("builds.champion.count"), locale_);
        const QString language = AppStringCatalog::languageCode(locale_);
        const auto groups = customBuildGroups(viewModel_->customBuilds());
        for (const auto& group : groups) {
            const QVariant championId = QVariant::fromValue<qint64>(group.championId);
            // The list is flat: a champion row, then one row for each of its builds. Both kinds
            // carry the same fields, with empty or false values where one does not apply. The
            // prefix in the key keeps champion 7 ("champion:7") apart from a build with the id 7
            // ("build:7"); the row actions form the same keys, so a change here must be made there
            // too.
            rows.append(QVariantMap{
                {QStringLiteral("key"), QStringLiteral("champion:") + QString::number(group.championId)},
                {QStringLiteral("kind"), QStringLiteral("champion")},
                {QStringLiteral("championId"), championId},
                {QStringLiteral("championName"), shownChampionName(group.championName, locale_)},
                {QStringLiteral("countText"),
                 AppStringCatalog::format(countFormat, language, {static_cast<long long>(group.builds.size())})},
                {QStringLiteral("iconUrl"), iconUrl(group.championId)},
                {QStringLiteral("buildId"), QString()},
                {QStringLiteral("name"), QString()},
                {QStringLiteral("isActive"), false},
                {QStringLiteral("lastInCard"), false}});
            // The loop has to run by reference: lastInCard compares the address of the build with
            // that of the group's last element, and a copy would never match.
            for (const auto& build : group.builds) {
                const QString id = QString::fromStdString(build.id);
                rows.append(QVariantMap{
                    {QStringLiteral("key"), QStringLiteral("build:") + id},
                    {QStringLiteral("kind"), QStringLiteral("build")},
                    {QStringLiteral("championId"), championId},
                    {QStringLiteral("championName"), QString()},
                    {QStringLiteral("countText"), QString()},
                    {QStringLiteral("iconUrl"), QString()},
                    {QStringLiteral("buildId"), id},
                    {QStringLiteral("name"),
                     LeagueBuildEditorModel::buildNameText(QString::fromStdString(build.name), locale_)},
                    {QStringLiteral("isActive"), build.isActiveForChampion},
                    {QStringLiteral("lastInCard"), &build == &group.builds.back()}});
            }
        }
    }
    // Read before the rows are replaced, to be compared with the value afterwards. The signal goes
    // out if either the rows or this answer changed.
    const bool had = hasCustomBuilds();
    const bool changed = customRows_.setRows(std::move(rows));
    if (changed || had != hasCustomBuilds())
        emit customRowsChanged();
}

// Searches from the top and gives -1 for a key that no row has. The number holds only until the
// rows are next rebuilt.
int MyBuildsScreenModel::rowOfKey(const QString& key) const
{
    const auto& rows = customRows_.rows();
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].value(QStringLiteral("key")).toString() == key)
            return row;
    return -1;
}

// Built anew on each call. Items are shown by their ids, so 1001 and 3006 become "1001 · 3006". A
// build without a champion has hasChampion false and an empty icon address; the address is also
// empty while there is no catalog.
QVariantList MyBuildsScreenModel::localRows() const
{
    QVariantList rows;
    if (!viewModel_)
        return rows;
    for (const auto& local : viewModel_->visibleLocalBuilds()) {
        QStringList items;
        for (const auto id : local.itemIds)
            items << QString::number(id);
        rows.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(local.id)},
                                {QStringLiteral("name"), QString::fromStdString(local.name)},
                                {QStringLiteral("itemsText"), joinedWithMiddleDot(items)},
                                {QStringLiteral("hasChampion"), local.championId.has_value()},
                                {QStringLiteral("iconUrl"), local.championId ? iconUrl(*local.championId) : QString()}});
    }
    return rows;
}

QVariantMap MyBuildsScreenModel::remoteBuildRow(const vedaziv::LumarokRemoteBuild& remote)
{
    // The backend's texts and lists are shown within a build's bounds: as many icons and
    // keys as a block holds items, each key as long as an item id, the champion's key as
    // long as a champion's name (the name is cut where the list comes in).
    QVariantList itemIcons;
    // Chooses between two displays: a list of item slots with entries turns the icons on and
    // leaves the keys' text empty; a missing or empty list leaves the keys to be shown.
    const bool showsItemIcons = remote.items && !remote.items->empty();
    if (showsItemIcons)
        for (const auto& slot : *remote.items) {
            // The bound counts the icons taken, not the slots read, so empty slots and unusable
            // addresses do not use up places.
            if (static_cast<std::size_t>(itemIcons.size()) == LeagueBuildLimits::itemsPerBlock)
                break;
            const QUrl url = slot ? validUrl(slot->url) : QUrl();
            if (!url.isEmpty())
                itemIcons.append(url.toString());
        }
    QStringList keys;
    for (const auto& key : remote.itemKeys) {
        if (static_cast<std::size_t>(keys.size()) == LeagueBuildLimits::itemsPerBlock)
            break;
        keys << QString::fromStdString(prefixOfUserPerceivedCharacters(key, LeagueBuildLimits::itemId));
    }
    const QUrl championUrl = remote.champion ? validUrl(remote.champion->url) : QUrl();
    return {{QStringLiteral("id"), QString::fromStdString(remote.id)},
            {QStringLiteral("name"), QString::fromStdString(remote.name)},
            {QStringLiteral("championKey"),
             QString::fromStdString(
                 prefixOfUserPerceivedCharacters(remote.championKey.value_or(std::string()), championNameLimit))},
            {QStringLiteral("iconUrl"), championUrl.toString()},
            {QStringLiteral("itemIconUrls"), itemIcons},
            {QStringLiteral("showsItemIcons"), showsItemIcons},
            {QStringLiteral("itemKeysText"), showsItemIcons ? QString() : joinedWithMiddleDot(keys)}};
}

QVariantList MyBuildsScreenModel::remoteRows() const
{
    QVariantList rows;
    if (!viewModel_)
        return rows;
    for (const auto& remote : viewModel_->visibleRemoteBuilds())
        rows.append(remoteBuildRow(remote));
    return rows;
}

// Takes a new text for the import field, also when the importFinished handler empties it. A text
// past the limit is refused whole, not cut, and the former text stays.
void MyBuildsScreenModel::setImportCodeText(const QString& text)
{
    const QString tooLong = QStringLiteral("builds.import_code.too_long");
    // size() counts UTF-16 units, not characters as a reader sees them.
    if (text.size() > importCodeLimit()) {
        // The second number is the maximum code length in whole mebibytes, rounded down by the
        // integer division: 3145728 would be given as 3.
        if (viewModel_)
            viewModel_->reportFailure(LumarokAsyncUIState::failed(
                tooLong, {static_cast<long long>(importCodeLimit()),
                          static_cast<long long>(LeagueBuildShareCode::maximumCodeLength / (1024 * 1024))}));
        // Sent although importCodeText_ is unchanged, so that a field showing the refused text
        // reads the kept one again.
        emit importCodeTextChanged();
        return;
    }
    // A text taken ends the line of one refused before.
    if (viewModel_)
        viewModel_->reportFailure(viewModel_->syncState().without(tooLong));
    // Compared only after the old refusal was ended above, so that going back to the kept text
    // ends it as well.
    if (text == importCodeText_)
        return;
    importCodeText_ = text;
    emit importCodeTextChanged();
    emit canImportChanged();
}

// An empty text, or one of only spaces and tabs, cannot be imported. Other characters count as
// content, a line break among them.
bool MyBuildsScreenModel::canImport() const
{
    if (viewModel_ && viewModel_->isImporting())
        return false;
    return std::any_of(importCodeText_.begin(), importCodeText_.end(),
                       [](QChar c) { return c != QLatin1Char(' ') && c != QLatin1Char('\t'); });
}

void MyBuildsScreenModel::importFromField(double keyAction)
{
    if (!viewModel_)
        return;
    // Both are stored before the import starts because the importFinished handler reads them, and
    // the signal may arrive before importCode returns.
    importedText_ = importCodeText_;
    importKeyAction_ = keyAction;
    viewModel_->importCode(importCodeText_);
}

// Opens the editor on a new draft; nothing is stored until the editor saves. Without a catalog the
// draft carries unknownChampionKey, which publishChampionList can replace once the champions have
// loaded.
void MyBuildsScreenModel::createBuild()
{
    const QString key = catalog_ ? catalog_->championKey(newBuildChampionId) : unknownChampionKey;
    setEditorDraft(LeagueBuildEditorDraft(newBuildChampionId, key.toStdString(), vedaziv::PlayerRole::mid));
}

// The pointer leads into the view model's list and must not be kept past a change of it; callers
// use it at once. It is null without a view model or for an unknown id, and editBuild and copyCode
// then do nothing.
const LeagueChampionBuild* MyBuildsScreenModel::customBuild(const QString& buildId) const
{
    if (!viewModel_)
        return nullptr;
    const std::string id = buildId.toStdString();
    for (const auto& build : viewModel_->customBuilds())
        if (build.id == id)
            return &build;
    return nullptr;
}

void MyBuildsScreenModel::editBuild(const QString& buildId)
{
    if (const auto* build = customBuild(buildId))
        setEditorDraft(LeagueBuildEditorDraft(*build));
}

void MyBuildsScreenModel::copyCode(const QString& buildId)
{
    if (const auto* build = customBuild(buildId))
        copyImportableCode(QStringLiteral("build:") + buildId, {*build}, LeagueBuildShareCode::singleBuildPrefix);
}

void MyBuildsScreenModel::shareAll(qint64 championId)
{
    if (!viewModel_)
        return;
    // Read from the store by champion id, not from the rows shown. With no builds for the
    // champion, the clipboard and an earlier failure stay as they are.
    const auto builds = viewModel_->buildStore().buildsForChampion(championId);
    if (!builds.empty())
        copyImportableCode(QStringLiteral("champion:") + QString::number(championId), builds,
                           LeagueBuildShareCode::championBuildsPrefix);
}

void MyBuildsScreenModel::copyImportableCode(const QString& rowKey, const std::vector<LeagueChampionBuild>& builds,
                                             std::string_view prefix)
{
    rowOutcome(rowKey, copyShareCode(builds, prefix));
}

void MyBuildsScreenModel::setActive(const QString& buildId, double keyAction)
{
    rowWrite(buildId, &MyBuildsViewModel::setActive, keyAction);
}

void MyBuildsScreenModel::duplicate(const QString& buildId, double keyAction)
{
    rowWrite(buildId, &MyBuildsViewModel::duplicate, keyAction);
}

void MyBuildsScreenModel::remove(const QString& buildId, double keyAction)
{
    rowWrite(buildId, &MyBuildsViewModel::remove, keyAction);
}

// The common path of setActive, duplicate and remove, which differ only in the view model method
// passed in. Each call emits ownRowsChanged with its key action, even when nothing was written, so
// whoever waits for that action gets an answer.
void MyBuildsScreenModel::rowWrite(const QString& buildId, bool (MyBuildsViewModel::*action)(const QString&),
                                   double keyAction)
{
    if (!viewModel_) {
        emit ownRowsChanged(keyAction, {}, false);
        return;
    }
    // Emptied first so that keys left from an earlier write are not reported for this one. Rows
    // rebuilt during the action fill it again in updateCustomRows, and the exchange below takes
    // them.
    ownKeys_.clear();
    const bool written = (viewModel_->*action)(buildId);
    emit ownRowsChanged(keyAction, written ? std::exchange(ownKeys_, {}) : QStringList(), false);
    rowOutcome(QStringLiteral("build:") + buildId,
               written ? LumarokAsyncUIState::idle()
                       : LumarokAsyncUIState::failed(QString::fromLatin1(MyBuildsViewModel::writeFailedKey)));
}

// Only one failure is kept. If copying build A failed and copying build B then succeeds, A's line
// stays, as a success ends only the failure of its own row; a failure of B would replace it.
void MyBuildsScreenModel::rowOutcome(const QString& rowKey, const LumarokAsyncUIState& outcome)
{
    if (outcome.kind() != LumarokAsyncUIState::Kind::Failed) {
        if (rowKey == failedRowKey_)
            clearRowFailure();
        return;
    }
    failedRowKey_ = rowKey;
    rowFailure_ = outcome;
    // Goes up with each failure, so that the same failure on the same row can still be told from
    // the one before.
    ++rowFailureCount_;
    emit rowFailureChanged();
}

// Also connected to libraryWritten, which ends the failure whichever row it belongs to. An empty
// key means that there is none, and no signal is sent.
void MyBuildsScreenModel::clearRowFailure()
{
    if (failedRowKey_.isEmpty())
        return;
    failedRowKey_.clear();
    rowFailure_ = LumarokAsyncUIState::idle();
    emit rowFailureChanged();
}

QString MyBuildsScreenModel::rowFailureText() const
{
    return rowFailure_.displayText(locale_);
}

void MyBuildsScreenModel::dismissEditor()
{
    setEditorDraft(std::nullopt);
}

// The one place where the editor is opened, replaced or closed. Closing when nothing is open does
// nothing; a new draft replaces an open editor.
void MyBuildsScreenModel::setEditorDraft(std::optional<LeagueBuildEditorDraft> draft)
{
    if (!draft && !editorDraft_)
        return;
    // Deleted later, not at once: this can run inside the editor's own call, through its save
    // function or its closeRequested signal, and the editor must outlive that call.
    if (editor_)
        editor_->deleteLater();
    editor_.clear();
    editorDraft_ = std::move(draft);
    if (editorDraft_) {
        editor_ = new LeagueBuildEditorModel(*editorDraft_, championOptions(),
                                             [this](const LeagueChampionBuild& build) { return saveEditedBuild(build); });
        // As a child of this model the editor is destroyed with it, so its save function, which
        // captures this, is not left behind.
        editor_->setParent(this);
        connect(editor_, &LeagueBuildEditorModel::closeRequested, this, &MyBuildsScreenModel::dismissEditor);
        // The constructor got only the options; this adds the state of the list and, when loaded,
        // the champion's key. The signal below follows last, so listeners find a finished editor.
        publishChampionList();
    }
    emit editorDraftChanged();
}

void MyBuildsScreenModel::publishChampionList()
{
    if (!editor_)
        return;
    auto options = championOptions();
    auto state = LeagueBuildEditorModel::ChampionListState::Unavailable;
    // The item search's rule is used for champions, with the options in place of suggestions.
    // NoResults, loaded data without a champion, counts as Unavailable for the editor.
    switch (LeagueItemSearch::listState(catalog_.data(), !options.isEmpty())) {
    case LeagueItemSearch::ListState::Items:
        state = LeagueBuildEditorModel::ChampionListState::Loaded;
        break;
    case LeagueItemSearch::ListState::Loading:
        state = LeagueBuildEditorModel::ChampionListState::Loading;
        break;
    case LeagueItemSearch::ListState::NoResults:
    case LeagueItemSearch::ListState::Unavailable:
        break;
    }
    editor_->setChampionList(std::move(options), state);
    // Loaded comes only with a catalog that has its data, so the pointer is set here. A draft
    // begun before that may carry a placeholder key, which the catalog's key for the editor's
    // champion now takes the place of.
    if (state == LeagueBuildEditorModel::ChampionListState::Loaded)
        editor_->takeChampionKey(catalog_->championKey(editor_->championId()));
}

QString MyBuildsScreenModel::editorDraftId() const
{
    return editorDraft_ ? QString::fromStdString(editorDraft_->id()) : QString();
}

QList<LeagueChampionOption> MyBuildsScreenModel::championOptions() const
{
    // The game data's names stay whole for the build; the list shows them cut and in
    // the order of what it shows.
    QList<LeagueChampionOption> unsorted;
    std::vector<QString> names;
    if (catalog_)
        for (const auto& [id, name] : catalog_->championNamesByID()) {
            const QString whole = QString::fromStdString(name);
            unsorted.append({static_cast<int>(id), whole, shownChampionName(whole, locale_)});
            names.push_back(unsorted.back().shownName);
        }
    QList<LeagueChampionOption> options;
    // Sorted by the shown names, whose indices match those of unsorted. An order of 2, 0, 1 puts
    // the third champion first.
    for (std::size_t i : localeNameOrder(names))
        options.append(unsorted[static_cast<qsizetype>(i)]);
    return options;
}

// Called by the editor to save. A returned text is the failure to show there; nullopt means the
// build is stored and the editor is closing.
std::optional<QString> MyBuildsScreenModel::saveEditedBuild(const LeagueChampionBuild& build)
{
    if (!viewModel_)
        return AppStringCatalog::localized(QString::fromLatin1(MyBuildsViewModel::writeFailedKey), locale_);
    // A failure is said in the editor, which stays open with the draft.
    const auto result = viewModel_->buildStore().upsert(build);
    if (result == LeagueBuildWriteResult::failed)
        return AppStringCatalog::localized(QString::fromLatin1(MyBuildsViewModel::writeFailedKey), locale_);
    // Reached only once the build is stored: the view model is told of the write, the editor is
    // closed, and the build is then handed to applyToClient. A failed write does none of these.
    viewModel_->wrote(result);
    setEditorDraft(std::nullopt);
    viewModel_->applyToClient(build);
    return std::nullopt;
}

} // namespace lumarok
