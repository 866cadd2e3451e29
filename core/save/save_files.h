// The save files on disk: each read with what its checksum says, each written together
// with its checksum, and a damaged one kept aside before the game writes over it.
//
// Names are inside the data folder ("/krvsavedata"). A save file's checksum lives in
// the name plus ".sum"; a damaged file is kept as the name plus ".damaged-1" to
// ".damaged-3" (newest first), so at most three per save file stay on disk.
#pragma once

#include <cstdint>
#include <string>

#include "core/save/profile_dictionary.h"
#include "engine/storage/filesystem.h"

namespace SaveFiles {

// What a save file is worth, worst first. Files written before the store kept
// checksums have none; they are read as they always were.
enum class Integrity { Absent, Unreadable, ChecksumFails, NoChecksum, ChecksumHolds };
// Cannot be read, or its checksum fails: the game must not write over it unkept.
inline bool IsDamaged(Integrity i) { return i == Integrity::Unreadable || i == Integrity::ChecksumFails; }

struct Loaded {
  Integrity integrity = Integrity::Absent;
  ProfileDictionary dictionary;  // empty unless readable
  int64_t fileTime = -1;         // UTC milliseconds of the last write; -1 when absent
  bool exists() const { return integrity != Integrity::Absent; }
};

// Reads the file and its checksum; logs what is wrong with it.
Loaded Read(const std::string& name);

// Replaces the file and its checksum together (durably: both renamed, then the folder
// synced). A crash between the two renames leaves a checksum that fails, so the load
// passes over this file.
engine::IoResult Write(const std::string& name, const std::string& bytes);

// Keeps the file's present bytes as ".damaged-1" (the newest; older copies move up to
// "-2" and "-3", and the oldest gives way): a copy, else (no room for one) a second name
// for the same bytes, else (bytes that cannot be read) the file itself renamed. Bytes
// already kept are not kept twice. Returns the name they are kept under, or "" when
// nothing could be kept (logged).
std::string KeepAside(const std::string& name);

std::string ChecksumName(const std::string& name);
std::string AsideName(const std::string& name, int n);
inline constexpr int kAsideCopies = 3;

}  // namespace SaveFiles
