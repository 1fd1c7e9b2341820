#pragma once

#include "app/session/Session.h"

#include <QtQml/qqml.h>

namespace korvel {

// The signed-in user's session, known to QML by its own name so that the root view reads its
// objects typed.
struct SessionForeign {
    Q_GADGET
    QML_FOREIGN(korvel::Session)
    QML_NAMED_ELEMENT(Session)
    QML_UNCREATABLE("Made by the application at sign-in.")
};

} // namespace korvel
