#pragma once

#include "pagekit/FirmwareOperation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// What the pages share with the dashboard that shows them: the one flag of a running firmware
// operation, and whether a page shows a failure the user has yet to read. The dashboard keeps one
// for its whole life and hands it to the pages, so a firmware run that outlives its page still
// reaches the dashboard; the pages never see the dashboard itself.
class PageHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the dashboard.")

public:
    using QObject::QObject;

    // Whether the Device page runs an update, recovery or erase.
    FirmwareOperation& firmwareOperation() { return m_firmwareOperation; }

    // Whether the shown page holds a failure message until the user dismisses it, or a result
    // still to come (a batch import under way): the device going away leaves the page (and the
    // window) alone until then.
    bool isShowingFailure() const { return m_showingFailure; }
    void setShowingFailure(bool shown)
    {
        if (shown == m_showingFailure)
            return;
        m_showingFailure = shown;
        Q_EMIT showingFailureChanged(shown);
    }

Q_SIGNALS:
    void showingFailureChanged(bool shown);

private:
    FirmwareOperation m_firmwareOperation;
    bool m_showingFailure = false;
};

} // namespace korvel
