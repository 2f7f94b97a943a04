#include "app/ui/LumarokKit.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickWindow>

#include "app/core/async/Scheduler.h"

#include "app/ui/CrystalOrnamentGeometry.h"
#include "app/ui/HotkeyCaptureController.h"
#include "app/ui/KitShapes.h"
#include "app/ui/LumarokFocusKeeper.h"
#include "app/ui/LineChartItem.h"
#include "app/ui/LumarokAsyncUIState.h"
#include "app/ui/LumarokDragRelease.h"
#include "app/ui/LumarokEditMenu.h"
#include "app/ui/LumarokKeyConventions.h"
#include "app/ui/LumarokLayoutRules.h"
#include "app/ui/LumarokListTabOrder.h"
#include "app/ui/LumarokLongText.h"
#include "app/ui/LumarokPopupWheel.h"
#include "app/ui/LumarokPressRule.h"
#include "app/ui/LumarokScrollWheel.h"
#include "app/ui/LumarokShellEnvironment.h"
#include "app/ui/LumarokTypeAhead.h"
#include "app/ui/LumarokWindowFramePersistence.h"
#include "app/ui/RemoteImageLoader.h"
#include "app/ui/RoundedGradientItem.h"

namespace lumarok::kit {

namespace {

Scheduler* kitScheduler = nullptr;

// One filter of the kind for every window of the process: put in place once, owned by
// the application.
template <typename Filter>
void filterTheProcess()
{
    static const bool installed = [] {
        QCoreApplication* application = QCoreApplication::instance();
        if (application)
            application->installEventFilter(new Filter(application));
        return application != nullptr;
    }();
    (void)installed;
}

// Gives every Qt Quick window its focus keeper as it is shown.
class KeeperForEveryWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType())
            if (auto* window = qobject_cast<QQuickWindow*>(watched))
                LumarokFocusKeeper::of(window);
        return false;
    }
};

void registerTypes()
{
    constexpr int major = 1;
    constexpr int minor = 0;
    qmlRegisterType<LumarokWindowFramePersistence>(moduleUri, major, minor, "LumarokWindowFramePersistence");
    qmlRegisterType<LumarokOpenAccountAction>(moduleUri, major, minor, "LumarokOpenAccountAction");
    qmlRegisterType<CrystalOrnamentLayout>(moduleUri, major, minor, "CrystalOrnamentLayout");
    qmlRegisterType<HotkeyCaptureController>(moduleUri, major, minor, "HotkeyCaptureController");
    qmlRegisterType<LineChartItem>(moduleUri, major, minor, "LineChartItem");
    qmlRegisterType<RoundedGradientItem>(moduleUri, major, minor, "RoundedGradientItem");
    qmlRegisterType<LumarokListTabOrder>(moduleUri, major, minor, "LumarokListTabOrder");
    qmlRegisterType<LumarokTypingPause>(moduleUri, major, minor, "LumarokTypingPause");
    qmlRegisterType<LumarokTypeAhead>(moduleUri, major, minor, "LumarokTypeAhead");
    qRegisterMetaType<LumarokFocusPlace>();
    // Attached only: `LumarokFocusRule.actsAtOnce: true` on a control.
    qmlRegisterUncreatableType<LumarokFocusRule>(moduleUri, major, minor, "LumarokFocusRule",
                                                 QStringLiteral("LumarokFocusRule is attached to a control"));
    qmlRegisterSingletonType<LumarokFocusFunctions>(moduleUri, major, minor, "LumarokFocus",
                                                    [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                        return new LumarokFocusFunctions;
                                                    });
    // `LumarokPressRule.acted(control)`: a control's press acted (one press acts once).
    qmlRegisterSingletonType<LumarokPressRuleFunctions>(moduleUri, major, minor, "LumarokPressRule",
                                                        [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                            return new LumarokPressRuleFunctions;
                                                        });
    // The state's cases, as LumarokAsyncUIState.Failed and so on; values come from C++.
    qmlRegisterUncreatableMetaObject(LumarokAsyncUIState::staticMetaObject, moduleUri, major, minor,
                                     "LumarokAsyncUIState", QStringLiteral("LumarokAsyncUIState kommt aus C++"));
    // One environment per engine, owned by it.
    qmlRegisterSingletonType<LumarokShellEnvironment>(moduleUri, major, minor, "LumarokShellEnvironment",
                                                      [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                          return new LumarokShellEnvironment;
                                                      });
    qmlRegisterSingletonType<LumarokLayoutRules>(moduleUri, major, minor, "LumarokLayoutRules",
                                                 [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokLayoutRules; });
    // What the edit menu of every text field asks of C++ (the clipboard, the field's keys).
    qmlRegisterSingletonType<LumarokEditingFunctions>(moduleUri, major, minor, "LumarokEditing",
                                                      [](QQmlEngine*, QJSEngine*) -> QObject* {
                                                          return new LumarokEditingFunctions;
                                                      });
    qmlRegisterSingletonType<LumarokLongText>(moduleUri, major, minor, "LumarokLongText",
                                              [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokLongText; });
    qmlRegisterSingletonType<LumarokRemoteImages>(moduleUri, major, minor, "LumarokRemoteImages",
                                                  [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokRemoteImages; });
    qmlRegisterSingletonType<LumarokShapes>(moduleUri, major, minor, "LumarokShapes",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokShapes; });
}

} // namespace

void install(QQmlEngine& engine)
{
    static const bool registered = (registerTypes(), true);
    (void)registered;
    // A drag by the mouse over a scroll area stops where the button comes up. Installed
    // first, so the kit's other filters see a release before this one hands it to the
    // Flickable.
    filterTheProcess<LumarokDragRelease>();
    filterTheProcess<KeeperForEveryWindow>();
    engine.addImportPath(QStringLiteral("qrc:/lumarok/imports"));
    // Held keys act once, Tab into a field selects its text: in every window of the kit.
    LumarokKeyConventions::install();
    // The wheel reaches a list opened over a sheet: in every window of the kit.
    filterTheProcess<LumarokPopupWheel>();
    // A right click, the menu key or Shift+F10 in a text field opens its edit menu: in
    // every window of the kit.
    filterTheProcess<LumarokEditMenu>();
    // A notch of the wheel moves every scroll area a fixed distance, at once.
    filterTheProcess<LumarokScrollWheel>();
    // One press acts once: a second Return, Space or click within a double click's time
    // after one that acted does nothing, in every window of the kit. Installed last, so it
    // sees a press before the other filters of the kit.
    LumarokPressRule::install();
    // Remote images of every view come through the process's one loader and its cache.
    const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
    if (!engine.imageProvider(provider))
        engine.addImageProvider(provider, new RemoteImageProvider(RemoteImageLoader::shared()));
    // The kit's drawn shapes (hexagons, the picture symbol), painted in memory.
    const QString shapes = QString::fromLatin1(ShapeImageProvider::providerId);
    if (!engine.imageProvider(shapes))
        engine.addImageProvider(shapes, new ShapeImageProvider);
}

Scheduler& scheduler()
{
    return kitScheduler ? *kitScheduler : Scheduler::main();
}

void setScheduler(Scheduler* scheduler)
{
    kitScheduler = scheduler;
}

LumarokShellEnvironment* shellEnvironment(QQmlEngine& engine)
{
    static const int typeId = qmlTypeId(moduleUri, 1, 0, "LumarokShellEnvironment");
    return engine.singletonInstance<LumarokShellEnvironment*>(typeId);
}

} // namespace lumarok::kit
