#pragma once

// What a champion hex portrait (qml/tftscreens/TftChampionHexPortrait.qml) shows for one
// unit: the picture's address and identity, the placeholder's two letters, the star text,
// the name and the font sizes for its side.
//
// Picture source, the first that applies: the unit's own icon address when it is a valid
// http(s) address; the champion catalog's address of the key (its own, else the mirror's
// usual one); the Data Dragon square icon of the key's champion id; else the placeholder.
// Only a Data Dragon picture carries the catalog's visual revision in its identity, so a
// new revision reloads that picture and no other.
//
// Threads: main thread only.

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "app/game/LeagueItemPriceCatalog.h"
#include "app/tft/TftCompModel.h"

namespace lumarok {

class TftChampionIconCatalog;

struct TftPortraitPicture {
    enum class Source { unitAddress, championCatalog, dataDragon, placeholder };
    Source source = Source::placeholder;
    QUrl url;
    int revision = 0;

    // "<revision>-<address>", empty for the placeholder.
    QString identity() const;
    friend bool operator==(const TftPortraitPicture&, const TftPortraitPicture&) = default;
};

TftPortraitPicture tftPortraitPicture(const TftCompUnitSnapshot& unit, const TftChampionIconCatalog& champions,
                                      const LeagueItemPriceCatalog* assets);

// The placeholder's text: the first two characters of the key as stored.
QString tftPortraitPlaceholderText(const std::string& championKey);
// U+2605 repeated `starLevel` times (nothing for 0 or less).
QString tftStarText(std::int64_t starLevel);
// The unit's name: championDisplayName with the name the table holds for the key.
QString tftChampionName(const std::string& championKey, const QMap<QString, QString>& displayNames);
// The names of the first four traits joined by " · ".
QString tftTraitLine(const std::vector<TftTraitSnapshot>& traits);

class TftChampionHexPortraitModel : public QObject {
    Q_OBJECT
    // A unit map (app/tftscreens/TftUnitVariant.h).
    Q_PROPERTY(QVariant unit READ unit WRITE setUnit NOTIFY unitChanged)
    Q_PROPERTY(QObject* assets READ assetsObject WRITE setAssetsObject NOTIFY assetsChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)

    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    Q_PROPERTY(QUrl pictureURL READ pictureURL NOTIFY pictureChanged)
    Q_PROPERTY(int pictureRevision READ pictureRevision NOTIFY pictureChanged)
    Q_PROPERTY(QString pictureIdentity READ pictureIdentity NOTIFY pictureChanged)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY unitChanged)
    Q_PROPERTY(int starLevel READ starLevel NOTIFY unitChanged)
    Q_PROPERTY(QString starText READ starText NOTIFY unitChanged)
    Q_PROPERTY(QString nameText READ nameText NOTIFY nameTextChanged)
    Q_PROPERTY(double badgeFontSize READ badgeFontSize NOTIFY sizeChanged)
    Q_PROPERTY(double nameFontSize READ nameFontSize NOTIFY sizeChanged)
    Q_PROPERTY(double nameMaxWidth READ nameMaxWidth NOTIFY sizeChanged)

public:
    // `champions` null: the shared catalog.
    explicit TftChampionHexPortraitModel(QObject* parent = nullptr) : TftChampionHexPortraitModel(nullptr, parent) {}
    explicit TftChampionHexPortraitModel(TftChampionIconCatalog* champions, QObject* parent = nullptr);

    QVariant unit() const { return unitVariant_; }
    void setUnit(const QVariant& value);
    QObject* assetsObject() const { return assets_; }
    void setAssetsObject(QObject* value);
    double size() const { return size_; }
    void setSize(double value);

    const TftPortraitPicture& picture() const { return picture_; }
    bool hasPicture() const { return picture_.source != TftPortraitPicture::Source::placeholder; }
    QUrl pictureURL() const { return picture_.url; }
    int pictureRevision() const { return picture_.revision; }
    QString pictureIdentity() const { return picture_.identity(); }
    QString placeholderText() const { return tftPortraitPlaceholderText(unit_.championKey); }
    int starLevel() const { return static_cast<int>(unit_.starLevel); }
    QString starText() const { return tftStarText(unit_.starLevel); }
    QString nameText() const { return nameText_; }
    double badgeFontSize() const;
    double nameFontSize() const;
    double nameMaxWidth() const;

    // Asks the champion catalog to load for the locale (the view does so when shown).
    Q_INVOKABLE void loadCatalog(const QString& locale);

signals:
    void unitChanged();
    void assetsChanged();
    void sizeChanged();
    void pictureChanged();
    void nameTextChanged();

private:
    void refresh();

    TftChampionIconCatalog& champions_;
    QVariant unitVariant_;
    TftCompUnitSnapshot unit_;
    QPointer<LeagueItemPriceCatalog> assets_;
    QMetaObject::Connection assetsConnection_;
    double size_ = 64;
    TftPortraitPicture picture_;
    QString nameText_;
};

} // namespace lumarok
