/*
 * Makes the editor model and the item search known to QML under one module URI at version 1.0: QML
 * can name the model's type but not create it, while it can instantiate the search itself.
 */
#include "app/buildscreens/LeagueBuildEditorQmlTypes.h"

#include <QQmlEngine>

#include "app/buildscreens/LeagueBuildEditorModel.h"
#include "app/buildscreens/LeagueItemSearch.h"

namespace lumarok::buildscreens {

void registerEditorTypes()
{
    // The initialiser of a function-local static runs once, even with concurrent callers, so a
    // repeated call registers nothing.
    static const bool registered = [] {
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterUncreatableType<LeagueBuildEditorModel>(editorModuleUri, major, minor, "LeagueBuildEditorModel",
                                                           QStringLiteral("Der Editor kommt von der Bibliothek"));
        qmlRegisterType<LeagueItemSearch>(editorModuleUri, major, minor, "LeagueItemSearch");
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::buildscreens
