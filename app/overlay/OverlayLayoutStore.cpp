/*
 * Reads and writes layouts through the user defaults, one entry per display mode. Loading decodes
 * the entry, reports damage to the log and the handler, then normalizes what was readable and
 * hands a changed result to the save path. Saving examines the stored entry again by itself, so
 * damaged bytes whose copy failed during loading get a second chance before they are overwritten.
 */
#include "app/overlay/OverlayLayoutStore.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "VedaZiv/Support/Log.h"
#include "app/core/UserDefaults.h"

namespace lumarok {

namespace {

auto logger()
{
    return vedaziv::log::logger("quillmore.Lumarok", "Module_Overlay");
}

} // namespace

OverlayLayoutStore::OverlayLayoutStore(UserDefaults& defaults, QString keyPrefix)
    : defaults_(defaults)
    , keyPrefix_(std::move(keyPrefix))
{
}

QString OverlayLayoutStore::key(OverlayDisplayMode mode) const
{
    // The length is passed along, so the conversion doesn't depend on a terminating zero after the
    // mode's name.
    return keyPrefix_ + QLatin1Char('.') + QString::fromLatin1(toString(mode).data(), toString(mode).size());
}

OverlayConfiguration OverlayLayoutStore::load(OverlayDisplayMode mode)
{
    const auto data = defaults_.data(key(mode));
    if (!data)
        return OverlayConfiguration::defaultFor(mode);
    const auto reading = OverlayConfigurationReading::read(*data, mode);
    if (reading.isDamaged()) {
        try {
            keepAsideIfDamaged(mode);
        } catch (const std::exception& error) {
            // The next save keeps them aside first, in the same write.
            logger()->error("Overlay-Layout {}: beschädigte Daten nicht aufbewahrt: {}", toString(mode), error.what());
        }
        OverlayLayoutDamage damage{mode, key(mode) + QLatin1String(asideSuffix), reading.droppedWidgets,
                                   reading.defaultedFields, reading.unreadable};
        if (damage.unreadable)
            logger()->warn(fmt::format("Overlay-Layout {} unlesbar, Standard-Layout verwendet; gesichert unter {}",
                                       toString(mode), damage.asideKey.toStdString()));
        else
            logger()->warn(fmt::format("Overlay-Layout {} teilweise unlesbar: {} Widgets ausgelassen, Felder [{}]; "
                                       "gesichert unter {}",
                                       toString(mode), damage.droppedWidgets, fmt::join(damage.defaultedFields, ", "),
                                       damage.asideKey.toStdString()));
        // The handler runs before the repaired layout is saved, so the mode's own key still holds
        // the damaged bytes during the call.
        if (onDamage_)
            onDamage_(damage);
    }
    // Nothing readable: the default configuration, and the entry stays as it is.
    if (reading.unreadable)
        return reading.configuration;

    auto normalized = reading.configuration.normalized(mode);
    // Damage alone is reason enough to save, even if normalizing changed nothing: the stored bytes
    // would otherwise stay damaged and be reported again on the next load.
    if (normalized != reading.configuration || reading.isDamaged()) {
        try {
            save(normalized);
        } catch (const std::exception&) {
            // The loaded configuration is used all the same.
        }
    }
    return normalized;
}

void OverlayLayoutStore::save(const OverlayConfiguration& configuration)
{
    // Encoding comes before the write begins, so a configuration that can't be encoded throws with
    // the defaults untouched.
    const QByteArray data = configuration.toJson();
    // The damaged bytes go aside in the same write as the new layout, or neither does.
    defaults_.changeTogether([&] {
        // Must run before setData: afterwards it would read the new bytes, find no damage and lose
        // the old ones.
        keepAsideIfDamaged(configuration.displayMode);
        defaults_.setData(key(configuration.displayMode), data);
    });
}

void OverlayLayoutStore::saveAll(const std::vector<OverlayConfiguration>& configurations)
{
    // Each save opens a changeTogether of its own inside this one, so all-or-nothing rests on
    // nested calls joining the outer write. Of two configurations for the same mode, the later one
    // stays.
    defaults_.changeTogether([&] {
        for (const OverlayConfiguration& configuration : configurations)
            save(configuration);
    });
}

void OverlayLayoutStore::keepAsideIfDamaged(OverlayDisplayMode mode)
{
    const auto data = defaults_.data(key(mode));
    if (!data || !OverlayConfigurationReading::read(*data, mode).isDamaged())
        return;
    const QString asideKey = key(mode) + QLatin1String(asideSuffix);
    // Identical bytes aren't written twice. Different damaged bytes replace the earlier copy, so a
    // mode has one copy at most.
    if (defaults_.data(asideKey) != data)
        defaults_.setData(asideKey, *data);
}

} // namespace lumarok
