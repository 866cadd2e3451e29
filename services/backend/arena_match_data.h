// The arena records the server sends: one player's challenge record and the opponents
// fetched for the next arena or event match. The routes that fill them come with the
// online services; the profile only holds the last ones fetched.
#pragma once

#include <string>
#include <vector>

// A player's arena record as the arena routes carry it.
struct Challenge {
  std::string name;
  std::string facebookId;  // social id
  std::string tankId;
  int skin = 0;
  int gunLevel = 0, engineLevel = 0, armorLevel = 0;
  int tankLevel = -1;  // -1 until set
  std::string boosterId;
  int boosterCount = 0, boosterLevel = 0;
  int rating = 0, actualRating = 0;
  std::string countryCode;
  bool isVip = false;
};

// The opponent of a one-against-one or event match.
struct ArenaMatchData {
  Challenge arenaPayload;
};

// The opponents and the ally of a two-against-two match.
struct ArenaMultiMatchData {
  std::vector<Challenge> arenaPayload;
};
