#pragma once

// The recording behind the kit's HotkeyCaptureButton. start() installs an event filter
// on the application; while it captures, every key press of the application's windows is
// swallowed (also as a shortcut override, so no field and no shortcut sees it). The first
// press whose key the stored-key table knows becomes the new combination: its stored key
// code (from the key's unshifted keysym) and the stored modifier bits of the event (Caps
// Lock and Num Lock dropped) are announced with recorded() and the filter is removed.
// A modifier pressed alone leaves the capture waiting; so does a key the table does not
// know, which also sets `unusableKey` until the next press, so the prompt can say so, and
// a press with AltGr held (X's Mod5, which no stored bit stands for), which sets `altGr`
// until the next press: nothing is stored that the user did not press.
// Escape without a modifier is the cancel key: it ends the capture without recording
// anything (with a modifier it is recorded like any key). stop() (also when the button is
// hidden or destroyed) removes the filter without recording anything.
//
// A capture of a key that is taken from every program (`refusesTypingKeys`) refuses the
// keys that type or move there without Control, Alt or Super (StoredKeyCodes::typesOrMoves):
// it announces them with refused() and sets `needsModifier` until the next press. Tab and
// Shift+Tab end the capture without a word and go on to the window, which moves the focus
// as always; any other such key is swallowed and the capture waits on.
//
// The application's own global keys never reach its windows: while the capture waits it
// is registered with the hot-key registrar's capture gate (HotkeyCaptureGate), which
// hands it a press of a combination that the application grabs (the recording keys, the
// overlay's edit key) in place of that key's function, as the grab's stored combination;
// such a press ends the capture like any other (Escape cancels it). The press that ends
// the capture, recorded or cancelling, is told to the gate, so no key watch acts on it
// (the overlay's hold key). The kit's one-press rule (LumarokPressRule) comes first: a press
// it swallows (the key that started the capture, pressed again within a double click's
// time) is left to it, and the capture waits on. The capture listens only while the
// application is active:
// the application losing the focus stops it, and from then on every key acts again.

#include <cstdint>

#include <QObject>
#include <QString>

#include "app/platform/HotkeyRegistrar.h"
#include "app/platform/InputSubscription.h"

class QKeyEvent;

namespace lumarok {

class HotkeyCaptureController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool capturing READ isCapturing NOTIFY capturingChanged)
    // The last press while capturing was a key that cannot be stored.
    Q_PROPERTY(bool unusableKey READ unusableKey NOTIFY unusableKeyChanged)
    // The last press while capturing held AltGr, which cannot be part of a hot key.
    Q_PROPERTY(bool altGr READ altGr NOTIFY altGrChanged)
    // Refuse the keys that type or move without Control, Alt or Super.
    Q_PROPERTY(bool refusesTypingKeys READ refusesTypingKeys WRITE setRefusesTypingKeys NOTIFY refusesTypingKeysChanged)
    // The last press while capturing was such a key.
    Q_PROPERTY(bool needsModifier READ needsModifier NOTIFY needsModifierChanged)

public:
    // Over the registrar of the display (HotkeyRegistrar::system(), taken at the first start).
    explicit HotkeyCaptureController(QObject* parent = nullptr);
    ~HotkeyCaptureController() override;

    bool isCapturing() const { return capturing_; }
    bool unusableKey() const { return unusableKey_; }
    bool altGr() const { return altGr_; }
    bool refusesTypingKeys() const { return refusesTypingKeys_; }
    void setRefusesTypingKeys(bool refuses);
    bool needsModifier() const { return needsModifier_; }

    // Starts afresh (at most one filter per controller).
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // "Ctrl+Alt+Shift+Super+R" for a stored combination, the modifiers named in the
    // language of `locale` ("Strg+Alt+Umschalt+Super+R" in German); English without one.
    Q_INVOKABLE static QString displayText(int keyCode, double modifiers, const QString& locale = QString());

    // Capture filters installed in the process now (for tests).
    static int installedFilters();

signals:
    void capturingChanged();
    void unusableKeyChanged();
    void altGrChanged();
    void refusesTypingKeysChanged();
    void needsModifierChanged();
    void recorded(int keyCode, double modifiers);
    // A key refused because it types or moves without a modifier.
    void refused(int keyCode, double modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The stored key of a key event, or -1 when the table does not know it.
    static int storedKeyCode(const QKeyEvent& event);
    // A modifier or lock key, which is never a hot key of its own.
    static bool isModifierKey(const QKeyEvent& event);
    void setCapturing(bool capturing);
    void setUnusableKey(bool unusable);
    void setAltGr(bool held);
    void setNeedsModifier(bool needs);
    void removeFilter();
    // A press of a grabbed combination, from the capture gate.
    void takeGrabbedPress(const StoredKeyCombination& combination);
    // Ends the capture with the press of the key: recorded() is emitted, or nothing when
    // the press cancels. The filter stays for a press still to come when `pendingPress`
    // is not 0 (the X key code whose press follows its shortcut override).
    void take(std::uint16_t keyCode, std::uint64_t modifiers, std::uint32_t pendingPress);
    HotkeyRegistrar& registrar();

    HotkeyRegistrar* registrar_ = nullptr;
    // Held while the capture waits.
    InputSubscription gateCapture_;

    bool capturing_ = false;
    bool unusableKey_ = false;
    bool altGr_ = false;
    bool refusesTypingKeys_ = false;
    bool needsModifier_ = false;
    bool filterInstalled_ = false;
    // The X key code whose press is still to be swallowed after its shortcut override
    // ended the capture; 0 when none.
    std::uint32_t pendingPress_ = 0;
};

} // namespace lumarok
