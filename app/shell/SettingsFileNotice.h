#pragma once

// The main window's word about a damaged settings file that the start found: shown once,
// above the page, until the user closes it. The file was moved aside (the notice names
// its copy), or could not be moved and stays as it is (settings are not saved then);
// following the store, the notice names the copy as soon as a later write has moved the
// file aside. Main thread.

#include <optional>

#include <QObject>
#include <QString>

#include "app/core/UserDefaults.h"

namespace lumarok {

class SettingsFileNotice : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    // The catalog key of the text: "settings.file.damaged" (with the copy's file name as
    // its argument) or "settings.file.damaged_not_kept".
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY keptAsNameChanged)
    // The file name of the copy (no folder); empty while none was made.
    Q_PROPERTY(QString keptAsName READ keptAsName NOTIFY keptAsNameChanged)

public:
    // What the start found, as it stands.
    explicit SettingsFileNotice(const std::optional<UserDefaultsDamage>& damage, QObject* parent = nullptr);
    // What the store found, followed as its later writes move the file aside. The store
    // outlives the notice or lets it go first.
    explicit SettingsFileNotice(UserDefaults& defaults, QObject* parent = nullptr);

    bool shown() const { return shown_; }
    QString messageKey() const;
    QString keptAsName() const { return keptAsName_; }

    Q_INVOKABLE void dismiss();

signals:
    void shownChanged();
    void keptAsNameChanged();

private:
    void setKeptAs(const QString& path);

    bool shown_ = false;
    QString keptAsName_;
};

} // namespace lumarok
