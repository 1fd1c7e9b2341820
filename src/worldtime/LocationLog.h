#pragma once

#include <QLoggingCategory>

namespace korvel {

// The system log category of the world-time model and the city database. Every line of it is
// written at info level or above, so that it shows without any logging rule.
Q_DECLARE_LOGGING_CATEGORY(lcLocation)

} // namespace korvel
