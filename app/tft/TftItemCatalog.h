#pragma once

// The TFT items of the game data: display name in the user's language and icon address
// per item key ("nameId"), from the community mirror's item document, with the last good
// list kept in "TftItemCatalog.json". When nothing can be loaded and nothing is held, a
// built-in list of the nine components and nineteen combined items stands in.
//
// Lives on the main thread. The cache read, the download, the parse and the sort run
// through the BackgroundRunner; only the result is applied on the main thread. A load
// that arrives while one runs returns at once. A cached copy older than a day is
// downloaded again and still serves when that download fails.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include "VedaZiv/Support/Http.h"

namespace lumarok {

class BackgroundRunner;

struct TftItemCatalogEntry {
    QString key;  // the item's nameId
    QString name; // display name
    QUrl iconURL; // empty when the entry has no icon

    friend bool operator==(const TftItemCatalogEntry&, const TftItemCatalogEntry&) = default;
};

class TftItemCatalog final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY entriesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    Q_PROPERTY(QString loadedLocaleIdentifier READ loadedLocaleIdentifierText NOTIFY loadedLocaleIdentifierChanged)
public:
    static constexpr const char* cacheFileName = "TftItemCatalog.json";

    // cacheFile empty: "TftItemCatalog.json" in the user's cache folder. A null session
    // gets one of its own; a null runner means BackgroundRunner::shared().
    explicit TftItemCatalog(QString cacheFile = {}, std::shared_ptr<const vedaziv::http::Session> session = nullptr,
                            BackgroundRunner* runner = nullptr, QObject* parent = nullptr);

    static TftItemCatalog& shared();

    // "de_de" for German, "default" for every other locale.
    static QString localeIdentifier(const QLocale& locale);

    // Loads the items of the locale; `done` runs on the main thread when the load has
    // finished, or at once when nothing needs to be done or a load is already running.
    Q_INVOKABLE void load(const QLocale& locale) { load(locale, {}); }
    void load(const QLocale& locale, std::function<void()> done);

    const std::vector<TftItemCatalogEntry>& entries() const { return entries_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& lastError() const { return lastError_; }
    const std::optional<QString>& loadedLocaleIdentifier() const { return loadedLocaleIdentifier_; }

    // The first entry with exactly that key; nothing for an empty key.
    std::optional<TftItemCatalogEntry> entry(const QString& key) const;
    // Keys of the entries whose name or key contains the trimmed query (case-insensitive);
    // every key for a blank query.
    Q_INVOKABLE QStringList searchKeys(const QString& query) const;
    // This catalog's keys, or the built-in keys when it holds none.
    QStringList itemKeys() const;
    // "First + Second" for a combined item, with this catalog's names where it has them.
    std::optional<QString> recipeDescriptionFor(const QString& key) const;
    // The entry's icon, or the fallback address.
    QUrl iconURLFor(const QString& key) const;
    // What a view shows for the key: the entry's name, else the built-in or key-derived
    // one, bounded as every shown key is (boundedTftShownText).
    QString nameFor(const QString& key) const;

    static QString displayName(const QString& key);
    static QString humanizedName(const QString& key);
    static QStringList allItemKeys();                             // of the shared catalog
    static std::optional<QString> recipeDescription(const QString& key); // of the shared catalog
    static QUrl tftItemIconURL(const QString& key);               // of the shared catalog
    static QUrl tftItemIconFallbackURL(const QString& key);
    static QUrl tftAugmentIconURL(const QString& augmentKey);

    // The 28 built-in keys in code-point order, and the list built from them.
    static const QStringList& builtInKeys();
    static std::vector<TftItemCatalogEntry> fallbackEntries();

signals:
    void entriesChanged();
    void isLoadingChanged();
    void lastErrorChanged();
    void loadedLocaleIdentifierChanged();
    void loadFinished();

private:
    QVariantList entryList() const;
    QString lastErrorText() const { return lastError_.value_or(QString()); }
    QString loadedLocaleIdentifierText() const { return loadedLocaleIdentifier_.value_or(QString()); }
    void setEntries(std::vector<TftItemCatalogEntry> entries);
    void setIsLoading(bool value);
    void setLastError(std::optional<QString> value);
    void setLoadedLocaleIdentifier(const QString& value);

    std::vector<TftItemCatalogEntry> entries_;
    bool isLoading_ = false;
    std::optional<QString> lastError_;
    std::shared_ptr<const vedaziv::http::Session> session_;
    QString cacheFile_;
    std::optional<QString> loadedLocaleIdentifier_;
    BackgroundRunner* runner_;
};

} // namespace lumarok
