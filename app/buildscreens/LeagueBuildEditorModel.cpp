/*
 * Holds the draft of one League build while it is edited and offers it to QML as lists, maps and
 * strings. Changes go through edit(), which runs the change on draft_, compares the result with
 * the state before and with opened_, and emits only the signals whose group changed. The item
 * blocks are published as keyed rows in blocks_, and QML names a block by key, not by position.
 * Rune, shard and slot lists may be shorter than the rows shown, so reads fall back and writes
 * pad. save() hands the build to onSave_ and requests closing on success.
 */
#include "app/buildscreens/LeagueBuildEditorModel.h"

#include <algorithm>

#include <QVariantMap>

#include "app/builds/LeagueBuildName.h"
#include "app/builds/LeagueRuneCatalog.h"
#include "app/core/BoundedTextEdit.h"
#include "app/core/AppStringCatalog.h"
#include "app/core/Observable.h"
#include "app/core/PlayerRoleText.h"
#include "app/game/LeagueItemPriceCatalog.h"
#include "app/core/UserPerceivedText.h"
#include "app/ui/KeyedListModel.h"

namespace lumarok {

namespace {

constexpr int primaryRowCount = 4;
constexpr int subRowCount = 2;
constexpr int shardRowCount = 3;

QVariantList idList(const std::vector<std::int64_t>& ids)
{
    QVariantList list;
    for (const auto id : ids)
        list.append(QVariant::fromValue<qint64>(id));
    return list;
}

// An unknown style or a row the style does not have gives an empty list, so the outer lists keep
// their length.
QVariantList runesOfRow(std::int64_t styleId, std::size_t row)
{
    QVariantList runes;
    const RuneStyle* style = LeagueRuneCatalog::style(styleId);
    if (!style || row >= style->slotRows.size())
        return runes;
    for (const Rune& rune : style->slotRows[row])
        runes.append(QVariantMap{
            {QStringLiteral("id"), QVariant::fromValue<qint64>(rune.id)},
            {QStringLiteral("name"), QString::fromStdString(rune.name)},
            {QStringLiteral("iconUrl"), LeagueItemPriceCatalog::cdnImageURL(QString::fromStdString(rune.iconPath))},
        });
    return runes;
}

// The key is the block's id as decimal text, which blockPosition() parses back. A position would
// not do, since removing a block shifts those after it.
QVariantMap blockRow(const LeagueBuildItemBlockDraft& block)
{
    return {
        {QStringLiteral("key"), QString::number(block.id)},
        {QStringLiteral("kind"), QString::fromUtf8(block.kind.rawValue())},
        {QStringLiteral("title"), QString::fromStdString(block.title)},
        {QStringLiteral("slotItems"), idList(block.itemIds)},
        {QStringLiteral("slotRowCount"), LeagueBuildEditorModel::slotRowCount(block)},
        {QStringLiteral("canAddSlot"), LeagueBuildEditorModel::canAddSlot(block)},
        {QStringLiteral("canRemoveSlot"), LeagueBuildEditorModel::canRemoveSlot(block)},
    };
}

// What each signal stands for, compared before and after an edit.
bool sameMeta(const LeagueBuildEditorDraft& a, const LeagueBuildEditorDraft& b)
{
    // A draft field that none of these comparisons covers would change without a signal and would
    // not count towards hasChanges_.
    return a.championId == b.championId && a.championName == b.championName && a.buildName == b.buildName
           && a.role == b.role && a.markActiveOnSave == b.markActiveOnSave;
}

bool sameStyles(const LeagueBuildEditorDraft& a, const LeagueBuildEditorDraft& b)
{
    return a.primaryStyleId == b.primaryStyleId && a.subStyleId == b.subStyleId;
}

bool sameSelections(const LeagueBuildEditorDraft& a, const LeagueBuildEditorDraft& b)
{
    return a.selectedPrimaryRunes == b.selectedPrimaryRunes && a.selectedSubRunes == b.selectedSubRunes
           && a.selectedStatShards == b.selectedStatShards;
}

// The choices of `rows` rows as read.
QVariantList rowChoices(const std::vector<std::int64_t>& list, std::size_t rows,
                        std::int64_t (*read)(const std::vector<std::int64_t>&, std::size_t))
{
    QVariantList choices;
    for (std::size_t row = 0; row < rows; ++row)
        choices.append(QVariant::fromValue<qint64>(read(list, row)));
    return choices;
}

// Writing 7 at position 2 of {5} with filler 0 gives {5, 0, 7}; a position the list already has is
// just overwritten.
void writePadded(std::vector<std::int64_t>& list, std::size_t position, std::int64_t value, std::int64_t filler)
{
    while (list.size() <= position)
        list.push_back(filler);
    list[position] = value;
}

} // namespace

// opened_ copies draft_, not the parameter, which has been moved from by then; draft_ must
// therefore be declared before opened_ in the class.
LeagueBuildEditorModel::LeagueBuildEditorModel(LeagueBuildEditorDraft draft, QList<LeagueChampionOption> championOptions,
                                               LeagueBuildSaveHandler onSave, NewBuildStamp stamp, QObject* parent)
    : QObject(parent)
    , draft_(std::move(draft))
    , opened_(draft_)
    , championOptions_(std::move(championOptions))
    , onSave_(std::move(onSave))
    , stamp_(std::move(stamp))
    , blocks_(new KeyedListModel({QStringLiteral("kind"), QStringLiteral("title"), QStringLiteral("slotItems"),
                                         QStringLiteral("slotRowCount"), QStringLiteral("canAddSlot"),
                                         QStringLiteral("canRemoveSlot")},
                                        this))
{
    // edit() publishes rows only when blocks change, so the first set has to be put out here.
    publishBlocks();
}

LeagueBuildEditorModel::~LeagueBuildEditorModel() = default;

// Runs one change on the draft and reports its effect. Whatever the change touches goes out as one
// signal per group, so a change that sets several fields, such as a role with its defaults, must
// be made in a single call to keep QML from seeing it half done.
template <class Change>
void LeagueBuildEditorModel::edit(Change&& change)
{
    const LeagueBuildEditorDraft before = draft_;
    change(draft_);
    const bool blocksEdited = draft_.itemBlocks != before.itemBlocks;
    const bool metaEdited = !sameMeta(draft_, before);
    const bool stylesEdited = !sameStyles(draft_, before);
    const bool selectionsEdited = !sameSelections(draft_, before);
    // Only a group this edit touched is compared with opened_ again; the flags of the others still
    // hold. Switching markActiveOnSave on and off again therefore brings differences_.meta back to
    // what it was.
    if (blocksEdited)
        differences_.blocks = draft_.itemBlocks != opened_.itemBlocks;
    if (metaEdited)
        differences_.meta = !sameMeta(draft_, opened_);
    if (stylesEdited)
        differences_.styles = !sameStyles(draft_, opened_);
    if (selectionsEdited)
        differences_.selections = !sameSelections(draft_, opened_);
    if (blocksEdited)
        publishBlocks();
    if (draft_.itemBlocks.size() != before.itemBlocks.size())
        emit blockCountChanged();
    if (metaEdited)
        emit metaChanged();
    if (stylesEdited)
        emit stylesChanged();
    if (selectionsEdited)
        emit selectionsChanged();
    if (draft_.canSave() != before.canSave())
        emit canSaveChanged();
    // differences_ carries flags over from earlier edits, so an edit to the runes does not hide a
    // changed name.
    const bool changes = differences_.meta || differences_.styles || differences_.selections || differences_.blocks;
    assignIfChanged(hasChanges_, changes, [this] { emit hasChangesChanged(); });
}

QString LeagueBuildEditorModel::roleTitle(vedaziv::PlayerRole role, const QString& locale)
{
    return AppStringCatalog::localized(playerRoleTitleKey(role), locale);
}

// An id the catalog does not know is shown as its number rather than as nothing.
QString LeagueBuildEditorModel::styleTitle(qint64 styleId)
{
    if (const RuneStyle* style = LeagueRuneCatalog::style(styleId))
        return QString::fromStdString(style->name);
    return QString::number(styleId);
}

QString LeagueBuildEditorModel::statShardTitle(qint64 shardId)
{
    for (const StatShard& shard : LeagueRuneCatalog::statShards())
        if (shard.id == shardId)
            return QString::fromStdString(shard.name);
    return QString::number(shardId);
}

QString LeagueBuildEditorModel::blockKindTitle(LeagueBuildItemBlockKind kind, const QString& locale)
{
    return AppStringCatalog::localized(QStringLiteral("builds.editor.items.block.") + QString::fromUtf8(kind.rawValue()),
                                       locale);
}

QString LeagueBuildEditorModel::roleTitle(const QString& role, const QString& locale) const
{
    const auto parsed = vedaziv::PlayerRole::fromRawValue(role.toStdString());
    return parsed ? roleTitle(*parsed, locale) : QString();
}

QString LeagueBuildEditorModel::championNameText(const QString& championName, const QString& locale)
{
    return shownChampionName(championName, locale);
}

namespace {
// Whether the text is the number a copy's name ends with, " (2)" and on: no other text
// after the unknown champion's name is the application's own.
bool isCopyNumber(QStringView text)
{
    // Nine digits at most: 999999999 still fits a 32-bit int, so toInt() below cannot overflow.
    constexpr qsizetype mostDigits = 9;
    // The shortest match is " (2)" with 4 characters; the space and both parentheses make up the 3
    // that are not digits.
    if (text.size() < 4 || text.size() > mostDigits + 3 || !text.startsWith(u" (") || !text.endsWith(u')'))
        return false;
    // For " (12)", 5 characters long, this takes 2 from position 2: "12".
    const QStringView digits = text.sliced(2, text.size() - 3);
    if (digits.front() == u'0')
        return false;
    for (const QChar digit : digits)
        if (digit < u'0' || digit > u'9')
            return false;
    return digits.toInt() >= 2;
}
} // namespace

QString LeagueBuildEditorModel::buildNameText(const QString& buildName, const QString& locale)
{
    const QString prefix = QString::fromUtf8(lumarokNamePrefix.data(), static_cast<qsizetype>(lumarokNamePrefix.size()));
    const QString untyped = prefix + unknownChampionKey;
    // The name a new build takes from the unknown champion, and a copy's of it with its
    // number, read in the locale's words.
    if (buildName.startsWith(untyped)) {
        // Whatever follows the untyped name decides: nothing or a copy number gets the localised
        // champion name, any other rest falls through and the name is shown as it is stored,
        // within the bound.
        const QStringView number = QStringView(buildName).sliced(untyped.size());
        if (number.isEmpty() || isCopyNumber(number))
            return prefix + shownChampionName(unknownChampionKey, locale) + number.toString();
    }
    // A name stored before its bound (or by hand) is shown cut to it.
    return prefixOfUserPerceivedCharacters(buildName, leagueBuildNameLimit);
}

QString LeagueBuildEditorModel::blockKindTitle(const QString& kind, const QString& locale) const
{
    const auto parsed = LeagueBuildItemBlockKind::fromRawValue(kind.toStdString());
    return parsed ? blockKindTitle(*parsed, locale) : QString();
}

// A row without an entry reads as 0, the same value writeRuneSelection() pads with, so padding
// does not look like a choice.
std::int64_t LeagueBuildEditorModel::runeSelection(const std::vector<std::int64_t>& runes, std::size_t position)
{
    return position < runes.size() ? runes[position] : 0;
}

std::int64_t LeagueBuildEditorModel::shardSelection(const std::vector<std::int64_t>& shards, std::size_t position)
{
    return position < shards.size() ? shards[position] : shownShardWithoutChoice;
}

void LeagueBuildEditorModel::writeRuneSelection(std::vector<std::int64_t>& runes, std::size_t position,
                                                std::int64_t value)
{
    writePadded(runes, position, value, 0);
}

// Choosing a shard in row 2 of an empty list stores filledShard in rows 0 and 1 as well. Those
// rows then read as filledShard, where shardSelection() gave shownShardWithoutChoice before.
void LeagueBuildEditorModel::writeShardSelection(std::vector<std::int64_t>& shards, std::size_t position,
                                                 std::int64_t value)
{
    writePadded(shards, position, value, filledShard);
}

// With slotCount 3, one item gives 3 rows and five items give 5, so stored items beyond the slot
// count stay visible.
int LeagueBuildEditorModel::slotRowCount(const LeagueBuildItemBlockDraft& block)
{
    return std::max(static_cast<int>(block.itemIds.size()), block.slotCount);
}

// The list grows to the shown rows first, with 0 for the empty ones: {11} with slotCount 3 and
// item 12 written to slot 2 becomes {11, 0, 12}. A slot past the shown rows is ignored.
void LeagueBuildEditorModel::writeSlot(LeagueBuildItemBlockDraft& block, std::size_t slot, std::int64_t itemId)
{
    const auto rows = static_cast<std::size_t>(std::max(0, slotRowCount(block)));
    if (slot >= rows)
        return;
    block.itemIds.resize(std::max(block.itemIds.size(), rows), 0);
    block.itemIds[slot] = itemId;
}

bool LeagueBuildEditorModel::canAddSlot(const LeagueBuildItemBlockDraft& block)
{
    return block.slotCount < block.kind.maximumSlotCount();
}

bool LeagueBuildEditorModel::canRemoveSlot(const LeagueBuildItemBlockDraft& block)
{
    return block.slotCount >= 2;
}

// Only a new build may still take a champion: selectChampion() and takeChampionKey() do nothing
// for a draft with another id.
bool LeagueBuildEditorModel::isNewBuild() const
{
    return draft_.id().empty() || draft_.id() == LeagueBuildEditorDraft::newDraftId;
}

void LeagueBuildEditorModel::setBuildName(const QString& name)
{
    // What the field showed: the name held, cut to its bound.
    const QString shown = prefixOfUserPerceivedCharacters(buildName(), leagueBuildNameLimit);
    // Typed text goes through three steps: oneLineName(), keptEdit() against the text shown and
    // the limit, and leagueBuildName() on the result. The shown text is the basis because the user
    // edited that, not a longer stored name.
    const QString line = QString::fromStdString(oneLineName(name.toStdString()));
    const std::string kept = leagueBuildName(keptEdit(shown, line, leagueBuildNameLimit).toStdString());
    // Kept because edit() emits metaChanged only for a changed field; the check after it needs to
    // know whether the name changed.
    const std::string before = draft_.buildName;
    edit([&](LeagueBuildEditorDraft& draft) { draft.buildName = kept; });
    // A name kept other than typed that equals the one held still tells the field to show it.
    if (draft_.buildName == before && kept != name.toStdString())
        emit metaChanged();
}

void LeagueBuildEditorModel::setMarkActiveOnSave(bool active)
{
    edit([&](LeagueBuildEditorDraft& draft) { draft.markActiveOnSave = active; });
}

QVariantList LeagueBuildEditorModel::championOptions() const
{
    QVariantList options;
    for (const auto& option : championOptions_)
        options.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(option.id)},
                                   {QStringLiteral("name"), option.shownName}});
    return options;
}

void LeagueBuildEditorModel::setChampionList(QList<LeagueChampionOption> options, ChampionListState state)
{
    if (options == championOptions_ && state == championListState_)
        return;
    championOptions_ = std::move(options);
    championListState_ = state;
    emit championListChanged();
}

// Replaces the unknown champion's key in a new draft once the real one is known. A name the user
// typed stays; only the untouched default name follows the champion.
void LeagueBuildEditorModel::takeChampionKey(const QString& championKey)
{
    const std::string unknown = unknownChampionKey.toStdString();
    if (!isNewBuild() || draft_.championName != unknown || championKey.isEmpty() || championKey == unknownChampionKey)
        return;
    // The name the draft was opened with; anything else the user typed.
    const std::string untypedName = std::string(lumarokNamePrefix) + unknown;
    const auto takeKey = [&](LeagueBuildEditorDraft& draft) {
        draft.championName = championKey.toStdString();
        if (draft.buildName == untypedName)
            draft.buildName = std::string(lumarokNamePrefix) + draft.championName;
    };
    // The baseline is changed first. In the other order edit() would compare with the old opened_
    // and report changes the user never made.
    takeKey(opened_);
    edit(takeKey);
}

QStringList LeagueBuildEditorModel::roleOptions() const
{
    QStringList roles;
    for (const auto role : vedaziv::PlayerRole::allCases())
        if (role != vedaziv::PlayerRole::unknown)
            roles.append(QString::fromUtf8(role.rawValue()));
    return roles;
}

QVariantList LeagueBuildEditorModel::styleOptions() const
{
    return idList(LeagueRuneCatalog::styleIds());
}

QVariantList LeagueBuildEditorModel::subStyleOptions() const
{
    QVariantList options;
    for (const auto id : LeagueRuneCatalog::styleIds())
        if (id != draft_.primaryStyleId)
            options.append(QVariant::fromValue<qint64>(id));
    return options;
}

QVariantList LeagueBuildEditorModel::primaryRowRunes() const
{
    QVariantList rows;
    // Each row is wrapped in a QVariant; appending the bare list would join its runes to rows
    // instead of nesting them.
    for (int row = 0; row < primaryRowCount; ++row)
        rows.append(QVariant(runesOfRow(draft_.primaryStyleId, static_cast<std::size_t>(row))));
    return rows;
}

QVariantList LeagueBuildEditorModel::subRowRunes() const
{
    // The secondary choices are one rune of row 1 and one of row 2.
    QVariantList rows;
    for (int row = 0; row < subRowCount; ++row)
        rows.append(QVariant(runesOfRow(draft_.subStyleId, static_cast<std::size_t>(row) + 1)));
    return rows;
}

QStringList LeagueBuildEditorModel::runeNames()
{
    QStringList names;
    for (const RuneStyle& style : LeagueRuneCatalog::styles())
        for (const auto& row : style.slotRows)
            for (const Rune& rune : row)
                names.append(QString::fromStdString(rune.name));
    return names;
}

QVariantList LeagueBuildEditorModel::primaryRuneSelections() const
{
    return rowChoices(draft_.selectedPrimaryRunes, primaryRowCount, runeSelection);
}

QVariantList LeagueBuildEditorModel::subRuneSelections() const
{
    return rowChoices(draft_.selectedSubRunes, subRowCount, runeSelection);
}

QVariantList LeagueBuildEditorModel::shardSelections() const
{
    return rowChoices(draft_.selectedStatShards, shardRowCount, shardSelection);
}

QStringList LeagueBuildEditorModel::shardLabels() const
{
    QStringList labels;
    // A row without a stored shard is labelled with filledShard, the value that a write to a later
    // row would put there.
    for (std::size_t row = 0; row < shardRowCount; ++row)
        labels.append(statShardTitle(row < draft_.selectedStatShards.size() ? draft_.selectedStatShards[row] : filledShard));
    return labels;
}

QVariantList LeagueBuildEditorModel::statShards() const
{
    QVariantList shards;
    for (const StatShard& shard : LeagueRuneCatalog::statShards())
        shards.append(QVariantMap{{QStringLiteral("id"), QVariant::fromValue<qint64>(shard.id)},
                                  {QStringLiteral("name"), QString::fromStdString(shard.name)}});
    return shards;
}

QObject* LeagueBuildEditorModel::blocks() const
{
    return blocks_;
}

QStringList LeagueBuildEditorModel::blockKinds() const
{
    QStringList kinds;
    for (const auto kind : LeagueBuildItemBlockKind::allCases())
        kinds.append(QString::fromUtf8(kind.rawValue()));
    return kinds;
}

// Picking from the list rewrites the build name to the default for that champion, a typed one
// included, unlike takeChampionKey(). An id not in the current list changes nothing.
void LeagueBuildEditorModel::selectChampion(qint64 championId)
{
    if (!isNewBuild())
        return;
    const auto option = std::find_if(championOptions_.begin(), championOptions_.end(),
                                     [&](const LeagueChampionOption& entry) { return entry.id == championId; });
    if (option == championOptions_.end())
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        draft.championId = option->id;
        draft.championName = option->name.toStdString();
        draft.buildName = std::string(lumarokNamePrefix) + draft.championName;
    });
}

void LeagueBuildEditorModel::selectRole(const QString& role)
{
    const auto parsed = vedaziv::PlayerRole::fromRawValue(role.toStdString());
    // The current role chosen again ends here, so its defaults are not applied over later choices.
    if (!parsed || *parsed == draft_.role)
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        draft.role = *parsed;
        draft.applyRoleDefaults();
    });
}

void LeagueBuildEditorModel::selectPrimaryStyle(qint64 styleId)
{
    edit([&](LeagueBuildEditorDraft& draft) { draft.selectPrimaryStyle(styleId); });
}

void LeagueBuildEditorModel::selectSubStyle(qint64 styleId)
{
    if (styleId == draft_.primaryStyleId)
        return;
    // Style and runes change in one edit, since the chosen secondary runes belong to rows of the
    // former style.
    edit([&](LeagueBuildEditorDraft& draft) {
        draft.subStyleId = styleId;
        draft.resetSubRunes();
    });
}

void LeagueBuildEditorModel::selectPrimaryRune(int row, qint64 runeId)
{
    // The check comes before the cast: -1 as std::size_t would be a huge position, and
    // writePadded() would keep appending up to it.
    if (row < 0 || row >= primaryRowCount)
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        writeRuneSelection(draft.selectedPrimaryRunes, static_cast<std::size_t>(row), runeId);
    });
}

// Row 0 here stands for the style's slot row 1 and row 1 for its slot row 2, as in subRowRunes().
void LeagueBuildEditorModel::selectSubRune(int row, qint64 runeId)
{
    if (row < 0 || row >= subRowCount)
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        writeRuneSelection(draft.selectedSubRunes, static_cast<std::size_t>(row), runeId);
    });
}

void LeagueBuildEditorModel::selectStatShard(int row, qint64 shardId)
{
    if (row < 0 || row >= shardRowCount)
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        writeShardSelection(draft.selectedStatShards, static_cast<std::size_t>(row), shardId);
    });
}

// Answers -1 both for a key that is no unsigned number and for a block no longer in the draft;
// callers test it before any cast to an index.
std::ptrdiff_t LeagueBuildEditorModel::blockPosition(const QString& blockKey) const
{
    bool ok = false;
    const auto id = blockKey.toULongLong(&ok);
    if (!ok)
        return -1;
    const auto& blocks = draft_.itemBlocks;
    const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const auto& block) { return block.id == id; });
    return found == blocks.end() ? -1 : found - blocks.begin();
}

void LeagueBuildEditorModel::setBlockTitle(const QString& blockKey, const QString& title)
{
    const auto at = blockPosition(blockKey);
    if (at < 0)
        return;
    const QString before = QString::fromStdString(draft_.itemBlocks[static_cast<std::size_t>(at)].title);
    const std::string kept = keptEdit(before, title, LeagueBuildLimits::blockTitle).toStdString();
    edit([&](LeagueBuildEditorDraft& draft) { draft.itemBlocks[static_cast<std::size_t>(at)].title = kept; });
}

void LeagueBuildEditorModel::setSlotItem(const QString& blockKey, int slot, qint64 itemId)
{
    const auto at = blockPosition(blockKey);
    // A negative slot is refused here because of the cast below; one past the shown rows is left
    // to writeSlot().
    if (at < 0 || slot < 0)
        return;
    edit([&](LeagueBuildEditorDraft& draft) {
        writeSlot(draft.itemBlocks[static_cast<std::size_t>(at)], static_cast<std::size_t>(slot), itemId);
    });
}

void LeagueBuildEditorModel::increaseSlots(const QString& blockKey)
{
    const auto at = blockPosition(blockKey);
    if (at >= 0)
        edit([&](LeagueBuildEditorDraft& draft) { draft.increaseSlots(at); });
}

void LeagueBuildEditorModel::decreaseSlots(const QString& blockKey)
{
    const auto at = blockPosition(blockKey);
    if (at >= 0)
        edit([&](LeagueBuildEditorDraft& draft) { draft.decreaseSlots(at); });
}

void LeagueBuildEditorModel::removeBlock(const QString& blockKey)
{
    const auto at = blockPosition(blockKey);
    // The last block stays, so the draft never becomes empty through a removal.
    if (at < 0 || draft_.itemBlocks.size() < 2)
        return;
    edit([&](LeagueBuildEditorDraft& draft) { draft.itemBlocks.erase(draft.itemBlocks.begin() + at); });
}

void LeagueBuildEditorModel::addBlock(const QString& kind)
{
    if (const auto parsed = LeagueBuildItemBlockKind::fromRawValue(kind.toStdString()))
        edit([&](LeagueBuildEditorDraft& draft) { draft.addBlock(*parsed); });
}

void LeagueBuildEditorModel::save()
{
    // saved_ is set only after a success: a second click then stores nothing twice, while a failed
    // save can be tried again.
    if (saved_ || !draft_.canSave())
        return;
    const LeagueChampionBuild build = draft_.makeBuild(stamp_);
    // Without a handler the save counts as a success.
    const std::optional<QString> failure = onSave_ ? onSave_(build) : std::nullopt;
    if (failure) {
        saveError_ = *failure;
        emit saveErrorChanged();
        return;
    }
    saved_ = true;
    // An error left from an earlier attempt is cleared before closing, so the sheet does not close
    // with a stale message.
    if (!saveError_.isEmpty()) {
        saveError_.clear();
        emit saveErrorChanged();
    }
    // closeRequested comes last, so nothing here touches the model after a receiver reacts to it,
    // for instance by deleting it.
    emit closeRequested();
}

void LeagueBuildEditorModel::cancel()
{
    emit closeRequested();
}

// Rebuilds every row in draft order, because the row count and the can-add and can-remove flags
// are derived from the block and not stored.
void LeagueBuildEditorModel::publishBlocks()
{
    QList<QVariantMap> rows;
    for (const auto& block : draft_.itemBlocks)
        rows.append(blockRow(block));
    blocks_->setRows(std::move(rows));
}

} // namespace lumarok
