#pragma once

// The TFT champions of the current game data: square-icon address and display name per
// champion key ("apiName"), from the community mirror's TFT document of the user's
// language, with the last good result kept in "TftChampionIconCatalog.json".
//
// Lives on the main thread. The cache read, the download and the parse run through the
// BackgroundRunner; only the result is applied on the main thread. A load that arrives
// while one runs returns at once. A cached copy older than a day is downloaded again and
// still serves when that download fails.

#include <functional>
#include <memory>
#include <optional>

#include <QLocale>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "VedaZiv/Support/Http.h"

namespace lumarok {

class BackgroundRunner;

class TftChampionIconCatalog final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap iconURLsByKey READ iconURLMap NOTIFY iconURLsByKeyChanged)
    Q_PROPERTY(QVariantMap displayNamesByKey READ displayNameMap NOTIFY displayNamesByKeyChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString loadedLocalePath READ loadedLocalePathText NOTIFY loadedLocalePathChanged)
public:
    static constexpr const char* cacheFileName = "TftChampionIconCatalog.json";

    // cacheFile empty: "TftChampionIconCatalog.json" in the user's cache folder. A null
    // session gets one of its own; a null runner means BackgroundRunner::shared().
    explicit TftChampionIconCatalog(QString cacheFile = {}, std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                                    BackgroundRunner* runner = nullptr, QObject* parent = nullptr);

    static TftChampionIconCatalog& shared();

    // "de_de" for German, "en_us" for every other locale.
    static QString localePath(const QLocale& locale);

    // Loads the champions of the locale; `done` runs on the main thread when the load has
    // finished, or at once when nothing needs to be done or a load is already running.
    Q_INVOKABLE void load(const QLocale& locale) { load(locale, {}); }
    void load(const QLocale& locale, std::function<void()> done);

    const QMap<QString, QUrl>& iconURLsByKey() const { return iconURLsByKey_; }
    const QMap<QString, QString>& displayNamesByKey() const { return displayNamesByKey_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& loadedLocalePath() const { return loadedLocalePath_; }
    const QString& cacheFile() const { return cacheFile_; }

    // The icon of a champion key in this catalog, else the mirror's usual address for a
    // key that starts with "tft" (any case); else an empty QUrl.
    Q_INVOKABLE QUrl iconURL(const QString& championKey) const;
    // iconURL of the shared catalog.
    static QUrl tftChampionIconURL(const QString& championKey);
    // The mirror address of a League client asset path; an empty QUrl when there is none.
    static QUrl communityDragonAssetURL(const QString& path);

    struct Row {
        QString key;
        QString name;
        QString iconURL;
    };

signals:
    void iconURLsByKeyChanged();
    void displayNamesByKeyChanged();
    void isLoadingChanged();
    void loadedLocalePathChanged();
    void loadFinished();

private:
    QVariantMap iconURLMap() const;
    QVariantMap displayNameMap() const;
    QString loadedLocalePathText() const { return loadedLocalePath_.value_or(QString()); }
    void setIsLoading(bool value);
    void apply(const std::vector<Row>& rows, const QString& path);

    QMap<QString, QUrl> iconURLsByKey_;
    QMap<QString, QString> displayNamesByKey_;
    bool isLoading_ = false;
    std::shared_ptr<const vedaziv::http::Session> session_;
    QString cacheFile_;
    std::optional<QString> loadedLocalePath_;
    BackgroundRunner* runner_;
};

} // namespace lumarok
