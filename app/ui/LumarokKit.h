#pragma once

// The UI kit's QML module `Lumarok.Kit`: the QML components of app/qml/ui (compiled into
// the resources under qrc:/lumarok/imports/Lumarok/Kit/) and the C++ types of app/ui.
// Every engine that shows the main window, an overlay window or a scene test installs it
// once before it loads anything that says `import Lumarok.Kit`.

class QQmlEngine;

namespace lumarok {

class LumarokShellEnvironment;
class Scheduler;

namespace kit {

inline constexpr const char* moduleUri = "Lumarok.Kit";

// Registers the module's C++ types (once per process), adds its import path, gives the
// engine the remote-image provider over the shared RemoteImageLoader and the shape
// provider (KitShapes.h), and puts the key
// conventions of every window in place (LumarokKeyConventions, once per process). Every
// Qt Quick window gets its focus keeper (LumarokFocusKeeper) as it is first shown.
void install(QQmlEngine& engine);

// The clock and timers of the kit's own waits (the typing pause before a popup the
// application opens by itself): Scheduler::main() unless set; null sets it back.
Scheduler& scheduler();
void setScheduler(Scheduler* scheduler);

// The engine's shell environment (the singleton `LumarokShellEnvironment`).
LumarokShellEnvironment* shellEnvironment(QQmlEngine& engine);

} // namespace kit
} // namespace lumarok
