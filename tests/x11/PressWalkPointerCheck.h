#pragma once

// The press walk's pointer check: every pointer press of the walk watched frame by frame
// (pointerstill::Watch) while its work runs and lands. No scroll area moves but by
// clamping, and the pressed control keeps its place, but for the designed moves the
// walk's table names (`DesignedMove`): such a control keeps the place the frame that
// draws its own change gives it, and once the work has landed, no control that repeats
// or undoes its action stands where it stood (a second click of the user's would land
// on it). Each move found adds a failure naming the control and the frame.
//
//   presswalk::pointerHook() = presswalk::pointerCheck(designedMoves);

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "tests/x11/PointerStill.h"
#include "tests/x11/PressWalk.h"

namespace presswalk {

// A control whose press moves it on purpose, told by its text, objectName or QML type,
// with the texts or objectNames of the controls that undo its action.
struct DesignedMove {
    enum How {
        movesOnce,            // it moves in the frame that draws its press's change, then stays
        staysUnderThePointer, // it grows around the pointer: a second press there starts what
                              // the first did again, which is its own state already
        leaves,               // it goes with what it hides (a sidebar sliding out)
        knownToMove,          // no design: a known hole awaiting its mend (`knownHole` says
                              // what moves); its moves are printed, not failed
    };
    QString control;
    QStringList undoneBy;
    How how = movesOnce;
    QString why;
    // A control that repeats or undoes it is known to stand where it stood, until its mend:
    // printed, not failed.
    QString knownHole = {};
};

inline QString typeOf(const QQuickItem* item)
{
    const QString name = QString::fromLatin1(item->metaObject()->className());
    return name.left(name.indexOf(QLatin1Char('_')) > 0 ? name.indexOf(QLatin1Char('_')) : name.size());
}

inline QString textOf(const QQuickItem* item)
{
    return item ? item->property("text").toString() : QString();
}

inline const DesignedMove* designedMoveOf(const std::vector<DesignedMove>& designed, const QQuickItem* item)
{
    if (!item)
        return nullptr;
    for (const DesignedMove& move : designed)
        if (move.control == textOf(item) || move.control == item->objectName() || move.control == typeOf(item))
            return &move;
    return nullptr;
}

// The hook for `pointerHook()`.
inline PointerHook pointerCheck(std::vector<DesignedMove> designed)
{
    return [designed = std::move(designed)](testsupport::QmlSceneFixture& fixture, QQuickItem* stop,
                                            const PointerPress& press, const Landed& landed) {
        // What the press lands on: the stop, or after a first press that moved it, what
        // stands at the point now.
        QQuickItem* pressed = stop;
        if (QQuickItem* hit = fixture.window() ? topmostAt(fixture.window()->contentItem(), press.at) : nullptr;
            hit && (!stop || (hit != stop && !stop->isAncestorOf(hit))))
            pressed = hit;
        // Only a left press acts: after another button's nothing moves, by design or not.
        const DesignedMove* move = press.acts ? designedMoveOf(designed, pressed) : nullptr;
        const QString name = describe(pressed);
        pointerstill::Watch watch(fixture, pressed,
                                  !move || move->how == DesignedMove::knownToMove ? pointerstill::Pressed::staysPut
                                  : move->how == DesignedMove::leaves ? pointerstill::Pressed::leavesByDesign
                                                                       : pointerstill::Pressed::movesByDesign);
        if (!press.send())
            return;
        if (!watch.until(landed))
            return;
        const QString which = press.number == 1 ? QStringLiteral("first") : QStringLiteral("second");
        if (move && move->how == DesignedMove::knownToMove) {
            if (!watch.moves().isEmpty())
                std::cout << "[ known hole ] the " << which.toStdString() << " click on " << name.toStdString() << " ("
                          << move->knownHole.toStdString() << "):\n"
                          << watch.moves().join(QLatin1Char('\n')).toStdString() << std::endl;
            return;
        }
        EXPECT_TRUE(watch.moves().isEmpty()) << "the " << which.toStdString() << " click on " << name.toStdString()
                                             << " moved what lies under the pointer:\n"
                                             << watch.moves().join(QLatin1Char('\n')).toStdString();
        if (!move || move->how == DesignedMove::staysUnderThePointer || !fixture.window())
            return;
        // Where it stood: nothing there now repeats or undoes what it did.
        QQuickItem* there = topmostAt(fixture.window()->contentItem(), press.at);
        for (QQuickItem* item = there; item; item = item->parentItem()) {
            const bool repeats = item == pressed || (!textOf(item).isEmpty() && textOf(item) == textOf(pressed));
            const bool undoes = (!textOf(item).isEmpty() && move->undoneBy.contains(textOf(item)))
                                || (!item->objectName().isEmpty() && move->undoneBy.contains(item->objectName()));
            if (repeats || undoes) {
                std::ostringstream message;
                message << "after the " << which.toStdString() << " click on " << name.toStdString()
                        << " moved it by design, " << describe(item).toStdString() << " stands where it stood ("
                        << press.at.x() << ", " << press.at.y() << "): a second click "
                        << (repeats ? "repeats" : "undoes") << " it";
                if (move->knownHole.isEmpty())
                    ADD_FAILURE() << message.str();
                else
                    std::cout << "[ known hole ] " << message.str() << " (" << move->knownHole.toStdString() << ")"
                              << std::endl;
                break;
            }
            // The control the point belongs to, not what holds it.
            if (item->inherits("QQuickAbstractButton") || item->activeFocusOnTab())
                break;
        }
    };
}

} // namespace presswalk
