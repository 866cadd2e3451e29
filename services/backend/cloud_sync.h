// The cloud sync: the one place that keeps the profile's cloud copy on the game server in
// step with the save store. It owns the cloud flags, the post ("postSaveGame"), the fetch
// ("fetchSaveGame") and the pending forced send; it answers the store's OnSaved and the
// login's cloud check.
//
// Sends: a save that asks for the cloud goes out while the copies are known to agree
// (IsSafeToSendCloud). A forced send (SaveAndSendToCloud(true)) marks them agreeing, but
// never before the login's cloud check has compared the two copies: until then it waits
// (cloudSendPending), so a returning player on a new install keeps the richer cloud copy.
// Once compared it goes out if the local profile is at least as rich, or when the player
// settled the difference.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/save/profile_dictionary.h"
#include "core/save/tank_prefs.h"

struct FetchSaveGameResponse;
struct PostSaveGameResponse;

class CloudSync {
 public:
  // ---- The cloud flags ----
  static inline bool HasCloudBeenFetched = false;
  static inline bool CloudSyncComplete = false;
  // The local profile is at least as rich as the cloud copy: no restore popup is due.
  static inline bool DeferCloudRestorePopup = false;
  static inline int64_t CloudFileTime = TankPrefs::kNoDate;
  // The last usable cloud copy (after a send, the profile itself).
  static inline std::shared_ptr<ProfileDictionary> cloudData;
  // A forced send that waits for the first comparison of the two copies.
  static inline bool cloudSendPending = false;
  // The login's cloud check has compared the copies (or found none on the server).
  static inline bool cloudCompared = false;
  static bool IsSafeToSendCloud() { return HasCloudBeenFetched && CloudSyncComplete; }

  // ---- The fetch and its comparison ----
  // Fetches the cloud copy once the client is logged in and compares it with the profile;
  // `after` learns whether the reply held a usable copy.
  static void GetCloudSave(std::function<void(bool)> after);
  // Compares the fetched copy with the profile: sets CloudSyncComplete and
  // DeferCloudRestorePopup, and lets a pending forced send go.
  static void CheckCloudSyncStatus();
  // The server holds no copy for this player (a new player, or none posted yet): the
  // profile is the copy, the copies count as compared and a pending forced send goes.
  static void NoCloudCopy();
  // A login to a player the server knew: whichever player the session now names, forced
  // sends wait for this login's comparison.
  static void AwaitComparison() { cloudCompared = false; }
  // Makes the fetched copy the profile when it passes CloudCopyProblem, after the present
  // profile was kept in kBeforeCloudFile; false (logged, and the profile stays) when it did
  // not.
  static bool OverrideLocalWithCloudData();
  // Why a decoded cloud copy may not become the profile ("" when it may): its size, a
  // "lastSaved" text, the kind of value of the keys every profile has.
  static std::string CloudCopyProblem(const ProfileDictionary& copy);
  static constexpr const char* kBeforeCloudFile = "/krvsavebeforecloud";
  // The player signed out of the platform: the copies are not known to agree any more.
  static void SignedOut();

  // ---- The server's two cloud routes ----
  static void PostSaveGame(const std::string& saveData, std::function<void(const PostSaveGameResponse&)> callback);
  static void FetchSaveGame(std::function<void(const FetchSaveGameResponse&)> callback);

  // Answers the save store's events (OnSaved, OnReset) and the profile's OnSignedOut;
  // called with the services' registration, again is harmless.
  static void Link();
  // Forgets everything (the store's Reset raises it).
  static void Reset();

 private:
  static void Saved(TankPrefs::CloudSend send);
  static void SendCloud();
  // A pending forced send goes out once the comparison allows it; true when it did.
  static bool ProcessPendingSend(bool saveFirst);
};
