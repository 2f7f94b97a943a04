#pragma once

// The application's language state: the language the user chose and the locale resolved
// from it, kept in step with the preferences and with the system's locale. Main thread.

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "app/core/AppPreferences.h"

namespace lumarok {

// The identifier of the system's current locale (QLocale::system()).
QString currentSystemLocaleIdentifier();

// The resolved locale that reaches every view. Where nothing has been placed, views use
// the default: the automatic language of the system locale, computed once per process.
struct AppResolvedLocaleKey {
    static const QString& defaultValue();
    // The application's resolved locale for texts made away from the views (error
    // descriptions): that of the most recently built language manager while it lives,
    // else defaultValue(). Any thread.
    static QString current();
};

class AppLocaleManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString resolvedLocale READ resolvedLocale WRITE setResolvedLocale NOTIFY resolvedLocaleChanged)
    Q_PROPERTY(QString language READ languageRawValue WRITE setLanguageRawValue NOTIFY languageChanged)
    // The last save of the language failed (the settings page says so); the next one that
    // works clears it.
    Q_PROPERTY(bool languageSaveFailed READ languageSaveFailed NOTIFY languageSaveFailedChanged)

public:
    using SystemLocaleProvider = std::function<QString()>;

    // Reads the language from the preferences and resolves its locale. Starts nothing.
    explicit AppLocaleManager(std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore,
                              SystemLocaleProvider systemLocale = currentSystemLocaleIdentifier,
                              QObject* parent = nullptr);
    ~AppLocaleManager() override;

    QString resolvedLocale() const { return resolvedLocale_; }
    void setResolvedLocale(const QString& locale);

    AppLanguage language() const { return language_; }
    void setLanguage(AppLanguage language);
    QString languageRawValue() const { return toString(language_); }
    void setLanguageRawValue(const QString& rawValue);

    AppPreferencesStoreProtocol& preferencesStore() const { return *preferencesStore_; }

    // With the automatic language, resolves the locale from the system again.
    Q_INVOKABLE void refreshFromSystemLocale();

    // Follows the system's locale-change notification (a LocaleChange event reaching the
    // application object): each one refreshes the locale in a later main-thread step.
    // Subscribes once; further calls change nothing.
    Q_INVOKABLE void observeSystemLocaleChanges();

    // Stores the language in the preferences, keeping every other field. A failure is
    // logged and sets `languageSaveFailed`; neither `language` nor `resolvedLocale` changes.
    void saveLanguagePreference(AppLanguage language);
    bool languageSaveFailed() const { return languageSaveFailed_; }

    // The settings page's language change: the language, its locale, then the preference.
    Q_INVOKABLE void chooseLanguage(const QString& rawValue);

signals:
    void resolvedLocaleChanged();
    void languageChanged();
    void languageSaveFailedChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString resolvedLocale_;
    AppLanguage language_ = AppLanguage::automatic;
    std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore_;
    SystemLocaleProvider systemLocale_;
    bool observingSystemLocale_ = false;
    bool languageSaveFailed_ = false;
};

} // namespace lumarok
