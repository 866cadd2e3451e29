// The arena records the server carries: a player's challenge record (an opponent
// fetched for a match, or the player's own record posted after one), the smaller record
// of the event routes, and the two holders of fetched opponents.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ChallengeStripped;

// A player's arena record as "challenge", "challengeMulti" and "postChallenge" carry it.
struct Challenge {
  std::string name;        // display name
  std::string facebookId;  // social id of the profile picture; "" when none
  std::string tankId;      // catalogue id of the tank
  int skin = 0;
  int gunLevel = 0;     // part levels: the game's own record leaves them 0
  int engineLevel = 0;
  int armorLevel = 0;
  int tankLevel = -1;   // upgrade level; -1 in a new record
  std::string boosterId;
  int boosterCount = 0;  // booster cards held
  int boosterLevel = 0;
  int rating = 0;        // the mode's rating used for matching (at most 999 when sent)
  int actualRating = 0;  // the mode's real rating, not capped
  std::string countryCode;  // two letters, "" when unknown
  bool isVip = false;

  // The event routes' record of this one. The name passes through NameMask.
  ChallengeStripped Strip() const;

  // Masks the words of the name-entry lexicon in a name (each found word becomes as many
  // asterisks). The name-entry popup installs its masking here; unset, names pass as
  // they are.
  static inline std::function<std::string(const std::string&)> NameMask;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("name", s.name);
    v("facebookId", s.facebookId);
    v("tankId", s.tankId);
    v("skin", s.skin);
    v("gunLevel", s.gunLevel);
    v("engineLevel", s.engineLevel);
    v("armorLevel", s.armorLevel);
    v("tankLevel", s.tankLevel);
    v("boosterId", s.boosterId);
    v("boosterCount", s.boosterCount);
    v("boosterLevel", s.boosterLevel);
    v("rating", s.rating);
    v("actualRating", s.actualRating);
    v("countryCode", s.countryCode);
    v("isVip", s.isVip);
  }
};

// The smaller record "fetchEventOpponent" and "postEventResult" carry.
struct ChallengeStripped {
  std::string name;
  std::string facebookId;
  std::string countryCode;
  std::string tankId;
  std::string boosterId;
  int tankLevel = 0;
  int boosterLevel = 0;
  int powerLevel = 0;  // boosterLevel + 2 x tankLevel
  int skin = 0;
  bool isVip = false;

  // A challenge record with these fields; the part levels, booster count and ratings
  // stay 0.
  Challenge UnStrip() const;

  template <class Self, class Visit>
  static void Fields(Self& s, Visit&& v) {
    v("name", s.name);
    v("facebookId", s.facebookId);
    v("countryCode", s.countryCode);
    v("tankId", s.tankId);
    v("boosterId", s.boosterId);
    v("tankLevel", s.tankLevel);
    v("boosterLevel", s.boosterLevel);
    v("powerLevel", s.powerLevel);
    v("skin", s.skin);
    v("isVip", s.isVip);
  }
};

// The one opponent of a one-against-one or event match.
struct ArenaMatchData {
  Challenge arenaPayload;
};

// The opponents and the ally of a two-against-two match (or the several opponents of
// an event reply).
struct ArenaMultiMatchData {
  std::vector<Challenge> arenaPayload;
};
