#pragma once

// A window of its own in which a benchmark makes one sheet from QML and times its frames:
// the open (making the sheet to its first frame drawn) and a character typed into a field
// of it (the key press to the next frame drawn). The sheet's model is the context
// property "benchEditor", set by the benchmark before `open` and cleared by `close`.

#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSize>
#include <QUrl>

namespace benchsupport {

class SheetWindow {
public:
    // `waitLimitMs`: the longest a step may take before its figure is given up.
    SheetWindow(QSize size, qint64 waitLimitMs)
        : waitLimitMs_(waitLimitMs)
        , view_(&engine_, nullptr)
    {
        view_.resize(size);
        view_.show();
    }

    ~SheetWindow() { close(); }

    QQmlEngine& engine() { return engine_; }
    QQmlContext* context() { return engine_.rootContext(); }

    // Makes the sheet from `qml`; the time from making it to its first frame, or an error.
    std::optional<double> open(const QByteArray& qml, const QUrl& url, std::string& error)
    {
        QQmlComponent component(&engine_);
        component.setData(qml, url);
        if (!component.isReady()) {
            error = component.errorString().toStdString();
            return std::nullopt;
        }
        QElapsedTimer clock;
        clock.start();
        sheet_.reset(component.create());
        auto* item = qobject_cast<QQuickItem*>(sheet_.get());
        if (!item) {
            error = "the sheet did not load";
            return std::nullopt;
        }
        item->setParentItem(view_.contentItem());
        if (!nextFrame(clock)) {
            error = "no frame within " + std::to_string(waitLimitMs_ / 1000) + " s";
            return std::nullopt;
        }
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    // Lets what the open started run out (catalogs, late bindings), then gives the field
    // named `objectName` the focus; the field, or null when it took none.
    QQuickItem* settledField(const QString& objectName)
    {
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        auto* field = sheet_ ? sheet_->findChild<QQuickItem*>(objectName) : nullptr;
        if (field)
            field->forceActiveFocus();
        return field && field->hasActiveFocus() ? field : nullptr;
    }

    // Types one character into the focused field; the time to the frame that shows it.
    std::optional<double> typeCharacter(QChar character)
    {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(&view_, &press);
        QCoreApplication::sendEvent(&view_, &release);
        if (!nextFrame(clock))
            return std::nullopt;
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    // The sheet's item of that objectName, or null.
    QQuickItem* find(const QString& objectName) const
    {
        return sheet_ ? sheet_->findChild<QQuickItem*>(objectName) : nullptr;
    }

    // Runs `change` on the sheet; the time from it to the next frame drawn.
    template <typename Change>
    std::optional<double> frameAfter(Change&& change)
    {
        QElapsedTimer clock;
        clock.start();
        change();
        if (!nextFrame(clock))
            return std::nullopt;
        return static_cast<double>(clock.nsecsElapsed()) / 1e9;
    }

    // Destroys the sheet and lets go of its model, so that the benchmark may delete it.
    void close()
    {
        sheet_.reset();
        engine_.rootContext()->setContextProperty(QStringLiteral("benchEditor"), nullptr);
        engine_.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    bool nextFrame(const QElapsedTimer& clock)
    {
        bool drawn = false;
        const auto swapped = QObject::connect(&view_, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        view_.update();
        while (!drawn && clock.elapsed() < waitLimitMs_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QObject::disconnect(swapped);
        return drawn;
    }

    qint64 waitLimitMs_;
    QQmlEngine engine_;
    QQuickView view_;
    std::unique_ptr<QObject> sheet_;
};

} // namespace benchsupport
