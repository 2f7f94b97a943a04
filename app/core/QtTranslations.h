#pragma once

// Qt's own texts (the file dialog's labels, standard buttons, context menus of text
// fields) in the application's language, switched with it. For each resolved locale the
// catalogs "qt_<language>.qm" (which brings qtbase with it) and "qtdeclarative_<language>.qm"
// (Qt Quick and its dialogs) of Qt's translations folder are loaded on the background
// runner and installed on the main thread; the QML engine then evaluates its translated texts again, so a language chosen
// in the settings applies at once. Texts that Qt's catalogs lack and the application
// shows (the Quick Dialogs file dialog's "File name" and "Filter") come from the
// application's catalog.
//
// The one translator installed answers every lookup, with Qt's English text where it
// knows no other: a catalog someone else installed (the QML application engine installs
// one for the system's language) never speaks a third language. Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include "app/core/async/BackgroundRunner.h"

class QQmlEngine;

namespace lumarok {

class AppLocaleManager;

// The texts of one language: the application's own for the contexts it covers, then Qt's
// catalogs loaded for the language, then Qt's English source text.
class QtLanguageTranslator final : public QTranslator {
    Q_OBJECT
public:
    // Loads "qt_<languageCode>.qm" and "qtdeclarative_<languageCode>.qm" from the folder
    // (file reads: not on the main thread). Without them only the application's texts and
    // the source texts are left.
    QtLanguageTranslator(QString languageCode, const QString& folder);

    QString languageCode() const { return languageCode_; }
    bool hasQtCatalogs() const { return !qtCatalogs_.empty(); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The application's text for a Qt text it covers; none for any other.
    static std::optional<QString> applicationText(const char* context, const char* sourceText,
                                                  const QString& languageCode);

private:
    QString languageCode_;
    std::vector<QTranslator*> qtCatalogs_; // children, so they move threads with this one
};

class QtTranslations final : public QObject {
    Q_OBJECT
public:
    // Follows the manager's resolved locale from now on. The engine (may be null) is
    // asked to translate again after each installation. An empty folder is Qt's
    // translations folder.
    QtTranslations(AppLocaleManager& localeManager, QQmlEngine* engine, BackgroundRunner& runner,
                   QString folder = {}, QObject* parent = nullptr);
    // Removes the installed translator.
    ~QtTranslations() override;

    // The language code installed now; empty before the first installation.
    QString installedLanguage() const { return installed_ ? installed_->languageCode() : QString(); }

signals:
    // A translator for the language is installed and the engine's texts are renewed.
    void installed();

private:
    void load();
    void install(std::shared_ptr<QtLanguageTranslator> translator);

    QPointer<AppLocaleManager> localeManager_;
    QPointer<QQmlEngine> engine_;
    BackgroundRunner& runner_;
    QString folder_;
    std::shared_ptr<QtLanguageTranslator> installed_;
    TaskHandle task_;
};

} // namespace lumarok
