#pragma once

// What the TFT screens take from the engine's services object (the shell's ShellServices
// is one): the hub, the application's import coordinator and how the library screen makes
// its one set builder. A screen handed that object as a QObject finds these by a cast.

#include <functional>
#include <memory>

#include <QPointer>

namespace lumarok {

class RiotGameDataCoordinator;
class TftCompImportCoordinator;
class TftSetBuilderCoordinator;

struct TftScreenServices {
    // May be absent (no profile, no item catalog then).
    QPointer<RiotGameDataCoordinator> hub;
    // The TFT library screen's: the application's import coordinator, and how the screen
    // makes its one set builder (the account's TFT sync service); absent: its defaults.
    QPointer<TftCompImportCoordinator> tftCompCoordinator;
    std::function<std::unique_ptr<TftSetBuilderCoordinator>()> makeTftSetBuilder;
};

} // namespace lumarok
