#pragma once

namespace korvel::maker {

class MakerServer;

// "/api/devices/upload/": a signed-in user's device report, the last one kept per account.
void registerDeviceRoutes(MakerServer& server);

} // namespace korvel::maker
