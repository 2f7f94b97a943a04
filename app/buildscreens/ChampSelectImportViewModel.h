#pragma once

// What the champion-select sheet (app/qml/buildscreens/ChampSelectImportView.qml) shows of
// the coordinator's pick, recommendation and import status: the portrait and subtitle,
// the spell, rune-style and item icons, the ultimate cooldowns and the status line. It
// keeps no state of its own but the item rows it draws, cut to the sheet's width; the
// sheet's buttons go to the coordinator. Main thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/game/LeagueItemPriceCatalog.h"

namespace lumarok {

class ChampSelectImportViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::ChampSelectImportCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY coordinatorChanged)
    Q_PROPERTY(lumarok::LeagueItemPriceCatalog* catalog READ catalog WRITE setCatalog NOTIFY contentChanged)
    Q_PROPERTY(QString locale READ locale WRITE setLocale NOTIFY contentChanged)
    Q_PROPERTY(int contentRevision READ contentRevision NOTIFY contentRevisionChanged)
    Q_PROPERTY(bool hasPick READ hasPick NOTIFY contentChanged)
    Q_PROPERTY(QString portraitUrl READ portraitUrl NOTIFY contentChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contentChanged)
    Q_PROPERTY(bool hasRecommendation READ hasRecommendation NOTIFY contentChanged)
    Q_PROPERTY(QStringList spellIconUrls READ spellIconUrls NOTIFY contentChanged)
    // Empty: no cooldown section.
    Q_PROPERTY(QString cooldownText READ cooldownTextOfRecommendation NOTIFY contentChanged)
    Q_PROPERTY(QString primaryStyleIconUrl READ primaryStyleIconUrl NOTIFY contentChanged)
    Q_PROPERTY(QString subStyleIconUrl READ subStyleIconUrl NOTIFY contentChanged)
    Q_PROPERTY(QString runePageName READ runePageName NOTIFY contentChanged)
    // The width the item rows have; the sheet sets it from its layout.
    Q_PROPERTY(qreal itemRowWidth READ itemRowWidth WRITE setItemRowWidth NOTIFY itemRowWidthChanged)
    Q_PROPERTY(int itemIconSize READ itemIconSizeOfSheet CONSTANT)
    Q_PROPERTY(int itemSpacing READ itemSpacingOfSheet CONSTANT)
    // Every block of the build (as many as a build may hold), one map each: "items"
    // ([{id, url}], the icons the row holds) and "moreText" ("+N" for the items past
    // them, else empty). Changes only with them.
    Q_PROPERTY(QVariantList itemBlocks READ itemBlocks NOTIFY itemBlocksChanged)
    // The coordinator's status as its raw value ("idle", "importingRunes", ...).
    Q_PROPERTY(QString statusKind READ statusKind NOTIFY contentChanged)
    // The status line's text; empty while idle.
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)

public:
    static constexpr int itemIconSize = 30;
    static constexpr int itemSpacing = 8;

    // How much of a block's items the sheet draws: `shown` icons, and `more` past them,
    // which take the place of the last one that would fit.
    struct ShownPart {
        std::size_t shown = 0;
        std::size_t more = 0;
        friend bool operator==(const ShownPart&, const ShownPart&) = default;
    };
    // The items of a block of `count` in a row of `width`: as many icons as fit, at least
    // the "+N" alone.
    static ShownPart shownItems(std::size_t count, qreal width);

    explicit ChampSelectImportViewModel(QObject* parent = nullptr);
    ~ChampSelectImportViewModel() override;

    ChampSelectImportCoordinator* coordinator() const { return coordinator_; }
    void setCoordinator(ChampSelectImportCoordinator* coordinator);
    LeagueItemPriceCatalog* catalog() const { return catalog_; }
    void setCatalog(LeagueItemPriceCatalog* catalog);
    const QString& locale() const { return locale_; }
    void setLocale(const QString& locale);
    qreal itemRowWidth() const { return itemRowWidth_; }
    int itemIconSizeOfSheet() const { return itemIconSize; }
    int itemSpacingOfSheet() const { return itemSpacing; }
    void setItemRowWidth(qreal width);

    // The catalog's text of "overlay.role." and the role's name.
    static QString roleLabel(vedaziv::PlayerRole role, const QString& locale);
    // Whole seconds ("%.0f", no locale) joined by " / ", then " s"; none for no or no
    // cooldowns.
    static std::optional<QString> cooldownText(const std::optional<std::vector<double>>& cooldowns);
    // "champ_select.status.auto_applied" filled with the count.
    static QString autoAppliedText(int buildCount, const QString& locale);
    // The icon of an item entry: its id read as a whole decimal number (a leading sign
    // allowed) in the Data Dragon version; empty for another id or without a version.
    static QString itemIconUrl(const std::optional<std::string>& version, const std::string& itemId);
    // The status line's text: nothing while idle, the importing text for both imports,
    // the success or auto-applied text, a failure's own message.
    static QString statusLine(const ChampSelectImportStatus& status, const QString& locale);

    int contentRevision() const { return catalog_ ? catalog_->visualContentRevision() : 0; }
    bool hasPick() const;
    QString portraitUrl() const;
    QString subtitle() const;
    bool hasRecommendation() const;
    QStringList spellIconUrls() const;
    QString cooldownTextOfRecommendation() const;
    QString primaryStyleIconUrl() const;
    QString subStyleIconUrl() const;
    QString runePageName() const;
    const QVariantList& itemBlocks() const { return itemBlocks_; }
    QString statusKind() const;
    QString statusText() const;

    Q_INVOKABLE void importRunes();
    Q_INVOKABLE void importItemSet();
    // The close button: the coordinator no longer presents the sheet.
    Q_INVOKABLE void close();

signals:
    void coordinatorChanged();
    void contentChanged();
    void contentRevisionChanged();
    void itemRowWidthChanged();
    void itemBlocksChanged();

private:
    std::optional<std::string> version() const;
    // Works out the blocks drawn and tells the sheet only when they changed.
    void refreshItemBlocks();

    QPointer<ChampSelectImportCoordinator> coordinator_;
    QPointer<LeagueItemPriceCatalog> catalog_;
    QString locale_;
    qreal itemRowWidth_ = 0;
    QVariantList itemBlocks_;
};

} // namespace lumarok
