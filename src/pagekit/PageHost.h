#pragma once

#include "pagekit/FirmwareOperation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// What the pages share with the dashboard that shows them: the one flag of a running firmware
// operation. The dashboard keeps one for its whole life and hands it to the pages, so a firmware run
// that outlives its page still reaches the dashboard; the pages never see the dashboard itself.
class PageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the dashboard.")

public:
    using QObject::QObject;

    // Whether the Device page runs an update, recovery or erase.
    FirmwareOperation& firmwareOperation() { return m_firmwareOperation; }

private:
    FirmwareOperation m_firmwareOperation;
};

} // namespace korvel
