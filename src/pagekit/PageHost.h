#pragma once

#include "pagekit/FirmwareOperation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// What the pages tell the dashboard that shows them. The dashboard keeps one for its whole life and
// hands it to the pages, so a firmware run or a banner's fly-out that outlives its page still
// reaches the dashboard; the pages never see the dashboard itself.
class PageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the dashboard.")

public:
    using QObject::QObject;

    // Whether the Device page runs an update, recovery or erase.
    FirmwareOperation& firmwareOperation() { return m_firmwareOperation; }

    // A media page put new files on the device, and its sync banner reached the sidebar's card.
    void reportMediaAdded() { Q_EMIT mediaAdded(); }
    void reportSyncAnimationDone() { Q_EMIT syncAnimationDone(); }

Q_SIGNALS:
    void mediaAdded();
    void syncAnimationDone();

private:
    FirmwareOperation m_firmwareOperation;
};

} // namespace korvel
