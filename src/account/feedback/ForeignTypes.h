#pragma once

#include "account/FeedbackDraft.h"
#include "device/hid/HIDDeviceManager.h"

#include <QtQml/qqml.h>

namespace korvel {

// The objects the feedback page is handed, known to QML by their own names so that the page can
// declare them as typed required properties.
struct FeedbackDraftForeign {
    Q_GADGET
    QML_FOREIGN(korvel::FeedbackDraft)
    QML_NAMED_ELEMENT(FeedbackDraft)
    QML_UNCREATABLE("Kept by the page's host.")
};

struct FeedbackHIDDeviceManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::HIDDeviceManager)
    QML_NAMED_ELEMENT(HIDDeviceManager)
    QML_UNCREATABLE("Handed in by the dashboard.")
};

} // namespace korvel
