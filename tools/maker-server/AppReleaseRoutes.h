#pragma once

namespace korvel::maker {

class MakerServer;

// The application update service: the current release ("/api/update/linux/qrt4410/", 404 while
// none is offered) and its archive ("/api/update/linux/qrt4410/download/"). The download answers
// HEAD and ranged GETs ("bytes=a-b") itself, obeys the release's range answers and throttle, and
// the download knobs of FaultKnobs (redirect, cut and stall, chunked, a misplaced range). Also the
// stand-in web pages of the installer download, the terms of use and the privacy policy.
void registerAppReleaseRoutes(MakerServer& server);

} // namespace korvel::maker
