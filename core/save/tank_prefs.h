// The save store: the one player profile and its save files.
//
// Every part of the game reads and writes the profile through these typed operations
// (mostly by way of PlayerDataManager, which names the keys). The store loads the best
// of its four files once at start-up, writes the whole profile on demand to one of two
// main files that take turns and keeps a long-term backup refreshed every five days.
// After each save it raises OnSaved with what the save asks of the cloud copy; the cloud
// sync (services/backend/cloud_sync.h) answers, and mirrors the profile to the game
// server while the two copies are known to agree. The store never names the server.
//
// Each file it writes carries a checksum beside it. At the load a file whose checksum
// holds beats one whose checksum is missing (written before checksums were kept), and
// that one beats a file whose checksum fails; the file that cannot be read comes last.
// Within one of these ranks the progress comparison decides. A file that cannot be read
// or fails its checksum is kept aside before anything is written over it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/save/profile_dictionary.h"
#include "core/save/save_files.h"
#include "engine/core/event.h"

class TankPrefs {
 public:
  enum class SaveLocation { Primary = 0, Secondary = 1 };

  static constexpr int AllowFailedWritesCount = 5;
  static constexpr int ERROR_DISK_FULL = 112;
  static constexpr int ERROR_HANDLE_DISK_FULL = 39;
  static constexpr int64_t kNoDate = INT64_MIN;  // the minimum date

  // File names inside the data folder.
  static const std::string SavePath;        // "/krvsavedata", the primary main file
  static const std::string SavePathAlt;     // "/krvsavebackup", the secondary main file
  static const std::string SavePathBackup;  // "/krvsavebackupalt", the long-term backup
  static const std::string LegacySavePath;  // "/krvsavegame", older, read only

  // What the summaries need of the tuning catalogue: tank ids with their maximum card
  // counts, the number of levels, and the best-score keys in summary order.
  struct Catalogue {
    std::vector<std::string> tankIds;
    std::vector<int> tankMaxCards;
    int levelCount = 0;
    std::vector<std::string> scoreKeys;  // after "rating" and "rating2v2"
  };
  static void SetCatalogueSource(std::function<Catalogue()> source);
  // Whether a catalogue was given: without one every summary is empty, so any two compare
  // equal.
  static bool HasCatalogueSource();

  // One save, summarised to choose between saves.
  struct SaveData {
    int64_t FileTime = kNoDate;  // UTC milliseconds of the file's last write
    std::string FilePath;
    std::vector<int> TankCards;
    std::vector<bool> Levels;
    std::vector<int> Scores;  // "rating", "rating2v2", then the best scores
    int Coins = 0, Gems = 0;
    ProfileDictionary dataDictionary;
    bool fileExists = false;
    SaveFiles::Integrity integrity = SaveFiles::Integrity::Absent;

    static SaveData FromFile(const std::string& name);
    static SaveData FromDictionary(ProfileDictionary dictionary);
    bool IsEmpty() const;
    // Positive when this save holds more progress than other. With ratingsVote false the
    // two ratings do not vote (they fall after a lost match).
    int CompareTo(const SaveData& other, bool ratingsVote = true) const;
    // Whether the load takes this save over other: the better integrity rank, else more
    // progress (the ratings not voting).
    bool BeatsAtLoad(const SaveData& other) const;
  };

  // ---- Profile access ----
  static void Initialize();
  static bool IsInitialized;
  static bool LocalLoadSucceeded;
  static bool SavingEOF;
  static void SetInt(const std::string& key, int value);
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static ProfileDictionary& data();

  // ---- Saving ----
  static void Save();
  static void SaveAtEndOfFrame() { SavingEOF = true; }
  // Saves, then asks for the cloud copy to follow: once the copies are known to agree, or
  // (forced) as soon as the login's cloud check has compared them.
  static void SaveAndSendToCloud(bool forced = false);
  static bool ConvertOldSaveFile();
  static void CheckAndCreateLongtermBackup();
  static int64_t LocalFileTime();  // "lastSaved" as local milliseconds, or kNoDate
  static SaveLocation nextSaveLocation;

  // ---- What the cloud copy sees of the store ----
  // What a save asks of the cloud copy.
  enum class CloudSend { None, Send, Forced };
  // Raised after every save ("saved"), with what it asks of the cloud copy.
  static inline engine::Event<void(CloudSend)> OnSaved;
  // Raised when the store forgets everything (Reset).
  static inline engine::Event<void()> OnReset;
  // The profile itself, shared (not a copy).
  static const std::shared_ptr<ProfileDictionary>& Profile();
  // Adopts a whole other profile (the cloud copy): converted as a loaded file is, then
  // saved at once.
  static void ReplaceProfile(std::shared_ptr<ProfileDictionary> profile);

  // Forgets everything (a fresh process); for the start of each run and for tests.
  static void Reset();

  // Saves kept failing for lack of space (the 6th failure in a row, at most once an
  // hour): the disk-full popup shows it.
  static inline engine::Event<void()> OnDiskFull;

 private:
  static void DiskFull();
  // The file a save goes to: the wanted one, unless it is damaged and could not be kept
  // aside, then the other main file; "" when neither may be written.
  static std::string WritableTarget(const std::string& wanted, const std::string& other);
  static bool MayWrite(const std::string& name);
  static std::vector<std::string> unkept_;  // damaged files not yet kept aside
  // Writes the profile to the next main file (Save without the event).
  static void WriteFiles();
  static std::shared_ptr<ProfileDictionary> data_;
  static std::recursive_mutex fileLock;
};
