#include "services/backend/cloud_sync.h"

#include "core/player/player_data_manager.h"
#include "core/save/save_dates.h"
#include "core/save/save_format.h"
#include "engine/core/log.h"
#include "services/backend/backend_manager.h"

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
        CloudSyncComplete = true;
        HasCloudBeenFetched = true;
        cloudCompared = true;
        ProcessPendingSend(true);
      }
      if (after) after(usable);
    });
  }(std::move(after)));
}

void CloudSync::CheckCloudSyncStatus() {
  if (!HasCloudBeenFetched) return;
  if (!cloudData) {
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

bool CloudSync::OverrideLocalWithCloudData() {
  // Only a usable copy may replace the profile.
  if (!cloudData || cloudData->empty() || !cloudData->Contains("lastSaved")) {
    engine::Log::Error("OverrideLocalWithCloudData: no usable cloud copy; the local profile stays");
    return false;
  }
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
