#include "app/ui/HotkeyCaptureController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "app/core/AppStringCatalog.h"
#include "app/platform/StoredKeyCodes.h"
#include "app/platform/linux/X11KeySymbols.h"
#include "app/ui/LumarokPressRule.h"

namespace lumarok {

namespace {

int filterCount = 0;

// The keypad's keysyms (XK_KP_Space to XK_KP_9).
constexpr std::uint32_t keypadFirst = 0xff80;
constexpr std::uint32_t keypadLast = 0xffb9;

// Modifier and lock keysyms: XK_Shift_L to XK_Hyper_R, the ISO level and group keys
// (XK_ISO_Lock to XK_ISO_Level5_Lock), XK_Mode_switch and XK_Num_Lock.
bool isModifierKeysym(std::uint32_t keysym)
{
    return (keysym >= 0xffe1 && keysym <= 0xffee) || (keysym >= 0xfe01 && keysym <= 0xfe13) || keysym == 0xff7e
           || keysym == 0xff7f;
}

} // namespace

HotkeyCaptureController::HotkeyCaptureController(QObject* parent) : QObject(parent)
{
    // Listening while the application is active: losing the focus ends the capture.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive && capturing_)
                stop();
        });
}

HotkeyCaptureController::~HotkeyCaptureController()
{
    gateCapture_.reset();
    removeFilter();
}

HotkeyRegistrar& HotkeyCaptureController::registrar()
{
    if (!registrar_)
        registrar_ = &HotkeyRegistrar::system();
    return *registrar_;
}

void HotkeyCaptureController::start()
{
    stop();
    setCapturing(true);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        filterInstalled_ = true;
        ++filterCount;
    }
    gateCapture_ = registrar().captureGate().beginCapture(
        [this](const StoredKeyCombination& combination, const HotkeyPress&) { takeGrabbedPress(combination); });
}

void HotkeyCaptureController::stop()
{
    gateCapture_.reset();
    setCapturing(false);
    removeFilter();
}

void HotkeyCaptureController::takeGrabbedPress(const StoredKeyCombination& combination)
{
    if (capturing_)
        take(combination.keyCode, combination.modifiers & StoredKeyCodes::modifierMask, 0);
}

void HotkeyCaptureController::take(std::uint16_t keyCode, std::uint64_t modifiers, std::uint32_t pendingPress)
{
    gateCapture_.reset();
    setCapturing(false);
    if (pendingPress != 0)
        pendingPress_ = pendingPress;
    else
        removeFilter();
    // Escape alone cancels: the button keeps the key it had.
    if (keyCode == StoredKeyCodes::escape && modifiers == 0)
        return;
    emit recorded(keyCode, static_cast<double>(modifiers));
}

void HotkeyCaptureController::setUnusableKey(bool unusable)
{
    if (unusableKey_ == unusable)
        return;
    unusableKey_ = unusable;
    emit unusableKeyChanged();
}

void HotkeyCaptureController::setAltGr(bool held)
{
    if (altGr_ == held)
        return;
    altGr_ = held;
    emit altGrChanged();
}

void HotkeyCaptureController::setRefusesTypingKeys(bool refuses)
{
    if (refusesTypingKeys_ == refuses)
        return;
    refusesTypingKeys_ = refuses;
    emit refusesTypingKeysChanged();
}

void HotkeyCaptureController::setNeedsModifier(bool needs)
{
    if (needsModifier_ == needs)
        return;
    needsModifier_ = needs;
    emit needsModifierChanged();
}

void HotkeyCaptureController::removeFilter()
{
    pendingPress_ = 0;
    if (!filterInstalled_)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    filterInstalled_ = false;
    --filterCount;
}

void HotkeyCaptureController::setCapturing(bool capturing)
{
    setUnusableKey(false);
    setAltGr(false);
    setNeedsModifier(false);
    if (capturing_ == capturing)
        return;
    capturing_ = capturing;
    emit capturingChanged();
}

int HotkeyCaptureController::installedFilters()
{
    return filterCount;
}

QString HotkeyCaptureController::displayText(int keyCode, double modifiers, const QString& locale)
{
    const auto code = static_cast<std::uint16_t>(keyCode);
    const auto bits = static_cast<std::uint64_t>(modifiers) & StoredKeyCodes::modifierMask;
    StoredKeyCodes::ModifierNames names;
    if (!locale.isEmpty()) {
        // The catalog's names, where it has one (a missing key comes back as the key).
        const auto name = [&](const char* key, std::string& into) {
            const QString text = AppStringCatalog::localized(QString::fromLatin1(key), locale);
            if (!text.isEmpty() && text != QLatin1String(key))
                into = text.toStdString();
        };
        name("settings.hotkey.modifier.control", names.control);
        name("settings.hotkey.modifier.option", names.option);
        name("settings.hotkey.modifier.shift", names.shift);
        name("settings.hotkey.modifier.command", names.command);
    }
    return QString::fromStdString(StoredKeyCodes::displayText(code, bits, names));
}

int HotkeyCaptureController::storedKeyCode(const QKeyEvent& event)
{
    const std::uint32_t x11KeyCode = event.nativeScanCode();
    if (const auto keysym = x11keys::unshiftedKeysym(x11KeyCode)) {
        if (const auto code = StoredKeyCodes::keyCodeForKeysym(*keysym))
            return *code;
        // A keypad key: level 0 is its navigation meaning (KP_Home); the table knows it
        // by its digit (KP_7), whatever Num Lock says.
        if (*keysym >= keypadFirst && *keysym <= keypadLast) {
            if (const auto digit = x11keys::levelOneKeysym(x11KeyCode)) {
                if (const auto code = StoredKeyCodes::keyCodeForKeysym(*digit))
                    return *code;
            }
        }
    }
    return -1;
}

bool HotkeyCaptureController::isModifierKey(const QKeyEvent& event)
{
    const auto keysym = x11keys::unshiftedKeysym(event.nativeScanCode());
    return keysym && isModifierKeysym(*keysym);
}

bool HotkeyCaptureController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // The same key again right after the press that started the capture (Return on the
    // button, Return again 150 ms later): the kit's one-press rule swallows it, after this
    // filter, which Qt asks first. It is left to the rule and the capture waits on.
    if (capturing_ && pendingPress_ == 0 && LumarokPressRule::swallows(watched, event))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The press that follows the override which ended the capture.
    if (pendingPress_ != 0) {
        if (type == QEvent::KeyPress && key->nativeScanCode() == pendingPress_) {
            removeFilter();
            return true;
        }
        return type == QEvent::ShortcutOverride && key->nativeScanCode() == pendingPress_;
    }
    if (!capturing_)
        return QObject::eventFilter(watched, event);
    const int code = storedKeyCode(*key);
    const std::uint64_t modifiers = StoredKeyCodes::storedModifiers(static_cast<std::uint16_t>(key->nativeModifiers()));
    const bool refusedAsTyping = code >= 0 && refusesTypingKeys_
                                 && StoredKeyCodes::typesOrMoves(static_cast<std::uint16_t>(code), modifiers);
    // Tab and Shift+Tab leave the capture, saying nothing: the press goes on and moves the
    // focus.
    if (refusedAsTyping && code == StoredKeyCodes::tab && !key->isAutoRepeat()) {
        if (type == QEvent::KeyPress) {
            registrar().captureGate().notePressTaken(static_cast<std::uint16_t>(code),
                                                     static_cast<std::uint32_t>(key->timestamp()));
            stop();
        }
        return false;
    }
    // While capturing no press reaches a field or a shortcut: the override is taken, so
    // the press itself follows and is swallowed too.
    if (type == QEvent::ShortcutOverride)
        key->accept();
    if (key->isAutoRepeat())
        return true;
    if (code < 0) {
        // Waits on; a key that is no modifier is said to be unusable.
        if (type == QEvent::KeyPress) {
            const bool unusable = !isModifierKey(*key);
            setUnusableKey(unusable);
            if (unusable) {
                setAltGr(false);
                setNeedsModifier(false);
            }
        }
        return true;
    }
    if ((key->nativeModifiers() & StoredKeyCodes::x11Mod5) != 0) {
        // Waits on, saying that AltGr cannot be part of it: dropping the bit would store
        // (and grab) a combination the user did not press.
        if (type == QEvent::KeyPress) {
            setUnusableKey(false);
            setNeedsModifier(false);
            setAltGr(true);
        }
        return true;
    }
    if (refusedAsTyping) {
        // Waits on, saying that the key needs a modifier.
        if (type == QEvent::KeyPress) {
            setUnusableKey(false);
            setAltGr(false);
            setNeedsModifier(true);
            emit refused(code, static_cast<double>(modifiers));
        }
        return true;
    }
    // The key watches read this press too (the overlay's hold key): it is the capture's.
    // Qt's time stamp of an X key event is the server's time.
    registrar().captureGate().notePressTaken(static_cast<std::uint16_t>(code),
                                             static_cast<std::uint32_t>(key->timestamp()));
    // After a shortcut override the press itself follows; it is swallowed then (also after
    // a cancelling Escape, which would otherwise close an open sheet).
    take(static_cast<std::uint16_t>(code), modifiers, type == QEvent::ShortcutOverride ? key->nativeScanCode() : 0);
    return true;
}

} // namespace lumarok
