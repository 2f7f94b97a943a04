#pragma once

// The switch of the champion-select section: whether a build is applied by itself in
// champion select. The position is taken from the stored preferences when the section is
// made; each change stores that one field, keeping every other preference as loaded. A
// failed save sets `saveFailed` and puts the switch back to the stored position; the next
// save that works clears it. Main thread.

#include <memory>

#include <QObject>

#include "app/core/AppPreferences.h"

namespace lumarok {

class ChampSelectSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool autoApplyEnabled READ autoApplyEnabled WRITE setAutoApplyEnabled NOTIFY autoApplyEnabledChanged)
    Q_PROPERTY(bool saveFailed READ saveFailed NOTIFY saveFailedChanged)

public:
    // Over the standard user defaults.
    explicit ChampSelectSettings(QObject* parent = nullptr);
    explicit ChampSelectSettings(std::shared_ptr<AppPreferencesStoreProtocol> store, QObject* parent = nullptr);

    bool autoApplyEnabled() const { return autoApplyEnabled_; }
    void setAutoApplyEnabled(bool enabled);
    bool saveFailed() const { return saveFailed_; }

signals:
    void autoApplyEnabledChanged();
    void saveFailedChanged();

private:
    std::shared_ptr<AppPreferencesStoreProtocol> store_;
    bool autoApplyEnabled_;
    bool saveFailed_ = false;
};

} // namespace lumarok
