/*
 * Answers Qt's text lookups in the language of the locale manager. A change of the resolved locale
 * runs load(), which builds a translator on the runner and passes it to install(), where it takes
 * the place of the one before. The event filter notices translators installed or removed by others
 * and queues keepFirst() to move ours to the front again. installing_ tells our own LanguageChange
 * events from theirs.
 */
#include "app/core/QtTranslations.h"

#include <cstring>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QThread>

#include "VedaZiv/Support/Log.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Language");
}

// Qt texts whose German Qt's catalogs lack: the labels of the Quick Dialogs file
// dialog.
struct OwnText {
    const char* context;
    const char* sourceText;
    const char* key;
};
constexpr OwnText ownTexts[] = {
    {"FileDialog", "File name", "settings.diagnostics.save_dialog.file_name"},
    {"FileDialog", "Filter", "settings.diagnostics.save_dialog.filter"},
};

} // namespace

QtLanguageTranslator::QtLanguageTranslator(QString languageCode, const QString& folder)
    : languageCode_(std::move(languageCode))
{
    // "qt_" names qtbase (and the modules its package bundles); Qt Quick's texts stand in
    // a catalog of their own.
    for (const char* module : {"qt_", "qtdeclarative_"}) {
        auto* catalog = new QTranslator(this);
        const QString name = QString::fromLatin1(module) + languageCode_;
        if (catalog->load(name, folder)) {
            qtCatalogs_.push_back(catalog);
        } else {
            // A missing catalog is only logged and the loop goes on, so one of the two is enough
            // for hasQtCatalogs().
            delete catalog;
            logger()->warn("Qt-Übersetzungen {} nicht gefunden in {}", name.toStdString(), folder.toStdString());
        }
    }
}

std::optional<QString> QtLanguageTranslator::applicationText(const char* context, const char* sourceText,
                                                             const QString& languageCode)
{
    if (!context || !sourceText)
        return std::nullopt;
    // Context and source text must both match: "Filter" in "FileDialog" gives the catalog's text,
    // "Filter" in another context gives none.
    for (const auto& own : ownTexts)
        if (std::strcmp(own.context, context) == 0 && std::strcmp(own.sourceText, sourceText) == 0)
            return AppStringCatalog::localized(QString::fromLatin1(own.key), languageCode);
    return std::nullopt;
}

QString QtLanguageTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                        int n) const
{
    if (auto own = applicationText(context, sourceText, languageCode_))
        return *own;
    for (const QTranslator* catalog : qtCatalogs_) {
        QString text = catalog->translate(context, sourceText, disambiguation, n);
        // A null string means that the catalog has no entry, so the next one is asked.
        if (!text.isNull())
            return text;
    }
    // Qt stops at the first translator whose answer is not null, so returning the source text
    // keeps translators behind this one from being asked.
    return sourceText ? QString::fromUtf8(sourceText) : QString();
}

QtTranslations::QtTranslations(AppLocaleManager& localeManager, QQmlEngine* engine, BackgroundRunner& runner,
                               QString folder, QObject* parent)
    : QObject(parent)
    , localeManager_(&localeManager)
    , engine_(engine)
    , runner_(runner)
    , folder_(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(folder))
{
    connect(&localeManager, &AppLocaleManager::resolvedLocaleChanged, this, &QtTranslations::load);
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    // The signal reports only later changes; the present locale is loaded here.
    load();
}

QtTranslations::~QtTranslations()
{
    task_.cancel();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The filter is gone by now, so the LanguageChange sent by this removal queues no keepFirst().
    if (installed_)
        QCoreApplication::removeTranslator(installed_.get());
}

// The call is queued so that the reinstallation runs after the other's install or remove has
// returned, not inside the event it sends.
bool QtTranslations::eventFilter(QObject* watched, QEvent* event)
{
    // Installing or removing a catalog sends the application this event at once.
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance() && !installing_
        && installed_)
        QMetaObject::invokeMethod(this, &QtTranslations::keepFirst, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void QtTranslations::keepFirst()
{
    if (!installed_)
        return;
    // Both calls below send LanguageChange; without the flag each round would queue the next,
    // without end.
    installing_ = true;
    // Qt asks the translator installed last first, so taking ours out and putting it back moves it
    // to the front.
    QCoreApplication::removeTranslator(installed_.get());
    QCoreApplication::installTranslator(installed_.get());
    installing_ = false;
    if (engine_)
        engine_->retranslate();
}

void QtTranslations::load()
{
    if (!localeManager_)
        return;
    const QString language = AppStringCatalog::languageCode(localeManager_->resolvedLocale());
    // This stands before the language check: with "de" installed and "en" still loading, a return
    // to "de" must stop "en" although nothing new is loaded.
    task_.cancel(); // the latest language decides
    if (installed_ && installed_->languageCode() == language)
        return;
    // The catalogs are files: read on the runner, then handed to the main thread.
    task_ = runner_.run(
        this,
        [language, folder = folder_, mainThread = thread()] {
            auto translator = std::make_shared<QtLanguageTranslator>(language, folder);
            // An object can only be moved away by the thread it lives in, so this happens on the
            // runner.
            translator->moveToThread(mainThread);
            return translator;
        },
        [this](std::shared_ptr<QtLanguageTranslator> translator) { install(std::move(translator)); });
}

void QtTranslations::install(std::shared_ptr<QtLanguageTranslator> translator)
{
    installing_ = true;
    // The new translator goes in before the old one leaves, so there is no gap without one.
    QCoreApplication::installTranslator(translator.get());
    if (installed_)
        QCoreApplication::removeTranslator(installed_.get());
    installing_ = false;
    // The old translator is let go only after Qt has stopped using it.
    installed_ = std::move(translator);
    if (engine_)
        engine_->retranslate();
    logger()->info("Qt-Texte auf {} ({})", installed_->languageCode().toStdString(),
                   installed_->hasQtCatalogs() ? "mit Qt-Katalogen" : "ohne Qt-Kataloge");
    emit installed();
}

} // namespace lumarok
