#pragma once

// The state behind the build editor sheet (app/qml/buildscreens/LeagueBuildEditorView.qml):
// its own copy of the draft, edited in three sections (champion, role, name and active
// mark; runes; item blocks), and the two ways out. `save` makes the build and hands it to
// the owner's handler: stored, the editor asks to close; a text, the editor stays open and
// shows it, so the edit is not lost. `cancel` asks to close and never calls the handler.
// The item blocks are a list model keyed by block id: the views address a block by its id,
// so a view of a removed block never reaches another block. Main thread.

#include <cstdint>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/builds/LeagueBuildEditorDraft.h"
#include "app/builds/LeagueBuildLimits.h"
#include "app/buildscreens/LeagueBuildEditorContract.h"
#include "app/core/UserPerceivedText.h"

namespace lumarok {

class KeyedListModel;

class LeagueBuildEditorModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isNewBuild READ isNewBuild CONSTANT)
    Q_PROPERTY(qint64 championId READ championId NOTIFY metaChanged)
    Q_PROPERTY(QString championName READ championName NOTIFY metaChanged)
    // The name as typed, on one line (line breaks and control characters become a
    // space), within its bound by keptEdit against the name held; the sheet's title.
    Q_PROPERTY(QString buildName READ buildName WRITE setBuildName NOTIFY metaChanged)
    // The role's raw value.
    Q_PROPERTY(QString role READ role NOTIFY metaChanged)
    Q_PROPERTY(bool markActiveOnSave READ markActiveOnSave WRITE setMarkActiveOnSave NOTIFY metaChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    // The draft differs from the one the editor opened with (a new build's as well): what
    // Return in a field asks before it saves. An edit undone counts as none.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    // The text of the last failed save; empty when there was none.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    // [{id, name}] in the owner's order, each name the option's shown one (the draft takes
    // the whole one); the owner's list follows its catalog.
    Q_PROPERTY(QVariantList championOptions READ championOptions NOTIFY championListChanged)
    // Whether that list has loaded: what the empty picker of a new build says.
    Q_PROPERTY(ChampionListState championListState READ championListState NOTIFY championListChanged)
    // The roles the picker offers (raw values, without unknown).
    Q_PROPERTY(QStringList roleOptions READ roleOptions CONSTANT)

    Q_PROPERTY(qint64 primaryStyleId READ primaryStyleId NOTIFY stylesChanged)
    Q_PROPERTY(qint64 subStyleId READ subStyleId NOTIFY stylesChanged)
    Q_PROPERTY(QVariantList styleOptions READ styleOptions CONSTANT)
    // The styles without the primary one.
    Q_PROPERTY(QVariantList subStyleOptions READ subStyleOptions NOTIFY stylesChanged)
    // Per row [{id, name, iconUrl}]: the four rows of the primary style, rows 1 and 2 of
    // the secondary style.
    Q_PROPERTY(QVariantList primaryRowRunes READ primaryRowRunes NOTIFY stylesChanged)
    Q_PROPERTY(QVariantList subRowRunes READ subRowRunes NOTIFY stylesChanged)
    // The name of every rune in the catalog: the rune tiles' labels are made wide enough
    // for all of them, whichever styles are chosen.
    Q_PROPERTY(QStringList runeNames READ runeNames CONSTANT)
    // The rows' choices as read: 0 for a rune row without one, 5001 for a shard row.
    Q_PROPERTY(QVariantList primaryRuneSelections READ primaryRuneSelections NOTIFY selectionsChanged)
    Q_PROPERTY(QVariantList subRuneSelections READ subRuneSelections NOTIFY selectionsChanged)
    Q_PROPERTY(QVariantList shardSelections READ shardSelections NOTIFY selectionsChanged)
    // The shard pickers' hidden labels: the stored shard's title, 5008's without one.
    Q_PROPERTY(QStringList shardLabels READ shardLabels NOTIFY selectionsChanged)
    // [{id, name}] of every stat shard.
    Q_PROPERTY(QVariantList statShards READ statShards CONSTANT)

    // Rows keyed by block id ("key"): kind, title, slotItems, slotRowCount, canAddSlot,
    // canRemoveSlot.
    Q_PROPERTY(QObject* blocks READ blocks CONSTANT)
    Q_PROPERTY(int blockCount READ blockCount NOTIFY blockCountChanged)
    // Below the most blocks a share code takes.
    Q_PROPERTY(bool canAddBlock READ canAddBlock NOTIFY blockCountChanged)
    // The title field's guard in UTF-16 units: the ceiling of the title's bound, so that it
    // never cuts what setBlockTitle keeps (the cut is setBlockTitle's).
    Q_PROPERTY(int blockTitleFieldLength READ blockTitleFieldLength CONSTANT)
    Q_PROPERTY(QStringList blockKinds READ blockKinds CONSTANT)

public:
    // Loaded: the options are the champions. Without them: Loading while the catalog's
    // load runs, else Unavailable (a load failed, or none was made).
    enum class ChampionListState { Loaded, Loading, Unavailable };
    Q_ENUM(ChampionListState)

    LeagueBuildEditorModel(LeagueBuildEditorDraft draft, QList<LeagueChampionOption> championOptions,
                           LeagueBuildSaveHandler onSave, NewBuildStamp stamp = NewBuildStamp::system(),
                           QObject* parent = nullptr);
    ~LeagueBuildEditorModel() override;

    const LeagueBuildEditorDraft& draft() const { return draft_; }

    // Texts of the sheet. The role's "overlay.role.<raw value>" and the kind's
    // "builds.editor.items.block.<raw value>" in the locale; a style's or shard's name
    // from the rune catalog, else the id in decimal digits.
    static QString roleTitle(vedaziv::PlayerRole role, const QString& locale);
    Q_INVOKABLE static QString styleTitle(qint64 styleId);
    Q_INVOKABLE static QString statShardTitle(qint64 shardId);
    static QString blockKindTitle(LeagueBuildItemBlockKind kind, const QString& locale);
    Q_INVOKABLE QString roleTitle(const QString& role, const QString& locale) const;
    Q_INVOKABLE QString blockKindTitle(const QString& kind, const QString& locale) const;
    // A champion's name and a build's name as the sheet shows them: the unknown champion's
    // key (and the name a new build takes from it, also with a copy's number, " (2)") in
    // the locale's words; the draft keeps the key, which is what the League client
    // receives. Champion names are cut to championNameLimit, build names to
    // leagueBuildNameLimit.
    Q_INVOKABLE static QString championNameText(const QString& championName, const QString& locale);
    Q_INVOKABLE static QString buildNameText(const QString& buildName, const QString& locale);

    // Reading and writing a row's choice. A rune row without a choice reads 0, a shard
    // row 5001; a write beyond the list fills it first with 0 (runes) or 5008 (shards).
    static constexpr std::int64_t shownShardWithoutChoice = 5001;
    static constexpr std::int64_t filledShard = 5008;
    static std::int64_t runeSelection(const std::vector<std::int64_t>& runes, std::size_t position);
    static std::int64_t shardSelection(const std::vector<std::int64_t>& shards, std::size_t position);
    static void writeRuneSelection(std::vector<std::int64_t>& runes, std::size_t position, std::int64_t value);
    static void writeShardSelection(std::vector<std::int64_t>& shards, std::size_t position, std::int64_t value);

    // Item slots: the rows shown (the greater of the ids and the slot count); writing a
    // slot pads the ids with 0 to that many first; a slot beyond them changes nothing.
    static int slotRowCount(const LeagueBuildItemBlockDraft& block);
    static void writeSlot(LeagueBuildItemBlockDraft& block, std::size_t slot, std::int64_t itemId);
    static bool canAddSlot(const LeagueBuildItemBlockDraft& block);
    static bool canRemoveSlot(const LeagueBuildItemBlockDraft& block);

    bool isNewBuild() const;
    qint64 championId() const { return draft_.championId; }
    QString championName() const { return QString::fromStdString(draft_.championName); }
    QString buildName() const { return QString::fromStdString(draft_.buildName); }
    void setBuildName(const QString& name);
    QString role() const { return QString::fromUtf8(draft_.role.rawValue()); }
    bool markActiveOnSave() const { return draft_.markActiveOnSave; }
    void setMarkActiveOnSave(bool active);
    bool canSave() const { return draft_.canSave(); }
    bool hasChanges() const { return hasChanges_; }
    QString saveError() const { return saveError_; }
    QVariantList championOptions() const;
    ChampionListState championListState() const { return championListState_; }
    // The owner's list as its catalog loads; the draft keeps its champion.
    void setChampionList(QList<LeagueChampionOption> options, ChampionListState state);
    // A new build opened before the game data had loaded holds the unknown champion while
    // its picker, once the list has come, shows the draft's champion: the draft takes
    // `championKey` (the game data's key of its champion id), and the build name follows
    // unless the user typed one. A champion chosen in the picker, an existing build and
    // an unknown key change nothing. The draft as opened takes the key too: it is no
    // change of the user's.
    void takeChampionKey(const QString& championKey);
    QStringList roleOptions() const;

    qint64 primaryStyleId() const { return draft_.primaryStyleId; }
    qint64 subStyleId() const { return draft_.subStyleId; }
    QVariantList styleOptions() const;
    QVariantList subStyleOptions() const;
    QVariantList primaryRowRunes() const;
    QVariantList subRowRunes() const;
    static QStringList runeNames();
    QVariantList primaryRuneSelections() const;
    QVariantList subRuneSelections() const;
    QVariantList shardSelections() const;
    QStringList shardLabels() const;
    QVariantList statShards() const;

    QObject* blocks() const;
    int blockCount() const { return static_cast<int>(draft_.itemBlocks.size()); }
    bool canAddBlock() const { return draft_.itemBlocks.size() < LeagueBuildLimits::blocks; }
    static int blockTitleFieldLength() { return static_cast<int>(codeUnitCeiling(LeagueBuildLimits::blockTitle)); }
    QStringList blockKinds() const;

    // A new build only: the option's champion and "Lumarok – " with its name as the
    // build name; an id in no option changes nothing.
    Q_INVOKABLE void selectChampion(qint64 championId);
    // Another role takes its defaults (runes, shards, item blocks); the same role nothing.
    Q_INVOKABLE void selectRole(const QString& role);

    Q_INVOKABLE void selectPrimaryStyle(qint64 styleId);
    // Another style than the primary one becomes the secondary style; its rows 1 and 2
    // give the secondary runes (also when it was the secondary style already).
    Q_INVOKABLE void selectSubStyle(qint64 styleId);
    Q_INVOKABLE void selectPrimaryRune(int row, qint64 runeId);
    Q_INVOKABLE void selectSubRune(int row, qint64 runeId);
    Q_INVOKABLE void selectStatShard(int row, qint64 shardId);

    // Blocks by id; an id no longer in the list changes nothing. A title typed or pasted
    // keeps the bound of a block title (LeagueBuildLimits::blockTitle and its ceiling) by
    // keptEdit against the title held, as an import refuses a longer one.
    Q_INVOKABLE void setBlockTitle(const QString& blockKey, const QString& title);
    Q_INVOKABLE void setSlotItem(const QString& blockKey, int slot, qint64 itemId);
    Q_INVOKABLE void increaseSlots(const QString& blockKey);
    Q_INVOKABLE void decreaseSlots(const QString& blockKey);
    // Removes the block unless it is the last one.
    Q_INVOKABLE void removeBlock(const QString& blockKey);
    // Up to LeagueBuildLimits::blocks blocks; then nothing.
    Q_INVOKABLE void addBlock(const QString& kind);

    // With `canSave`: makes the build and calls the handler once. Stored: `closeRequested`
    // (further saves do nothing). A text: `saveError` shows it and the editor stays.
    Q_INVOKABLE void save();
    // `closeRequested`; the handler is not called.
    Q_INVOKABLE void cancel();

signals:
    void metaChanged();
    void championListChanged();
    void canSaveChanged();
    void hasChangesChanged();
    void saveErrorChanged();
    void stylesChanged();
    void selectionsChanged();
    void blockCountChanged();
    // The owner closes the sheet (drops this editor).
    void closeRequested();

private:
    template <class Change>
    void edit(Change&& change);
    std::ptrdiff_t blockPosition(const QString& blockKey) const;
    void publishBlocks();

    LeagueBuildEditorDraft draft_;
    // The draft as the editor opened it, and which of its parts the draft differs in now
    // (each compared again only when an edit changed that part).
    LeagueBuildEditorDraft opened_;
    struct Differences {
        bool meta = false;
        bool styles = false;
        bool selections = false;
        bool blocks = false;
    } differences_;
    bool hasChanges_ = false;
    QList<LeagueChampionOption> championOptions_;
    ChampionListState championListState_ = ChampionListState::Loaded;
    LeagueBuildSaveHandler onSave_;
    NewBuildStamp stamp_;
    KeyedListModel* blocks_;
    QString saveError_;
    bool saved_ = false;
};

} // namespace lumarok
