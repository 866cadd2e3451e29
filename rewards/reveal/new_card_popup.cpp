/*
 * Plays the reveal of one card. Init chooses picture and background, puts the parts in their
 * starting state and starts AnimationRoutine, which brings in picture, header and footer one after
 * the other through small fade, scale and move routines. FinishAnimation sets the final look,
 * whether the animation ran out, a tap cut it short or the popup closed midway. Awake must have
 * run before Init, because it resolves the container paths that PictureIndex counts on.
 */
#include "rewards/reveal/new_card_popup.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/audio/audio_manager.h"
#include "core/menu/menu_controller.h"
#include "core/types/enum_text.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/tween/easing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "rewards/chests/chest_popup.h"

namespace {

// Gives null for an empty handle as well as for an object without a RectTransform, so callers make
// one test for both.
engine::RectTransform* Rect(const engine::Handle<engine::Text>& t) {
  return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}
engine::RectTransform* Rect(const engine::Handle<engine::UiImage>& i) {
  return i ? i->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}
void SetScale(engine::RectTransform* rt, float s) {
  if (rt) rt->transform().SetLocalScale({s, s, 1});
}

}  // namespace

void NewCardPopup::Awake() {
  instance = this;
  // A second Awake would append each container again, and numbers past the real list would start
  // to name pictures.
  if (initialised_) return;
  initialised_ = true;
  for (const std::string& path : tankImageContainerPaths) {
    engine::Transform* t = transform().Find(path);
    if (!t) engine::Log::Error(engine::Str("The new-tank reveal has no picture container at \"", path, "\""));
    // A path that is not found still takes a place as an empty handle, so that position and tank
    // number stay equal: if the entry at 1 is missing, tank 2 is still at 2.
    tankImageContainers.emplace_back(t ? &t->gameObject() : nullptr);
  }
}

int NewCardPopup::PictureIndex(const std::string& id) const {
  // Every "tank" is removed and the rest must be a whole number naming a container.
  std::string digits;
  // For "tank12" the first four characters are skipped and "12" remains, which gives index 12.
  for (size_t i = 0; i < id.size();) {
    if (id.compare(i, 4, "tank") == 0) i += 4;
    else digits += id[i++];
  }
  int number = -1;
  const char* end = digits.data() + digits.size();
  // from_chars reports overflow through ec and stops at the first character that is no digit, so
  // "12a" leaves ptr short of the end and is refused. A minus sign does parse; the range check
  // below turns it away.
  auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  if (digits.empty() || ec != std::errc() || ptr != end) return -1;
  if (number < 0 || number >= static_cast<int>(tankImageContainers.size())) return -1;
  // An empty handle, left by a path Awake could not find, also counts as no picture.
  return tankImageContainers[static_cast<size_t>(number)] ? number : -1;
}

void NewCardPopup::Init(const Collectible& card) {
  // Other card types skip this block and keep the containers and cardImage as they are.
  if (card.cardType == CardType::TankCard) {
    int index = PictureIndex(card.id);
    if (index < 0)
      engine::Log::Error(engine::Str("The new-tank reveal has no picture for \"", card.id, "\"; it shows the generic one"));
    engine::GameObject* shown = index >= 0 ? tankImageContainers[static_cast<size_t>(index)].Get() : genericImageContainer.Get();
    // Each container is set, not just the chosen one, so the picture of the previous reveal
    // disappears.
    for (auto& c : tankImageContainers)
      if (c) c->SetActive(c.Get() == shown);
    if (genericImageContainer) genericImageContainer->SetActive(genericImageContainer.Get() == shown);
    // The animation works on cardImage, so it must point to the image inside the container now
    // shown.
    if (shown)
      if (auto* img = shown->GetComponentInChildren<engine::UiImage>(true)) cardImage = img;
  }
  animationDone = false;
  SetScale(Rect(cardImage), 0);
  for (auto* text : {&headerText, &footerText}) {
    engine::RectTransform* rt = Rect(*text);
    // The resting position is stored before the text is moved to {0, 0}, from where MoveElement
    // brings it back. This relies on the text standing at rest when Init begins, which is how
    // FinishAnimation leaves it.
    if (!rt) continue;
    (text == &headerText ? headerOriginalPos : footerOriginalPos) = rt->anchoredPosition();
    SetScale(rt, 0);
    rt->SetAnchoredPosition({0, 0});
  }
  if (headerText) headerText->SetText(engine::Localization::Get(card.name));
  if (footerText) footerText->SetText(engine::Localization::Get("UnlockedNewTank"));
  // The first option with the card's rarity wins. With no match, background and shine stay
  // unchanged.
  for (const BackgroundOptions& o : backgroundOptions) {
    if (o.rarity != card.rarity) continue;
    if (backgroundImage) backgroundImage->SetSprite(o.backgroundSprite);
    if (shine) {
      shine->SetSprite(o.shineSprite);
      shine->gameObject().SetActive(true);
    }
    break;
  }
  // Routines of an earlier Init would otherwise go on writing to the same parts as the new ones.
  StopAllRoutines();
  StartRoutine(AnimationRoutine());
}

// The parts start 0.1 seconds apart: picture at 0, header at 0.1, footer at 0.2. Each scales for
// 0.33 seconds, so the last wait ends at about 0.53, together with the footer.
engine::Routine NewCardPopup::AnimationRoutine() {
  // The ducking runs on the menu controller, so it ends even when the reveal is closed.
  if (MenuController* mc = MenuController::instance.Get()) mc->StartRoutine(AudioManager::FadeMusicForSound("newTankReveal"));
  engine::Handle<engine::RectTransform> card(Rect(cardImage));
  StartRoutine(FadeElementIn(cardImage, {}, 0.1f));
  StartRoutine(ScaleElementUp(card, 0.33f));
  co_await engine::WaitForSeconds{0.1f};
  engine::Handle<engine::RectTransform> header(Rect(headerText));
  StartRoutine(FadeElementIn({}, headerText, 0.1f));
  StartRoutine(ScaleElementUp(header, 0.33f));
  StartRoutine(MoveElement(header, headerOriginalPos, 0.33f));
  co_await engine::WaitForSeconds{0.1f};
  engine::Handle<engine::RectTransform> footer(Rect(footerText));
  StartRoutine(FadeElementIn({}, footerText, 0.1f));
  StartRoutine(ScaleElementUp(footer, 0.33f));
  StartRoutine(MoveElement(footer, footerOriginalPos, 0.33f));
  co_await engine::WaitForSeconds{0.33f};
  // Must stay last, since it stops all routines of the popup, this one included.
  FinishAnimation();
}

engine::Routine NewCardPopup::FadeElementIn(engine::Handle<engine::UiImage> img, engine::Handle<engine::Text> text,
                                            float time) {
  // The test comes after the write, so the last pass sets exactly 1 before it ends. With a time of
  // 0.1 and frames of 0.04, t runs 0, 0.04, 0.08 and 0.12, and the pass at 0.12 writes full
  // opacity. A time of 0 ends on the first pass without a division.
  for (float t = 0;; t += engine::Time::deltaTime()) {
    // White from clear to opaque along the eased fraction.
    engine::Color c{1, 1, 1, t < time ? engine::Easing::EaseInExpo(0, 1, t / time) : 1.0f};
    if (img) img->color = c;
    if (text) text->color = c;
    if (t >= time) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine NewCardPopup::ScaleElementUp(engine::Handle<engine::RectTransform> rt, float time) {
  for (float t = 0;; t += engine::Time::deltaTime()) {
    // Tested on each pass, because the object can vanish while the routine waits for the next
    // frame.
    if (!rt) co_return;
    SetScale(rt.Get(), t < time ? engine::Easing::EaseInExpo(0, 1, t / time) : 1.0f);
    if (t >= time) co_return;
    co_await engine::NextFrame{};
  }
}

engine::Routine NewCardPopup::MoveElement(engine::Handle<engine::RectTransform> rt, engine::Vec2 newPos, float time) {
  if (!rt) co_return;
  // The start is read once; reading it anew each frame would add the eased fraction to a position
  // already moved.
  engine::Vec2 from = rt->anchoredPosition();
  for (float t = 0;; t += engine::Time::deltaTime()) {
    if (!rt) co_return;
    float f = t < time ? engine::Easing::EaseInExpo(0, 1, t / time) : 1.0f;
    rt->SetAnchoredPosition(from + (newPos - from) * f);
    if (t >= time) co_return;
    co_await engine::NextFrame{};
  }
}

void NewCardPopup::FinishAnimation() {
  // Stopping comes first, or a routine still running would overwrite the final values in the next
  // frame.
  StopAllRoutines();
  SetScale(Rect(cardImage), 1);
  if (cardImage) cardImage->color = engine::Color::White();
  if (engine::RectTransform* rt = Rect(headerText)) {
    rt->SetAnchoredPosition(headerOriginalPos);
    SetScale(rt, 1);
  }
  if (engine::RectTransform* rt = Rect(footerText)) {
    rt->SetAnchoredPosition(footerOriginalPos);
    SetScale(rt, 1);
  }
  if (headerText) headerText->color = engine::Color::White();
  if (footerText) footerText->color = engine::Color::White();
  animationDone = true;
}

// FinishAnimation sets animationDone, so the tap after it takes the other branch and hides the
// popup.
void NewCardPopup::Tap() {
  if (animationDone) MenuController::HideMenu<NewCardPopup>();
  else FinishAnimation();
}

void NewCardPopup::OnPointerUp(const engine::UiPointerEvent&) { Tap(); }

void NewCardPopup::Update() {
  // Enter is the default action: the tap.
  if (engine::Input::GetKeyDown(engine::Key::Return) && MenuController::TopMenu() == this) Tap();
}

void NewCardPopup::OnDisable() {
  if (gameObject().IsDestroyQueued()) return;
  // Closing midway still needs the final look: it puts header and footer back at their resting
  // places, which the next Init reads as the originals.
  if (!animationDone) FinishAnimation();
  // Undoes the rarity's look, so a later card whose rarity has no option does not inherit it.
  if (backgroundImage && !defaultBackgroundSprite.empty()) backgroundImage->SetSprite(defaultBackgroundSprite);
  if (shine) shine->gameObject().SetActive(false);
  if (ChestPopup* chest = ChestPopup::instance.Get()) chest->OnNewCardRewarded();
}

void NewCardPopup::Register() {
  MenuBase<NewCardPopup>::Register("NewCardPopup")
      .Field("cardImage", &NewCardPopup::cardImage)
      .Field("headerText", &NewCardPopup::headerText)
      .Field("footerText", &NewCardPopup::footerText)
      .Field("backgroundImage", &NewCardPopup::backgroundImage)
      .Field("defaultBackgroundSprite", &NewCardPopup::defaultBackgroundSprite, engine::RefKind::Sprite)
      .Field("shine", &NewCardPopup::shine)
      .Field("tankImageContainers", &NewCardPopup::tankImageContainerPaths)
      .Field("genericImageContainer", &NewCardPopup::genericImageContainer)
      .Property("backgroundOptions", [](NewCardPopup& p, const nlohmann::json& j, engine::PropertyContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array of background options");
        for (const auto& o : j) {
          BackgroundOptions option;
          std::string rarity = o.value("rarity", "");
          // An unknown rarity is reported, but the option is still added and the remaining entries
          // are read.
          if (!EnumFromName(rarity, option.rarity)) ctx.Error("no rarity \"" + rarity + "\"");
          option.backgroundSprite = o.value("background", "");
          option.shineSprite = o.value("shine", "");
          ctx.CheckName(engine::RefKind::Sprite, option.backgroundSprite);
          ctx.CheckName(engine::RefKind::Sprite, option.shineSprite);
          // The order of the data is kept, and it matters: Init uses the first option that fits.
          p.backgroundOptions.push_back(option);
        }
      });
}
