// The server's connection helpers: statements kept for the connection's life come back
// rewound and without bindings and release their read when their handle goes; a read
// snapshot sees one state of the database and leaves an open transaction alone.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "server/db/database.h"

namespace {

using server::Database;
using server::ReadSnapshot;
using server::Statement;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("treadfire_db_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    path = (dir / "t.db").string();
    std::string error;
    ASSERT_TRUE(db.Open(path, error)) << error;
    ASSERT_TRUE(db.Run("PRAGMA journal_mode = WAL"));
    ASSERT_TRUE(db.Run("CREATE TABLE t (k INTEGER PRIMARY KEY, v INTEGER)"));
    ASSERT_TRUE(db.Run("INSERT INTO t (k, v) VALUES (1, 10), (2, 20), (3, 30)"));
    ASSERT_TRUE(other.Open(path, error)) << error;
  }
  void TearDown() override {
    std::string error;  // reopened in memory: the file's connections close
    other.Open(":memory:", error);
    db.Open(":memory:", error);
    std::filesystem::remove_all(dir);
  }
  int64_t Count(const Database& on) {
    Statement s = on.Prepare("SELECT COUNT(*) FROM t");
    return s.Step() ? s.Int(0) : -1;
  }
  std::filesystem::path dir;
  std::string path;
  Database db, other;
};

TEST_F(DatabaseTest, AKeptStatementComesBackRewoundWithoutBindingsAndReleasesItsRead) {
  const char* sql = "SELECT v FROM t WHERE k >= ? ORDER BY k";
  Statement* first = nullptr;
  {
    Database::Kept s = db.Keep(sql);
    first = &*s;
    s->Bind(1, 2);
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->Int(0), 20);  // read to its first row only
  }
  // Another connection writes and checkpoints the whole log: no read is left open.
  ASSERT_TRUE(other.Run("INSERT INTO t (k, v) VALUES (4, 40)"));
  Statement checkpoint = other.Prepare("PRAGMA wal_checkpoint(TRUNCATE)");
  ASSERT_TRUE(checkpoint.Step());
  EXPECT_EQ(checkpoint.Int(0), 0) << "the checkpoint was not held up by a reader";
  Database::Kept again = db.Keep(sql);
  EXPECT_EQ(&*again, first) << "prepared once";
  EXPECT_FALSE(again->Step()) << "its binding was cleared (k >= NULL matches nothing)";
  EXPECT_TRUE(again->ok());
}

TEST_F(DatabaseTest, AReadSnapshotSeesOneStateAndLeavesAnOpenTransactionAlone) {
  {
    ReadSnapshot snapshot(db);
    EXPECT_EQ(Count(db), 3);
    ASSERT_TRUE(other.Run("INSERT INTO t (k, v) VALUES (4, 40)"));
    EXPECT_EQ(Count(db), 3) << "a change after the first read is not seen inside";
  }
  EXPECT_EQ(Count(db), 4);
  {
    server::Transaction tx(db);
    ASSERT_TRUE(db.Run("INSERT INTO t (k, v) VALUES (5, 50)"));
    {
      ReadSnapshot inside(db);
      EXPECT_EQ(Count(db), 5);
    }
    EXPECT_FALSE(db.autocommit()) << "the snapshot did not end the transaction";
    EXPECT_TRUE(tx.Commit());
  }
  EXPECT_EQ(Count(other), 5);
}

}  // namespace
