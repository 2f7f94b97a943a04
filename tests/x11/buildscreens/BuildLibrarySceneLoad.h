#pragma once

// The build library page (MyBuildsView) in a scene at the window's least content size, over
// the given view model and item catalog, set as the scene's context properties.

#include <QQmlContext>
#include <QSize>

#include "tests/support/QmlSceneFixture.h"

namespace buildscreentests {

inline bool loadBuildLibrary(testsupport::QmlSceneFixture& fixture, QObject* viewModel, QObject* catalog)
{
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testViewModel"), viewModel);
    fixture.engine().rootContext()->setContextProperty(QStringLiteral("testCatalog"), catalog);
    return fixture.loadComponent("import QtQuick\nimport \"qrc:/qml/buildscreens\"\n"
                                 "MyBuildsView { width: 804; height: 622; viewModel: testViewModel;"
                                 " catalog: testCatalog }",
                                 QSize(804, 622));
}

} // namespace buildscreentests
