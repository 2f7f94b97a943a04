#pragma once

#include <QQuickItem>
#include <QString>

namespace testsupport {

// The first visible item below `root` (depth first, in tree order) of that objectName.
inline QQuickItem* descendant(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem* found = descendant(child, name))
            return found;
    }
    return nullptr;
}

} // namespace testsupport
