// Profile writes the game server asks for in ModifySaveData mails (kind 4), claimed at
// start. Each is checked before it is applied: a key the game knows, the key's own kind
// of value (integer or text), a value within the catalogue's ranges, and never an empty
// text (which would drop the key's value). Each write is logged with its key and its
// old and new value, and the profile as it was before a start's first remote write is
// kept as a save file of its own, which RestoreBackup puts back.
#pragma once

#include <string>

#include "services/messages/messages.h"

namespace RemoteProfileWrite {

inline constexpr const char* kBackupFile = "/krvsavebeforeserverwrite";

// Why the write may not be applied; "" when it may.
std::string Check(const BackendReward& reward);
// Check, and a refusal logged with its key and value: true when refused.
bool Refused(const BackendReward& reward);
// Checks the write and applies it (the backup first, when it is the start's first);
// false, logged, when it is refused.
bool Apply(const BackendReward& reward);
// A new start: its first write keeps a new backup.
void BeginStart();
// Puts the kept profile back in place of the present one and saves it; false (logged)
// when no backup is kept or it cannot be read.
bool RestoreBackup();

}  // namespace RemoteProfileWrite
