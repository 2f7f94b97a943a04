#pragma once

// The build library page (MyBuildsView) in a scene of the given size (by default the
// window's least content size), over
// the given view model and item catalog, set as the scene's context properties.

#include <QQmlContext>
#include <QSize>

#include "tests/support/QmlSceneFixture.h"

namespace buildscreentests {

inline bool loadBuildLibrary(testsupport::QmlSceneFixture& fixture, QObject* viewModel, QObject* catalog,
                             QSize size = QSize(804, 622))
{
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), viewModel);
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog);
    return fixture.loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                                "MyBuildsView { width: %1; height: %2; viewModel: testViewModel;"
                                                " catalog: testCatalog }")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toUtf8(),
                                 size);
}

} // namespace buildscreentests
