#pragma once

// The composition editor's working copy (app/qml/tftscreens/TftCompEditorView.qml): a
// copy of one composition that the sheet's controls change (name, sharing, notes, each
// unit's star level, items and board cell), the measured board area that scales the
// bench, and save and cancel. The copy is the editor's own: nothing outside changes it,
// and it leaves only through the save handler. Main thread.

#include <functional>
#include <optional>

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/tft/TftCompModel.h"
#include "app/tft/TftCompName.h"

namespace lumarok {

class TftChampionIconCatalog;
class TftItemCatalog;
class TftCompEditorModel;

// The rows of the unit list, one per unit of the working copy, keyed by index (two units
// may share a champion key).
class TftCompEditorUnitList final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ChampionKeyRole = Qt::UserRole + 1,
        DisplayNameRole, // championDisplayName with the champion catalog's name
        StarLevelRole,
        StarTextRole,    // "★" per star level
        ItemKeysRole,    // the three slots (itemKeyAt), "" for an empty one
        ItemIconURLsRole, // per slot: the icon address, empty without a key
        RecipeTextsRole, // per slot: "First + Second" for a combined item, else ""
        IsOnBoardRole,
        UnitRole,        // the unit as a map (app/tftscreens/TftUnitVariant.h)
    };

    explicit TftCompEditorUnitList(TftCompEditorModel& editor);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void rowsChanged(int first, int last);

private:
    TftCompEditorModel& editor_;
};

class TftCompEditorModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // compDisplayName of the working copy: the sheet's title.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool sharePublic READ sharePublic WRITE setSharePublic NOTIFY sharePublicChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    // The stored note is longer than the notes limit and the field shows its first part:
    // the stored one is kept unless the user changes it.
    Q_PROPERTY(bool keepsLongerStoredNotes READ keepsLongerStoredNotes NOTIFY notesChanged)
    // The last change of the notes (typed or pasted) would have passed the notes limit and
    // was refused; the next change taken clears it.
    Q_PROPERTY(bool notesRefused READ notesRefused NOTIFY notesRefusedChanged)
    Q_PROPERTY(int notesLimit READ notesLimit CONSTANT)
    // Why the last save was refused (the store or a limit), shown in the editor; empty
    // before a save and after one that worked.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    // The working copy differs from the one the editor opened with (a cut note as it
    // opened, not as stored): what Return in a field asks before it saves. An edit undone
    // counts as none.
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    Q_PROPERTY(lumarok::TftCompEditorUnitList* units READ units CONSTANT)
    // Every unit as a map, in the working copy's order (the board's units).
    Q_PROPERTY(QVariantList unitMaps READ unitMaps NOTIFY unitsChanged)
    // The indices of the units without a board cell, in unit order.
    Q_PROPERTY(QVariantList benchIndices READ benchIndices NOTIFY unitsChanged)
    Q_PROPERTY(QSizeF boardAreaSize READ boardAreaSize NOTIFY boardAreaSizeChanged)
    Q_PROPERTY(double benchScale READ benchScale NOTIFY boardAreaSizeChanged)
    Q_PROPERTY(double benchPortraitSize READ benchPortraitSize NOTIFY boardAreaSizeChanged)
    Q_PROPERTY(double benchStripHeight READ benchStripHeight NOTIFY boardAreaSizeChanged)

public:
    // Stores the working copy. No value: stored, the editor closes; a text: refused, the
    // editor stays open with the edit and shows the text.
    using SaveHandler = std::function<std::optional<QString>(const TftCompSnapshot&)>;

    static constexpr int nameLimit = static_cast<int>(tftCompNameLimit);
    static constexpr int slotCount = 3;
    static constexpr double boardNaturalWidth = 520.88;
    static constexpr double boardNaturalHeight = 385.24;

    // The catalogs give display names, item icons and recipes; none: the shared ones.
    TftCompEditorModel(TftCompSnapshot comp, QSizeF initialBoardAreaSize, SaveHandler onSave,
                       TftItemCatalog* itemCatalog = nullptr, TftChampionIconCatalog* championCatalog = nullptr,
                       QObject* parent = nullptr);

    const TftCompSnapshot& comp() const { return comp_; }

    QString name() const { return QString::fromStdString(comp_.name); }
    // Keeps the new name on one line (`oneLineName`) and at most its first 120
    // user-perceived characters.
    void setName(const QString& name);
    QString title() const;
    bool sharePublic() const { return comp_.sharePublic; }
    void setSharePublic(bool value);
    QString notes() const { return QString::fromStdString(comp_.notes); }
    // Takes notes that keep the notes limit; refuses longer ones whole (notesRefused).
    void setNotes(const QString& notes);
    bool keepsLongerStoredNotes() const;
    bool notesRefused() const { return notesRefused_; }
    static int notesLimit();
    // Whether these notes pass the notes limit (with its ceiling of bytes and the size of
    // one character), looking at no more than the limit and one character; when they do,
    // notesRefused is set. The field asks before it takes a paste, so that it never lays
    // out a text it would have to give back.
    Q_INVOKABLE bool refusesNotes(const QString& notes);
    QString saveError() const { return saveError_; }
    bool hasChanges() const { return hasChanges_; }

    TftCompEditorUnitList* units() { return &unitList_; }
    QVariantList unitMaps() const;
    QVariantList benchIndices() const;
    QVariantMap unitMap(int index) const;

    QSizeF boardAreaSize() const { return boardAreaSize_; }
    double benchScale() const { return benchScale(boardAreaSize_); }
    double benchPortraitSize() const { return benchPortraitSize(benchScale()); }
    double benchStripHeight() const { return benchStripHeight(benchScale()); }

    // Board scale of an area: min(w / 520.88, h / 385.24), 1 when a side is not above 0.
    static double benchScale(QSizeF area);
    static double benchPortraitSize(double scale);
    static double benchStripHeight(double scale);
    // The wide arrangement's positioning column for a sheet of width W, and whether the
    // wide arrangement fits at all (column, gap and side column inside the margins).
    Q_INVOKABLE static double positioningColumnWidth(double sheetWidth);
    Q_INVOKABLE static bool usesWideArrangement(double sheetWidth);

    // Slot `slot` (0...2) of unit `unitIndex`: its item key, "" when there is none.
    Q_INVOKABLE QString itemKeyAt(int unitIndex, int slot) const;
    // Writes one slot; an empty key clears it. The items close up to the left.
    Q_INVOKABLE void setItemKey(int unitIndex, int slot, const QString& key);
    // The star level, held to 1...3.
    Q_INVOKABLE void setStarLevel(int unitIndex, int level);
    QString displayName(int unitIndex) const;
    QString starText(int unitIndex) const;
    QUrl itemIconURL(const QString& key) const;
    QString recipeText(const QString& key) const;

    // Puts the first unit of that key on the cell (clamped to the board); whatever stood
    // there goes to the bench first.
    Q_INVOKABLE void placeUnit(const QString& championKey, int row, int column);
    Q_INVOKABLE void moveUnitToBench(const QString& championKey);
    // The board area's reader measured (w, h): its inner size (16 less, never below 0)
    // becomes the board area size when both sides are above 0.
    Q_INVOKABLE void measureBoardArea(double width, double height);

    // Hands the working copy to the save handler. Stored: asks to close (further saves do
    // nothing). Refused: saveError shows why, the edit stays and Save works again.
    Q_INVOKABLE void save();
    // Asks to close; reports nothing.
    Q_INVOKABLE void cancel();

signals:
    void nameChanged();
    void titleChanged();
    void sharePublicChanged();
    void notesChanged();
    void notesRefusedChanged();
    void saveErrorChanged();
    void hasChangesChanged();
    void unitsChanged();
    void boardAreaSizeChanged();
    void closeRequested();

private:
    friend class TftCompEditorUnitList;
    TftItemCatalog& itemCatalog() const;
    TftChampionIconCatalog& championCatalog() const;
    void unitsEdited(int first, int last);
    // Compares one edited part with the copy as opened again.
    void noteDifference(bool& part, bool differs);

    TftCompSnapshot comp_;
    // The working copy as the editor opened it (its note as shown), and which of the parts
    // the sheet edits differ from it now (each compared again only when it was edited).
    TftCompSnapshot opened_;
    struct Differences {
        bool name = false;
        bool sharing = false;
        bool notes = false;
        bool units = false;
    } differences_;
    bool hasChanges_ = false;
    QSizeF boardAreaSize_;
    SaveHandler onSave_;
    QPointer<TftItemCatalog> itemCatalog_;
    QPointer<TftChampionIconCatalog> championCatalog_;
    TftCompEditorUnitList unitList_;
    // The bounded form of a stored note longer than the notes limit (what the field shows
    // of it); none for a note within the limit.
    std::optional<std::string> shownStoredNotes_;
    bool notesRefused_ = false;
    QString saveError_;
    bool saved_ = false;
};

} // namespace lumarok
