/*
 * Makes the item picker creatable from QML, while the editor and its unit list can be used there
 * but must come from C++.
 */
#include "app/tftscreens/TftCompEditorQmlTypes.h"

#include <QQmlEngine>

#include "app/tft/TftItemCatalog.h"
#include "app/tftscreens/TftCompEditorModel.h"
#include "app/tftscreens/TftItemSearchPickerModel.h"
#include "app/tftscreens/TftScreensQmlTypes.h"

namespace lumarok::tftscreens {

void registerEditorTypes()
{
    // The initializer of a function-local static runs on the first call, so later calls register
    // nothing again.
    static const bool registered = [] {
        constexpr const char* uri = moduleUri;
        constexpr int major = 1;
        constexpr int minor = 0;
        qmlRegisterType<TftItemSearchPickerModel>(uri, major, minor, "TftItemSearchPickerModel");
        // The text is what QML reports when something tries to create the type itself.
        qmlRegisterUncreatableType<TftCompEditorModel>(uri, major, minor, "TftCompEditorModel",
                                                       QStringLiteral("Der Editor kommt von der Bibliothek"));
        qmlRegisterUncreatableType<TftCompEditorUnitList>(uri, major, minor, "TftCompEditorUnitList",
                                                          QStringLiteral("Die Einheiten kommen vom Editor"));
        qmlRegisterAnonymousType<TftItemCatalog>(uri, major);
        return true;
    }();
    (void)registered;
}

} // namespace lumarok::tftscreens
