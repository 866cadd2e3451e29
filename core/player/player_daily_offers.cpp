// The stored list of daily offers: "currentDailyOffers" holds it as a compact JSON array
// of the shop's stored item records, "dailyOfferResetTime" the local time it expires.
#include <climits>

#include <nlohmann/json.hpp>

#include "core/helpers/extensions.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"

namespace {

// A member of a stored offer: missing, not a whole number or outside 32 bits reads 0.
int Member(const nlohmann::json& offer, const char* name) {
  auto it = offer.find(name);
  if (it == offer.end() || !it->is_number_integer()) return 0;
  int64_t v = it->get<int64_t>();
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return 0;
  return v < INT_MIN || v > INT_MAX ? 0 : static_cast<int>(v);
}

}  // namespace

bool PlayerDataManager::HasActiveDailyOffer() {
  std::string text = TankPrefs::GetString("dailyOfferResetTime", "");
  DateTime resetTime;
  if (text.empty() || !Extensions::DateTimeTryParse(text, resetTime)) return false;
  return DateTime::Now() < resetTime;
}

std::vector<ShopItem> PlayerDataManager::GetActiveDailyOffers() {
  std::vector<ShopItem> items;
  std::string text = TankPrefs::GetString("currentDailyOffers", "");
  if (text.empty()) return items;
  nlohmann::json list = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    engine::Log::Warning("The stored daily offers are not a list; there are no offers");
    return items;
  }
  for (const auto& offer : list) {
    // Mails and the cloud copy may carry any text: what is not an offer is skipped.
    if (!offer.is_object()) continue;
    ShopItemSerialized s;
    s.Index = Member(offer, "Index");
    s.Type = Member(offer, "Type");
    s.Rarity = Member(offer, "Rarity");
    s.Currency = Member(offer, "Currency");
    s.Price = Member(offer, "Price");
    s.Discount = Member(offer, "Discount");
    s.Id = Member(offer, "Id");
    s.Count = Member(offer, "Count");
    s.Bought = Member(offer, "Bought");
    items.push_back(s.Deserialize());
  }
  return items;
}

void PlayerDataManager::SetDailyOffers(const std::vector<ShopItem>& items) {
  // An offer whose id has no tank number cannot be written; it is left out (and named),
  // so one bad offer never costs the player the rest of the day's offers.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& item : items) {
    auto s = item.Serialize();
    if (!s) {
      engine::Log::Error(engine::Str("A daily offer for \"", item.id, "\" cannot be stored; it is left out"));
      continue;
    }
    nlohmann::ordered_json o;  // the stored order of the members
    o["Index"] = s->Index;
    o["Type"] = s->Type;
    o["Rarity"] = s->Rarity;
    o["Currency"] = s->Currency;
    o["Price"] = s->Price;
    o["Discount"] = s->Discount;
    o["Id"] = s->Id;
    o["Count"] = s->Count;
    o["Bought"] = s->Bought;
    list.push_back(std::move(o));
  }
  TankPrefs::SetString("currentDailyOffers", list.dump());
  TankPrefs::Save();
}
