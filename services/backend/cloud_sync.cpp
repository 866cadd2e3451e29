#include "services/backend/cloud_sync.h"

#include "core/player/player_data_manager.h"
#include "core/save/save_dates.h"
#include "core/save/save_files.h"
#include "core/save/save_format.h"
#include "engine/core/log.h"
#include "services/backend/backend_send.h"

namespace {
int savedLink = 0;
int resetLink = 0;
int signedOutLink = 0;
}  // namespace

void CloudSync::Link() {
  TankPrefs::OnSaved.Remove(savedLink);
  savedLink = TankPrefs::OnSaved.Add(&CloudSync::Saved);
  TankPrefs::OnReset.Remove(resetLink);
  resetLink = TankPrefs::OnReset.Add(&CloudSync::Reset);
  PlayerDataManager::OnSignedOut.Remove(signedOutLink);
  signedOutLink = PlayerDataManager::OnSignedOut.Add(&CloudSync::SignedOut);
}

void CloudSync::Reset() {
  cloudData.reset();
  HasCloudBeenFetched = CloudSyncComplete = DeferCloudRestorePopup = false;
  cloudSendPending = cloudCompared = false;
  CloudFileTime = TankPrefs::kNoDate;
}

void CloudSync::SignedOut() { HasCloudBeenFetched = CloudSyncComplete = false; }

// ---- Sends --------------------------------------------------------------------------------
void CloudSync::Saved(TankPrefs::CloudSend send) {
  if (send == TankPrefs::CloudSend::None) return;
  if (ProcessPendingSend(false)) return;  // that sent already
  if (send == TankPrefs::CloudSend::Forced) {
    if (!cloudCompared) {
      // Before the login's first comparison a forced send could overwrite a richer cloud
      // copy with this (perhaps fresh) profile: it was saved, it is sent once the copies
      // were compared.
      cloudSendPending = true;
      return;
    }
    HasCloudBeenFetched = true;
    CloudSyncComplete = true;
  }
  SendCloud();
}

void CloudSync::SendCloud() {
  if (!IsSafeToSendCloud()) return;
  if (!BackendManager::instance) return;
  cloudData = TankPrefs::Profile();  // the profile itself, not a copy
  TankPrefs::SetInt("localEncrypted", 1);
  std::string payload = SaveFormat::CloudPayload(TankPrefs::data());
  PostSaveGame(payload, [](const PostSaveGameResponse& reply) { CloudSyncComplete = reply.error == BackendError::Ok; });
}

bool CloudSync::ProcessPendingSend(bool saveFirst) {
  // It goes out once the comparison found the local profile at least as rich, or the
  // player settled the difference (which marks the copies in sync).
  if (!cloudSendPending || !cloudCompared || !(DeferCloudRestorePopup || CloudSyncComplete)) return false;
  cloudSendPending = false;
  // The comparison has run: a pending forced send now goes out as it would have.
  HasCloudBeenFetched = true;
  CloudSyncComplete = true;
  if (saveFirst) TankPrefs::Save();
  SendCloud();
  return true;
}

// ---- The fetch and its comparison ------------------------------------------------------------
void CloudSync::GetCloudSave(std::function<void(bool)> after) {
  BackendManager* backend = BackendManager::instance.Get();
  if (!backend || !backend->isActiveAndEnabled()) {
    engine::Log::Warning("GetCloudSave: the server client is not running");
    if (after) after(false);
    return;
  }
  backend->StartRoutine([](std::function<void(bool)> after) -> engine::Routine {
    while (!BackendManager::IsAuthenticated()) co_await engine::NextFrame{};
    if (!BackendManager::instance) co_return;
    FetchSaveGame([after](const FetchSaveGameResponse& reply) {
      bool usable = false;
      if (reply.error == BackendError::Ok) {
        auto fetched = std::make_shared<ProfileDictionary>();
        if (!SaveFormat::ReadCloudPayload(reply.saveData, *fetched)) {
          engine::Log::Warning("Cloud copy: the reply is not readable");
          fetched->Clear();
        }
        int64_t t = TankPrefs::kNoDate;
        usable = !fetched->empty() && fetched->Contains("lastSaved");
        if (usable) {
          SaveDates::TryParse(fetched->GetString("lastSaved", ""), t);
          // Keep the last usable copy: an empty or unusable reply never replaces it.
          cloudData = fetched;
          CloudFileTime = t;
          HasCloudBeenFetched = true;
          CheckCloudSyncStatus();
        } else if (!cloudData) {
          cloudData = fetched;
        }
      } else if (reply.error == BackendError::DataNotFound) {
        NoCloudCopy();
      }
      if (after) after(usable);
    });
  }(std::move(after)));
}

void CloudSync::NoCloudCopy() {
  CloudSyncComplete = true;
  HasCloudBeenFetched = true;
  cloudCompared = true;
  ProcessPendingSend(true);
}

void CloudSync::CheckCloudSyncStatus() {
  if (!HasCloudBeenFetched) return;
  if (!cloudData) {
    CloudSyncComplete = false;
    return;
  }
  if (!TankPrefs::HasCatalogueSource()) {
    // Without the catalogue both summaries are empty and would tie: a failed comparison,
    // so nothing counts as in sync and a pending forced send keeps waiting.
    engine::Log::Error("Cloud copy: no catalogue to summarise the copies with; they were not compared");
    CloudSyncComplete = false;
    return;
  }
  TankPrefs::SaveData local = TankPrefs::SaveData::FromDictionary(TankPrefs::data());
  TankPrefs::SaveData cloud = TankPrefs::SaveData::FromDictionary(*cloudData);
  int c = local.CompareTo(cloud);
  CloudSyncComplete = c == 0;
  DeferCloudRestorePopup = c >= 0;
  cloudCompared = true;
  ProcessPendingSend(true);
}

std::string CloudSync::CloudCopyProblem(const ProfileDictionary& copy) {
  constexpr size_t kMaxKeys = 20000;
  constexpr size_t kMaxText = 64u << 10;
  if (copy.empty()) return "it is empty";
  if (copy.size() > kMaxKeys) return "it holds " + std::to_string(copy.size()) + " keys";
  const ProfileValue* saved = copy.Find("lastSaved");
  if (!saved || saved->isInt || saved->text.empty()) return "\"lastSaved\" is missing or not a text";
  // The keys every profile writes, with their kind of value.
  const struct {
    const char* key;
    bool isInt;
  } kinds[] = {{"coins", true},        {"gems", true},           {"xp", true},
               {"selectedTank", true}, {"currentLevel", true},   {"sessionCount", true},
               {"challengeName", false}, {"countryCode", false}};
  for (const auto& k : kinds)
    if (const ProfileValue* v = copy.Find(k.key); v && v->isInt != k.isInt)
      return std::string("\"") + k.key + "\" is not " + (k.isInt ? "a number" : "a text");
  for (const char* key : {"coins", "gems", "xp"})
    if (const ProfileValue* v = copy.Find(key); v && v->intValue < 0) return std::string("\"") + key + "\" is negative";
  for (const auto& e : copy.entries())
    if (e.key.empty() || e.key.size() > 256 || (!e.value.isInt && e.value.text.size() > kMaxText))
      return "the key \"" + e.key.substr(0, 64) + "\" is malformed or too long";
  return {};
}

bool CloudSync::OverrideLocalWithCloudData() {
  // Only a usable copy may replace the profile.
  if (!cloudData || cloudData->empty() || !cloudData->Contains("lastSaved")) {
    engine::Log::Error("OverrideLocalWithCloudData: no usable cloud copy; the local profile stays");
    return false;
  }
  if (std::string why = CloudCopyProblem(*cloudData); !why.empty()) {
    engine::Log::Warning("Cloud copy refused (" + why + "); the local profile stays");
    return false;
  }
  // The profile it replaces is kept first; without that copy nothing is replaced.
  engine::IoResult kept = SaveFiles::Write(kBeforeCloudFile, SaveFormat::FileBytes(TankPrefs::data()));
  if (!kept.ok) {
    engine::Log::Warning(std::string("Cloud copy not loaded: the local profile could not be kept in ") +
                         kBeforeCloudFile + ": " + kept.message);
    return false;
  }
  engine::Log::Info(std::string("Profile before the cloud copy kept in ") + kBeforeCloudFile);
  CloudSyncComplete = true;
  cloudData->Remove("localEncrypted");
  TankPrefs::ReplaceProfile(cloudData);
  return true;
}

// ---- The routes ---------------------------------------------------------------------------------
void CloudSync::PostSaveGame(const std::string& saveData, std::function<void(const PostSaveGameResponse&)> callback) {
  auto request = std::make_shared<PostSaveGameRequest>();
  request->saveData = saveData;
  BackendManager::Route<PostSaveGameRequest, PostSaveGameResponse>(request, std::move(callback));
}

void CloudSync::FetchSaveGame(std::function<void(const FetchSaveGameResponse&)> callback) {
  BackendManager::Route<FetchSaveGameRequest, FetchSaveGameResponse>(std::make_shared<FetchSaveGameRequest>(),
                                                                     std::move(callback));
}
