/*
 * Finds out which hotkey functions claim the same key and puts the result into translatable
 * notices. `hotkeyAssignments` flattens the recording and overlay settings into one list, which
 * `hotkeyHolder` searches for a single new combination and `hotkeyConflicts` compares pair by
 * pair. Both rely on the same sharing rule, so what is refused on entry and what is reported for
 * stored settings agree. Notices hold catalog keys only and become text when `in` is called with a
 * language.
 */
#include "app/shell/HotkeyAssignments.h"

#include "app/core/AppStringCatalog.h"
#include "app/overlay/OverlayConfiguration.h"
#include "app/platform/StoredKeyCodes.h"

namespace lumarok {

namespace {

bool isOverlayKey(HotkeyFunction function)
{
    return function == HotkeyFunction::overlayEdit || function == HotkeyFunction::overlayHold;
}

// Edit and hold may share a key; any other two functions may not.
bool mayShare(HotkeyFunction a, HotkeyFunction b)
{
    // A function never clashes with itself, so entering its current key again is accepted.
    return a == b || (isOverlayKey(a) && isOverlayKey(b));
}

} // namespace

// A null pointer leaves out that group's functions. The order counts: `hotkeyHolder` names the
// first match, and conflicts are listed in this order.
std::vector<HotkeyAssignment> hotkeyAssignments(const RecordingSettings* recording, const OverlayConfiguration* overlay)
{
    std::vector<HotkeyAssignment> assignments;
    if (recording) {
        assignments.push_back({HotkeyFunction::recordingStart, {recording->startKeyCode, recording->startModifiers}});
        assignments.push_back({HotkeyFunction::recordingStop, {recording->stopKeyCode, recording->stopModifiers}});
    }
    if (overlay) {
        assignments.push_back({HotkeyFunction::overlayEdit, {overlay->hotkeyKeyCode, overlay->hotkeyModifiers}});
        assignments.push_back({HotkeyFunction::overlayHold,
                               {overlay->visibilityHotkeyKeyCode, overlay->visibilityHotkeyModifiers}});
    }
    return assignments;
}

std::optional<HotkeyFunction> hotkeyHolder(HotkeyFunction function, StoredKeyCombination combination,
                                           const std::vector<HotkeyAssignment>& assignments)
{
    for (const HotkeyAssignment& other : assignments) {
        if (!mayShare(function, other.function) && other.combination.isSameKeyAs(combination))
            return other.function;
    }
    return std::nullopt;
}

// A function can win one pair and lose another. With all four on one key there are five conflicts:
// start is served over stop, edit and hold are each served over start and over stop, and the pair
// of edit and hold is skipped.
std::vector<HotkeyConflict> hotkeyConflicts(const std::vector<HotkeyAssignment>& assignments)
{
    std::vector<HotkeyConflict> conflicts;
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        for (std::size_t j = i + 1; j < assignments.size(); ++j) {
            const HotkeyAssignment& a = assignments[i];
            const HotkeyAssignment& b = assignments[j];
            if (mayShare(a.function, b.function) || !a.combination.isSameKeyAs(b.combination))
                continue;
            // The overlay's key over a recording key; the start key over the stop key.
            const bool aServes = isOverlayKey(a.function) || (!isOverlayKey(b.function)
                                                              && a.function == HotkeyFunction::recordingStart);
            // Two overlay functions never get here, so at most one side is an overlay key. The
            // outcome does not depend on which of the two comes first in the list.
            conflicts.push_back(aServes ? HotkeyConflict{a.function, b.function} : HotkeyConflict{b.function, a.function});
        }
    }
    return conflicts;
}

const char* hotkeyFunctionKey(HotkeyFunction function)
{
    switch (function) {
    case HotkeyFunction::recordingStart: return "settings.hotkeys.function.recording_start";
    case HotkeyFunction::recordingStop: return "settings.hotkeys.function.recording_stop";
    case HotkeyFunction::overlayEdit: return "settings.hotkeys.function.overlay_edit";
    case HotkeyFunction::overlayHold: return "settings.hotkeys.function.overlay_hold";
    }
    // Reached only by a value outside the enumerators above.
    return "";
}

QString HotkeyNotice::in(const QString& locale) const
{
    if (!key)
        return {};
    // The arguments are catalog keys themselves and are looked up in the same language as the
    // sentence, so a notice kept over a language change reads right on the next call.
    std::vector<AppStringCatalog::FormatArgument> arguments;
    for (const char* argument : argumentKeys)
        arguments.emplace_back(AppStringCatalog::localized(QString::fromLatin1(argument), locale));
    return AppStringCatalog::formatted(QString::fromLatin1(key), locale, arguments);
}

HotkeyNotice hotkeyTakenNotice(HotkeyFunction holder)
{
    return {"settings.hotkeys.taken", {hotkeyFunctionKey(holder)}};
}

// The served function is the first argument and the idle one the second; the catalog text has to
// expect them in this order.
HotkeyNotice hotkeyConflictNotice(const HotkeyConflict& conflict)
{
    return {"settings.hotkeys.conflict", {hotkeyFunctionKey(conflict.served), hotkeyFunctionKey(conflict.idle)}};
}

bool isTakenFromEveryProgram(HotkeyFunction function)
{
    return function != HotkeyFunction::overlayHold;
}

// False for `overlayHold` with any combination, as the key code is looked at only for functions
// that take their key from every program.
bool needsModifier(HotkeyFunction function, StoredKeyCombination combination)
{
    return isTakenFromEveryProgram(function) && StoredKeyCodes::typesOrMoves(combination.keyCode, combination.modifiers);
}

HotkeyNotice hotkeyNeedsModifierNotice()
{
    return {"settings.hotkeys.needs_modifier", {}};
}

HotkeyNotice storedHotkeyNeedsModifierNotice(HotkeyFunction function)
{
    return {"settings.hotkeys.stored_needs_modifier", {hotkeyFunctionKey(function)}};
}

} // namespace lumarok
