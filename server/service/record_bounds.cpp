/*
 * Brings posted records into range in place and reports whether anything changed, so the caller
 * can log it. BoundChallenge first looks up the tank and booster, then clamps the numbers against
 * that tank and the catalogue, and leaves the texts to BoundDisplay, which event results also use
 * directly.
 */
#include "server/service/record_bounds.h"

#include <algorithm>

#include "server/arena/starter_pool.h"

namespace server {

bool CutText(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return false;
  // text[n] is the first byte to go. With a cap of 64 and a three-byte character at bytes 63 to
  // 65, n steps back to 63 and the whole character is dropped.
  size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
  text.resize(n);
  return true;
}

bool BoundDisplay(std::string& name, std::string& facebookId, std::string& countryCode) {
  bool changed = CutText(name, kMaxNameBytes);
  if (facebookId.size() > kMaxSocialIdBytes) {
    facebookId.clear();  // a cut social id would name someone else's picture
    changed = true;
  }
  // An empty code is allowed and does not count as a change.
  if (!countryCode.empty() && !IsCountryCodeForm(countryCode)) {
    countryCode.clear();
    changed = true;
  }
  return changed;
}

bool BoundChallenge(const Catalogue& catalogue, Challenge& c, bool& clamped, std::string& why) {
  const CatalogueTank* tank = catalogue.FindTank(c.tankId);
  if (!tank) {
    why = "unknown tank";
    return false;
  }
  if (!c.boosterId.empty() && !catalogue.HasBooster(c.boosterId)) {
    why = "unknown booster";
    return false;
  }
  clamped = false;
  auto clamp = [&clamped](int& v, int lo, int hi) {
    // std::clamp is undefined when the upper bound is below the lower; a tank with 0 skins would
    // give 0 and -1, which becomes 0 and 0.
    int bounded = std::clamp(v, lo, std::max(lo, hi));
    clamped = clamped || bounded != v;
    v = bounded;
  };
  clamp(c.skin, 0, tank->skins - 1);
  clamp(c.gunLevel, 0, tank->maxLevel);
  clamp(c.engineLevel, 0, tank->maxLevel);
  clamp(c.armorLevel, 0, tank->maxLevel);
  clamp(c.tankLevel, -1, tank->maxLevel);
  clamp(c.boosterLevel, 0, catalogue.maxBoosterLevel());
  clamp(c.boosterCount, 0, catalogue.maxBoosterCards());
  clamp(c.rating, 0, kMaxRating);
  clamp(c.actualRating, 0, 1000000);
  // BoundDisplay stands first so that it still runs when a number was already clamped.
  clamped = BoundDisplay(c.name, c.facebookId, c.countryCode) || clamped;
  return true;
}

}  // namespace server
