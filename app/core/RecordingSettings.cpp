/*
 * Turns the hot key settings into a JSON object and back, and keeps them as one UserDefaults
 * entry. fromJson() is strict, while load() turns its exceptions into default values; save() lets
 * those of setData() through.
 */
#include "app/core/RecordingSettings.h"

#include "VedaZiv/Support/Json.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace json = vedaziv::json;

RecordingSettings RecordingSettings::fromJson(const QByteArray& bytes)
{
    const json::Json object = json::requireObject(json::parse(std::string_view(bytes.constData(), bytes.size())));
    RecordingSettings value;
    value.isEnabled = json::required<bool>(object, "isEnabled");
    value.startKeyCode = json::required<std::uint16_t>(object, "startKeyCode");
    value.startModifiers = json::required<std::uint64_t>(object, "startModifiers");
    value.stopKeyCode = json::required<std::uint16_t>(object, "stopKeyCode");
    value.stopModifiers = json::required<std::uint64_t>(object, "stopModifiers");
    return value;
}

QByteArray RecordingSettings::toJson() const
{
    // The names must match those read in fromJson(); a name changed on one side only makes load()
    // answer with defaults.
    const json::Json object{
        {"isEnabled", isEnabled},
        {"startKeyCode", startKeyCode},
        {"startModifiers", startModifiers},
        {"stopKeyCode", stopKeyCode},
        {"stopModifiers", stopModifiers},
    };
    return QByteArray::fromStdString(object.dump());
}

RecordingSettingsStore::RecordingSettingsStore(UserDefaults& defaults)
    : defaults_(defaults)
{
}

RecordingSettingsStore::RecordingSettingsStore()
    : RecordingSettingsStore(UserDefaults::standard())
{
}

RecordingSettings RecordingSettingsStore::load() const
{
    const auto bytes = defaults_.data(QString::fromLatin1(storageKey));
    if (!bytes)
        return {};
    try {
        return RecordingSettings::fromJson(*bytes);
    } catch (const std::exception&) {
        // One unreadable field discards the other four too, so the result is never a mix of stored
        // and default keys. The stored entry stays untouched until the next save().
        return {};
    }
}

void RecordingSettingsStore::save(const RecordingSettings& settings)
{
    defaults_.setData(QString::fromLatin1(storageKey), settings.toJson());
}

} // namespace lumarok
