// The server's tables. Applied at every start; each statement is idempotent, so a
// database written by an older start is kept as it is.
#pragma once

#include <string>

namespace server {

class Database;

bool ApplySchema(const Database& db, std::string& error);

}  // namespace server
