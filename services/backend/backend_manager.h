// The game-server client. This is its save-game side and the routes the profile sends;
// the transport, the session and the other routes come with the online services.
//
// Until a transport is attached, a request gets no usable reply: its callback gets
// UnknownError at once.
#pragma once

#include <functional>
#include <string>

#include "core/helpers/date_time.h"
#include "core/startup/manager.h"
#include "services/messages/messages.h"

class BackendManager : public Manager<BackendManager> {
 public:
  // Registers this component as the server client.
  void Initialize();
  static bool IsAuthenticated();

  void FetchSaveGame(std::function<void(const FetchSaveGameResponse&)> callback);
  void SendSaveGame(const std::string& saveData, std::function<void(const PostSaveGameResponse&)> callback);
  void FetchEventStatus(std::function<void(const BackendResponse&)> callback, bool force);
  // Route "fetchCountryCode": the session token only.
  void FetchCountryCode(std::function<void(const FetchCountryCodeResponse&)> callback);

  // ---- Mailbox ----
  // Fetches the mailbox into `mailbox`; the reply also goes to the callback.
  void FetchMailbox(bool fetchAll, std::function<void(const FetchMailboxResponse&)> callback);
  void ClaimMailboxItem(const std::string& mailId, std::function<void(const ClaimMailboxItemResponse&)> callback,
                        bool silent);
  static inline std::vector<Mail> mailbox;
  static inline bool fetchingMailbox = false;
  // UTC seconds of the last mailbox reply (of any outcome); none before the first.
  static inline double lastMailboxReply = -1;
  // The fetched mailbox holds a mail a player reads (neither Silent nor ModifySaveData).
  static bool HasNewMail();
  // More than 60 s since the last mailbox reply (or none yet).
  static bool IsTimeToFetchMail();
  // Stand-in transport for the mailbox routes; none answers UnknownError.
  struct MailTransport {
    std::function<void(bool, std::function<void(const FetchMailboxResponse&)>)> fetchMailbox;
    std::function<void(const std::string&, bool, std::function<void(const ClaimMailboxItemResponse&)>)> claim;
  };
  static void SetMailTransport(MailTransport transport);

  // Start of the current event (UTC); the minimum date while no event is known.
  static inline DateTime eventStartTime = DateTime::MinValue();

  // Stand-in transport for the routes above (tests and the local server stand-in).
  struct Transport {
    std::function<bool()> isAuthenticated;
    std::function<void(std::function<void(const FetchSaveGameResponse&)>)> fetchSaveGame;
    std::function<void(const std::string&, std::function<void(const PostSaveGameResponse&)>)> sendSaveGame;
  };
  static void SetTransport(Transport transport);
  // The country-code route's stand-in; none answers UnknownError.
  using CountryCodeTransport = std::function<void(std::function<void(const FetchCountryCodeResponse&)>)>;
  static void SetCountryCodeTransport(CountryCodeTransport transport);
  static int eventStatusRequests;
  static inline int countryCodeRequests = 0;

 private:
  static Transport& transport();
  static CountryCodeTransport& countryCodeTransport();
  static MailTransport& mailTransport();
};
