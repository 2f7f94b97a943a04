#pragma once

// The one context object through which QML reaches the catalog: `L.t("key")` gives the
// text of a key for the application's resolved locale, and `L.format("key", [args])`
// applies a format key. Both are read through properties that notify on a change of
// locale, so every binding that uses them is evaluated again without a restart.

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace lumarok {

class AppLocaleManager;

class LocalizedTexts final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString locale READ locale NOTIFY localeChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY localeChanged)
    Q_PROPERTY(QJSValue t READ t NOTIFY localeChanged)
    Q_PROPERTY(QJSValue format READ format NOTIFY localeChanged)

public:
    explicit LocalizedTexts(AppLocaleManager* localeManager, QObject* parent = nullptr);

    QString locale() const;
    QString languageCode() const;
    QJSValue t();
    QJSValue format();

    Q_INVOKABLE QString text(const QString& key) const;
    // Numbers go as %d when whole, else as %f; everything else as text.
    Q_INVOKABLE QString formatted(const QString& key, const QVariantList& arguments) const;

signals:
    void localeChanged();

private:
    QJSValue bind(const char* method);

    QPointer<AppLocaleManager> localeManager_;
    QJSValue t_;
    QJSValue format_;
};

} // namespace lumarok
