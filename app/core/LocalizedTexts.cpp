/*
 * Gives QML the catalog's texts in the resolved locale, which is read anew at every lookup. The
 * properties t and format hold JavaScript functions that call back into text() and formatted(). A
 * change of locale leaves those functions as they are; its signal makes the bindings that read
 * them run again.
 */
#include "app/core/LocalizedTexts.h"

#include <QJSEngine>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

LocalizedTexts::LocalizedTexts(AppLocaleManager* localeManager, QObject* parent)
    : QObject(parent)
    , localeManager_(localeManager)
{
    if (localeManager)
        connect(localeManager, &AppLocaleManager::resolvedLocaleChanged, this, &LocalizedTexts::localeChanged);
}

QString LocalizedTexts::locale() const
{
    // The pointer clears itself when the manager is destroyed, and the default locale then takes
    // over.
    return localeManager_ ? localeManager_->resolvedLocale() : AppResolvedLocaleKey::defaultValue();
}

QString LocalizedTexts::languageCode() const
{
    return AppStringCatalog::languageCode(locale());
}

QString LocalizedTexts::text(const QString& key) const
{
    return AppStringCatalog::localized(key, locale());
}

QString LocalizedTexts::formatted(const QString& key, const QVariantList& arguments) const
{
    std::vector<AppStringCatalog::FormatArgument> values;
    for (const QVariant& argument : arguments) {
        switch (argument.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            values.emplace_back(argument.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            values.emplace_back(argument.toDouble());
            break;
        default:
            values.emplace_back(argument.toString());
        }
    }
    return AppStringCatalog::formatted(key, locale(), values);
}

// Wraps a method in a function that keeps its object, so QML can call it as a plain value. Without
// an engine the result is undefined, and the next read of the property tries again.
QJSValue LocalizedTexts::bind(const char* method)
{
    QJSEngine* engine = qjsEngine(this);
    if (!engine)
        return {};
    // This object has a C++ owner; without the mark, the engine's garbage collector could delete
    // it when it has no parent.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSValue maker = engine->evaluate(QStringLiteral("(function (o, m) { return function () { return o[m].apply(o, arguments); }; })"));
    return maker.call({engine->newQObject(this), QString::fromLatin1(method)});
}

QJSValue LocalizedTexts::t()
{
    if (t_.isUndefined())
        t_ = bind("text");
    return t_;
}

QJSValue LocalizedTexts::format()
{
    if (format_.isUndefined())
        format_ = bind("formatted");
    return format_;
}

} // namespace lumarok
