#pragma once

#include "update/AppUpdateError.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <expected>

namespace korvel {

// Puts a downloaded update archive in place of the running application and starts it. Returns
// only when that failed; on success the application is on its way out.
class UpdateInstaller {
public:
    virtual ~UpdateInstaller() = default;
    virtual QCoro::Task<std::expected<void, AppUpdateError>> install(QString archivePath) = 0;
};

} // namespace korvel
