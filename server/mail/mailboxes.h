// Each player's mailbox: mails carrying one reward each (event progress and placement
// rewards, gifts, compensations, silent balance changes and profile writes). A mail is
// claimed once; a claim names the mail by its random id and reaches only mails of the
// claiming player.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/messages/event_records.h"

namespace server {

class Database;

class Mailboxes {
 public:
  static constexpr int kPageSize = 50;    // mails of a plain fetch
  static constexpr int kMaxListed = 500;  // mails of a fetch of all

  explicit Mailboxes(const Database& db) : db_(db) {}

  // The new mail's id, or "" when it could not be stored.
  std::string Add(int64_t playerId, int mailType, const std::string& message, const BackendReward& reward,
                  int64_t eventId, int64_t now);
  // The player's unclaimed mails, oldest first.
  std::vector<Mail> List(int64_t playerId, bool all) const;
  // True when the mail was the player's and unclaimed; it is claimed now.
  bool Claim(int64_t playerId, const std::string& mailId);
  // Claims the player's unclaimed progress-reward mails of an event whose reward id is one
  // of `rewardIds`; the rewards of the mails claimed, oldest first.
  std::vector<BackendReward> ClaimProgressRewards(int64_t playerId, int64_t eventId,
                                                  const std::vector<std::string>& rewardIds);

 private:
  const Database& db_;
};

}  // namespace server
