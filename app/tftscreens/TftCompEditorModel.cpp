/*
 * Keeps a private copy of one composition while it is edited and hands it to a save callback at
 * the end. A setter changes the copy, compares the edited part with the copy as opened and then
 * emits its signals. Unit edits end in unitsEdited, which also tells the list model; that model
 * stores no rows and reads them from the same copy. Champion names, item icons and recipes are
 * looked up in the catalogs at read time, so a catalog change needs no more than the rows
 * announced again. Saving either asks for the sheet to close or leaves it open with the returned
 * text.
 */
#include "app/tftscreens/TftCompEditorModel.h"

#include <algorithm>

#include <QUrl>
#include <QVariantMap>

#include "app/core/Observable.h"
#include "app/core/UserPerceivedText.h"
#include "app/tft/TftCompLimits.h"
#include "app/tft/TftCompName.h"
#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/TftUnitVariant.h"

namespace lumarok {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// --- Unit list ---

TftCompEditorUnitList::TftCompEditorUnitList(TftCompEditorModel& editor) : QAbstractListModel(&editor), editor_(editor)
{
}

int TftCompEditorUnitList::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is itself a row and has no children, so it reports 0 as Qt
    // expects of list models.
    return parent.isValid() ? 0 : static_cast<int>(editor_.comp().units.size());
}

QVariant TftCompEditorUnitList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const auto& unit = editor_.comp().units[static_cast<std::size_t>(row)];
    switch (role) {
    case ChampionKeyRole:
        return qs(unit.championKey);
    case DisplayNameRole:
        return editor_.displayName(row);
    case StarLevelRole:
        return static_cast<int>(unit.starLevel);
    case StarTextRole:
        return editor_.starText(row);
    case ItemKeysRole:
    case ItemIconURLsRole:
    case RecipeTextsRole: {
        // The list has slotCount entries however many items the unit holds: one item "A" gives
        // "A", "", "". A view can then address a slot by its index without checking the length.
        QVariantList perSlot;
        for (int slot = 0; slot < TftCompEditorModel::slotCount; ++slot) {
            const QString key = editor_.itemKeyAt(row, slot);
            if (role == ItemKeysRole)
                perSlot.push_back(key);
            else if (role == ItemIconURLsRole)
                perSlot.push_back(key.isEmpty() ? QUrl() : editor_.itemIconURL(key));
            else
                perSlot.push_back(key.isEmpty() ? QString() : editor_.recipeText(key));
        }
        return perSlot;
    }
    case IsOnBoardRole:
        return unit.boardPosition.has_value();
    case UnitRole:
        return editor_.unitMap(row);
    default:
        return {};
    }
}

QHash<int, QByteArray> TftCompEditorUnitList::roleNames() const
{
    return {{ChampionKeyRole, "championKey"}, {DisplayNameRole, "displayName"}, {StarLevelRole, "starLevel"},
            {StarTextRole, "starText"},       {ItemKeysRole, "itemKeys"},       {ItemIconURLsRole, "itemIconURLs"},
            {RecipeTextsRole, "recipeTexts"}, {IsOnBoardRole, "isOnBoard"},     {UnitRole, "unit"}};
}

void TftCompEditorUnitList::rowsChanged(int first, int last)
{
    // Without rows, rowCount() - 1 would be -1 and the model index invalid, so this check precedes
    // the clamping below. A range of 0 to 9 over 4 rows is announced as 0 to 3.
    if (rowCount() == 0 || first > last)
        return;
    emit dataChanged(index(std::max(first, 0)), index(std::min(last, rowCount() - 1)));
}

// --- Editor ---

TftCompEditorModel::TftCompEditorModel(TftCompSnapshot comp, QSizeF initialBoardAreaSize, SaveHandler onSave,
                                       TftItemCatalog* itemCatalog, TftChampionIconCatalog* championCatalog,
                                       QObject* parent)
    : QObject(parent)
    , comp_(std::move(comp))
    , boardAreaSize_(initialBoardAreaSize)
    , onSave_(std::move(onSave))
    , itemCatalog_(itemCatalog)
    , championCatalog_(championCatalog)
    , unitList_(*this)
{
    // A note stored before the notes limit opens with its first part, as the field can lay
    // it out; the save handler keeps the stored one while that part is unchanged.
    if (std::string shown = boundedTftNotes(comp_.notes); shown != comp_.notes) {
        // Copied here and moved on the next line: keepsLongerStoredNotes later compares the
        // working copy with this very text.
        comp_.notes = shown;
        shownStoredNotes_ = std::move(shown);
    }
    // Taken after the note was cut. Taken earlier, a long stored note would differ from the
    // working copy as soon as the notes were compared again.
    opened_ = comp_;
    // Reads the number of units when the signal arrives. With no units the last row is -1 and
    // rowsChanged returns without a signal.
    auto everyRow = [this] { unitList_.rowsChanged(0, static_cast<int>(comp_.units.size()) - 1); };
    // The constructor's parameters hide the methods of the same name, so the catalogs are reached
    // through `this->`. That also connects to the shared catalog when none was passed.
    connect(&this->championCatalog(), &TftChampionIconCatalog::displayNamesByKeyChanged, this, [this, everyRow] {
        everyRow();
        emit titleChanged();
    });
    connect(&this->itemCatalog(), &TftItemCatalog::entriesChanged, this, everyRow);
}

TftItemCatalog& TftCompEditorModel::itemCatalog() const
{
    // The member is a QPointer, so a catalog that was passed in and has since been destroyed reads
    // as null and the shared one takes over.
    return itemCatalog_ ? *itemCatalog_ : TftItemCatalog::shared();
}

TftChampionIconCatalog& TftCompEditorModel::championCatalog() const
{
    return championCatalog_ ? *championCatalog_ : TftChampionIconCatalog::shared();
}

void TftCompEditorModel::setName(const QString& name)
{
    const QString limited = QString::fromStdString(tftCompName(name.toStdString()));
    const bool changed = assignIfChanged(comp_.name, limited.toStdString(), [this] {
        // The difference is noted before the signals go out, so a slot that reads hasChanges on
        // nameChanged already gets the new answer.
        noteDifference(differences_.name, comp_.name != opened_.name);
        emit nameChanged();
        emit titleChanged();
    });
    // A cut name that equals the stored one still tells the field to show it again.
    if (!changed && limited != name)
        emit nameChanged();
}

QString TftCompEditorModel::title() const
{
    return qs(boundedTftShownText(compDisplayName(comp_)));
}

void TftCompEditorModel::setSharePublic(bool value)
{
    assignIfChanged(comp_.sharePublic, value, [this] {
        noteDifference(differences_.sharing, comp_.sharePublic != opened_.sharePublic);
        emit sharePublicChanged();
    });
}

// Notes past the notes limit (more than tftCompNotesLimit user-perceived characters, more
// bytes than their ceiling or a character past its size) are refused whole: the
// notes stay, and the field hears of them to show them again.
void TftCompEditorModel::setNotes(const QString& notes)
{
    if (refusesNotes(notes)) {
        emit notesChanged();
        return;
    }
    assignIfChanged(comp_.notes, notes.toStdString(), [this] {
        noteDifference(differences_.notes, comp_.notes != opened_.notes);
        emit notesChanged();
    });
    // Reached only by notes within the limit. It clears an earlier refusal even when the text
    // equals the one already held.
    assignIfChanged(notesRefused_, false, [this] { emit notesRefusedChanged(); });
}

bool TftCompEditorModel::refusesNotes(const QString& notes)
{
    if (!longerThanUserPerceivedCharacters(notes, tftCompNotesLimit))
        return false;
    // This method raises the flag but does not clear it: notes that fit return above and leave a
    // refusal standing until setNotes takes a text.
    assignIfChanged(notesRefused_, true, [this] { emit notesRefusedChanged(); });
    return true;
}

int TftCompEditorModel::notesLimit()
{
    return static_cast<int>(tftCompNotesLimit);
}

bool TftCompEditorModel::keepsLongerStoredNotes() const
{
    // Compares texts instead of remembering that an edit took place, so typing the shown part back
    // makes this true again.
    return shownStoredNotes_ && comp_.notes == *shownStoredNotes_;
}

QVariantMap TftCompEditorModel::unitMap(int index) const
{
    if (index < 0 || index >= static_cast<int>(comp_.units.size()))
        return {};
    return tftscreens::unitToVariant(comp_.units[static_cast<std::size_t>(index)]);
}

QVariantList TftCompEditorModel::unitMaps() const
{
    return tftscreens::unitsToVariant(comp_.units);
}

QVariantList TftCompEditorModel::benchIndices() const
{
    QVariantList indices;
    for (int index = 0; index < static_cast<int>(comp_.units.size()); ++index)
        if (!comp_.units[static_cast<std::size_t>(index)].boardPosition)
            indices.push_back(index);
    return indices;
}

double TftCompEditorModel::benchScale(QSizeF area)
{
    // Written as a negated "greater than" so that a NaN side is caught too. An area of 520 by 360
    // gives the smaller of 0.998 and 0.934, so the height decides.
    if (!(area.width() > 0) || !(area.height() > 0))
        return 1.0;
    return std::min(area.width() / boardNaturalWidth, area.height() / boardNaturalHeight);
}

double TftCompEditorModel::benchPortraitSize(double scale)
{
    // At scale 1 this is 43.52; the floor of 36 takes over below a scale of about 0.83.
    return std::max(64.0 * scale * 0.68, 36.0);
}

double TftCompEditorModel::benchStripHeight(double scale)
{
    // At scale 1 the product is 60.8, so the floor of 68 holds until the scale passes about 1.12.
    return std::max(64.0 * scale * 0.95, 68.0);
}

double TftCompEditorModel::positioningColumnWidth(double sheetWidth)
{
    // Takes 58 percent of the sheet but leaves 280 for the rest, and does not go below 320. A
    // sheet of 1000 gives 580; at 600 the share would be 348, but 600 - 280 holds it to 320.
    return std::min(std::max(0.58 * sheetWidth, 320.0), std::max(sheetWidth - 280.0, 320.0));
}

bool TftCompEditorModel::usesWideArrangement(double sheetWidth)
{
    constexpr double margins = 2 * 20.0;
    constexpr double gap = 16.0;
    constexpr double sideColumnMinimum = 260.0;
    // A sheet of 760 fits: 440.8 + 16 + 260 = 716.8 against 720 inside the margins. At 740 it is
    // 705.2 against 700 and does not.
    return positioningColumnWidth(sheetWidth) + gap + sideColumnMinimum <= sheetWidth - margins;
}

QString TftCompEditorModel::itemKeyAt(int unitIndex, int slot) const
{
    if (unitIndex < 0 || unitIndex >= static_cast<int>(comp_.units.size()) || slot < 0)
        return {};
    const auto& keys = comp_.units[static_cast<std::size_t>(unitIndex)].itemKeys;
    // A slot past the end of the stored keys reads as empty, since setItemKey stores the keys
    // without padding.
    return static_cast<std::size_t>(slot) < keys.size() ? qs(keys[static_cast<std::size_t>(slot)]) : QString();
}

void TftCompEditorModel::setItemKey(int unitIndex, int slot, const QString& key)
{
    if (unitIndex < 0 || unitIndex >= static_cast<int>(comp_.units.size()) || slot < 0 || slot >= slotCount)
        return;
    auto& unit = comp_.units[static_cast<std::size_t>(unitIndex)];
    std::vector<std::string> keys = unit.itemKeys;
    const auto at = static_cast<std::size_t>(slot);
    // Pads with empty keys so that the slot exists. Writing "C" to slot 2 of {"A"} passes through
    // {"A", "", "C"} and is stored as {"A", "C"}.
    while (keys.size() <= at)
        keys.emplace_back();
    std::vector<std::string> result;
    if (key.isEmpty()) {
        // Clearing keeps what lies past the visible slots: {"A", "B", "C", "D"} without slot 1
        // becomes {"A", "C", "D"}, and the fourth key moves into view.
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy_if(keys.begin(), keys.end(), std::back_inserter(result), [](const auto& k) { return !k.empty(); });
    } else {
        keys[at] = key.toStdString();
        // Writing keeps no more than slotCount keys: "X" in slot 1 of {"A", "B", "C", "D"} gives
        // {"A", "X", "C"}.
        const auto shown = std::min<std::size_t>(keys.size(), slotCount);
        std::copy_if(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(shown), std::back_inserter(result),
                     [](const auto& k) { return !k.empty(); });
    }
    // Clearing slot 2 of {"A", "B"} pads, erases and arrives at the same list, so nothing is
    // announced.
    if (result == unit.itemKeys)
        return;
    unit.itemKeys = std::move(result);
    unitsEdited(unitIndex, unitIndex);
}

void TftCompEditorModel::setStarLevel(int unitIndex, int level)
{
    if (unitIndex < 0 || unitIndex >= static_cast<int>(comp_.units.size()))
        return;
    auto& unit = comp_.units[static_cast<std::size_t>(unitIndex)];
    const std::int64_t held = std::clamp<std::int64_t>(level, 1, 3);
    // Compared after clamping, so asking for level 4 on a unit with 3 stars emits nothing.
    if (held == unit.starLevel)
        return;
    unit.starLevel = held;
    unitsEdited(unitIndex, unitIndex);
}

QString TftCompEditorModel::displayName(int unitIndex) const
{
    if (unitIndex < 0 || unitIndex >= static_cast<int>(comp_.units.size()))
        return {};
    const std::string& key = comp_.units[static_cast<std::size_t>(unitIndex)].championKey;
    const auto& names = championCatalog().displayNamesByKey();
    const auto known = names.find(qs(key));
    // A key the catalog does not know is passed on without a name, so championDisplayName has the
    // key alone to work with.
    return qs(championDisplayName(
        key, known == names.end() ? std::nullopt : std::optional<std::string>(known.value().toStdString())));
}

QString TftCompEditorModel::starText(int unitIndex) const
{
    if (unitIndex < 0 || unitIndex >= static_cast<int>(comp_.units.size()))
        return {};
    const auto level = comp_.units[static_cast<std::size_t>(unitIndex)].starLevel;
    // The stored level is read as it is, not clamped: 0 gives an empty text, 2 gives two stars.
    return level < 1 ? QString() : QString(static_cast<qsizetype>(level), QChar(0x2605));
}

QUrl TftCompEditorModel::itemIconURL(const QString& key) const
{
    return itemCatalog().iconURLFor(key);
}

QString TftCompEditorModel::recipeText(const QString& key) const
{
    return itemCatalog().recipeDescriptionFor(key).value_or(QString());
}

void TftCompEditorModel::placeUnit(const QString& championKey, int row, int column)
{
    // The board has 4 rows of 7 cells, so row 9, column -1 becomes row 3, column 0.
    const TftBoardPosition cell{std::clamp(row, 0, 3), std::clamp(column, 0, 6)};
    bool changed = false;
    // The cell is emptied before the unit is placed, so two units do not end up on one cell. A
    // unit dropped on its own cell is lifted here and put back below.
    for (auto& unit : comp_.units)
        if (unit.boardPosition == cell) {
            unit.boardPosition.reset();
            changed = true;
        }
    const std::string key = championKey.toStdString();
    const auto placed = std::find_if(comp_.units.begin(), comp_.units.end(),
                                     [&](const auto& unit) { return unit.championKey == key; });
    if (placed != comp_.units.end() && placed->boardPosition != cell) {
        placed->boardPosition = cell;
        changed = true;
    }
    // The units lifted and the unit placed can sit in different rows, so the whole list is
    // announced.
    if (changed)
        unitsEdited(0, static_cast<int>(comp_.units.size()) - 1);
}

void TftCompEditorModel::moveUnitToBench(const QString& championKey)
{
    const std::string key = championKey.toStdString();
    const auto unit = std::find_if(comp_.units.begin(), comp_.units.end(),
                                   [&](const auto& candidate) { return candidate.championKey == key; });
    if (unit == comp_.units.end() || !unit->boardPosition)
        return;
    unit->boardPosition.reset();
    const int index = static_cast<int>(unit - comp_.units.begin());
    unitsEdited(index, index);
}

void TftCompEditorModel::measureBoardArea(double width, double height)
{
    const QSizeF inner(std::max(width - 16.0, 0.0), std::max(height - 16.0, 0.0));
    // A collapsed area is ignored and the last usable size stays, so the bench does not jump to
    // the fallback scale of 1.
    if (!(inner.width() > 0) || !(inner.height() > 0))
        return;
    assignIfChanged(boardAreaSize_, inner, [this] { emit boardAreaSizeChanged(); });
}

void TftCompEditorModel::save()
{
    if (saved_)
        return;
    // Set before the handler runs, so a second save that arrives during the call returns at once
    // instead of storing twice.
    saved_ = true;
    // Without a handler there is no failure, and the editor closes as after a stored copy.
    const std::optional<QString> failure = onSave_ ? onSave_(comp_) : std::nullopt;
    if (failure) {
        saved_ = false;
        saveError_ = *failure;
        // Emitted even when the text is the same as last time, so a second refusal is announced as
        // well.
        emit saveErrorChanged();
        return;
    }
    assignIfChanged(saveError_, QString(), [this] { emit saveErrorChanged(); });
    emit closeRequested();
}

void TftCompEditorModel::cancel()
{
    emit closeRequested();
}

// Shared end of the unit edits. hasChanges is brought up to date first, then the list rows, then
// the properties that carry whole unit lists, so slots find all of it current.
void TftCompEditorModel::unitsEdited(int first, int last)
{
    noteDifference(differences_.units, comp_.units != opened_.units);
    unitList_.rowsChanged(first, last);
    emit unitsChanged();
}

void TftCompEditorModel::noteDifference(bool& part, bool differs)
{
    part = differs;
    // The parts not edited keep their last result. Undoing a name change while a unit still
    // differs therefore leaves hasChanges true.
    const bool changes = differences_.name || differences_.sharing || differences_.notes || differences_.units;
    assignIfChanged(hasChanges_, changes, [this] { emit hasChangesChanged(); });
}

} // namespace lumarok
