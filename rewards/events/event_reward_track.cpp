/*
 * Shows the rewards of the event track: one type draws a single reward, the other a slot holding a
 * normal and a VIP reward. The menu fills a slot through SetActive, SetReward and SetClaimed, and
 * calls AnimateShine when a win reaches it. The pictures of a reward come from scene data in two
 * steps: names and paths are read first, and the nodes are looked up once the tree exists.
 * SetReward finds no picture before that second step.
 */
#include "rewards/events/event_reward_track.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/scene/templates.h"
#include "engine/ui/text.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  // An unset or destroyed object is passed over, so a slot may lack some of its parts.
  if (engine::GameObject* g = object.Get()) g->SetActive(shown);
}

void SetScale(const engine::Handle<engine::GameObject>& object, float scale) {
  if (engine::GameObject* g = object.Get()) g->transform().SetLocalScale({scale, scale, 1});
}

// A list of pictures: [{"rarity": "Common", "image": "node path"}, ...], the paths
// resolved once the tree exists.
void ReadImages(std::vector<EventRewardElement::RewardImage> EventRewardElement::*member, EventRewardElement& e,
                const nlohmann::json& j, engine::PropertyContext& ctx) {
  // A value that is not a list is reported and leaves the member empty; a single bad entry is
  // reported and skipped while the others are kept.
  if (!j.is_array()) {
    ctx.Error("expected a list of {\"rarity\", \"image\"}");
    return;
  }
  std::vector<std::pair<Rarity, std::string>> wanted;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& entry = j[i];
    Rarity rarity{};
    auto r = entry.is_object() ? entry.find("rarity") : entry.end();
    auto im = entry.is_object() ? entry.find("image") : entry.end();
    if (r == entry.end() || !r->is_string() || !EnumFromName(r->get<std::string>(), rarity) || im == entry.end() ||
        !im->is_string()) {
      ctx.Error("entry " + std::to_string(i) + ": expected a rarity name and an image node path");
      continue;
    }
    wanted.emplace_back(rarity, im->get<std::string>());
  }
  engine::Handle<EventRewardElement> self(&e);
  // The link runs after this call has returned, so the strings are copied. The root and the
  // problem list are held by pointer and must live until the links have run.
  std::string file = ctx.file, at = ctx.path;
  engine::GameObject* root = &ctx.root;
  auto* problems = &ctx.problems;
  ctx.links.push_back([self, member, wanted, file, at, root, problems] {
    EventRewardElement* target = self.Get();
    if (!target) return;
    // The lookup needs a context of its own with a list for links; nothing is expected in it, and
    // it is dropped with the call.
    std::vector<std::function<void()>> none;
    engine::PropertyContext lookup{file, at, *root, *root, *problems, none};
    for (const auto& [rarity, path] : wanted) {
      engine::GameObject* node = lookup.FindNode(path);
      if (!node) {
        problems->push_back({file, at, "no node at path '" + path + "'"});
        continue;
      }
      (target->*member).push_back({rarity, engine::Handle<engine::GameObject>(node)});
    }
  });
}

}  // namespace

// ---- One reward ----------------------------------------------------------------------

void EventRewardElement::SetReward(const EventProgressReward& reward, bool useBg) {
  // With useBg false both backgrounds stay as they are, which is how the menu fills the VIP row.
  if (useBg) {
    bool prime = reward.winsRequired == 15;
    Show(bgPrime, prime);
    Show(bgDefault, !prime);
  }
  engine::Text* text = textComponent.Get();
  // Hidden first, so a reward type without a case below shows no text left over from an earlier
  // reward.
  if (text) text->gameObject().SetActive(false);
  // One picture at a time: a slot filled again with another reward shows only the new one.
  const RewardImage* picture = GetRewardImage(static_cast<RewardType>(reward.type), static_cast<Rarity>(reward.rarity));
  // Compares addresses, not contents: the picture found is an element of one of these lists, so at
  // most one matches. Null matches none and hides them all.
  for (auto* list : {&coins, &chests, &gems})
    for (const RewardImage& image : *list) Show(image.image, &image == picture);
  if (!text) return;
  auto type = static_cast<RewardType>(reward.type);
  // 250 coins read "250" and three chests "X3"; a single chest shows its picture without a number.
  if (type == RewardType::Coin || type == RewardType::Gem) {
    text->SetText(std::to_string(reward.amount));
    text->gameObject().SetActive(true);
  } else if (type == RewardType::Chest) {
    text->SetText("X" + std::to_string(reward.amount));
    text->gameObject().SetActive(reward.amount > 1);
  }
}

void EventRewardElement::SetLocked(bool locked) { Show(lockedContainer, locked); }

// Returns the first picture of that rarity, or null for a type without a list or a rarity not in
// it. The pointer goes into the vector and does not survive its growth, so it should not be kept.
const EventRewardElement::RewardImage* EventRewardElement::GetRewardImage(RewardType type, Rarity rarity) const {
  const std::vector<RewardImage>* list = nullptr;
  if (type == RewardType::Chest) list = &chests;
  else if (type == RewardType::Gem) list = &gems;
  else if (type == RewardType::Coin) list = &coins;
  if (!list) return nullptr;
  for (const RewardImage& image : *list)
    if (image.rarity == rarity) return &image;
  return nullptr;
}

void EventRewardElement::Register() {
  engine::ComponentRegistry::Register<EventRewardElement>("EventRewardElement")
      .Field("bgDefault", &EventRewardElement::bgDefault)
      .Field("bgPrime", &EventRewardElement::bgPrime)
      .Field("textComponent", &EventRewardElement::textComponent)
      .Field("claimedMarker", &EventRewardElement::claimedMarker)
      .Field("lockedContainer", &EventRewardElement::lockedContainer)
      .Property("coins", [](EventRewardElement& e, const nlohmann::json& j, engine::PropertyContext& ctx) {
        ReadImages(&EventRewardElement::coins, e, j, ctx);
      })
      .Property("chests", [](EventRewardElement& e, const nlohmann::json& j, engine::PropertyContext& ctx) {
        ReadImages(&EventRewardElement::chests, e, j, ctx);
      })
      .Property("gems", [](EventRewardElement& e, const nlohmann::json& j, engine::PropertyContext& ctx) {
        ReadImages(&EventRewardElement::gems, e, j, ctx);
      });
}

// ---- One slot -------------------------------------------------------------------------

void EventRewardContainer::SetActive(bool active, int winCount) {
  Show(contentContainer, active);
  if (engine::Text* text = winCountText.Get()) text->SetText(std::to_string(winCount));
}

// The two containers exclude each other and follow the current run, while the markers inside the
// rewards follow what was granted. A claimed marker can therefore show in a slot this run has not
// reached.
void EventRewardContainer::SetClaimed(bool activeRunReached, bool normalClaimed, bool vipClaimed, bool isVip) {
  Show(claimedContainer, activeRunReached);
  Show(unclaimedContainer, !activeRunReached);
  if (EventRewardElement* normal = normalRewards.Get()) Show(normal->claimedMarker, normalClaimed);
  if (EventRewardElement* vip = vipRewards.Get()) {
    Show(vip->claimedMarker, vipClaimed);
    vip->SetLocked(!isVip);
  }
}

void EventRewardContainer::AnimateShine() {
  // A shine still running is stopped first, as two routines would fight over the same scales.
  StopRoutine(shine_);
  Show(shineContainer, true);
  SetScale(shineContainer, 0);
  // On an inactive slot no routine is started, and the shine is hidden again at once.
  if (isActiveAndEnabled()) shine_ = StartRoutine(ShineAnimationRoutine());
  else EndShine();
}

engine::Routine EventRewardContainer::ShineAnimationRoutine() {
  // In the first half the shine grows from 0 to 1 and the claimed mark from 1 to
  // kClaimedGrowScale; at x = 0.5 each is halfway. The second half runs the same way back.
  for (float t = 0; t < kShineHalfSeconds; t += engine::Time::deltaTime()) {
    float x = t / kShineHalfSeconds;
    SetScale(shineContainer, x);
    SetScale(claimedContainer, 1 + (kClaimedGrowScale - 1) * x);
    co_await engine::NextFrame{};
  }
  for (float t = 0; t < kShineHalfSeconds; t += engine::Time::deltaTime()) {
    float x = t / kShineHalfSeconds;
    SetScale(shineContainer, 1 - x);
    SetScale(claimedContainer, kClaimedGrowScale - (kClaimedGrowScale - 1) * x);
    co_await engine::NextFrame{};
  }
  EndShine();
}

// Sets the resting state exactly, which the loop only approaches, and also serves when the shine
// is cut off.
void EventRewardContainer::EndShine() {
  SetScale(shineContainer, 0);
  Show(shineContainer, false);
  SetScale(claimedContainer, 1);
}

// Without this, a slot hidden in mid-shine would come back with its claimed mark still enlarged.
void EventRewardContainer::OnDisable() {
  StopRoutine(shine_);
  EndShine();
}

void EventRewardContainer::Register() {
  engine::ComponentRegistry::Register<EventRewardContainer>("EventRewardContainer")
      .Field("winCountText", &EventRewardContainer::winCountText)
      .Field("contentContainer", &EventRewardContainer::contentContainer)
      .Field("unclaimedContainer", &EventRewardContainer::unclaimedContainer)
      .Field("claimedContainer", &EventRewardContainer::claimedContainer)
      .Field("normalRewards", &EventRewardContainer::normalRewards)
      .Field("vipRewards", &EventRewardContainer::vipRewards)
      .Field("primeBanner", &EventRewardContainer::primeBanner)
      .Field("shineContainer", &EventRewardContainer::shineContainer);
}
