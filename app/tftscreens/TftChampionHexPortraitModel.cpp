/*
 * Chooses the picture, name and star text for one unit's portrait and signals when they change.
 * The free functions hold the rules and keep no state; the model stores their inputs and caches
 * the picture and name. Changes of the unit, the assets object or either catalog end in refresh(),
 * which compares new results with the cached ones. The size stays outside that path, since it only
 * affects fonts and the name's width.
 */
#include "app/tftscreens/TftChampionHexPortraitModel.h"

#include <QStringList>

#include "app/tft/TftChampionIconCatalog.h"
#include "app/tft/TftCompLimits.h"
#include "app/tftscreens/TftScreenGeometry.h"
#include "app/tftscreens/TftUnitVariant.h"

namespace lumarok {

namespace {

// QUrl lower-cases the scheme when parsing, so "HTTPS" passes too. A relative path fails for want
// of a scheme, and an address without a host is refused.
bool isPictureAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

// With the revision in front, a step from 3 to 4 gives a new identity though the address is the
// same. Sources that carry no revision start with "0-".
QString TftPortraitPicture::identity() const
{
    if (source == Source::placeholder)
        return {};
    return QString::number(revision) + QLatin1Char('-') + url.toString(QUrl::FullyEncoded);
}

TftPortraitPicture tftPortraitPicture(const TftCompUnitSnapshot& unit, const TftChampionIconCatalog& champions,
                                      const LeagueItemPriceCatalog* assets)
{
    using Source = TftPortraitPicture::Source;
    if (unit.championIconURL) {
        const QUrl own(QString::fromStdString(*unit.championIconURL), QUrl::StrictMode);
        if (isPictureAddress(own))
            return {Source::unitAddress, own, 0};
    }
    const QString key = QString::fromStdString(unit.championKey);
    if (const QUrl mirror = champions.iconURL(key); !mirror.isEmpty())
        return {Source::championCatalog, mirror, 0};
    // Without assets, an id for the key or an icon address, control falls through to the default
    // result, which is the placeholder.
    if (assets) {
        if (const auto id = assets->championId(key)) {
            if (const QUrl icon = assets->championIconURL(*id); !icon.isEmpty())
                return {Source::dataDragon, icon, assets->visualContentRevision()};
        }
    }
    return {};
}

QString tftPortraitPlaceholderText(const std::string& championKey)
{
    return QString::fromStdString(championKey).left(2);
}

QString tftStarText(std::int64_t starLevel)
{
    return starLevel > 0 ? QString(static_cast<qsizetype>(starLevel), QChar(0x2605)) : QString();
}

// A key missing from the table is passed on as nullopt, while an entry holding an empty name is
// passed as an empty string; championDisplayName settles both.
QString tftChampionName(const std::string& championKey, const QMap<QString, QString>& displayNames)
{
    const auto it = displayNames.constFind(QString::fromStdString(championKey));
    const auto known = it != displayNames.constEnd() ? std::optional<std::string>(it->toStdString()) : std::nullopt;
    return QString::fromStdString(championDisplayName(championKey, known));
}

// Each name goes through boundedTftShownText before joining. Six traits give four names and three
// separators; no traits give an empty string.
QString tftTraitLine(const std::vector<TftTraitSnapshot>& traits)
{
    constexpr std::size_t shown = 4;
    QStringList names;
    for (std::size_t i = 0; i < traits.size() && i < shown; ++i)
        names.append(QString::fromStdString(boundedTftShownText(traits[i].name)));
    return names.join(QStringLiteral(" \u00B7 "));
}

TftChampionHexPortraitModel::TftChampionHexPortraitModel(TftChampionIconCatalog* champions, QObject* parent)
    : QObject(parent), champions_(champions ? *champions : TftChampionIconCatalog::shared())
{
    connect(&champions_, &TftChampionIconCatalog::iconURLsByKeyChanged, this, &TftChampionHexPortraitModel::refresh);
    connect(&champions_, &TftChampionIconCatalog::displayNamesByKeyChanged, this,
            &TftChampionHexPortraitModel::refresh);
    refresh();
}

void TftChampionHexPortraitModel::setUnit(const QVariant& value)
{
    unitVariant_ = value;
    auto unit = tftscreens::unitFromVariant(value);
    if (unit == unit_)
        return;
    unit_ = std::move(unit);
    // Handlers of this signal still see the previous unit's picture and name, because refresh()
    // runs after it.
    emit unitChanged();
    refresh();
}

void TftChampionHexPortraitModel::setAssetsObject(QObject* value)
{
    // An object of another type casts to null and so clears the assets, just as passing null does.
    auto* assets = qobject_cast<LeagueItemPriceCatalog*>(value);
    if (assets == assets_)
        return;
    // Without this the former catalog would go on triggering refresh(). On the first call the
    // connection is still empty and disconnecting it does nothing.
    disconnect(assetsConnection_);
    assets_ = assets;
    if (assets)
        assetsConnection_ = connect(assets, &LeagueItemPriceCatalog::visualContentRevisionChanged, this,
                                    &TftChampionHexPortraitModel::refresh);
    emit assetsChanged();
    refresh();
}

void TftChampionHexPortraitModel::setSize(double value)
{
    if (value == size_)
        return;
    size_ = value;
    emit sizeChanged();
}

double TftChampionHexPortraitModel::badgeFontSize() const
{
    return tftPortraitMetrics(size_).badgeFontSize;
}

double TftChampionHexPortraitModel::nameFontSize() const
{
    return tftPortraitMetrics(size_).nameFontSize;
}

double TftChampionHexPortraitModel::nameMaxWidth() const
{
    return tftPortraitMetrics(size_).nameMaxWidth;
}

void TftChampionHexPortraitModel::loadCatalog(const QString& locale)
{
    champions_.load(QLocale(locale));
}

// Picture and name are compared separately, so new display names alone do not make the view reload
// its picture. The revision is part of the picture's equality, so a new one counts as a change.
void TftChampionHexPortraitModel::refresh()
{
    auto picture = tftPortraitPicture(unit_, champions_, assets_.data());
    if (!(picture == picture_)) {
        picture_ = std::move(picture);
        emit pictureChanged();
    }
    const QString name = tftChampionName(unit_.championKey, champions_.displayNamesByKey());
    if (name != nameText_) {
        nameText_ = name;
        emit nameTextChanged();
    }
}

} // namespace lumarok
