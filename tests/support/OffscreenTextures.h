#pragma once

// What a scene draws into textures of its own (x11_tests; header only):
// `offscreenTextures` lists every item drawn into a layer (`layer.enabled`) and every
// item an effect takes as a texture (a ShaderEffect's item property, directly or through
// a ShaderEffectSource), each with the size of what goes into the texture; `QtWarnings`
// keeps the warnings Qt reports from any thread while it lives (the scene graph's, which
// come without a QML category and so pass the scene fixture by, among them), handing
// each on to the handler before it.

#include <vector>

#include <QMetaProperty>
#include <QMutex>
#include <QMutexLocker>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace testsupport {

struct OffscreenTexture {
    // The item drawn into the texture and who asks for it.
    QString what;
    QSizeF size;
};

inline std::vector<OffscreenTexture> offscreenTextures(QQuickItem* root)
{
    std::vector<OffscreenTexture> found;
    const auto name = [](const QQuickItem* item) {
        return QString::fromLatin1(item->metaObject()->className())
               + (item->objectName().isEmpty() ? QString() : QLatin1Char(' ') + item->objectName());
    };
    const auto walk = [&](QQuickItem* item, const auto& self) -> void {
        if (const auto* layer = item->property("layer").value<QObject*>(); layer && layer->property("enabled").toBool())
            found.push_back({QStringLiteral("the layer of ") + name(item), item->size()});
        if (item->inherits("QQuickShaderEffect")) {
            const QMetaObject* meta = item->metaObject();
            // The properties past an item's own: the effect's textures among them.
            for (int i = QQuickItem::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
                auto* source = meta->property(i).read(item).value<QQuickItem*>();
                if (!source)
                    continue;
                if (source->inherits("QQuickShaderEffectSource"))
                    if (auto* inner = source->property("sourceItem").value<QQuickItem*>())
                        source = inner;
                found.push_back({QString::fromLatin1(meta->property(i).name()) + QStringLiteral(" of ") + name(item)
                                     + QStringLiteral(": ") + name(source),
                                 source->size()});
            }
        }
        for (QQuickItem* child : item->childItems())
            self(child, self);
    };
    if (root)
        walk(root, walk);
    return found;
}

class QtWarnings {
public:
    QtWarnings()
    {
        current = this;
        previous_ = qInstallMessageHandler(&QtWarnings::handle);
    }
    ~QtWarnings()
    {
        qInstallMessageHandler(previous_);
        current = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // The warnings so far that contain `text`.
    QStringList containing(const QString& text)
    {
        QMutexLocker lock(&mutex_);
        return messages_.filter(text);
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (current && type != QtDebugMsg && type != QtInfoMsg) {
            QMutexLocker lock(&current->mutex_);
            current->messages_.append(message);
        }
        if (current && current->previous_)
            current->previous_(type, context, message);
        else
            qt_message_output(type, context, message);
    }

    static inline QtWarnings* current = nullptr;
    QtMessageHandler previous_ = nullptr;
    QMutex mutex_;
    QStringList messages_;
};

} // namespace testsupport
