/*
 * Turns the store's damage report into a notice whose text depends on whether the copy's name is
 * known. If it is not, the notice registers a handler with the store. Each report is queued to the
 * notice's thread and ends in setKeptAs, whose signal refreshes both the name and the message key.
 */
#include "app/shell/SettingsFileNotice.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

namespace lumarok {

SettingsFileNotice::SettingsFileNotice(const std::optional<UserDefaultsDamage>& damage, QObject* parent)
    : QObject(parent)
    , shown_(damage.has_value())
    , keptAsName_(damage && !damage->keptAs.isEmpty() ? QFileInfo(damage->keptAs).fileName() : QString())
{
}

SettingsFileNotice::SettingsFileNotice(UserDefaults& defaults, QObject* parent)
    : SettingsFileNotice(defaults.damage(), parent)
{
    // Without damage there is nothing to follow, and a known name means the copy already exists.
    if (!shown_ || !keptAsName_.isEmpty())
        return;
    // Told on the writing thread, under the store's lock: the notice takes it on its own.
    QPointer<SettingsFileNotice> self(this);
    defaults.setDamageKeptHandler([self](const QString& keptAs) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, keptAs] {
                if (self)
                    self->setKeptAs(keptAs);
            },
            Qt::QueuedConnection);
    });
}

QString SettingsFileNotice::messageKey() const
{
    return keptAsName_.isEmpty() ? QStringLiteral("settings.file.damaged_not_kept")
                                 : QStringLiteral("settings.file.damaged");
}

void SettingsFileNotice::setKeptAs(const QString& path)
{
    // Drops the folder, so "/a/b/x.json" gives "x.json".
    const QString name = QFileInfo(path).fileName();
    if (name == keptAsName_)
        return;
    keptAsName_ = name;
    emit keptAsNameChanged();
}

void SettingsFileNotice::dismiss()
{
    if (!shown_)
        return;
    shown_ = false;
    emit shownChanged();
}

} // namespace lumarok
