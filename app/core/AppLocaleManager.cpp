/*
 * Keeps a chosen language and the locale resolved from it, and mirrors that locale into one
 * mutex-guarded record that other threads can read. Building a manager loads the language,
 * resolves it and takes over the record. Later locale changes reach the record only from the
 * manager that holds it. A choice from outside runs through language, locale and preference in
 * that order, while a system locale event matters only under the automatic language.
 */
#include "app/core/AppLocaleManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>

#include "VedaZiv/Support/Log.h"
#include "app/core/Observable.h"

namespace lumarok {

QString currentSystemLocaleIdentifier()
{
    return QLocale::system().name();
}

const QString& AppResolvedLocaleKey::defaultValue()
{
    // Initialising a local static is thread-safe, which current() relies on because it may get
    // here from several threads at once.
    static const QString value = automaticLocale(currentSystemLocaleIdentifier());
    return value;
}

namespace {

// The language manager whose locale AppResolvedLocaleKey::current() reports.
struct CurrentLocale {
    QMutex mutex;
    const AppLocaleManager* manager = nullptr;
    QString locale;
};

CurrentLocale& currentLocale()
{
    static CurrentLocale state;
    return state;
}

// The last caller takes the record over, so an older manager that is still alive no longer changes
// what current() returns.
void publishLocale(const AppLocaleManager* manager, const QString& locale)
{
    auto& state = currentLocale();
    QMutexLocker lock(&state.mutex);
    state.manager = manager;
    state.locale = locale;
}

} // namespace

QString AppResolvedLocaleKey::current()
{
    auto& state = currentLocale();
    QMutexLocker lock(&state.mutex);
    return state.manager ? state.locale : defaultValue();
}

AppLocaleManager::AppLocaleManager(std::shared_ptr<AppPreferencesStoreProtocol> preferencesStore,
                                   SystemLocaleProvider systemLocale, QObject* parent)
    : QObject(parent)
    , preferencesStore_(std::move(preferencesStore))
    , systemLocale_(std::move(systemLocale))
{
    // Reads through the members, since both parameters have been moved from by now.
    language_ = preferencesStore_->load().language;
    resolvedLocale_ = localeOf(language_, systemLocale_());
    publishLocale(this, resolvedLocale_);
}

AppLocaleManager::~AppLocaleManager()
{
    auto& state = currentLocale();
    QMutexLocker lock(&state.mutex);
    // A newer manager may have taken the record over; clearing it regardless would send current()
    // back to the default while that one lives.
    if (state.manager == this)
        state.manager = nullptr;
}

void AppLocaleManager::setResolvedLocale(const QString& locale)
{
    // The record is updated before the signal, so a slot that calls current() gets the new locale.
    // The inner block ends the lock first, because the mutex is not recursive and such a slot
    // would deadlock.
    assignIfChanged(resolvedLocale_, locale, [this] {
        {
            auto& state = currentLocale();
            QMutexLocker lock(&state.mutex);
            if (state.manager == this)
                state.locale = resolvedLocale_;
        }
        emit resolvedLocaleChanged();
    });
}

void AppLocaleManager::setLanguage(AppLanguage language)
{
    assignIfChanged(language_, language, [this] { emit languageChanged(); });
}

void AppLocaleManager::setLanguageRawValue(const QString& rawValue)
{
    if (const auto language = appLanguageFromString(rawValue.toStdString()))
        setLanguage(*language);
}

void AppLocaleManager::refreshFromSystemLocale()
{
    if (language_ == AppLanguage::automatic)
        setResolvedLocale(automaticLocale(systemLocale_()));
}

void AppLocaleManager::observeSystemLocaleChanges()
{
    if (observingSystemLocale_ || !QCoreApplication::instance())
        return;
    // Set only once an application object exists, so a call made too early can be repeated with
    // effect.
    observingSystemLocale_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool AppLocaleManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange) {
        // Queued to this object: nothing runs once the manager is gone.
        QMetaObject::invokeMethod(this, &AppLocaleManager::refreshFromSystemLocale, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void AppLocaleManager::saveLanguagePreference(AppLanguage language)
{
    // Loads afresh so that fields saved elsewhere in the meantime are not overwritten with old
    // values.
    AppPreferences preferences = preferencesStore_->load();
    preferences.language = language;
    bool failed = false;
    try {
        preferencesStore_->save(preferences);
    } catch (const std::exception& error) {
        failed = true;
        vedaziv::log::logger("quillmore.Lumarok", "AppLocaleManager")
            ->error("Sprache speichern fehlgeschlagen: {}", error.what());
    }
    // Signals only a change of outcome: two failures in a row emit once, and the next success
    // emits again.
    if (failed != languageSaveFailed_) {
        languageSaveFailed_ = failed;
        emit languageSaveFailedChanged();
    }
}

void AppLocaleManager::chooseLanguage(const QString& rawValue)
{
    const auto language = appLanguageFromString(rawValue.toStdString());
    if (!language)
        return;
    // Language and locale take effect before the save, so they hold for this run even if writing
    // fails.
    setLanguage(*language);
    setResolvedLocale(localeOf(*language, systemLocale_()));
    saveLanguagePreference(*language);
}

} // namespace lumarok
