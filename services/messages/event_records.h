// The records of events, rewards, leaderboards and mail as the server carries them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The event kind of a definition; the game does not branch on it.
enum class ChallengeEventType : int {
  None = 0,
  CoinCraze = 1,
  GemMania = 2,
  ChestFrenzy = 3,
  TankSeize = 4,
  BoosterBonanza = 5,
  BossTurmoil = 6,
};

// One language's text of an event name.
struct Translation {
  std::string lang;  // a language code such as "en"
  std::string trans;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("lang", s.lang);
    v("trans", s.trans);
  }
};

// One reward of a mail or an event. For a reward, `type` is a RewardType value, `rarity`
// the chest's Rarity, `amount` the coins, gems, chests or cards (negative in a balance
// change of kind -1) and `data` the tank or booster id of a card. In a profile-write mail
// (kind 4) `id` is the profile key, `type` a SaveDataKeyType and the value is `data`
// (text) or `amount` (integer).
struct BackendReward {
  std::string id;
  int type = 0;
  int rarity = 0;
  int amount = 0;
  std::string data;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("id", s.id);
    v("type", s.type);
    v("rarity", s.rarity);
    v("amount", s.amount);
    v("data", s.data);
  }
};

// A reward reached at `winsRequired` wins of one run.
struct EventProgressReward : BackendReward {
  int winsRequired = 0;

  BackendReward ToBase() const { return static_cast<const BackendReward&>(*this); }

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendReward::Fields(s, v);
    v("winsRequired", s.winsRequired);
  }
};

// The reward of the final leaderboard places startPos to endPos.
struct EventEndReward : BackendReward {
  int startPos = 0;
  int endPos = 0;

  BackendReward ToBase() const { return static_cast<const BackendReward&>(*this); }

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    BackendReward::Fields(s, v);
    v("startPos", s.startPos);
    v("endPos", s.endPos);
  }
};

// The current event's definition ("fetchEventData").
struct ChallengeEvent {
  std::vector<Translation> eventName;
  int type = 0;  // a ChallengeEventType value
  int iconType = 0;  // the reward icon of the main menu; negative for none
  int version = 0;
  std::string versionString;
  int versusMode = 0;  // 1 one against one, 2 two against two
  std::vector<EventEndReward> endRewards;
  std::vector<EventProgressReward> progressRewards;
  std::vector<EventProgressReward> vipProgressRewards;  // same length and order as progressRewards

  // The name in a language: "en" when the code is empty or null; the last translation
  // of that language wins; "" when none matches.
  std::string GetLocalizedName(std::string_view languageCode) const;
  std::string GetLocalizedName(const char* languageCode) const;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("eventName", s.eventName);
    v("type", s.type);
    v("iconType", s.iconType);
    v("version", s.version);
    v("versionString", s.versionString);
    v("versusMode", s.versusMode);
    v("endRewards", s.endRewards);
    v("progressRewards", s.progressRewards);
    v("vipProgressRewards", s.vipProgressRewards);
  }
};

// One leaderboard row; an all-empty row marks a missing one (IsNull).
struct LeaderboardEntry {
  std::string name;
  int position = 0;  // 1 for the first place
  int winCount = 0;
  std::string countryCode;
  std::string facebookId;

  // Texts all empty and both numbers 0.
  bool IsNull() const;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("name", s.name);
    v("position", s.position);
    v("winCount", s.winCount);
    v("countryCode", s.countryCode);
    v("facebookId", s.facebookId);
  }
};

// One mail of the mailbox; `mailType` is a MailboxType value (-1 and 4 are claimed
// silently by the profile at start).
struct Mail {
  std::string mailId;
  int mailType = 0;
  std::string message;  // when empty the mailbox builds one from the type
  BackendReward reward;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("mailId", s.mailId);
    v("mailType", s.mailType);
    v("message", s.message);
    v("reward", s.reward);
  }
};
