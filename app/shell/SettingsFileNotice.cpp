#include "app/shell/SettingsFileNotice.h"

#include <QFileInfo>

namespace lumarok {

SettingsFileNotice::SettingsFileNotice(const std::optional<UserDefaultsDamage>& damage, QObject* parent)
    : QObject(parent)
    , shown_(damage.has_value())
    , keptAsName_(damage && !damage->keptAs.isEmpty() ? QFileInfo(damage->keptAs).fileName() : QString())
{
}

QString SettingsFileNotice::messageKey() const
{
    return keptAsName_.isEmpty() ? QStringLiteral("settings.file.damaged_not_kept")
                                 : QStringLiteral("settings.file.damaged");
}

void SettingsFileNotice::dismiss()
{
    if (!shown_)
        return;
    shown_ = false;
    emit shownChanged();
}

} // namespace lumarok
