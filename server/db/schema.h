// The server's tables. Applied at every start; each statement is idempotent, so a
// database written by an older start is kept as it is.
#pragma once

#include <string>

namespace server {

class Database;

// With syncToDisk false SQLite never waits for the disk: faster, but a crash of the
// machine may lose the latest changes.
bool ApplySchema(const Database& db, std::string& error, bool syncToDisk = true);

}  // namespace server
