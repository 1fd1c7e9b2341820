#pragma once

#include "worldtime/LocationBackend.h"

#include <optional>

class QGeoPositionInfoSource;

namespace korvel {

// The computer's location through Qt Positioning, which on Linux asks GeoClue 2 on the system
// bus. GeoClue has no question of its own to put to the user before the first request (its
// agent asks then), so the first request stands for the question. The status is 1 without a
// positioning source or GeoClue service, 2 once access was refused, 3 once a position came, and
// 0 before that.
class QtPositioningLocationBackend final : public LocationBackend {
    Q_OBJECT

public:
    static constexpr int requestTimeoutMs = 30000;

    explicit QtPositioningLocationBackend(QObject* parent = nullptr);

    int authorizationStatus() const override { return m_status; }
    bool locationServicesEnabled() const override { return m_enabled; }
    void requestAuthorization() override;
    void requestLocation() override;
    // GNOME's location settings, when its settings program is installed; never through a shell.
    bool openLocationSettings() override;

private:
    void setStatus(int status);
    QGeoPositionInfoSource* makeSource();
    void retireSource();
    void startRequest();

    QGeoPositionInfoSource* m_source = nullptr; // the source of the request under way, or the next one
    bool m_enabled = false;
    int m_status = notDetermined;
    bool m_wantsLocation = false;
    std::optional<GeoLocation> m_unclaimedFix; // the fix that answered the question
};

} // namespace korvel
