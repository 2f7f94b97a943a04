#pragma once

// The user's application preferences and the interface language, kept as one JSON data
// entry under "lumarok.app.preferences". Stores hold no cached value: every load reads
// the user defaults again, so a value saved through one store is seen through any other.

#include <array>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace lumarok {

class UserDefaults;

// The interface language the user chose. Raw values "automatic", "german", "english".
enum class AppLanguage {
    automatic,
    german,
    english,
};

inline constexpr std::array<AppLanguage, 3> allAppLanguages{AppLanguage::automatic, AppLanguage::german,
                                                            AppLanguage::english};

// The raw value, which is also the language's identifier in lists and pickers.
QString toString(AppLanguage language);
// The language with exactly this raw value; any other text is no language.
std::optional<AppLanguage> appLanguageFromString(std::string_view rawValue);

// The language code the platform reports for a locale identifier ("de" for "de_CH"), or
// an empty text when the identifier names no language it knows ("xx_YY", "", "C").
QString platformLanguageCode(const QString& localeIdentifier);

// The automatic-language rule: "de" when the given locale's language is German, "en" for
// every other language. Locales are identifiers such as "de_CH", "en-US" or "de".
QString automaticLocale(const QString& localeIdentifier);

// The locale a language stands for: "de", "en", or the automatic rule applied to the
// given system locale.
QString localeOf(AppLanguage language, const QString& systemLocaleIdentifier);

struct AppPreferences {
    bool autoStartEnabled = false;
    AppLanguage language = AppLanguage::automatic;
    bool backendSyncEnabled = true;
    bool autoApplyChampionBuild = true;
    bool jungleVisionEnabled = true;
    bool permissionSetupCompleted = false;

    bool operator==(const AppPreferences&) const = default;

    // The stored JSON form. fromJson throws on anything it cannot read.
    static AppPreferences fromJson(const QByteArray& bytes);
    QByteArray toJson() const;
};

class AppPreferencesStoreProtocol {
public:
    virtual ~AppPreferencesStoreProtocol() = default;
    // Never fails: a missing or unreadable entry gives the defaults.
    virtual AppPreferences load() const = 0;
    // Throws when the value cannot be encoded or the settings file cannot be written
    // (UserDefaultsWriteError); the stored value stays as it was then.
    virtual void save(const AppPreferences& preferences) = 0;
};

class AppPreferencesStore final : public AppPreferencesStoreProtocol {
public:
    static constexpr const char* storageKey = "lumarok.app.preferences";

    explicit AppPreferencesStore(UserDefaults& defaults);
    // Over the standard user defaults.
    AppPreferencesStore();

    AppPreferences load() const override;
    void save(const AppPreferences& preferences) override;

    UserDefaults& defaults() const { return defaults_; }

private:
    UserDefaults& defaults_;
};

} // namespace lumarok
