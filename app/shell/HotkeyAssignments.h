#pragma once

// Which function of the application each global key combination serves: the recording
// start and stop keys and the overlay's edit and hold-to-interact keys. A combination is
// one function's; only the overlay's edit and hold keys may share one (the key then only
// toggles edit mode). Combinations are compared as the overlay's key matching does: the
// key code and Shift, Control, Option and Command.
//
// A pair that settings stored earlier still give to two functions is served by one of
// them: by the overlay's key over a recording key (the recording service leaves the
// overlay's combinations alone), by the start key over the stop key (grabbed first).

#include <optional>
#include <vector>

#include <QString>

#include "app/core/RecordingSettings.h"
#include "app/platform/HotkeyRegistrar.h"

namespace lumarok {

struct OverlayConfiguration;

enum class HotkeyFunction { recordingStart, recordingStop, overlayEdit, overlayHold };

struct HotkeyAssignment {
    HotkeyFunction function;
    StoredKeyCombination combination;
};

// The four keys, of the recording settings and of the overlay configuration (either may
// be absent; its keys are then left out).
std::vector<HotkeyAssignment> hotkeyAssignments(const RecordingSettings* recording,
                                                const OverlayConfiguration* overlay);

// The function other than `function` that holds `combination`, if any.
std::optional<HotkeyFunction> hotkeyHolder(HotkeyFunction function, StoredKeyCombination combination,
                                           const std::vector<HotkeyAssignment>& assignments);

// Two functions holding one combination: `served` gets its presses, `idle` none.
struct HotkeyConflict {
    HotkeyFunction served;
    HotkeyFunction idle;
    friend bool operator==(const HotkeyConflict&, const HotkeyConflict&) = default;
};
std::vector<HotkeyConflict> hotkeyConflicts(const std::vector<HotkeyAssignment>& assignments);

// The catalog key of a function's name ("Recording: start").
const char* hotkeyFunctionKey(HotkeyFunction function);

// A catalog text and the catalog keys whose texts are formatted into it, rendered at each
// reading in the language asked for.
struct HotkeyNotice {
    const char* key = nullptr;
    std::vector<const char*> argumentKeys;
    QString in(const QString& locale) const;
    friend bool operator==(const HotkeyNotice&, const HotkeyNotice&) = default;
};

// "…already belongs to <function>…": a capture refused.
HotkeyNotice hotkeyTakenNotice(HotkeyFunction holder);
// "<a> and <b> share one combination; it serves <served>": a stored pair.
HotkeyNotice hotkeyConflictNotice(const HotkeyConflict& conflict);

// Whether the function's combination is taken from every program (the recording keys and
// the overlay's edit key; the hold key is only watched), so a key that types or moves
// without Ctrl, Alt or Super cannot be it (StoredKeyCodes::typesOrMoves).
bool isTakenFromEveryProgram(HotkeyFunction function);
bool needsModifier(HotkeyFunction function, StoredKeyCombination combination);
// "Such a key needs Ctrl, Alt or Super": a capture refused.
HotkeyNotice hotkeyNeedsModifierNotice();
// "The stored key of <function> needs Ctrl, Alt or Super; it is not taken": a stored key.
HotkeyNotice storedHotkeyNeedsModifierNotice(HotkeyFunction function);

} // namespace lumarok
