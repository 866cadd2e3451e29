/*
 * Reads and writes save files together with their checksum files and keeps copies of damaged ones.
 * Read compares the bytes with the checksum, then has SaveFormat parse them, and reports both
 * results as one Integrity value. Write hands the file and its checksum over in one call.
 * KeepAside moves older copies up a number before it stores the present bytes as the newest.
 */
#include "core/save/save_files.h"

#include <cerrno>

#include "core/save/save_checksum.h"
#include "core/save/save_format.h"
#include "engine/core/log.h"

namespace SaveFiles {

std::string ChecksumName(const std::string& name) { return name + SaveChecksum::kSuffix; }
std::string AsideName(const std::string& name, int n) { return name + ".damaged-" + std::to_string(n); }

Loaded Read(const std::string& name) {
  Loaded out;
  if (!engine::Files::Exists(name)) return out;
  out.fileTime = engine::Files::LastWriteTimeMs(name);
  std::string bytes;
  engine::IoResult r = engine::Files::Read(name, bytes);
  if (!r.ok) {
    engine::Log::Warning("Save file " + name + " cannot be read: " + r.message);
    out.integrity = Integrity::Unreadable;
    return out;
  }
  Integrity sum = Integrity::NoChecksum;
  std::string sumText;
  if (engine::Files::Exists(ChecksumName(name))) {
    engine::IoResult s = engine::Files::Read(ChecksumName(name), sumText);
    // A checksum file that exists but cannot be read counts as failing, not as missing.
    sum = s.ok && SaveChecksum::Matches(bytes, sumText) ? Integrity::ChecksumHolds : Integrity::ChecksumFails;
  }
  if (!SaveFormat::ReadFileBytes(bytes, out.dictionary)) {
    // An Unreadable result carries an empty dictionary.
    out.dictionary.Clear();
    out.integrity = Integrity::Unreadable;
    // A holding checksum shows that the bytes are those once written, so the scramble strings are
    // to blame and not the disk.
    if (sum == Integrity::ChecksumHolds)
      engine::Log::Error("Save file " + name +
                         " is intact but cannot be read: it was scrambled with other strings than settings.json holds");
    else
      engine::Log::Warning("Save file " + name + " is not in a readable form");
    return out;
  }
  // With a failing checksum the parsed dictionary is still returned, so callers have to look at
  // integrity before they use it.
  out.integrity = sum;
  if (sum == Integrity::ChecksumFails) engine::Log::Warning("Save file " + name + " is damaged: its checksum fails");
  return out;
}

engine::IoResult Write(const std::string& name, const std::string& bytes) {
  std::string sum = SaveChecksum::Text(bytes);
  return engine::Files::ReplaceTogether({{name, bytes}, {ChecksumName(name), sum}});
}

namespace {
// Compares whole contents with each numbered copy; a copy that cannot be read counts as different.
bool AlreadyKept(const std::string& name, const std::string& bytes) {
  for (int n = 1; n <= kAsideCopies; ++n) {
    std::string kept;
    if (engine::Files::Exists(AsideName(name, n)) && engine::Files::Read(AsideName(name, n), kept).ok && kept == bytes)
      return true;
  }
  return false;
}

// Frees ".damaged-1": the oldest copy goes, the others move up one number.
void MakeRoom(const std::string& name) {
  engine::Files::Delete(AsideName(name, kAsideCopies));
  // Runs from the highest number down, so each target is already free: "-2" becomes "-3" before
  // "-1" becomes "-2".
  for (int n = kAsideCopies - 1; n >= 1; --n)
    if (engine::Files::Exists(AsideName(name, n))) engine::Files::Rename(AsideName(name, n), AsideName(name, n + 1));
}
}  // namespace

std::string KeepAside(const std::string& name) {
  std::string bytes;
  bool readable = engine::Files::Read(name, bytes).ok;
  std::string aside = AsideName(name, 1);
  // Without this, keeping the same damaged file again would push older, different copies out.
  if (readable && AlreadyKept(name, bytes)) return aside;
  MakeRoom(name);
  // A copy of its own first: nothing done to the file later can change it.
  engine::IoResult r = readable ? engine::Files::WriteAtomic(aside, bytes) : engine::IoResult::Fail(EIO, "read " + name);
  // Without room for a copy, a second name for the same bytes.
  if (!r.ok) r = engine::Files::Link(name, aside);
  // Bytes that cannot be read count as no save at all: moving them is safe.
  if (!r.ok && !readable) r = engine::Files::Rename(name, aside);
  // Reached only when every fallback that applied has failed; the empty name tells the caller that
  // nothing was kept.
  if (!r.ok) {
    engine::Log::Error("Save file " + name + " is damaged and could not be kept aside: " + r.message);
    return {};
  }
  engine::Log::Warning("Save file " + name + " kept aside as " + aside);
  return aside;
}

}  // namespace SaveFiles
