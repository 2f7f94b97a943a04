#pragma once

// The main shell in a scene, and the tabs of its pages.

#include <algorithm>
#include <functional>

#include <QList>
#include <QQuickItem>
#include <QSize>
#include <QString>

#include "tests/support/QmlSceneFixture.h"

namespace shelltest {

// The main shell filling a window of that size (the scene's engine holds its services).
inline bool loadMainShell(testsupport::QmlSceneFixture& fixture, QSize size)
{
    return fixture.loadComponent(QStringLiteral("import QtQuick\nimport \"qrc:/qml/shell\"\n"
                                                "MainShellView { width: %1; height: %2 }")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toUtf8(),
                                 size);
}

// The shown tabs below the item (a tab picker, a page), in the order drawn.
inline QList<QQuickItem*> tabsOf(QQuickItem* picker)
{
    QList<QQuickItem*> tabs;
    const std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->objectName().startsWith(QLatin1String("tab:")))
                tabs.append(child);
            else
                visit(child);
        }
    };
    if (picker)
        visit(picker);
    std::sort(tabs.begin(), tabs.end(), [](QQuickItem* a, QQuickItem* b) {
        return testsupport::QmlSceneFixture::sceneRect(a).x() < testsupport::QmlSceneFixture::sceneRect(b).x();
    });
    return tabs;
}

} // namespace shelltest
