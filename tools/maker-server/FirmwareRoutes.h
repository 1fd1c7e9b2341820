#pragma once

namespace korvel::maker {

class MakerServer;

// The firmware service: the latest firmware ("/api/firmware/latest/"), the language packs of a
// firmware version ("/api/language-packs/", "/api/language-packs-v2/latest/"), the current recovery
// data ("/api/metadata/latest/"), answered from the server's catalogue, and the downloads of their
// files ("/api/<kind>/<id>/download/"). Downloads answer HEAD, carry ETag and Last-Modified, take
// "Range: bytes=N-" with "If-Range" themselves and obey the download knobs.
void registerFirmwareRoutes(MakerServer& server);

} // namespace korvel::maker
