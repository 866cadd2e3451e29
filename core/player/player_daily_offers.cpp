// The stored list of daily offers: "currentDailyOffers" holds it as a compact JSON array
// of the shop's stored item records, "dailyOfferResetTime" the local time it expires.
#include <nlohmann/json.hpp>

#include "core/helpers/extensions.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/shop/shop_item_record.h"
#include "engine/core/log.h"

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
  // Mails and the cloud copy may carry any text: what is not an offer is skipped, and a
  // member that is missing, not a whole number or outside 32 bits reads 0.
  std::vector<engine::ContentProblem> problems;
  engine::RecordReader reader("currentDailyOffers", problems);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_object()) continue;
    ShopItemSerialized s;
    reader.Read(list[i], engine::JsonPath("", i), s);
    items.push_back(s.Deserialize());
  }
  if (!problems.empty())
    engine::Log::Warning(engine::Str("The stored daily offers hold ", problems.size(),
                                     " members that were not read, the first ", problems.front().ToString()));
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
    list.push_back(engine::WriteRecord(*s));
  }
  TankPrefs::SetString("currentDailyOffers", list.dump());
  TankPrefs::Save();
}
