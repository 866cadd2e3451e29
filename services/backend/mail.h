// Mailbox records as the server sends them.
#pragma once

#include <string>
#include <vector>

#include "services/backend/backend_types.h"

// For reward mails `type` is a RewardType value and `data` a tank or booster id; for
// save-data mails `type` is a SaveDataKeyType value and `id` a profile key.
struct BackendReward {
  std::string id;
  int type = 0;
  int rarity = 0;
  int amount = 0;
  std::string data;
};

struct Mail {
  std::string mailId;
  int mailType = 0;  // a MailboxType value
  std::string message;
  BackendReward reward;
};

struct FetchMailboxResponse : BackendResponse {
  std::vector<Mail> mailbox;
};

struct ClaimMailboxItemResponse : BackendResponse {};
