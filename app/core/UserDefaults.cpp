#include "app/core/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

namespace lumarok {

UserDefaults::UserDefaults(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults instance(QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                                     .filePath(QStringLiteral("preferences.ini")));
    return instance;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    const QVariant value = settings_->value(key);
    if (!value.isValid())
        return std::nullopt;
    return value.toByteArray();
}

void UserDefaults::setData(const QString& key, const QByteArray& value)
{
    QMutexLocker lock(&mutex_);
    settings_->setValue(key, value);
}

void UserDefaults::remove(const QString& key)
{
    QMutexLocker lock(&mutex_);
    settings_->remove(key);
}

bool UserDefaults::contains(const QString& key) const
{
    QMutexLocker lock(&mutex_);
    return settings_->contains(key);
}

void UserDefaults::sync()
{
    QMutexLocker lock(&mutex_);
    settings_->sync();
}

QString UserDefaults::fileName() const
{
    return settings_->fileName();
}

} // namespace lumarok
