#pragma once

namespace korvel::maker {

class MakerServer;

// The account service under "/api/accounts/": register, login, google, apple, forgot-password,
// reset-password and change-password, answering as the application relies on: a refused sign-in
// as "non_field_errors", field errors as lists per field, 401 with "detail".
void registerAccountRoutes(MakerServer& server);

} // namespace korvel::maker
