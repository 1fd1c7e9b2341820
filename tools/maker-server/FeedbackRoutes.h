#pragma once

namespace korvel::maker {

class MakerServer;

// "/api/feedback/": feedback as a multipart form, with up to two JPEG or PNG images, stored in
// the data folder.
void registerFeedbackRoutes(MakerServer& server);

} // namespace korvel::maker
