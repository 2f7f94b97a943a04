// Qt's own texts follow the application's language: Qt's catalogs from the system's Qt
// translations folder, the application's texts for the file dialog's two labels, and no
// other installed catalog speaking through.

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <gtest/gtest.h>

#include "app/core/QtTranslations.h"
#include "tests/app/account/AccountTestSupport.h"
#include "tests/support/CannotRun.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

namespace {

QString qtText(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

bool qtCatalogsInstalled()
{
    QTranslator probe;
    return probe.load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace

TEST(QtTranslations, QtsTextsFollowTheLanguageBothWays)
{
    if (!qtCatalogsInstalled())
        SKIP_OR_FAIL_UNDER_CI("Qt's translations are not installed (package qt6-translations-l10n)");
    accounttest::VirtualTime time;
    // What the QML application engine does on a German system: its own catalog of the
    // system's language, installed before ours.
    QTranslator systemCatalog;
    ASSERT_TRUE(systemCatalog.load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&systemCatalog);
    ASSERT_EQ(qtText("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

    const auto language = accounttest::appLanguage(AppLanguage::english, QStringLiteral("de_DE"));
    {
        QtTranslations translations(*language, nullptr, time.runner);
        const struct {
            const char* language;
            const char* code;
            const char* fileName;
            const char* filter;
            const char* cancel; // qtbase
            const char* color;  // qtdeclarative: the Quick Dialogs' colour dialog
        } steps[] = {
            {"english", "en", "File name", "Filter", "Cancel", "Color"},
            {"german", "de", "Dateiname", "Dateityp", "Abbrechen", "Farbe"},
            {"english", "en", "File name", "Filter", "Cancel", "Color"},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.code);
            language->chooseLanguage(QString::fromLatin1(step.language));
            time.settle();
            ASSERT_EQ(translations.installedLanguage(), QString::fromLatin1(step.code));
            EXPECT_EQ(qtText("FileDialog", "File name"), QString::fromUtf8(step.fileName));
            EXPECT_EQ(qtText("FileDialog", "Filter"), QString::fromUtf8(step.filter));
            EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), QString::fromUtf8(step.cancel));
            EXPECT_EQ(qtText("ColorDialog", "Color"), QString::fromUtf8(step.color));
        }
    }
    // Gone with the object: the catalog installed before speaks again.
    EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCoreApplication::removeTranslator(&systemCatalog);
}

// The QML application engine installs a catalog of the system's language when it first
// loads, which may be after ours: ours is still the one asked first.
TEST(QtTranslations, ACatalogInstalledLaterDoesNotSpeakThrough)
{
    if (!qtCatalogsInstalled())
        SKIP_OR_FAIL_UNDER_CI("Qt's translations are not installed (package qt6-translations-l10n)");
    accounttest::VirtualTime time;
    const auto language = accounttest::appLanguage(AppLanguage::english, QStringLiteral("de_DE"));
    QtTranslations translations(*language, nullptr, time.runner);
    time.settle();
    ASSERT_EQ(translations.installedLanguage(), QStringLiteral("en"));
    QTranslator systemCatalog;
    ASSERT_TRUE(systemCatalog.load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&systemCatalog);
    time.settle();
    EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QCoreApplication::removeTranslator(&systemCatalog);
}

TEST(QtTranslations, WithoutQtsCatalogsTheFileDialogLabelsStillFollowTheLanguage)
{
    accounttest::VirtualTime time;
    const auto language = accounttest::appLanguage(AppLanguage::german, QStringLiteral("en_US"));
    QtTranslations translations(*language, nullptr, time.runner, QStringLiteral("/nonexistent-qt-translations"));
    time.settle();
    ASSERT_EQ(translations.installedLanguage(), QStringLiteral("de"));
    EXPECT_EQ(qtText("FileDialog", "File name"), QStringLiteral("Dateiname"));
    EXPECT_EQ(qtText("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}
