/*
 * Reads a JSON list of mails and copies each into a player's mailbox once. Load goes on past a bad
 * mail so that one run reports the problems of the whole list, and its result is fit for use only
 * when it returns true. Deliver compares the loaded mails with the mail_deliveries table, keyed by
 * player and mail key, and adds those without a record.
 */
#include "server/mail/standing_mail.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "core/types/shared_types.h"
#include "server/db/database.h"
#include "server/mail/mailboxes.h"
#include "services/messages/wire_json.h"

namespace server {
namespace {

constexpr const char* kFile = "mail.json";
constexpr size_t kMaxText = 200;

}  // namespace

bool StandingMails::Load(const std::string& path, std::vector<StandingMail>& out, DataProblems& problems) {
  out.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  nlohmann::json j;
  if (!ReadJsonFile(path, kFile, j, problems)) return false;
  // The caller's list may already hold problems from elsewhere, so success means that this count
  // did not grow, not that the list is empty.
  size_t before = problems.size();
  auto problem = [&](const std::string& at, const std::string& expected) { problems.push_back({kFile, at, expected}); };
  auto list = j.is_object() ? j.find("mails") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array() || list->size() > kMaxMails) {
    problem("/mails", "expected an array of at most " + std::to_string(kMaxMails) + " mails");
    return false;
  }
  std::set<std::string> keys;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& m = (*list)[i];
    std::string at = wire::PointerTo("/mails", i);
    if (!m.is_object()) {
      problem(at, "expected an object");
      continue;
    }
    StandingMail mail;
    // Both helpers leave v untouched on a problem, so a bad field keeps its default and checking
    // goes on with the next one.
    auto text = [&](const nlohmann::json& o, const char* key, std::string& v, bool required, const std::string& where) {
      auto it = o.find(key);
      if (it == o.end() && !required) return;
      if (it == o.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxText ||
          (required && it->get_ref<const std::string&>().empty()))
        problem(wire::PointerTo(where, key), std::string(required ? "expected a non-empty text" : "expected a text") +
                                                 " of at most " + std::to_string(kMaxText) + " bytes");
      else
        v = it->get<std::string>();
    };
    auto whole = [&](const nlohmann::json& o, const char* key, int lo, int hi, int& v, const std::string& where) {
      auto it = o.find(key);
      // A JSON 5.0 is a float and is refused. The range is checked at 64 bits before narrowing, so
      // 4294967297 is refused instead of turning into 1.
      if (it == o.end() || !it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
        problem(wire::PointerTo(where, key), "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      else
        v = it->get<int>();
    };
    text(m, "key", mail.key, true, at);
    // A key that failed its own check is still empty here and is not reported a second time as a
    // duplicate.
    if (!mail.key.empty() && !keys.insert(mail.key).second) problem(wire::PointerTo(at, "key"), "a key used once");
    whole(m, "mailType", static_cast<int>(MailboxType::Silent), static_cast<int>(MailboxType::ModifySaveData),
          mail.mailType, at);
    text(m, "message", mail.message, false, at);
    auto reward = m.find("reward");
    std::string rat = wire::PointerTo(at, "reward");
    if (reward == m.end() || !reward->is_object()) {
      problem(rat, "expected a reward object");
    } else {
      text(*reward, "id", mail.reward.id, false, rat);
      whole(*reward, "type", 0, 6, mail.reward.type, rat);
      whole(*reward, "rarity", 0, 3, mail.reward.rarity, rat);
      // A balance change (kind -1) may take away; every other mail gives.
      int lowest = mail.mailType == static_cast<int>(MailboxType::Silent) ? -1000000 : 0;
      whole(*reward, "amount", lowest, 1000000, mail.reward.amount, rat);
      text(*reward, "data", mail.reward.data, false, rat);
    }
    // Faulty mails are kept too, so out may hold half-filled entries when the result is false.
    out.push_back(std::move(mail));
  }
  return problems.size() == before;
}

bool StandingMails::Deliver(int64_t playerId, int64_t now) {
  if (mails_.empty()) return true;
  Statement sent = db_.Prepare("SELECT 1 FROM mail_deliveries WHERE player_id = ? AND mail_key = ?");
  Statement mark = db_.Prepare("INSERT INTO mail_deliveries (player_id, mail_key, delivered_at) VALUES (?, ?, ?)");
  for (const StandingMail& m : mails_) {
    sent.Reset();
    sent.Bind(1, playerId).Bind(2, m.key);
    if (sent.Step()) continue;
    // One transaction per mail pairs the mailbox row with its delivery record: a mail without the
    // record would be sent again at the next fetch, and a record without the mail would lose the
    // player the gift.
    Transaction tx(db_);
    if (mail_.Add(playerId, m.mailType, m.message, m.reward, 0, now).empty()) return false;
    mark.Reset();
    if (!mark.Bind(1, playerId).Bind(2, m.key).Bind(3, now).Run() || !tx.Commit()) return false;
  }
  return true;
}

}  // namespace server
