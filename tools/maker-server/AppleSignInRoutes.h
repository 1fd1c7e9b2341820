#pragma once

namespace korvel::maker {

class MakerServer;

// The stand-in of Apple's authorisation page for Sign in with Apple on the web.
inline constexpr const char* appleAuthorizationPath = "/oauth/apple/authorize";
// The maker's own page that takes Apple's form post and sends the browser on to the application.
inline constexpr const char* appleCallbackPath = "/api/accounts/apple/callback/";

// Adds Sign in with Apple: the stand-in of Apple's page (an e-mail field with Continue and Cancel,
// returning only to this server's callback), and the callback, which sends the browser on to the
// application's listener on 127.0.0.1 at the port named in the state. The identity tokens are the
// server's own, which the "/apple/" account endpoint accepts.
void registerAppleSignInRoutes(MakerServer& server);

} // namespace korvel::maker
