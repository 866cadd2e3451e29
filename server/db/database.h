// A SQLite connection and its prepared statements. Every statement the server runs is
// prepared once and bound with parameters: no text from outside is ever pasted into SQL.
//
//   Statement s = db.Prepare("SELECT name FROM players WHERE id = ?");
//   s.Bind(1, playerId);
//   while (s.Step()) Use(s.Text(0));
//
// A failed step or prepare is reported through `ok()` and `error()` of the statement,
// never by an exception, so a route can answer with an error code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, as in SQLite.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  Statement& BindNull(int index);

  // One result row: true while there is a row; false when done or failed (see ok()).
  bool Step();
  // Runs a statement that returns no rows; false on failure.
  bool Run();
  // Clears bindings and rewinds, so the statement can run again.
  void Reset();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  void Fail();
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
  std::string error_;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (creating) the file; ":memory:" gives a private in-memory database.
  bool Open(const std::string& path, std::string& error);
  bool isOpen() const { return db_ != nullptr; }

  Statement Prepare(std::string_view sql) const { return Statement(db_, sql); }

  // A statement prepared once for the connection and kept for its life, for the reads a
  // busy route runs on every request. The handle gives it rewound without bindings and
  // rewinds it again when it goes, so a statement read only to its first row does not
  // hold its read open. One handle per text at a time (a statement is not reentrant).
  class Kept {
   public:
    explicit Kept(Statement& s) : s_(&s) {}
    ~Kept() { s_->Reset(); }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    Statement& operator*() const { return *s_; }
    Statement* operator->() const { return s_; }

   private:
    Statement* s_;
  };
  Kept Keep(std::string_view sql) const;
  // Prepares and runs one fixed statement (schema, pragmas, transactions).
  bool Run(std::string_view sql, std::string* error = nullptr) const;
  int64_t LastInsertId() const;
  // Rows changed by the last INSERT, UPDATE or DELETE.
  int Changes() const;
  // Whether no transaction is open on the connection.
  bool autocommit() const;

 private:
  void Close();
  sqlite3* db_ = nullptr;
  mutable std::unordered_map<std::string, std::unique_ptr<Statement>> kept_;
};

// Reads that see one state of the database: a deferred transaction from the first read
// to the end of the scope, when none is open yet (inside another transaction the reads
// already share its state). Also one read lock for the lot instead of one per statement.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(const Database& db);
  ~ReadSnapshot();
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;

 private:
  const Database& db_;
  bool open_ = false;
};

// Begins a transaction and rolls it back unless Commit was called.
class Transaction {
 public:
  explicit Transaction(const Database& db);
  ~Transaction();
  bool Commit();

 private:
  const Database& db_;
  bool open_ = false;
};

}  // namespace server
