#pragma once

// Small persistent settings: data entries (JSON bytes) under exact keys such as
// "lumarok.app.preferences", kept in a QSettings file.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QMutex>
#include <QSettings>
#include <QString>

namespace lumarok {

class UserDefaults {
public:
    // An isolated store in the given file (tests, or a second profile).
    explicit UserDefaults(const QString& filePath);

    // The application's store, in the user's configuration folder.
    static UserDefaults& standard();

    std::optional<QByteArray> data(const QString& key) const;
    void setData(const QString& key, const QByteArray& value);
    void remove(const QString& key);
    bool contains(const QString& key) const;
    // Writes pending changes to disk (also done on destruction and periodically by Qt).
    void sync();

    QString fileName() const;

private:
    mutable QMutex mutex_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace lumarok
