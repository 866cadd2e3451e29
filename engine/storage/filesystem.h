// File access behind one interface, so tests can swap in a filesystem that fails on
// purpose (a full disk, a torn write, an unreadable file).
//
// Paths given to Files are names inside the application data folder ("prefs.json",
// "/krvsavedata"): a leading '/' is allowed, ".." and absolute escapes are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One file of a replace that lands several files together.
struct FileWrite {
  std::string path;
  std::string_view data;
};

struct IoResult {
  bool ok = true;
  int error = 0;        // the OS error code (errno), 0 when ok
  std::string message;  // what failed, with the path
  static IoResult Ok() { return {}; }
  static IoResult Fail(int code, std::string what);
  bool diskFull() const;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual IoResult Read(const std::string& path, std::string& out) = 0;
  virtual IoResult Write(const std::string& path, const std::string& data) = 0;
  // Writes to a temporary file beside path, flushes it, then renames it over path and
  // syncs the folder: a reader sees the old file or the new one, never a mix, and the
  // new one survives a power cut once this returns.
  virtual IoResult WriteAtomic(const std::string& path, const std::string& data) = 0;
  // WriteAtomic for secrets: the file can be read and written by its owner only (0600).
  virtual IoResult WriteAtomicOwnerOnly(const std::string& path, const std::string& data) = 0;
  // WriteAtomic for several files: every temporary is written and flushed first, then
  // they are renamed in order and each folder is synced once. Nothing is replaced when a
  // write fails; a crash between two renames leaves the earlier files new and the later
  // ones old.
  virtual IoResult ReplaceTogether(const std::vector<FileWrite>& files) = 0;
  // Renames and syncs the folder; an existing file at to is replaced.
  virtual IoResult Rename(const std::string& from, const std::string& to) = 0;
  // A second name for an existing file (a hard link); fails where the filesystem has
  // none, or when to exists.
  virtual IoResult Link(const std::string& existing, const std::string& to) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual IoResult Remove(const std::string& path) = 0;
  virtual IoResult CreateDirectories(const std::string& path) = 0;
  // Last modification, in milliseconds since 1970 UTC; -1 when missing.
  virtual int64_t LastWriteTimeMs(const std::string& path) = 0;
  virtual IoResult SetLastWriteTimeMs(const std::string& path, int64_t ms) = 0;
  virtual std::vector<std::string> List(const std::string& dir) = 0;
};

// The real disk.
class DiskFileSystem final : public FileSystem {
 public:
  IoResult Read(const std::string& path, std::string& out) override;
  IoResult Write(const std::string& path, const std::string& data) override;
  IoResult WriteAtomic(const std::string& path, const std::string& data) override;
  IoResult WriteAtomicOwnerOnly(const std::string& path, const std::string& data) override;
  IoResult ReplaceTogether(const std::vector<FileWrite>& files) override;
  IoResult Rename(const std::string& from, const std::string& to) override;
  IoResult Link(const std::string& existing, const std::string& to) override;
  bool Exists(const std::string& path) override;
  IoResult Remove(const std::string& path) override;
  IoResult CreateDirectories(const std::string& path) override;
  int64_t LastWriteTimeMs(const std::string& path) override;
  IoResult SetLastWriteTimeMs(const std::string& path, int64_t ms) override;
  std::vector<std::string> List(const std::string& dir) override;

 private:
  IoResult ReplaceTogetherWithMode(const std::vector<FileWrite>& files, unsigned mode);
};

// Wraps another filesystem and fails on request. Every call is forwarded unless a fault
// is armed; counts are kept for tests.
class FaultyFileSystem final : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  // Every write fails with ENOSPC after writing nothing (plain writes) or leaving the old
  // file (atomic writes), until cleared.
  void SetDiskFull(bool full) { diskFull_ = full; }
  // The next n writes fail with this error code.
  void FailNextWrites(int n, int error) { failWrites_ = n; failError_ = error; }
  // The next plain write stores only the first half of its data, then fails with EIO
  // (a torn write; power lost mid-write).
  void TearNextWrite() { tear_ = true; }
  // Reads of this path fail with EIO.
  void FailReadsOf(const std::string& path) { failReadPath_ = path; }
  // The process dies after n more files have been replaced (a file of ReplaceTogether
  // counts one): from then on every write, rename and link fails with EIO and changes
  // nothing, until called again with -1.
  void CrashAfterReplaces(int n) { replacesLeft_ = n; }
  // Hard links fail with EPERM, as on a filesystem that has none.
  void SetNoLinks(bool none) { noLinks_ = none; }
  // Modification times reported for every file (tests of file age); -1 forwards.
  void SetLastWriteTimeMs(int64_t ms) { mtime_ = ms; }

  int writes() const { return writes_; }
  int failedWrites() const { return failed_; }

  IoResult Read(const std::string& path, std::string& out) override;
  IoResult Write(const std::string& path, const std::string& data) override;
  IoResult WriteAtomic(const std::string& path, const std::string& data) override;
  IoResult WriteAtomicOwnerOnly(const std::string& path, const std::string& data) override;
  IoResult ReplaceTogether(const std::vector<FileWrite>& files) override;
  IoResult Rename(const std::string& from, const std::string& to) override;
  IoResult Link(const std::string& existing, const std::string& to) override;
  bool Exists(const std::string& path) override { return inner_.Exists(path); }
  IoResult Remove(const std::string& path) override;
  IoResult CreateDirectories(const std::string& path) override { return inner_.CreateDirectories(path); }
  int64_t LastWriteTimeMs(const std::string& path) override {
    return mtime_ >= 0 && inner_.Exists(path) ? mtime_ : inner_.LastWriteTimeMs(path);
  }
  IoResult SetLastWriteTimeMs(const std::string& path, int64_t ms) override;
  std::vector<std::string> List(const std::string& dir) override { return inner_.List(dir); }

 private:
  bool ArmedFailure(const std::string& path, IoResult& out);
  bool Dead(const std::string& path, IoResult& out);
  FileSystem& inner_;
  bool diskFull_ = false;
  int failWrites_ = 0;
  int failError_ = 0;
  bool tear_ = false;
  std::string failReadPath_;
  int64_t mtime_ = -1;
  int replacesLeft_ = -1;
  bool noLinks_ = false;
  int writes_ = 0;
  int failed_ = 0;
};

// The application data folder and the filesystem in use.
class Files {
 public:
  // The default folder: $XDG_DATA_HOME/treadfire, else ~/.local/share/treadfire.
  static std::string DefaultDataDir();
  // Chooses the folder: the override if given, else TREADFIRE_DATA_DIR, else the default.
  static std::string ResolveDataDir(const std::string& override);
  static void SetDataDir(const std::string& dir);  // creates it if needed
  static const std::string& DataDir();
  // nullptr restores the real disk.
  static void SetFileSystem(FileSystem* fs);
  static FileSystem& fs();

  // Full path of a name inside the data folder; empty when the name would escape it.
  static std::string PathFor(const std::string& name);

  static IoResult Read(const std::string& name, std::string& out);
  static IoResult Write(const std::string& name, const std::string& data);
  static IoResult WriteAtomic(const std::string& name, const std::string& data);
  static IoResult WriteAtomicOwnerOnly(const std::string& name, const std::string& data);
  // Names inside the data folder, with their data.
  static IoResult ReplaceTogether(const std::vector<FileWrite>& files);
  static IoResult Rename(const std::string& from, const std::string& to);
  static IoResult Link(const std::string& existing, const std::string& to);
  static bool Exists(const std::string& name);
  static IoResult Delete(const std::string& name);
  static int64_t LastWriteTimeMs(const std::string& name);
  static IoResult SetLastWriteTimeMs(const std::string& name, int64_t ms);
};

}  // namespace engine
