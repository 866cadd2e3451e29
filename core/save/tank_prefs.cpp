/*
 * Loads the best save into one in-memory profile and writes that profile back whole, by turns to
 * two main files. Initialize summarises four files, picks one through BeatsAtLoad and points
 * nextSaveLocation away from a chosen main file; a successful WriteFiles then moves the turn on.
 * Damaged files that could not be kept aside are listed in unkept_, and MayWrite keeps writes off
 * them. The catalogue source has to be set before Initialize, since the summaries and the old-save
 * conversion take tank ids from it. Accessors create an empty profile when there is none, after
 * which Initialize returns at once, so it must run before them.
 */
#include "core/save/tank_prefs.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/player/player_data_manager.h"
#include "core/save/save_dates.h"
#include "core/save/save_format.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/storage/filesystem.h"
#include "engine/storage/preferences.h"

const std::string TankPrefs::SavePath = "/krvsavedata";
const std::string TankPrefs::SavePathAlt = "/krvsavebackup";
const std::string TankPrefs::SavePathBackup = "/krvsavebackupalt";
const std::string TankPrefs::LegacySavePath = "/krvsavegame";

bool TankPrefs::IsInitialized = false;
bool TankPrefs::LocalLoadSucceeded = false;
bool TankPrefs::SavingEOF = false;
TankPrefs::SaveLocation TankPrefs::nextSaveLocation = TankPrefs::SaveLocation::Primary;
std::shared_ptr<ProfileDictionary> TankPrefs::data_;
std::recursive_mutex TankPrefs::fileLock;
std::vector<std::string> TankPrefs::unkept_;

namespace {
// A function-local static is built on the first call, so a source can be set during static
// initialisation without depending on the order of files.
std::function<TankPrefs::Catalogue()>& CatalogueSource() {
  static std::function<TankPrefs::Catalogue()> source;
  return source;
}
TankPrefs::Catalogue CurrentCatalogue() {
  return CatalogueSource() ? CatalogueSource()() : TankPrefs::Catalogue{};
}
// The sign of a - b, without computing a - b (which overflows at the 32-bit limits).
template <typename T>
int Vote(T a, T b) {
  return (a > b) - (a < b);
}
int Clamp32(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int IntegrityRank(SaveFiles::Integrity i) { return static_cast<int>(i); }
}  // namespace

void TankPrefs::SetCatalogueSource(std::function<Catalogue()> source) { CatalogueSource() = std::move(source); }
bool TankPrefs::HasCatalogueSource() { return static_cast<bool>(CatalogueSource()); }

// ---- Summaries ----------------------------------------------------------------------
TankPrefs::SaveData TankPrefs::SaveData::FromDictionary(ProfileDictionary source) {
  SaveData s;
  s.dataDictionary = std::move(source);
  const ProfileDictionary& dictionary = s.dataDictionary;
  Catalogue cat = CurrentCatalogue();
  for (size_t i = 0; i < cat.tankIds.size(); ++i) {
    const std::string& id = cat.tankIds[i];
    int cards = 0;
    // The card count wins when present. A profile with only the "_unlocked" key is rated at the
    // tank's maximum card count, the same number ConvertOldSaveFile would store, so old and
    // converted saves can be compared.
    if (dictionary.Contains(id + "Cards")) cards = dictionary.GetInt(id + "Cards", 0);
    else if (dictionary.Contains(id + "_unlocked")) cards = i < cat.tankMaxCards.size() ? cat.tankMaxCards[i] : 0;
    s.TankCards.push_back(cards);
  }
  for (int i = 0; i < cat.levelCount; ++i)
    s.Levels.push_back(dictionary.GetInt("level" + std::to_string(i) + "Unlocked", 0) == 1);
  s.Scores.push_back(dictionary.GetInt("rating", 0));
  s.Scores.push_back(dictionary.GetInt("rating2v2", 0));
  for (const auto& key : cat.scoreKeys) s.Scores.push_back(dictionary.GetInt(key, 0));
  return s;
}

TankPrefs::SaveData TankPrefs::SaveData::FromFile(const std::string& name) {
  SaveFiles::Loaded file = SaveFiles::Read(name);
  SaveData s = FromDictionary(std::move(file.dictionary));
  s.FilePath = name;
  s.fileExists = file.exists();
  s.integrity = file.integrity;
  if (file.exists()) s.FileTime = file.fileTime;
  return s;
}

bool TankPrefs::SaveData::IsEmpty() const {
  // FilePath is empty for a summary made straight from a dictionary, where fileExists says nothing
  // and only the contents count.
  if (!FilePath.empty() && !fileExists) return true;
  return dataDictionary.empty();
}

int TankPrefs::SaveData::CompareTo(const SaveData& other, bool ratingsVote) const {
  // Each step is a sum of votes of -1, 0 or +1; summed wide, so no count of entries and
  // no stored value can overflow it.
  int64_t sum = 0;
  // Each tank gives one vote whatever the size of the difference: cards 9, 0, 5 against 2, 4, 5
  // vote +1, -1, 0, which sums to 0 and passes the decision on to the levels.
  for (size_t i = 0; i < TankCards.size() && i < other.TankCards.size(); ++i) sum += Vote(TankCards[i], other.TankCards[i]);
  if (sum != 0) return Clamp32(sum);
  for (size_t i = 0; i < Levels.size() && i < other.Levels.size(); ++i) sum += int(Levels[i]) - int(other.Levels[i]);
  if (sum != 0) return Clamp32(sum);
  // FromDictionary pushes "rating" and "rating2v2" first, so starting at 2 skips exactly those;
  // the order there and this index must change together.
  for (size_t i = ratingsVote ? 0 : 2; i < Scores.size() && i < other.Scores.size(); ++i)
    sum += Vote(Scores[i], other.Scores[i]);
  if (sum != 0) return Clamp32(sum);
  if (Coins != other.Coins) return Vote(Coins, other.Coins);
  if (Gems != other.Gems) return Vote(Gems, other.Gems);
  return Vote(FileTime, other.FileTime);
}

bool TankPrefs::SaveData::BeatsAtLoad(const SaveData& other) const {
  if (integrity != other.integrity) return IntegrityRank(integrity) > IntegrityRank(other.integrity);
  // The ratings fall after a lost match, so they do not vote here: a newer file with a
  // lower rating must not lose to an older one.
  return CompareTo(other, false) > 0;
}

// ---- Profile access -------------------------------------------------------------------
ProfileDictionary& TankPrefs::data() {
  if (!data_) data_ = std::make_shared<ProfileDictionary>();
  return *data_;
}

void TankPrefs::SetInt(const std::string& key, int value) { data().Set(key, ProfileValue::Int(value)); }
void TankPrefs::SetString(const std::string& key, const std::string& value) {
  data().Set(key, ProfileValue::Text(value));
}
int TankPrefs::GetInt(const std::string& key, int defaultValue) { return data().GetInt(key, defaultValue); }
std::string TankPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return data().GetString(key, defaultValue);
}
bool TankPrefs::HasKey(const std::string& key) { return data().Contains(key); }
void TankPrefs::DeleteKey(const std::string& key) { data().Remove(key); }

int64_t TankPrefs::LocalFileTime() {
  int64_t t;
  return SaveDates::TryParse(GetString("lastSaved", ""), t) ? t : kNoDate;
}

// Dropping data_ is what lets Initialize load again. The files, the catalogue source and the event
// subscribers stay, and OnReset is raised only once the state is cleared.
void TankPrefs::Reset() {
  data_.reset();
  IsInitialized = LocalLoadSucceeded = SavingEOF = false;
  nextSaveLocation = SaveLocation::Primary;
  unkept_.clear();
  OnReset.Invoke();
}

// ---- Load -------------------------------------------------------------------------------
void TankPrefs::Initialize() {
  if (data_) return;
  SaveData primary = SaveData::FromFile(SavePath);
  SaveData secondary = SaveData::FromFile(SavePathAlt);
  SaveData backup = SaveData::FromFile(SavePathBackup);
  SaveData legacy = SaveData::FromFile(LegacySavePath);
  // The files the store writes are kept aside now, while nothing has been written yet.
  unkept_.clear();
  // The legacy file is left out because the store does not write to it, so it cannot be
  // overwritten. An empty result from KeepAside counts as failure.
  for (SaveData* s : {&primary, &secondary, &backup}) {
    if (SaveFiles::IsDamaged(s->integrity) && SaveFiles::KeepAside(s->FilePath).empty()) unkept_.push_back(s->FilePath);
  }
  // The next save must not land on the main file just loaded, or an interrupted write could cost
  // the best copy. Primary chosen means Secondary is next, Secondary chosen means Primary. A tie
  // keeps primary, since BeatsAtLoad needs a strict win.
  nextSaveLocation = SaveLocation::Secondary;
  SaveData* chosen;
  if (!primary.IsEmpty() || !secondary.IsEmpty() || !backup.IsEmpty()) {
    chosen = &primary;
    if (secondary.BeatsAtLoad(primary)) {
      chosen = &secondary;
      nextSaveLocation = SaveLocation::Primary;
    }
    if (backup.BeatsAtLoad(*chosen)) {
      chosen = &backup;
      nextSaveLocation = SaveLocation::Primary;
    }
  } else {
    chosen = &legacy;
  }
  data_ = std::make_shared<ProfileDictionary>(std::move(chosen->dataDictionary));
  // Stays false when the run starts from nothing, which stops CheckAndCreateLongtermBackup from
  // replacing an older backup with a fresh profile.
  LocalLoadSucceeded = chosen->fileExists && !data_->empty();
  engine::Log::Info("Profile loaded from " + chosen->FilePath + " (" + std::to_string(data_->size()) + " keys)");
  ConvertOldSaveFile();
  IsInitialized = true;
}

// Runs once per profile, because the "saveFileConverted" marker is stored in the profile itself;
// an adopted profile without it is converted too. The old per-part levels fold into one by taking
// the highest: Level 3, Armor 5, Gun 2, Tracks 4 gives Level 5.
bool TankPrefs::ConvertOldSaveFile() {
  if (GetInt("saveFileConverted", 0) == 1) return false;
  Catalogue cat = CurrentCatalogue();
  for (size_t i = 0; i < cat.tankIds.size(); ++i) {
    const std::string& id = cat.tankIds[i];
    if (GetInt(id + "_unlocked", 0) != 1) continue;
    SetInt(id + "Cards", i < cat.tankMaxCards.size() ? cat.tankMaxCards[i] : 0);
    int level = std::clamp(GetInt(id + "Level", 0), 0, 14);
    level = std::max({level, GetInt(id + "Armor", 0), GetInt(id + "Gun", 0), GetInt(id + "Tracks", 0)});
    SetInt(id + "Level", level);
  }
  // Set before Save so that the marker reaches the file together with the converted values.
  SetInt("saveFileConverted", 1);
  Save();
  return true;
}

// ---- Save --------------------------------------------------------------------------------
bool TankPrefs::MayWrite(const std::string& name) {
  auto it = std::find(unkept_.begin(), unkept_.end(), name);
  if (it == unkept_.end()) return true;
  // Try again to keep it: the disk may have room now.
  if (SaveFiles::KeepAside(name).empty()) return false;
  unkept_.erase(it);
  return true;
}

std::string TankPrefs::WritableTarget(const std::string& wanted, const std::string& other) {
  if (MayWrite(wanted)) return wanted;
  // The other main file holds the previous save, which the profile in memory includes.
  if (MayWrite(other)) return other;
  return {};
}

void TankPrefs::Save() {
  // WriteFiles has released its lock by the time OnSaved is raised. The event follows a failed
  // write as well, so a listener cannot take it as proof that a file was written.
  WriteFiles();
  OnSaved.Invoke(CloudSend::None);
}

void TankPrefs::SaveAndSendToCloud(bool forced) {
  WriteFiles();
  OnSaved.Invoke(forced ? CloudSend::Forced : CloudSend::Send);
}

const std::shared_ptr<ProfileDictionary>& TankPrefs::Profile() {
  // Makes sure data_ is not null before it is handed out. The result refers to data_ itself; a
  // caller that copies the pointer keeps the old profile after ReplaceProfile.
  data();
  return data_;
}

void TankPrefs::ReplaceProfile(std::shared_ptr<ProfileDictionary> profile) {
  data_ = std::move(profile);
  // Needs data_ already replaced, since it reads and changes the current profile. When it
  // converts, it saves too, so the adopted profile is written twice, normally once to each main
  // file.
  ConvertOldSaveFile();
  Save();
}

void TankPrefs::WriteFiles() {
  std::lock_guard<std::recursive_mutex> lock(fileLock);
  // Stamped before FileBytes serialises the profile, so the file carries the time of its own save.
  SetString("lastSaved", SaveDates::LocalNowText());
  const std::string& wanted = nextSaveLocation == SaveLocation::Primary ? SavePath : SavePathAlt;
  std::string target = WritableTarget(wanted, wanted == SavePath ? SavePathAlt : SavePath);
  if (target.empty()) {
    engine::Log::Error("Save failed: both main save files are damaged and could not be kept aside");
    return;
  }
  // Replaced atomically with its checksum: an interrupted write leaves the previous copy
  // of this file, or a checksum that fails.
  engine::IoResult r = SaveFiles::Write(target, SaveFormat::FileBytes(data()));
  if (r.ok) {
    // The load breaks ties by file time: two saves within one clock tick would leave the
    // older file looking as new, so the newest file always carries the later time.
    const std::string& other = target == SavePath ? SavePathAlt : SavePath;
    int64_t mine = engine::Files::LastWriteTimeMs(target), theirs = engine::Files::LastWriteTimeMs(other);
    // With both files at 1000, the target is moved to 1001. If the clock was set back, say 2000
    // against 5000, it becomes 5001. A negative time for the target skips the step.
    if (mine >= 0 && theirs >= mine) engine::Files::SetLastWriteTimeMs(target, theirs + 1);
    // Follows the file really written, not the wanted one: when a save meant for primary was
    // diverted to secondary, the next save tries primary again.
    nextSaveLocation = target == SavePath ? SaveLocation::Secondary : SaveLocation::Primary;
    engine::Prefs::SetInt("failedWriteAttempts", 0);
    return;
  }
  engine::Log::Error("Save to " + target + " failed: " + r.message + " (error " + std::to_string(r.error) + ")");
  if (r.diskFull()) DiskFull();
  // The next save writes the same file again; the other main file keeps the previous save.
}

void TankPrefs::DiskFull() {
  engine::Log::Error("Disk full!");
  // Wide: a stored count at the 32-bit limit (or below zero) must not overflow.
  int64_t n = std::max<int64_t>(engine::Prefs::GetInt("failedWriteAttempts", 0), 0) + 1;
  // With a limit of 5, failures one to five only raise the stored count; the sixth gets here and
  // the count restarts at 0, even when the hourly limit holds the event back. A successful save
  // also clears it.
  if (n > AllowFailedWritesCount) {
    int64_t shown;
    int64_t now = SaveDates::UtcNowMs();
    // A missing or unreadable date counts as due; shown is compared only after it was parsed.
    bool due = !SaveDates::TryParse(engine::Prefs::GetString("diskFullShown", ""), shown) || now > shown + 3600 * 1000LL;
    if (due) {
      OnDiskFull.Invoke();
      engine::Prefs::SetString("diskFullShown", SaveDates::UtcNowText());
    }
    n = 0;
  }
  engine::Prefs::SetInt("failedWriteAttempts", static_cast<int>(n));
}

void TankPrefs::CheckAndCreateLongtermBackup() {
  if (!LocalLoadSucceeded || !PlayerDataManager::BeenInAppBefore) return;
  int64_t written = engine::Files::LastWriteTimeMs(SavePathBackup);
  constexpr int64_t kFiveDays = 5LL * 24 * 3600 * 1000;
  // A negative time is taken as no backup yet, so one is written. Otherwise the file must be more
  // than five days old.
  if (written >= 0 && written + kFiveDays >= SaveDates::UtcNowMs()) return;
  // The player is never told: the main files still hold the profile.
  if (!MayWrite(SavePathBackup)) {
    engine::Log::Warning("Long-term backup not written: " + SavePathBackup + " is damaged and could not be kept aside");
    return;
  }
  // Leaves nextSaveLocation alone, so the backup does not disturb the turns of the main files.
  engine::IoResult r = SaveFiles::Write(SavePathBackup, SaveFormat::FileBytes(data()));
  if (!r.ok)
    engine::Log::Warning("Long-term backup " + SavePathBackup + " not written: " + r.message + " (error " +
                         std::to_string(r.error) + ")");
}

