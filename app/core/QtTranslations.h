#pragma once

// Qt's own texts (the labels of Qt Quick's dialogs, standard buttons) in the
// application's language, switched with it. For each resolved locale the catalogs
// "qt_<language>.qm" (which brings qtbase with it) and "qtdeclarative_<language>.qm" (Qt
// Quick and its dialogs) of Qt's translations folder are loaded on the background runner
// and installed on the main thread; the QML engine then evaluates its translated texts
// again, so a language chosen in the settings applies at once. Texts that Qt's catalogs
// lack and the application shows (the Quick Dialogs file dialog's "File name" and
// "Filter") come from the application's catalog.
//
// The one translator installed answers every lookup, with Qt's English text where it
// knows no other, and stays the first one asked: when someone else installs a catalog
// (the QML application engine installs one for the system's language when it first
// loads), it is installed again, in front. So no other catalog speaks another language.
// Main thread.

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
    // Another catalog came or went: ours is put in front again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keepFirst();

    QPointer<AppLocaleManager> localeManager_;
    QPointer<QQmlEngine> engine_;
    BackgroundRunner& runner_;
    QString folder_;
    std::shared_ptr<QtLanguageTranslator> installed_;
    TaskHandle task_;
    bool installing_ = false; // our own (re)installation sends the application events too
};

} // namespace lumarok
