/*
 * Turns the champion-select coordinator's pick, recommendation and import status into the strings,
 * icon URLs and item rows a sheet binds to. Apart from the item rows, the content getters compute
 * their value on each read, so the setters only wire the sources' signals to contentChanged. The
 * item rows are cached: refreshItemBlocks() builds them and must run after a change of
 * recommendation, catalog snapshot, locale or row width. Both sources are held by QPointer and may
 * be null, which the getters answer with empty values or the idle status.
 */
#include "app/builds/LeagueBuildLimits.h"
#include "app/core/UserPerceivedText.h"
#include "app/buildscreens/ChampSelectImportViewModel.h"

#include <algorithm>
#include <cmath>

#include <QVariantMap>

#include "VedaZiv/StaticData/RiotDataDragonURLBuilder.h"
#include "VedaZiv/Support/Json.h"
#include "VedaZiv/Support/NumberFormat.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/PlayerRoleText.h"
#include "app/ui/LumarokAsyncUIState.h"
#include "app/ui/LumarokLayoutRules.h"

namespace lumarok {

namespace {

namespace urls = vedaziv::RiotDataDragonURLBuilder;

// A builder that has no URL for its input yields an empty string here, which the getters pass on
// as no icon.
QString text(const std::optional<std::string>& url)
{
    return url ? QString::fromStdString(*url) : QString();
}


} // namespace

ChampSelectImportViewModel::ChampSelectImportViewModel(QObject* parent)
    : QObject(parent)
    , locale_(AppResolvedLocaleKey::current())
{
}

ChampSelectImportViewModel::~ChampSelectImportViewModel() = default;

void ChampSelectImportViewModel::setCoordinator(ChampSelectImportCoordinator* coordinator)
{
    if (coordinator == coordinator_)
        return;
    // Only the former coordinator's connections to this object are cut; without this, its later
    // signals would still refresh the sheet.
    if (coordinator_)
        disconnect(coordinator_, nullptr, this, nullptr);
    coordinator_ = coordinator;
    if (coordinator_) {
        // The three signals share one member-pointer type, which is what lets them sit in a braced
        // list; each is forwarded straight to contentChanged.
        for (auto signal : {&ChampSelectImportCoordinator::pickChanged, &ChampSelectImportCoordinator::recommendationChanged,
                            &ChampSelectImportCoordinator::importStatusChanged})
            connect(coordinator_, signal, this, &ChampSelectImportViewModel::contentChanged);
        // Of the three, only the recommendation feeds the item rows, so a new pick or status does
        // not rebuild them.
        connect(coordinator_, &ChampSelectImportCoordinator::recommendationChanged, this,
                &ChampSelectImportViewModel::refreshItemBlocks);
    }
    emit coordinatorChanged();
    emit contentChanged();
    // Runs for a null coordinator too, so the rows of the former recommendation are emptied.
    refreshItemBlocks();
}

void ChampSelectImportViewModel::setCatalog(LeagueItemPriceCatalog* catalog)
{
    if (catalog == catalog_)
        return;
    if (catalog_)
        disconnect(catalog_, nullptr, this, nullptr);
    catalog_ = catalog;
    if (catalog_) {
        for (auto signal : {&LeagueItemPriceCatalog::snapshotChanged, &LeagueItemPriceCatalog::visualContentRevisionChanged})
            connect(catalog_, signal, this, &ChampSelectImportViewModel::contentChanged);
        // contentRevision reads the catalog's visual revision directly, so it needs its own
        // notification beside contentChanged.
        connect(catalog_, &LeagueItemPriceCatalog::visualContentRevisionChanged, this,
                &ChampSelectImportViewModel::contentRevisionChanged);
        // The rows take only the Data Dragon version from the catalog, which comes with the
        // snapshot; a visual revision alone leaves them as they are.
        connect(catalog_, &LeagueItemPriceCatalog::snapshotChanged, this, &ChampSelectImportViewModel::refreshItemBlocks);
    }
    emit contentChanged();
    emit contentRevisionChanged();
    refreshItemBlocks();
}

void ChampSelectImportViewModel::setLocale(const QString& locale)
{
    if (locale == locale_)
        return;
    locale_ = locale;
    emit contentChanged();
    // The "+N" text inside the rows is localised, so the cached rows have to be rebuilt as well.
    refreshItemBlocks();
}

void ChampSelectImportViewModel::setItemRowWidth(qreal width)
{
    if (width == itemRowWidth_)
        return;
    itemRowWidth_ = width;
    emit itemRowWidthChanged();
    refreshItemBlocks();
}

ChampSelectImportViewModel::ShownPart ChampSelectImportViewModel::shownItems(std::size_t count, qreal width)
{
    // The same constants reach QML as itemIconSize and itemSpacing; the cut fits the drawn row
    // only while both sides use them.
    const auto cut = iconRowCut(count, width, itemIconSize, itemSpacing);
    return {cut.shown, cut.more};
}

QString ChampSelectImportViewModel::roleLabel(vedaziv::PlayerRole role, const QString& locale)
{
    return AppStringCatalog::localized(playerRoleTitleKey(role), locale);
}

// Cooldowns of 120, 100 and 80 seconds become "120 / 100 / 80 s": the unit is added once, after
// the join.
std::optional<QString> ChampSelectImportViewModel::cooldownText(const std::optional<std::vector<double>>& cooldowns)
{
    if (!cooldowns || cooldowns->empty())
        return std::nullopt;
    QStringList parts;
    for (const double seconds : *cooldowns)
        parts << QString::fromStdString(vedaziv::numfmt::noDecimals(seconds));
    return parts.join(QStringLiteral(" / ")) + QStringLiteral(" s");
}

QString ChampSelectImportViewModel::autoAppliedText(int buildCount, const QString& locale)
{
    return AppStringCatalog::formatted(QStringLiteral("champ_select.status.auto_applied"), locale,
                                       {static_cast<long long>(buildCount)});
}

QString ChampSelectImportViewModel::itemIconUrl(const std::optional<std::string>& version, const std::string& itemId)
{
    const auto id = vedaziv::json::parseDecimal(itemId);
    return version && id ? text(urls::itemIconURL(*version, *id)) : QString();
}

// The version comes from the catalog's snapshot, so the portrait, spell and item icons stay empty
// until one is there. The rune-style icons need no version.
std::optional<std::string> ChampSelectImportViewModel::version() const
{
    if (!catalog_ || !catalog_->snapshot())
        return std::nullopt;
    return catalog_->snapshot()->version;
}

bool ChampSelectImportViewModel::hasPick() const
{
    return coordinator_ && coordinator_->pick();
}

QString ChampSelectImportViewModel::portraitUrl() const
{
    const auto v = version();
    // hasPick() also covers a null coordinator, which makes the dereference below valid.
    if (!hasPick() || !v)
        return {};
    return text(urls::championSquareURL(*v, coordinator_->pick()->championName));
}

QString ChampSelectImportViewModel::subtitle() const
{
    if (!hasPick())
        return {};
    const auto& pick = *coordinator_->pick();
    return shownChampionName(QString::fromStdString(pick.championName), locale_) + QStringLiteral(" \u00B7 ")
        + roleLabel(pick.role, locale_);
}

bool ChampSelectImportViewModel::hasRecommendation() const
{
    return coordinator_ && coordinator_->recommendation();
}

QStringList ChampSelectImportViewModel::spellIconUrls() const
{
    QStringList icons;
    if (!hasRecommendation())
        return icons;
    const auto v = version();
    // One entry per spell is kept even without a version, empty then, so positions in the list
    // still match the spells.
    for (const auto id : coordinator_->recommendation()->summonerSpellIds)
        icons << (v ? text(urls::summonerSpellIconURL(*v, id)) : QString());
    return icons;
}

QString ChampSelectImportViewModel::cooldownTextOfRecommendation() const
{
    if (!hasRecommendation())
        return {};
    return cooldownText(coordinator_->recommendation()->ultimateCooldowns).value_or(QString());
}

QString ChampSelectImportViewModel::primaryStyleIconUrl() const
{
    return hasRecommendation() ? text(urls::runeStyleIconURL(coordinator_->recommendation()->runePage.primaryStyleId))
                               : QString();
}

QString ChampSelectImportViewModel::subStyleIconUrl() const
{
    return hasRecommendation() ? text(urls::runeStyleIconURL(coordinator_->recommendation()->runePage.subStyleId))
                               : QString();
}

QString ChampSelectImportViewModel::runePageName() const
{
    // A build stored before the bounds may hold more than a build takes today: the sheet
    // shows what a build may hold.
    return hasRecommendation() ? QString::fromStdString(prefixOfUserPerceivedCharacters(
                                     coordinator_->recommendation()->runePage.name, LeagueBuildLimits::name))
                               : QString();
}

void ChampSelectImportViewModel::refreshItemBlocks()
{
    // A build stored before the bounds may hold more blocks and items than a build takes
    // today: the sheet counts what a build may hold.
    QVariantList blocks;
    if (hasRecommendation()) {
        const auto v = version();
        const auto& all = coordinator_->recommendation()->itemSet.blocks;
        const std::size_t blockCount = std::min(all.size(), LeagueBuildLimits::blocks);
        for (std::size_t b = 0; b < blockCount; ++b) {
            const auto& block = all[b];
            // Items are capped first and cut to the width second, so "+N" counts only items within
            // the cap. With a cap of 20, for example, a block of 25 items showing 6 icons reports
            // 14, not 19.
            const auto row = shownItems(std::min(block.items.size(), LeagueBuildLimits::itemsPerBlock), itemRowWidth_);
            QVariantList items;
            // The items are indexed unchecked, so row.shown must not exceed the capped count
            // passed to shownItems().
            for (std::size_t i = 0; i < row.shown; ++i)
                items.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(block.items[i].id)},
                                         {QStringLiteral("url"), itemIconUrl(v, block.items[i].id)}});
            const QString more = row.more ? AppStringCatalog::formatted(QStringLiteral("champ_select.more_items"), locale_,
                                                                        {static_cast<long long>(row.more)})
                                          : QString();
            blocks.append(QVariantMap{{QStringLiteral("items"), items}, {QStringLiteral("moreText"), more}});
        }
    }
    // QVariantList compares by content, so a refresh that gives the same rows ends here and QML
    // does not read the property again.
    if (blocks == itemBlocks_)
        return;
    itemBlocks_ = std::move(blocks);
    emit itemBlocksChanged();
}

QString ChampSelectImportViewModel::statusKind() const
{
    return coordinator_ ? coordinator_->importStatus().rawValue() : QStringLiteral("idle");
}

QString ChampSelectImportViewModel::statusText() const
{
    return coordinator_ ? statusLine(coordinator_->importStatus(), locale_) : QString();
}

QString ChampSelectImportViewModel::statusLine(const ChampSelectImportStatus& status, const QString& locale)
{
    // The switch has no default, so a compiler can warn when a new kind lacks a case; the return
    // after it covers a value outside the enumeration.
    switch (status.kind()) {
    case ChampSelectImportStatus::Kind::idle:
        return {};
    case ChampSelectImportStatus::Kind::importingRunes:
    case ChampSelectImportStatus::Kind::importingItemSet:
        return AppStringCatalog::localized(QStringLiteral("champ_select.status.importing"), locale);
    case ChampSelectImportStatus::Kind::success:
        return AppStringCatalog::localized(QStringLiteral("champ_select.status.success"), locale);
    case ChampSelectImportStatus::Kind::autoApplied:
        return autoAppliedText(status.buildCount(), locale);
    case ChampSelectImportStatus::Kind::failed:
        return LumarokAsyncUIState::failedText(status.message(), AppStringCatalog::shared(), locale);
    }
    return {};
}

// Nothing is emitted here; a status change arrives through the coordinator's importStatusChanged.
void ChampSelectImportViewModel::importRunes()
{
    if (coordinator_)
        coordinator_->importRunes();
}

void ChampSelectImportViewModel::importItemSet()
{
    if (coordinator_)
        coordinator_->importItemSet();
}

void ChampSelectImportViewModel::close()
{
    if (coordinator_)
        coordinator_->setIsPresented(false);
}

} // namespace lumarok
