#include "services/backend/backend_manager.h"

#include "core/helpers/utc.h"
#include "core/types/shared_types.h"
#include "engine/core/log.h"

int BackendManager::eventStatusRequests = 0;

BackendManager::Transport& BackendManager::transport() {
  static Transport t;
  return t;
}

void BackendManager::SetTransport(Transport t) { transport() = std::move(t); }

BackendManager::CountryCodeTransport& BackendManager::countryCodeTransport() {
  static CountryCodeTransport t;
  return t;
}

void BackendManager::SetCountryCodeTransport(CountryCodeTransport t) { countryCodeTransport() = std::move(t); }

void BackendManager::Initialize() { instance = this; }

bool BackendManager::IsAuthenticated() {
  return transport().isAuthenticated && transport().isAuthenticated();
}

void BackendManager::FetchSaveGame(std::function<void(const FetchSaveGameResponse&)> callback) {
  if (transport().fetchSaveGame) {
    transport().fetchSaveGame(std::move(callback));
    return;
  }
  FetchSaveGameResponse r;
  r.error = BackendError::UnknownError;
  if (callback) callback(r);
}

void BackendManager::SendSaveGame(const std::string& saveData,
                                  std::function<void(const PostSaveGameResponse&)> callback) {
  if (transport().sendSaveGame) {
    transport().sendSaveGame(saveData, std::move(callback));
    return;
  }
  PostSaveGameResponse r;
  r.error = BackendError::UnknownError;
  if (callback) callback(r);
}

void BackendManager::FetchEventStatus(std::function<void(const BackendResponse&)> callback, bool) {
  ++eventStatusRequests;
  if (callback) callback(BackendResponse{});
}

void BackendManager::FetchCountryCode(std::function<void(const FetchCountryCodeResponse&)> callback) {
  ++countryCodeRequests;
  if (countryCodeTransport()) {
    countryCodeTransport()(std::move(callback));
    return;
  }
  FetchCountryCodeResponse r;
  r.error = BackendError::UnknownError;
  if (callback) callback(r);
}

BackendManager::MailTransport& BackendManager::mailTransport() {
  static MailTransport t;
  return t;
}

void BackendManager::SetMailTransport(MailTransport t) { mailTransport() = std::move(t); }

void BackendManager::FetchMailbox(bool fetchAll, std::function<void(const FetchMailboxResponse&)> callback) {
  auto deliver = [callback](const FetchMailboxResponse& reply) {
    fetchingMailbox = false;
    lastMailboxReply = static_cast<double>(Utc::TimestampNow());
    if (reply.error == BackendError::Ok) mailbox = reply.mailbox;
    if (callback) callback(reply);
  };
  fetchingMailbox = true;
  if (mailTransport().fetchMailbox) {
    mailTransport().fetchMailbox(fetchAll, deliver);
    return;
  }
  FetchMailboxResponse r;
  r.error = BackendError::UnknownError;
  deliver(r);
}

void BackendManager::ClaimMailboxItem(const std::string& mailId,
                                      std::function<void(const ClaimMailboxItemResponse&)> callback, bool silent) {
  if (mailTransport().claim) {
    mailTransport().claim(mailId, silent, std::move(callback));
    return;
  }
  ClaimMailboxItemResponse r;
  r.error = BackendError::UnknownError;
  if (callback) callback(r);
}

bool BackendManager::HasNewMail() {
  if (lastMailboxReply < 0) return false;
  for (const Mail& m : mailbox)
    if (m.mailType != static_cast<int>(MailboxType::Silent) && m.mailType != static_cast<int>(MailboxType::ModifySaveData))
      return true;
  return false;
}

bool BackendManager::IsTimeToFetchMail() {
  if (lastMailboxReply < 0) return true;
  return static_cast<double>(Utc::TimestampNow()) - lastMailboxReply > 60.0;
}
