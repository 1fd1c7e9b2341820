#pragma once

namespace korvel::maker {

class MakerServer;

// The stand-ins of Google's OAuth 2.0 authorisation page and token endpoint.
inline constexpr const char* googleAuthorizationPath = "/oauth/google/authorize";
inline constexpr const char* googleTokenPath = "/oauth/google/token";

// Adds the stand-ins of Google's sign-in, so that a Google sign-in needs nothing outside the
// machine: the authorisation page (an e-mail field with Continue and Cancel, redirecting only to a
// loopback address) and the token endpoint (authorisation code with PKCE S256 and the client
// secret). Its identity tokens are the server's own, which the "/google/" account endpoint accepts.
void registerGoogleOAuthRoutes(MakerServer& server);

} // namespace korvel::maker
