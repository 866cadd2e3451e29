#include "rewards/chests/chest_popup.h"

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
  PlayerDataManager::OpenChest(rarity, std::move(onComplete), showOpenAnother);
}

void ChestPopup::ShowChest(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed) {
  if (opening.showOpenAnother) ShowOpenAnother = *opening.showOpenAnother;
  opened.push_back({opening.rarity, ShowOpenAnother, opening.rewards});
  if (closed) pending_.push_back(std::move(closed));
  if (closeAtOnce) Close();
}

void ChestPopup::Close() {
  std::vector<std::function<void()>> done;
  done.swap(pending_);
  for (auto& f : done) f();
}
