// Keeps the records players post inside the catalogue's bounds before other players
// get them: numbers out of range are clamped (and the caller logs it), texts are cut
// to their caps, an unknown country code becomes "". Only an unknown tank or booster
// refuses the record, since no bound can mend it.
#pragma once

#include <string>

#include "server/content/catalogue.h"
#include "services/messages/arena_records.h"

namespace server {

inline constexpr size_t kMaxNameBytes = 64;
inline constexpr size_t kMaxSocialIdBytes = 128;
inline constexpr int kMaxRating = 999;

// Cuts a UTF-8 text to at most `maxBytes` without splitting a character.
bool CutText(std::string& text, size_t maxBytes);

// False with `why` when the record names no catalogue tank or booster; otherwise true,
// with `clamped` set when a value had to be brought into range.
bool BoundChallenge(const Catalogue& catalogue, Challenge& record, bool& clamped, std::string& why);
// The name, social id and country code of an event record, cut and checked alike.
bool BoundDisplay(std::string& name, std::string& facebookId, std::string& countryCode);

}  // namespace server
