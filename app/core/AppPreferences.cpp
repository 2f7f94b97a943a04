/*
 * Converts the language choice between enum, raw text and locale, and the preferences between
 * struct and JSON. Every locale comes out as "de" or "en", whatever identifier goes in. Reading is
 * strict in the decoder and lenient in the store: the decoder throws, and the store turns that
 * into a full set of defaults. Write errors are not caught here and reach the caller.
 */
#include "app/core/AppPreferences.h"

#include <QLocale>
#include <QStringList>

#include "VedaZiv/Support/Json.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace json = vedaziv::json;

QString toString(AppLanguage language)
{
    switch (language) {
    case AppLanguage::automatic:
        return QStringLiteral("automatic");
    case AppLanguage::german:
        return QStringLiteral("german");
    case AppLanguage::english:
        return QStringLiteral("english");
    }
    // Reached only by a value outside the enum, for instance one made by a cast.
    return QStringLiteral("automatic");
}

std::optional<AppLanguage> appLanguageFromString(std::string_view rawValue)
{
    // Compares against toString(), so both directions share one spelling. The match is exact:
    // "german" is found, "German" is not.
    for (AppLanguage language : allAppLanguages) {
        if (toString(language).toStdString() == rawValue)
            return language;
    }
    return std::nullopt;
}

QString platformLanguageCode(const QString& localeIdentifier)
{
    if (localeIdentifier.isEmpty())
        return {};
    const QLocale locale(localeIdentifier);
    // QLocale falls back to the C locale for a name it cannot interpret, so C here means that no
    // language was recognised.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    return QLocale::languageToCode(locale.language());
}

QString automaticLocale(const QString& localeIdentifier)
{
    QString code = platformLanguageCode(localeIdentifier);
    if (code.isEmpty()) {
        // Fallback for identifiers the platform does not know: "xx_YY" splits into "xx" and "YY",
        // and "xx" then ends as "en". An empty identifier has no pieces and gives "en" as well.
        const QStringList pieces = localeIdentifier.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        code = pieces.isEmpty() ? QStringLiteral("en") : pieces.first();
    }
    return code == QLatin1String("de") ? QStringLiteral("de") : QStringLiteral("en");
}

QString localeOf(AppLanguage language, const QString& systemLocaleIdentifier)
{
    switch (language) {
    case AppLanguage::german:
        return QStringLiteral("de");
    case AppLanguage::english:
        return QStringLiteral("en");
    case AppLanguage::automatic:
        // Only the automatic choice gets past the switch; the two fixed languages ignore the
        // system locale.
        break;
    }
    return automaticLocale(systemLocaleIdentifier);
}

AppPreferences AppPreferences::fromJson(const QByteArray& bytes)
{
    const json::Json object = json::requireObject(json::parse(std::string_view(bytes.constData(), bytes.size())));
    AppPreferences defaults;
    AppPreferences value;
    value.autoStartEnabled = json::valueOr(object, "autoStartEnabled", defaults.autoStartEnabled);
    // A missing language keeps the automatic one, but an unknown one rejects the whole entry. With
    // "language": "french" and "autoStartEnabled": true, load() returns plain defaults, so auto
    // start is off too.
    if (const auto raw = json::optional<std::string>(object, "language")) {
        const auto language = appLanguageFromString(*raw);
        if (!language)
            throw json::DecodingError("Unbekannte Sprache: " + *raw);
        value.language = *language;
    }
    value.backendSyncEnabled = json::valueOr(object, "backendSyncEnabled", defaults.backendSyncEnabled);
    value.autoApplyChampionBuild = json::valueOr(object, "autoApplyChampionBuild", defaults.autoApplyChampionBuild);
    value.jungleVisionEnabled = json::valueOr(object, "jungleVisionEnabled", defaults.jungleVisionEnabled);
    value.permissionSetupCompleted =
        json::valueOr(object, "permissionSetupCompleted", defaults.permissionSetupCompleted);
    return value;
}

QByteArray AppPreferences::toJson() const
{
    // The keys must match those in fromJson(), and the language must be written as its raw value,
    // or the next load will not find or accept it.
    const json::Json object{
        {"autoStartEnabled", autoStartEnabled},
        {"language", toString(language).toStdString()},
        {"backendSyncEnabled", backendSyncEnabled},
        {"autoApplyChampionBuild", autoApplyChampionBuild},
        {"jungleVisionEnabled", jungleVisionEnabled},
        {"permissionSetupCompleted", permissionSetupCompleted},
    };
    return QByteArray::fromStdString(object.dump());
}

// Keeps only a reference, so the defaults object must outlive the store.
AppPreferencesStore::AppPreferencesStore(UserDefaults& defaults)
    : defaults_(defaults)
{
}

AppPreferencesStore::AppPreferencesStore()
    : AppPreferencesStore(UserDefaults::standard())
{
}

AppPreferences AppPreferencesStore::load() const
{
    const auto bytes = defaults_.data(QString::fromLatin1(storageKey));
    if (!bytes)
        return {};
    try {
        return AppPreferences::fromJson(*bytes);
    } catch (const std::exception&) {
        // A damaged entry behaves like a missing one until the next save replaces it.
        return {};
    }
}

void AppPreferencesStore::save(const AppPreferences& preferences)
{
    defaults_.setData(QString::fromLatin1(storageKey), preferences.toJson());
}

} // namespace lumarok
