/*
 * Stores mails as rows of the mails table and hands out their rewards by flipping a claimed flag;
 * no row is deleted here. Listing only reads, while both claiming paths repeat claimed = 0 inside
 * the UPDATE and count the changed row, so a mail listed or claimed twice yields its reward once.
 * The methods open no transaction of their own, which lets a caller group them with other writes.
 */
#include "server/mail/mailboxes.h"

#include <algorithm>

#include "core/types/shared_types.h"
#include "server/auth/secure_random.h"
#include "server/db/database.h"

namespace server {

std::string Mailboxes::Add(int64_t playerId, int mailType, const std::string& message, const BackendReward& reward,
                           int64_t eventId, int64_t now) {
  std::string mailId = RandomHex(12);
  Statement s = db_.Prepare(
      "INSERT INTO mails (mail_id, player_id, mail_type, message, reward_id, reward_type, rarity, amount, data, "
      "event_id, created_at) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
  s.Bind(1, mailId).Bind(2, playerId).Bind(3, mailType).Bind(4, message).Bind(5, reward.id).Bind(6, reward.type);
  s.Bind(7, reward.rarity).Bind(8, reward.amount).Bind(9, reward.data).Bind(10, eventId).Bind(11, now);
  return s.Run() ? mailId : std::string();
}

std::vector<Mail> Mailboxes::List(int64_t playerId, bool all) const {
  Statement s = db_.Prepare(
      "SELECT mail_id, mail_type, message, reward_id, reward_type, rarity, amount, data FROM mails "
      "WHERE player_id = ? AND claimed = 0 ORDER BY id LIMIT ?");
  // The limit cuts off the newest mails, which stay hidden until older ones are claimed: of 60
  // waiting mails a plain fetch lists the oldest 50.
  s.Bind(1, playerId).Bind(2, all ? kMaxListed : kPageSize);
  std::vector<Mail> out;
  while (s.Step()) {
    Mail m;
    m.mailId = s.Text(0);
    m.mailType = static_cast<int>(s.Int(1));
    m.message = s.Text(2);
    m.reward.id = s.Text(3);
    m.reward.type = static_cast<int>(s.Int(4));
    m.reward.rarity = static_cast<int>(s.Int(5));
    m.reward.amount = static_cast<int>(s.Int(6));
    m.reward.data = s.Text(7);
    out.push_back(std::move(m));
  }
  return out;
}

bool Mailboxes::Claim(int64_t playerId, const std::string& mailId) {
  Statement s = db_.Prepare("UPDATE mails SET claimed = 1 WHERE mail_id = ? AND player_id = ? AND claimed = 0");
  // An UPDATE that matches no row is no error in SQL, so the change count is what tells a fresh
  // claim from an unknown id, another player's mail or a second claim.
  return s.Bind(1, mailId).Bind(2, playerId).Run() && db_.Changes() == 1;
}

std::vector<BackendReward> Mailboxes::ClaimProgressRewards(int64_t playerId, int64_t eventId,
                                                           const std::vector<std::string>& rewardIds) {
  Statement find = db_.Prepare(
      "SELECT id, reward_id, reward_type, rarity, amount, data FROM mails WHERE player_id = ? AND event_id = ? "
      "AND mail_type = ? AND claimed = 0 ORDER BY id");
  find.Bind(1, playerId).Bind(2, eventId).Bind(3, static_cast<int>(MailboxType::ProgressReward));
  // Matches are collected first and claimed afterwards, so no row is updated while the SELECT is
  // still stepping over the same table.
  std::vector<std::pair<int64_t, BackendReward>> found;
  while (find.Step()) {
    BackendReward r;
    r.id = find.Text(1);
    // Several mails may carry the same reward id; all of them pass and are claimed one by one.
    if (std::find(rewardIds.begin(), rewardIds.end(), r.id) == rewardIds.end()) continue;
    r.type = static_cast<int>(find.Int(2));
    r.rarity = static_cast<int>(find.Int(3));
    r.amount = static_cast<int>(find.Int(4));
    r.data = find.Text(5);
    found.emplace_back(find.Int(0), std::move(r));
  }
  Statement claim = db_.Prepare("UPDATE mails SET claimed = 1 WHERE id = ? AND claimed = 0");
  std::vector<BackendReward> claimed;
  for (auto& [rowId, reward] : found) {
    claim.Reset();
    claim.Bind(1, rowId);
    if (claim.Run() && db_.Changes() == 1) claimed.push_back(std::move(reward));
  }
  return claimed;
}

}  // namespace server
