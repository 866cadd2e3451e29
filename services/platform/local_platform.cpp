/*
 * Keeps one account's sign-in state, best scores and achievements in memory and mirrors them to a
 * JSON file. The constructor loads the file once; after that memory is the source, and each change
 * that alters a record rewrites the whole file through Write. Queries and the two Show methods
 * work from memory only, the latter just logging what they find.
 */
#include "services/platform/local_platform.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/filesystem.h"

namespace {
constexpr const char* kDamagedName = "platform.json.damaged";
constexpr size_t kMaxFileBytes = 1 << 20;
}  // namespace

LocalPlatform::LocalPlatform() { Read(); }

void LocalPlatform::Read() {
  if (!engine::Files::Exists(kFileName)) return;
  std::string text;
  // A failed read leaves the file where it is and the account at its defaults; only content that
  // was read and refused gets renamed.
  engine::IoResult r = engine::Files::Read(kFileName, text);
  if (!r.ok) {
    engine::Log::Warning(std::string("Local game services: ") + kFileName + " not read: " + r.message);
    return;
  }
  auto damaged = [&](const std::string& why) {
    engine::Log::Warning(std::string("Local game services: ") + kFileName + " " + why +
                         "; it is kept as " + kDamagedName + " and a signed-out account starts");
    engine::Files::Rename(kFileName, kDamagedName);
    signedIn_ = false;
    scores_.clear();
    achievements_.clear();
  };
  if (text.size() > kMaxFileBytes) return damaged("is too large");
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // either, so the next test catches both cases.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return damaged("is not a JSON object");
  // Each member is taken only when it has the expected type, so one bad entry keeps its default
  // without costing the others.
  if (auto it = j.find("signedIn"); it != j.end() && it->is_boolean()) signedIn_ = it->get<bool>();
  if (auto it = j.find("userId"); it != j.end() && it->is_string()) userId_ = it->get<std::string>();
  if (auto it = j.find("scores"); it != j.end() && it->is_object())
    for (auto& [id, v] : it->items())
      if (v.is_number_integer()) scores_[id] = v.get<int>();
  if (auto it = j.find("achievements"); it != j.end() && it->is_array())
    for (auto& v : *it)
      if (v.is_string()) achievements_.insert(v.get<std::string>());
}

void LocalPlatform::Write() {
  nlohmann::json j = {{"signedIn", signedIn_}, {"userId", userId_}, {"scores", scores_},
                      {"achievements", achievements_}};
  // A failed write loses nothing in memory, and the next Write carries the full state again.
  engine::IoResult r = engine::Files::WriteAtomic(kFileName, j.dump(1));
  if (!r.ok) engine::Log::Warning(std::string("Local game services: ") + kFileName + " not written: " + r.message);
}

bool LocalPlatform::SignIn() {
  // SignOut leaves the id in place, so a later sign-in finds the same one.
  if (userId_.empty()) userId_ = "local-player";
  signedIn_ = true;
  Write();
  engine::Log::Info("Local game services: signed in as " + userId_);
  return true;
}

void LocalPlatform::SignOut() {
  signedIn_ = false;
  Write();
  engine::Log::Info("Local game services: signed out");
}

void LocalPlatform::ReportScore(int score, const std::string& leaderboardId) {
  auto it = scores_.find(leaderboardId);
  // With a best of 50, reports of 40 or 50 end here without a write and 60 replaces it; a first
  // report is stored whatever its value.
  if (it != scores_.end() && it->second >= score) return;
  scores_[leaderboardId] = score;
  Write();
}

void LocalPlatform::ReportAchievement(const std::string& achievementId) {
  if (!achievements_.insert(achievementId).second) return;
  Write();
}

int LocalPlatform::BestScore(const std::string& leaderboardId) const {
  auto it = scores_.find(leaderboardId);
  return it == scores_.end() ? 0 : it->second;
}

void LocalPlatform::ShowAchievements() {
  engine::Log::Info("Local game services: " + std::to_string(achievements_.size()) + " achievements completed");
}

void LocalPlatform::ShowLeaderboards() {
  for (const auto& [id, score] : scores_) engine::Log::Info("Local game services: best " + std::to_string(score) + " on " + id);
}
