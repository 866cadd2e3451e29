/*
 * Wraps SQLite so that errors stay as state in a Statement: the first failure clears ok_, later
 * binds and steps then do nothing, and Reset allows another try. Database owns the connection and
 * a cache of kept statements, which Close must empty first. ReadSnapshot and Transaction tie a
 * BEGIN to a scope and end it in their destructors; Transaction needs an explicit Commit to keep
 * its changes.
 */
#include "server/db/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace server {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  if (!db_) {
    error_ = "database is not open";
    return;
  }
  // Compiles only the first statement in sql; text after it is ignored.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    Fail();
    return;
  }
  ok_ = true;
}

Statement::~Statement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept { *this = std::move(other); }

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    ok_ = std::exchange(other.ok_, false);
    error_ = std::move(other.error_);
  }
  return *this;
}

void Statement::Fail() {
  ok_ = false;
  error_ = db_ ? sqlite3_errmsg(db_) : "database is not open";
}

Statement& Statement::Bind(int index, int64_t value) {
  if (ok_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail();
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before the step.
  if (ok_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    Fail();
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (ok_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail();
  return *this;
}

bool Statement::Step() {
  if (!ok_) return false;
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Fail();
  return false;
}

bool Statement::Run() {
  Step();
  return ok_;
}

void Statement::Reset() {
  // A statement that failed to prepare has no stmt_ and keeps its error.
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  ok_ = true;
  error_.clear();
}

int64_t Statement::Int(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string Statement::Text(int column) const {
  if (!stmt_) return {};
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // The byte count is asked after the text, as that call may convert the value; using it keeps
  // embedded zero bytes.
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

bool Statement::IsNull(int column) const {
  return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() { Close(); }

void Database::Close() {
  kept_.clear();  // finalized before the connection closes
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Database::Open(const std::string& path, std::string& error) {
  Close();
  // Cloud copies live here: a new file is readable by its owner only (SQLite gives its
  // journal files the same mode).
  if (path != ":memory:" && !path.empty()) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite can hand back a connection even on failure; it carries the message and still has to
    // be closed.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    if (db) sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 2000);
  return true;
}

bool Database::Run(std::string_view sql, std::string* error) const {
  Statement s = Prepare(sql);
  if (s.Run()) return true;
  if (error) *error = s.error();
  return false;
}

int64_t Database::LastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::Changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Database::autocommit() const { return !db_ || sqlite3_get_autocommit(db_) != 0; }

Database::Kept Database::Keep(std::string_view sql) const {
  auto it = kept_.find(std::string(sql));
  // The map holds pointers, so a Kept handle stays valid when further statements make the map
  // rehash.
  if (it == kept_.end()) it = kept_.emplace(std::string(sql), std::make_unique<Statement>(db_, sql)).first;
  it->second->Reset();
  return Kept(*it->second);
}

ReadSnapshot::ReadSnapshot(const Database& db) : db_(db) {
  if (db_.isOpen() && db_.autocommit()) open_ = db_.Keep("BEGIN")->Run();
}

ReadSnapshot::~ReadSnapshot() {
  if (open_) db_.Keep("COMMIT")->Run();
}

// IMMEDIATE takes the write lock now, so a later write need not upgrade a read lock and fail
// halfway. Within an open transaction BEGIN fails, and Commit then returns false.
Transaction::Transaction(const Database& db) : db_(db) { open_ = db_.Run("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (open_) db_.Run("ROLLBACK");
}

bool Transaction::Commit() {
  if (!open_) return false;
  open_ = false;
  return db_.Run("COMMIT");
}

}  // namespace server
