/*
 * Turns the recording settings into at most two live key grabs and passes each press on to a
 * callback. A registration starts from the released state, then takes each combination through the
 * modifier check, the reserved list and the registrar, in that order. The outcome lands in grabs_,
 * while startGrab_ and stopGrab_ hold the grabs themselves. The reserved list is read only while
 * registering, so a change to it needs another registerHotkeys call.
 */
#include "app/recording/RecordingHotkeyService.h"

#include "VedaZiv/Support/Log.h"
#include "app/platform/StoredKeyCodes.h"

namespace lumarok {

namespace {

std::shared_ptr<spdlog::logger> logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "RecordingHotkey");
}

} // namespace

RecordingHotkeyService::RecordingHotkeyService(HotkeyRegistrar& registrar) : registrar_(registrar) {}

RecordingHotkeyService::~RecordingHotkeyService()
{
    unregister();
}

void RecordingHotkeyService::registerHotkeys(const RecordingSettings& settings)
{
    // Comes before the isEnabled check, so disabled settings also drop the old grabs. It also lets
    // start and stop swap combinations without meeting their own earlier grabs.
    unregister();
    if (!settings.isEnabled)
        return;
    startKeyCode_ = settings.startKeyCode;
    startModifiers_ = settings.startModifiers;
    stopKeyCode_ = settings.stopKeyCode;
    stopModifiers_ = settings.stopModifiers;
    // Start goes first: if both settings name the same combination, start gets it and stop is
    // refused.
    startGrab_ = grab({startKeyCode_, startModifiers_}, startHotkeyID, grabs_.start);
    stopGrab_ = grab({stopKeyCode_, stopModifiers_}, stopHotkeyID, grabs_.stop);
}

InputSubscription RecordingHotkeyService::grab(StoredKeyCombination combination, int id, RecordingHotkeyGrab& outcome)
{
    // Tested before the reserved list, so a combination that fails both counts as refused, not
    // leftToOtherFunction.
    if (StoredKeyCodes::typesOrMoves(combination.keyCode, combination.modifiers)) {
        outcome = RecordingHotkeyGrab::refused;
        logger()->warn("RecordingHotkey {} nicht registriert: die Taste tippt oder bewegt ohne Strg, Alt oder Super",
                       id == startHotkeyID ? "Start" : "Stop");
        return {};
    }
    for (const StoredKeyCombination& reserved : reservedCombinations) {
        if (reserved.isSameKeyAs(combination)) {
            outcome = RecordingHotkeyGrab::leftToOtherFunction;
            logger()->warn("RecordingHotkey {} nicht registriert: die Kombination gehört dem Overlay",
                           id == startHotkeyID ? "Start" : "Stop");
            return {};
        }
    }
    // The handler captures this, so the grab must not outlive the service.
    HotkeyGrabResult result =
        registrar_.grab(grabOwner, combination, [this, id](const HotkeyPress&) { handleHotkey(id); });
    if (result.granted()) {
        outcome = RecordingHotkeyGrab::grabbed;
        // A member of a local is not moved implicitly on return, hence std::move.
        return std::move(result.grab);
    }
    // The display's refusal by its X error code; any other refusal by its reason.
    if (result.status == HotkeyGrabResult::Status::refusedByDisplay) {
        outcome = RecordingHotkeyGrab::refusedByOtherProgram;
        logger()->error("RecordingHotkey RegisterEventHotKey fehlgeschlagen: {}", result.xErrorCode);
    } else {
        outcome = RecordingHotkeyGrab::refused;
        logger()->error("RecordingHotkey RegisterEventHotKey fehlgeschlagen: {}", result.describe());
    }
    return {};
}

void RecordingHotkeyService::unregister()
{
    startGrab_.reset();
    stopGrab_.reset();
    grabs_ = {};
}

void RecordingHotkeyService::handleHotkey(int id)
{
    if (id == stopHotkeyID) {
        logger()->info("Aufnahme-Stop-Hotkey ausgelöst");
        // Looked up at each press, so a callback may be set after registering; calling an empty
        // std::function would throw.
        if (onStopHotkeyPressed)
            onStopHotkeyPressed();
    } else if (id == startHotkeyID) {
        logger()->info("Aufnahme-Start-Hotkey ausgelöst");
        if (onStartHotkeyPressed)
            onStartHotkeyPressed();
    }
}

} // namespace lumarok
