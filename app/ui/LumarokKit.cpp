#include "app/ui/LumarokKit.h"

#include <QQmlEngine>

#include "app/ui/CrystalOrnamentGeometry.h"
#include "app/ui/HotkeyCaptureController.h"
#include "app/ui/LineChartItem.h"
#include "app/ui/LumarokAsyncUIState.h"
#include "app/ui/LumarokKeyConventions.h"
#include "app/ui/LumarokLayoutRules.h"
#include "app/ui/LumarokListTabOrder.h"
#include "app/ui/LumarokLongText.h"
#include "app/ui/LumarokShellEnvironment.h"
#include "app/ui/LumarokWindowFramePersistence.h"
#include "app/ui/RemoteImageLoader.h"

namespace lumarok::kit {

namespace {

void registerTypes()
{
    constexpr int major = 1;
    constexpr int minor = 0;
    qmlRegisterType<LumarokWindowFramePersistence>(moduleUri, major, minor, "LumarokWindowFramePersistence");
    qmlRegisterType<LumarokOpenAccountAction>(moduleUri, major, minor, "LumarokOpenAccountAction");
    qmlRegisterType<CrystalOrnamentLayout>(moduleUri, major, minor, "CrystalOrnamentLayout");
    qmlRegisterType<HotkeyCaptureController>(moduleUri, major, minor, "HotkeyCaptureController");
    qmlRegisterType<LineChartItem>(moduleUri, major, minor, "LineChartItem");
    qmlRegisterType<LumarokListTabOrder>(moduleUri, major, minor, "LumarokListTabOrder");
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
    qmlRegisterSingletonType<LumarokLongText>(moduleUri, major, minor, "LumarokLongText",
                                              [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokLongText; });
    qmlRegisterSingletonType<LumarokRemoteImages>(moduleUri, major, minor, "LumarokRemoteImages",
                                                  [](QQmlEngine*, QJSEngine*) -> QObject* { return new LumarokRemoteImages; });
}

} // namespace

void install(QQmlEngine& engine)
{
    static const bool registered = (registerTypes(), true);
    (void)registered;
    engine.addImportPath(QStringLiteral("qrc:/lumarok/imports"));
    // Held keys act once, Tab into a field selects its text: in every window of the kit.
    LumarokKeyConventions::install();
    // Remote images of every view come through the process's one loader and its cache.
    const QString provider = QString::fromLatin1(RemoteImageLoader::providerId);
    if (!engine.imageProvider(provider))
        engine.addImageProvider(provider, new RemoteImageProvider(RemoteImageLoader::shared()));
}

LumarokShellEnvironment* shellEnvironment(QQmlEngine& engine)
{
    static const int typeId = qmlTypeId(moduleUri, 1, 0, "LumarokShellEnvironment");
    return engine.singletonInstance<LumarokShellEnvironment*>(typeId);
}

} // namespace lumarok::kit
