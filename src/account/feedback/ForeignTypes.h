#pragma once

#include "account/FeedbackDraft.h"

#include <QtQml/qqml.h>

namespace korvel {

// The draft the feedback page is handed, known to QML by its own name so that the page can declare
// it as a typed required property; the device manager comes from Korvel.Device.
struct FeedbackDraftForeign {
    Q_GADGET
    QML_FOREIGN(korvel::FeedbackDraft)
    QML_NAMED_ELEMENT(FeedbackDraft)
    QML_UNCREATABLE("Kept by the page's host.")
};

} // namespace korvel
