#include "rewards/chests/chest_popup.h"

#include <algorithm>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"

ChestPopup& ChestPopup::instance() {
  static ChestPopup popup;
  return popup;
}

ChestPopup& ChestPopup::Show() {
  ChestPopup& p = instance();
  ++p.timesShown;
  return p;
}

void ChestPopup::Reset() {
  instance() = ChestPopup{};
  closeAtOnce = true;
}

void ChestPopup::OpenChest(Rarity rarity, std::function<void()> onComplete, bool showOpenAnother) {
  ShowOpenAnother = showOpenAnother;
  Opening o;
  o.rarity = rarity;
  o.showOpenAnother = showOpenAnother;
  o.rewards = Variables::instance().GenerateChestRewards(rarity);
  if (o.rewards) {
    PlayerDataManager::AddChestRewards(*o.rewards);
    bool anyNew = std::any_of(o.rewards->cards.begin(), o.rewards->cards.end(), [](const Card& c) { return c.isNew; });
    PlayerDataManager::OnChestOpened(rarity, anyNew);
    TankPrefs::Save();
  }
  opened.push_back(std::move(o));
  if (onComplete) pending_.push_back(std::move(onComplete));
  if (closeAtOnce) Close();
}

void ChestPopup::Close() {
  std::vector<std::function<void()>> done;
  done.swap(pending_);
  for (auto& f : done) f();
}
