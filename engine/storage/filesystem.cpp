/*
 * Maps names inside one data folder to full paths and hands each operation to the filesystem in
 * use, which is the real disk unless another was set. The disk side wraps POSIX calls and reports
 * failures as results carrying the OS error code. Its atomic writes share one routine that fills
 * temporary files, flushes them, renames them and then syncs the folders. The fault-injecting
 * wrapper tests its armed faults before it forwards a call. The folder and the filesystem pointer
 * are process-wide, so changing either affects all later calls through Files.
 */
#include "engine/storage/filesystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"

namespace engine {
namespace stdfs = std::filesystem;

// The code is passed in, so the caller must take errno before another system call can overwrite
// it.
IoResult IoResult::Fail(int code, std::string what) {
  IoResult r;
  r.ok = false;
  r.error = code;
  r.message = std::move(what) + ": " + std::strerror(code);
  return r;
}

// An exhausted user quota counts as a full disk as well.
bool IoResult::diskFull() const { return !ok && (error == ENOSPC || error == EDQUOT); }

namespace {
// Leaves fd open for the caller to close. Empty data succeeds without a write call.
IoResult WriteFd(int fd, std::string_view data, const std::string& path) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      // A signal arrived before any byte was written, so the same range is tried again.
      if (errno == EINTR) continue;
      return IoResult::Fail(errno, "write " + path);
    }
    // write may accept less than it was offered: if 60 of 100 bytes go through, the next round
    // offers the remaining 40.
    done += static_cast<size_t>(n);
  }
  return IoResult::Ok();
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can be
// opened as a folder in each case.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once its folder is synced. Filesystems that cannot sync a
// folder (EINVAL, ENOTSUP) keep their own order; that is not a failure of the write.
IoResult SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return IoResult::Fail(errno, "open folder " + folder);
  IoResult r;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) r = IoResult::Fail(errno, "fsync folder " + folder);
  ::close(fd);
  return r;
}
}  // namespace

// A failed open leaves out untouched. A read that fails later leaves in it the bytes received so
// far, so callers must check the result before using the content.
IoResult DiskFileSystem::Read(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return IoResult::Fail(errno, "open " + path);
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the cause of the failure is saved first.
      int e = errno;
      ::close(fd);
      return IoResult::Fail(e, "read " + path);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return IoResult::Ok();
}

IoResult DiskFileSystem::Write(const std::string& path, const std::string& data) {
  // O_TRUNC empties an existing file before the first new byte is written, so a failure after this
  // point has already lost the old content. The mode applies only when the file is created.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return IoResult::Fail(errno, "open " + path);
  IoResult r = WriteFd(fd, data, path);
  // Some filesystems report a delayed write error at close. An earlier error is kept because it is
  // closer to the cause.
  if (::close(fd) != 0 && r.ok) r = IoResult::Fail(errno, "close " + path);
  return r;
}

IoResult DiskFileSystem::WriteAtomic(const std::string& path, const std::string& data) {
  return ReplaceTogether({{path, data}});
}

IoResult DiskFileSystem::WriteAtomicOwnerOnly(const std::string& path, const std::string& data) {
  return ReplaceTogetherWithMode({{path, data}}, 0600);
}

IoResult DiskFileSystem::ReplaceTogether(const std::vector<FileWrite>& files) {
  return ReplaceTogetherWithMode(files, 0644);
}

// Works in three passes: fill and flush all the temporaries, rename them, sync the folders. A
// failure in the first pass leaves the targets untouched. The paths must differ, since two entries
// for one path would share a temporary file and the second rename would find it gone.
IoResult DiskFileSystem::ReplaceTogetherWithMode(const std::vector<FileWrite>& files, unsigned mode) {
  std::vector<std::string> temps;
  auto dropTemps = [&] {
    for (const auto& t : temps) ::unlink(t.c_str());
  };
  for (const FileWrite& f : files) {
    // The temporary sits beside its target because rename cannot cross filesystems.
    std::string tmp = f.path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
      IoResult r = IoResult::Fail(errno, "open " + tmp);
      dropTemps();
      return r;
    }
    // Recorded as soon as the file exists, so that dropTemps removes it after any later failure.
    // Each round adds one entry or returns, which keeps temps[i] paired with files[i].
    temps.push_back(tmp);
    // A temporary file left by an earlier run keeps its old mode through open: set it.
    IoResult r = ::fchmod(fd, mode) == 0 ? IoResult::Ok() : IoResult::Fail(errno, "chmod " + tmp);
    if (r.ok) r = WriteFd(fd, f.data, tmp);
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete content.
    if (r.ok && ::fsync(fd) != 0) r = IoResult::Fail(errno, "fsync " + tmp);
    if (::close(fd) != 0 && r.ok) r = IoResult::Fail(errno, "close " + tmp);
    if (!r.ok) {
      dropTemps();
      return r;
    }
  }
  std::vector<std::string> folders;
  for (size_t i = 0; i < files.size(); ++i) {
    if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
      IoResult r = IoResult::Fail(errno, "rename " + temps[i]);
      // Entries before i have already been renamed, so cleanup starts at i. If the second of three
      // renames fails, the first file stays new, the other two stay old and their temporaries are
      // removed.
      for (size_t k = i; k < temps.size(); ++k) ::unlink(temps[k].c_str());
      return r;
    }
    std::string folder = FolderOf(files[i].path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  // An error here means the files are already replaced but may not survive a power cut.
  for (const auto& folder : folders)
    if (IoResult r = SyncFolder(folder); !r.ok) return r;
  return IoResult::Ok();
}

IoResult DiskFileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return IoResult::Fail(errno, "rename " + from);
  return SyncFolder(FolderOf(to));
}

IoResult DiskFileSystem::Link(const std::string& existing, const std::string& to) {
  if (::link(existing.c_str(), to.c_str()) != 0) return IoResult::Fail(errno, "link " + existing);
  return SyncFolder(FolderOf(to));
}

// Folders count as existing too, and any stat failure, such as a denied search permission, reads
// as absent.
bool DiskFileSystem::Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

IoResult DiskFileSystem::Remove(const std::string& path) {
  // A file that is already gone counts as removed, so a delete can be repeated.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return IoResult::Fail(errno, "remove " + path);
  return IoResult::Ok();
}

IoResult DiskFileSystem::CreateDirectories(const std::string& path) {
  std::error_code ec;
  // The error_code form reports failure without throwing, and a folder that already exists is not
  // an error.
  stdfs::create_directories(path, ec);
  if (ec) return IoResult::Fail(ec.value(), "create " + path);
  return IoResult::Ok();
}

int64_t DiskFileSystem::LastWriteTimeMs(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Rounds down to whole milliseconds: 2 s and 345678901 ns give 2345.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

IoResult DiskFileSystem::SetLastWriteTimeMs(const std::string& path, int64_t ms) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;  // leave the access time
  // Splits the value back into seconds and nanoseconds: 2345 becomes 2 s and 345000000 ns.
  times[1].tv_sec = static_cast<time_t>(ms / 1000);
  times[1].tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return IoResult::Fail(errno, "touch " + path);
  return IoResult::Ok();
}

// Returns bare entry names, subfolders included. A folder that cannot be opened gives an empty
// list, and an error midway ends the list early. Sorting is needed because directory order is
// unspecified.
std::vector<std::string> DiskFileSystem::List(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = stdfs::directory_iterator(dir, ec); !ec && it != stdfs::directory_iterator();
       it.increment(ec))
    out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// ---- FaultyFileSystem --------------------------------------------------------------
bool FaultyFileSystem::ArmedFailure(const std::string& path, IoResult& out) {
  // Counts attempts, including those about to fail. A full disk is tested first and does not use
  // up the failures armed by FailNextWrites.
  ++writes_;
  if (diskFull_) {
    ++failed_;
    out = IoResult::Fail(ENOSPC, "write " + path);
    return true;
  }
  if (failWrites_ > 0) {
    --failWrites_;
    ++failed_;
    out = IoResult::Fail(failError_, "write " + path);
    return true;
  }
  return false;
}

IoResult FaultyFileSystem::Read(const std::string& path, std::string& out) {
  // Matches the end of the path, so a test can arm "prefs.json" without knowing the data folder.
  // An empty setting disarms the fault.
  if (!failReadPath_.empty() && path.size() >= failReadPath_.size() &&
      path.compare(path.size() - failReadPath_.size(), failReadPath_.size(), failReadPath_) == 0)
    return IoResult::Fail(EIO, "read " + path);
  return inner_.Read(path, out);
}

IoResult FaultyFileSystem::Write(const std::string& path, const std::string& data) {
  IoResult r;
  if (Dead(path, r)) return r;
  if (ArmedFailure(path, r)) {
    inner_.Write(path, "");  // a failed plain write leaves a truncated file
    return r;
  }
  if (tear_) {
    // Cleared before the write, so just one write is torn. Five bytes "abcde" leave "ab" on disk.
    tear_ = false;
    ++failed_;
    inner_.Write(path, data.substr(0, data.size() / 2));
    return IoResult::Fail(EIO, "write " + path);
  }
  return inner_.Write(path, data);
}

IoResult FaultyFileSystem::WriteAtomicOwnerOnly(const std::string& path, const std::string& data) {
  IoResult r;
  if (Dead(path, r)) return r;
  if (ArmedFailure(path, r)) return r;  // the old file stays
  return inner_.WriteAtomicOwnerOnly(path, data);
}

IoResult FaultyFileSystem::WriteAtomic(const std::string& path, const std::string& data) {
  return ReplaceTogether({{path, data}});
}

IoResult FaultyFileSystem::ReplaceTogether(const std::vector<FileWrite>& files) {
  IoResult r;
  // Both branches yield a temporary string, and binding it to this reference keeps it alive until
  // the function ends.
  const std::string& first = files.empty() ? std::string() : files.front().path;
  if (Dead(first, r)) return r;
  // The whole batch counts as one write and fails as one, reported under its first path.
  if (ArmedFailure(first, r)) return r;  // the old files stay
  if (tear_) {
    // A torn replace leaves a torn temporary file and the old files in place.
    tear_ = false;
    ++failed_;
    if (!files.empty()) inner_.Write(first + ".tmp", std::string(files.front().data.substr(0, files.front().data.size() / 2)));
    return IoResult::Fail(EIO, "write " + first);
  }
  if (replacesLeft_ < 0) return inner_.ReplaceTogether(files);
  // Armed crash: the files land one at a time until the process dies.
  for (const FileWrite& f : files) {
    // Checked before each file: with two replaces left and three files, two land and the third
    // fails with EIO.
    if (Dead(f.path, r)) return r;
    --replacesLeft_;
    if (r = inner_.ReplaceTogether({f}); !r.ok) return r;
  }
  return IoResult::Ok();
}

IoResult FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  IoResult r;
  if (Dead(from, r)) return r;
  return inner_.Rename(from, to);
}

IoResult FaultyFileSystem::Link(const std::string& existing, const std::string& to) {
  IoResult r;
  if (Dead(existing, r)) return r;
  if (noLinks_) return IoResult::Fail(EPERM, "link " + existing);
  return inner_.Link(existing, to);
}

IoResult FaultyFileSystem::Remove(const std::string& path) {
  IoResult r;
  if (Dead(path, r)) return r;
  return inner_.Remove(path);
}

IoResult FaultyFileSystem::SetLastWriteTimeMs(const std::string& path, int64_t ms) {
  IoResult r;
  if (Dead(path, r)) return r;
  return inner_.SetLastWriteTimeMs(path, ms);
}

// Zero means dead and a negative count means no crash is armed. Reads, Exists and List do not ask
// here, so a test can still inspect what the crash left behind.
bool FaultyFileSystem::Dead(const std::string& path, IoResult& out) {
  if (replacesLeft_ != 0) return false;
  out = IoResult::Fail(EIO, "write " + path + " (the process has died)");
  return true;
}

// ---- Files --------------------------------------------------------------------------
namespace {
struct FilesState {
  std::string dir;
  DiskFileSystem disk;
  // Not owned: nothing here deletes it, so a filesystem that is set must outlive its use. Null
  // selects the disk member.
  FileSystem* fs = nullptr;
};
FilesState& FS() {
  // Built on first use, so Files also works when called during static initialisation elsewhere.
  static FilesState s;
  return s;
}
}  // namespace

std::string Files::DefaultDataDir() {
  // A variable that is set but empty is treated as unset; otherwise the folder would end up
  // directly under the root.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/treadfire";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/treadfire";
  return "./treadfire-data";
}

std::string Files::ResolveDataDir(const std::string& override) {
  if (!override.empty()) return override;
  if (const char* env = std::getenv("TREADFIRE_DATA_DIR"); env && *env) return env;
  return DefaultDataDir();
}

void Files::SetDataDir(const std::string& dir) {
  // Trailing slashes are dropped because PathFor adds its own: "/data//" becomes "/data", while a
  // lone "/" is kept. The folder stays selected even if creating it fails.
  FS().dir = dir;
  while (FS().dir.size() > 1 && FS().dir.back() == '/') FS().dir.pop_back();
  IoResult r = fs().CreateDirectories(FS().dir);
  if (!r.ok) Log::Error("Data folder: " + r.message);
}

const std::string& Files::DataDir() {
  // Resolves the folder at first use when SetDataDir was not called. It does not create it.
  if (FS().dir.empty()) FS().dir = ResolveDataDir("");
  return FS().dir;
}

void Files::SetFileSystem(FileSystem* fs) { FS().fs = fs; }

FileSystem& Files::fs() { return FS().fs ? *FS().fs : FS().disk; }

std::string Files::PathFor(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.front() == '/') n.erase(n.begin());
  if (n.empty()) return {};
  // Refuse parent references and empty segments so a stored name cannot leave the folder.
  size_t start = 0;
  // The bound includes n.size() so that a trailing slash is seen as an empty last segment: "a/" is
  // refused just like "a//b" and "a/../b".
  while (start <= n.size()) {
    size_t slash = n.find('/', start);
    std::string seg = n.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg.empty() || seg == "." || seg == "..") return {};
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The system calls take C strings, which end at the first NUL, so such a name would reach a
  // different file than the one checked.
  if (n.find('\0') != std::string::npos) return {};
  return DataDir() + "/" + n;
}

// Declares path in the calling function and returns from that function on refusal, so it has to
// stand as a statement of its own, once per scope.
#define TF_RESOLVE(name, failValue)                                           \
  std::string path = PathFor(name);                                           \
  if (path.empty()) {                                                         \
    Log::Error("Files: refused the name '" + (name) + "'");                   \
    return failValue;                                                         \
  }

IoResult Files::Read(const std::string& name, std::string& out) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().Read(path, out);
}
IoResult Files::Write(const std::string& name, const std::string& data) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().Write(path, data);
}
IoResult Files::WriteAtomic(const std::string& name, const std::string& data) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().WriteAtomic(path, data);
}
IoResult Files::WriteAtomicOwnerOnly(const std::string& name, const std::string& data) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().WriteAtomicOwnerOnly(path, data);
}
IoResult Files::ReplaceTogether(const std::vector<FileWrite>& files) {
  std::vector<FileWrite> resolved;
  resolved.reserve(files.size());
  for (const FileWrite& f : files) {
    // Names are all resolved before anything is written, so one refused name stops the whole
    // batch.
    TF_RESOLVE(f.path, IoResult::Fail(EINVAL, "name " + f.path));
    // data is a view, so the caller's bytes must stay alive until this call returns.
    resolved.push_back({std::move(path), f.data});
  }
  return fs().ReplaceTogether(resolved);
}
IoResult Files::Rename(const std::string& from, const std::string& to) {
  // The target is resolved by hand because the macro can declare only one path in this scope.
  std::string target = PathFor(to);
  if (target.empty()) return IoResult::Fail(EINVAL, "name " + to);
  TF_RESOLVE(from, IoResult::Fail(EINVAL, "name " + from));
  return fs().Rename(path, target);
}
IoResult Files::Link(const std::string& existing, const std::string& to) {
  std::string target = PathFor(to);
  if (target.empty()) return IoResult::Fail(EINVAL, "name " + to);
  TF_RESOLVE(existing, IoResult::Fail(EINVAL, "name " + existing));
  return fs().Link(path, target);
}
bool Files::Exists(const std::string& name) {
  // A refused name reads as absent.
  TF_RESOLVE(name, false);
  return fs().Exists(path);
}
IoResult Files::Delete(const std::string& name) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().Remove(path);
}
int64_t Files::LastWriteTimeMs(const std::string& name) {
  // A refused name gives -1, the same answer as a missing file.
  TF_RESOLVE(name, -1);
  return fs().LastWriteTimeMs(path);
}
IoResult Files::SetLastWriteTimeMs(const std::string& name, int64_t ms) {
  TF_RESOLVE(name, IoResult::Fail(EINVAL, "name " + name));
  return fs().SetLastWriteTimeMs(path, ms);
}
#undef TF_RESOLVE

}  // namespace engine
