// The server's standing mails (data/mail.json): gifts, compensations, balance changes and
// profile writes that every player receives once, at their next mailbox fetch. Each has a
// key that names it for good: a player who received "welcome" never receives it again,
// whatever the file says later.
//
//   {"mails": [{"key": "welcome", "mailType": 2, "message": "",
//               "reward": {"id": "g1", "type": 1, "rarity": 1, "amount": 50, "data": "Welcome!"}}]}
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/content/content_problem.h"
#include "services/messages/event_records.h"

namespace server {

class Database;
class Mailboxes;

struct StandingMail {
  std::string key;
  int mailType = 0;
  std::string message;
  BackendReward reward;
};

class StandingMails {
 public:
  static constexpr size_t kMaxMails = 200;

  // A missing file is no mails; a file that is there is checked whole.
  static bool Load(const std::string& path, std::vector<StandingMail>& out, DataProblems& problems);

  StandingMails(const Database& db, Mailboxes& mail, std::vector<StandingMail> mails)
      : db_(db), mail_(mail), mails_(std::move(mails)) {}

  // Puts the mails the player has not received yet into their mailbox; false when the
  // database refused (what was delivered stays delivered).
  bool Deliver(int64_t playerId, int64_t now);
  const std::vector<StandingMail>& mails() const { return mails_; }

 private:
  const Database& db_;
  Mailboxes& mail_;
  std::vector<StandingMail> mails_;
};

}  // namespace server
