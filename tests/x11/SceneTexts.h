#pragma once
// The text of every item below an item (itself included) that has one, shown or not: the
// Text, TextInput and TextEdit items of a scene, and the controls over them.

#include <QQuickItem>
#include <QStringList>
#include <QVariant>

namespace scenetexts {

inline void collectTexts(const QQuickItem* item, QStringList& texts)
{
    if (!item)
        return;
    const QVariant text = item->property("text");
    if (text.metaType() == QMetaType::fromType<QString>())
        texts.append(text.toString());
    for (const QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

inline QStringList allTexts(const QQuickItem* root)
{
    QStringList texts;
    collectTexts(root, texts);
    return texts;
}

} // namespace scenetexts
