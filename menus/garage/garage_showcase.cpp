// The garage's showcase: the world part made at the first start, the carousel, the stat
// bars, the glow flash, the unlock bolt and the demo fire.
#include <cmath>

#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "engine/tween/easing.h"
#include "engine/ui/rect_transform.h"
#include "menus/garage/garage_menu.h"
#include "menus/garage/garage_rules.h"
#include "menus/widgets/custom_scroll_rect.h"
#include "rewards/cards/card_element.h"
#include "rewards/reveal/new_card_popup.h"
#include "engine/ui/screen.h"
#include "vehicles/tank_container.h"
#include "vehicles/walker.h"

namespace {

constexpr const char* kSlider = "Slider";
constexpr const char* kBackdrops = "Backdrops";
// The floor's height under the showcase tanks (the slider's frame): where the wheels of a
// wheeled body resting at 0 touch it.
constexpr float kShowcaseFloorY = -0.67f;

// The renderers that glow: the body's own sprite renderer (or the first of its top
// chassis sprites), and the track's mesh renderer when it has one.
std::vector<engine::Renderer*> FlashRenderers(TankContainer& tank) {
  std::vector<engine::Renderer*> out;
  engine::Renderer* body = tank.GetComponent<engine::SpriteRenderer>();
  if (!body && !tank.chassisTopSprite.empty()) body = tank.chassisTopSprite.front().Get();
  if (!body) body = tank.GetComponentInChildren<engine::SpriteRenderer>(false);
  if (body) out.push_back(body);
  if (engine::Renderer* track = tank.GetComponentInChildren<engine::MeshRenderer>(false)) out.push_back(track);
  return out;
}

// The glow is this tank's own: each renderer gets its own material copy, so a tank
// sharing a material with others never lights them up.
void SetGlow(TankContainer& tank, float amount) {
  for (engine::Renderer* r : FlashRenderers(tank)) r->material().SetFloat(engine::Material::kFlashAmount, amount);
}

}  // namespace

// The null result covers two cases: an index out of range, and a slot BuildShowcase left empty
// because its tank could not be made. A valid index is therefore no promise of a tank, and callers
// test the result.
TankContainer* GarageMenu::ShowcaseTank(int index) const {
  return index >= 0 && index < ShowcaseCount() ? tanks[static_cast<size_t>(index)].Get() : nullptr;
}

// Gathers the names of the templates and sprites the showcase will use and hands them to
// PaintAhead before BuildShowcase needs them. The flag is set before the work starts, so a second
// call returns at once, as does a call made after the showcase is built.
void GarageMenu::PaintShowcaseAhead() {
  GarageMenu* garage = MenuController::GetMenu<GarageMenu>();
  if (!garage || garage->artPaintedAhead_ || garage->showcaseBuilt_) return;
  garage->artPaintedAhead_ = true;
  const Variables& vars = Variables::instance();
  std::vector<std::string> templates{garage->showcaseTemplate};
  std::vector<std::string> sprites;
  for (int i = 0; i < static_cast<int>(vars.tankOrder.size()); ++i) {
    const Tank* tank = vars.GetTank(i);
    if (!tank) continue;
    templates.push_back(tank->prefab);
    sprites.push_back(tank->card);
    for (const TankSkin& skin : tank->tankSkins) sprites.push_back(skin.uiPreview);
    int selected = PlayerDataManager::GetSelectedSkin(*tank);
    // An index outside the skin list means no skin is worn. The previews above are still painted,
    // but there are no part sprites to add.
    if (selected < 0 || selected >= static_cast<int>(tank->tankSkins.size())) continue;
    const TankSkin& worn = tank->tankSkins[static_cast<size_t>(selected)];
    for (const std::string* part : {&worn.gun, &worn.gunRecoil, &worn.turret, &worn.chassisLower, &worn.chassisTop,
                                    &worn.cogwheel, &worn.smallWheel, &worn.wheel, &worn.suspension})
      if (!part->empty()) sprites.push_back(*part);
  }
  std::vector<std::string> more = engine::Templates::SpritesOf(templates);
  sprites.insert(sprites.end(), more.begin(), more.end());
  engine::Sprites::PaintAhead(sprites);
}

// Makes the showcase root, one tank per tankOrder entry, the scroll width and the card. It returns
// false only for too few tanks or a root that cannot be made, both before tanks is touched; a
// single tank that fails leaves an empty slot and the build goes on.
bool GarageMenu::BuildShowcase() {
  const Variables& vars = Variables::instance();
  int count = static_cast<int>(vars.tankOrder.size());
  if (count < 2) {
    // The carousel's step is 1 / (N - 1): it needs two tanks at least.
    engine::Log::Error(engine::Str("The garage showcase needs at least two tanks in variables.json tankOrder, found ",
                                   count));
    return false;
  }
  engine::GameObject* root = engine::Templates::Instantiate(showcaseTemplate, nullptr);
  if (!root) {
    engine::Log::Error("The garage cannot make its showcase \"" + showcaseTemplate + "\"");
    return false;
  }
  garageContainer = root;
  engine::Transform* slider = root->transform().Find(kSlider);
  tankSlider = slider;
  if (engine::Transform* backdrops = root->transform().Find(kBackdrops))
    for (int i = 0; i < backdrops->childCount(); ++i) garageBackgrounds.emplace_back(&backdrops->GetChild(i)->gameObject());
  // Particles that are already set are kept; the root's node is only the fallback.
  if (!sparkleParticles)
    if (engine::Transform* sparkles = root->transform().Find("Sparkles"))
      sparkleParticles = sparkles->gameObject().GetComponent<engine::ParticleSystem>();
  int garageLayer = engine::Layers::NameToLayer("GarageTank");
  int bulletLayer = engine::Layers::NameToLayer("Bullet");
  tanks.clear();
  for (int i = 0; i < count; ++i) {
    const Tank* entry = vars.GetTank(i);
    engine::GameObject* g = entry ? engine::Templates::Instantiate(entry->prefab, slider) : nullptr;
    TankContainer* body = g ? g->GetComponent<TankContainer>() : nullptr;
    if (!body) {
      engine::Log::Error(engine::Str("The garage cannot make showcase tank ", i));
      if (g) engine::Destroy(g);
      // The empty slot keeps tanks in step with tankOrder. If entry 2 of 5 fails, entry 3 must
      // still sit at index 3, because the carousel, the card data and the demo fire use the same
      // index for both lists.
      tanks.emplace_back();
      continue;
    }
    // A wheeled body stands on the floor from its place; a legged one is held its own
    // height above the ground under its feet.
    float y = 0;
    // With a centerOffset.y of 1, for example, the body is placed at -0.67 + 1 = 0.33.
    if (auto* walker = dynamic_cast<Walker*>(body)) y = kShowcaseFloorY + walker->centerOffset.y;
    // Tanks run to the left, one tankOffset apart: index 3 stands at -3 * tankOffset.
    // TankScrollRoutine moves the slider right by the same amount to bring that tank into view, so
    // the sign and the spacing must match in both places.
    g->transform().SetLocalPosition({-static_cast<float>(i) * tankOffset, y, 0});
    g->SetLayerRecursively(garageLayer);
    // The showcase tanks stand where they are put: no body of theirs is simulated.
    std::vector<engine::Rigidbody2D*> bodies;
    g->GetComponentsInChildren(bodies, true);
    for (engine::Rigidbody2D* rb : bodies) rb->SetSimulated(false);
    std::vector<engine::AudioSource*> sounds;
    g->GetComponentsInChildren(sounds, true);
    // Only looping sources are stopped here; the others are left as they are.
    for (engine::AudioSource* a : sounds)
      if (a->loop()) a->Stop();
    if (body->healthBarBase) body->healthBarBase->gameObject().SetActive(false);
    body->BulletLayer = bulletLayer;
    body->BulletDef = entry->bullet;
    // The stats follow the player's present upgrade level for this tank.
    body->SetStats(entry->GetProgression(PlayerDataManager::GetTankUpgradeLevel(*entry), kStatLevels));
    int skin = PlayerDataManager::GetSelectedSkin(*entry);
    // A selection outside the list leaves the tank in its template's own look.
    if (skin >= 0 && skin < static_cast<int>(entry->tankSkins.size()))
      body->SetSkin(entry->tankSkins[static_cast<size_t>(skin)]);
    tanks.emplace_back(body);
  }
  // The scroll content: one step of carouselStepPixels per tank past the first.
  if (CustomScrollRect* scroll = tankScrollRect.Get())
    if (engine::RectTransform* content = scroll->content.Get()) {
      engine::RectTransform* view = scroll->viewport ? scroll->viewport.Get() : scroll->GetComponent<engine::RectTransform>();
      float width = view ? view->size().x : 0;
      // The scroll range is the content width less the view width. With a view of 800, a step of
      // 100 and 5 tanks the content is 1200 wide, which leaves 400 to scroll, or 4 steps. Each
      // tank thus lies at a normalized position of index / (count - 1).
      content->SetSizeDelta({width + carouselStepPixels * static_cast<float>(count - 1), content->sizeDelta().y});
    }
  // The card tile is loaded once; a later call finds tankCard set and leaves it.
  if (tankCardSlot && !tankCard)
    if (engine::GameObject* tile = engine::UiScreens::Load(cardTile, tankCardSlot.Get()))
      tankCard = tile->GetComponent<CardElement>();
  return true;
}

// ---- Carousel ----

engine::Routine GarageMenu::TankScrollRoutine() {
  // Runs once per frame until it is stopped: it follows a drag or glides to the chosen tank, moves
  // the slider to match, then times the demo fire. It relies on a successful BuildShowcase, which
  // refuses fewer than two tanks and so keeps the divisor n - 1 above zero.
  int n = ShowcaseCount();
  float velocity = 0;
  int lastIndex = -1;
  float timeSinceLast = 0;
  multiple_ = 1.0f / static_cast<float>(n - 1);
  // Jumps straight to the chosen tank, so that opening the garage does not begin with a glide from
  // wherever the scroll stood.
  if (CustomScrollRect* scroll = tankScrollRect.Get()) scroll->SetHorizontalNormalizedPosition(multiple_ * tankIndex);
  curr_ = tankIndex;
  for (;;) {
    // The choice has changed since the last pass, from a drag or from other code. The demo delay
    // starts again, and -1 marks that the new tank has not fired yet.
    if (tankIndex != curr_) {
      lastIndex = -1;
      timeSinceLast = 0;
    }
    curr_ = tankIndex;
    CustomScrollRect* scroll = tankScrollRect.Get();
    float p = scroll ? scroll->horizontalNormalizedPosition() : multiple_ * static_cast<float>(tankIndex);
    // During a drag the scroll position belongs to the player and is only read here. SetTank runs
    // just when the nearest choice differs from the present one, and the next pass then sees the
    // new tankIndex and restarts the delay.
    if (scroll && scroll->IsDragging) {
      int chosen = garage_rules::DragSelection(p, multiple_, scroll->velocity().x);
      if (chosen != tankIndex) SetTank(chosen);
    } else {
      // velocity lives outside the loop because SmoothDamp carries its speed in it from frame to
      // frame; resetting it on each pass would spoil the easing.
      p = engine::Mathf::SmoothDamp(p, multiple_ * static_cast<float>(tankIndex), velocity, kCarouselSmoothTime,
                                    engine::Time::deltaTime());
      if (scroll) scroll->SetHorizontalNormalizedPosition(p);
    }
    if (engine::Transform* slider = tankSlider.Get()) {
      engine::Vec3 at = slider->localPosition();
      // With 5 tanks and index 2 at rest, multiple_ is 0.25 and p is 0.5, so the slider stands at
      // tankCameraOffset + 0.5 * 4 * tankOffset. Tank 2 sits at -2 * tankOffset inside it, which
      // leaves it exactly at tankCameraOffset.
      slider->SetLocalPosition({tankCameraOffset + p * tankOffset * static_cast<float>(n - 1), at.y, at.z});
    }
    // True from a change of tank until its demo has started. Every pass in between stops any
    // firing, so the tank left behind falls silent at once while the new one waits out
    // kDemoFireDelay.
    if (curr_ != lastIndex) {
      StopDemoFire(false);
      if (timeSinceLast > kDemoFireDelay) {
        StartDemoFire(curr_);
        lastIndex = tankIndex;
      } else {
        timeSinceLast += engine::Time::deltaTime();
      }
    }
    co_await engine::NextFrame{};
  }
}

// ---- Demo fire ----

void GarageMenu::StopDemoFire(bool stopWeaponRoutines) {
  // The menu's own routine goes first: left running, it would wake from its wait and fire or
  // release the trigger on a tank that is no longer on show. Passing false only releases triggers;
  // passing true also ends the shown tank's weapon routines and silences the shoot sound of every
  // tank.
  if (garageShootRoutine) StopRoutine(garageShootRoutine);
  garageShootRoutine = {};
  if (stopWeaponRoutines)
    if (TankContainer* shown = ShowcaseTank(tankIndex))
      for (engine::RoutineHandle* h : {&shown->FlameRoutine, &shown->BulletRoutine, &shown->LightningRoutine}) {
        // These routines were started on the tank, so they are stopped through the tank and not
        // through the menu.
        if (*h) shown->StopRoutine(*h);
        *h = {};
      }
  // All tanks are visited, since tankIndex may already have moved on from the one that is firing.
  for (const auto& t : tanks)
    if (TankContainer* tank = t.Get()) {
      if (tank->WantingToShoot) tank->Shoot(false);
      if (stopWeaponRoutines) tank->StopShootSound();
    }
}

// Picks the firing pattern by bullet type. It does not end an earlier demo itself, so StopDemoFire
// has to come first, as it does in TankScrollRoutine. An index without an entry or a tank starts
// nothing.
void GarageMenu::StartDemoFire(int index) {
  const Tank* entry = Variables::instance().GetTank(index);
  TankContainer* tank = ShowcaseTank(index);
  if (!entry || !tank) return;
  // The routines get a handle and test it again after each wait, because the tank may be destroyed
  // in the meantime.
  engine::Handle<TankContainer> h(tank);
  switch (entry->bullet.type) {
    case BulletType::Missile:
    case BulletType::Laser: garageShootRoutine = StartRoutine(MissileShoot(h)); break;
    case BulletType::Flame: garageShootRoutine = StartRoutine(FlamerShoot(h)); break;
    case BulletType::Small: garageShootRoutine = StartRoutine(BulletShoot(h)); break;
    case BulletType::Lightning: garageShootRoutine = StartRoutine(LightningShoot(h)); break;
    case BulletType::Battery: garageShootRoutine = StartRoutine(BatteryShoot(h)); break;
    case BulletType::Cannon:
    // These two have no timed routine: the trigger stays held until StopDemoFire releases it.
    case BulletType::Grenade: tank->Shoot(true); break;
  }
}

engine::Routine GarageMenu::MissileShoot(engine::Handle<TankContainer> tank) {
  // The hold time is taken once, before the wait, from the entry selected at that moment; without
  // an entry it is 0.
  const Tank* entry = currentTank_;
  float hold = entry ? entry->bullet.maxTime : 0;
  if (tank) tank->Shoot(true);
  co_await engine::WaitForSeconds{hold};
  if (tank) tank->Shoot(false);
}

engine::Routine GarageMenu::FlamerShoot(engine::Handle<TankContainer> tank) {
  if (!tank) co_return;
  tank->ReloadTime = 0;
  tank->Shoot(true);
  co_await engine::WaitForSeconds{kFlameDemo};
  if (tank) tank->Shoot(false);
}

engine::Routine GarageMenu::BulletShoot(engine::Handle<TankContainer> tank) {
  if (tank) tank->Shoot(true);
  co_await engine::WaitForSeconds{kSmallDemo};
  if (tank) tank->Shoot(false);
}

engine::Routine GarageMenu::LightningShoot(engine::Handle<TankContainer> tank) {
  if (!tank) co_return;
  tank->ReloadTime = 0;
  tank->Shoot(true);
  co_await engine::WaitForSeconds{kLightningDemo};
  if (tank) tank->Shoot(false);
}

engine::Routine GarageMenu::BatteryShoot(engine::Handle<TankContainer> tank) {
  // Fires three single shots, kBatteryGap apart, by calling ShootCannon directly instead of
  // holding the trigger.
  if (!tank) co_return;
  tank->ReloadTime = 0;
  tank->ShootCannon();
  co_await engine::WaitForSeconds{kBatteryGap};
  if (!tank) co_return;
  tank->ShootCannon();
  co_await engine::WaitForSeconds{kBatteryGap};
  if (!tank) co_return;
  tank->ShootCannon();
  tank->ReloadTime = tank->BulletDef.maxTime + 1;
}

// ---- Stat bars ----

GarageMenu::StatValues GarageMenu::StatTargets(const Tank& tank, const TankProgression::Stats& t,
                                               const TankProgression::Stats& m, bool legFactor) {
  using garage_rules::Ratio;
  StatValues v;
  v.armor = Ratio(t.health, m.health);
  // A missile tank's rate is worked out from its salvo. Damage 60, perMissileTime 0.5 and
  // reloadTime 2 give 60 / 0.5 / 3 = 40, which is set against the best dps. The check above zero
  // prevents a division by zero, and the + 1 does the same for a reloadTime of 0.
  v.gun = tank.bullet.type == BulletType::Missile && tank.bullet.perMissileTime > 0
              ? Ratio(t.damage / tank.bullet.perMissileTime / (t.reloadTime + 1), m.dps)
              : Ratio(t.dps, m.dps);
  // Acceleration and top speed count equally: ratios of 0.8 and 0.4 give 0.6.
  v.engine = (Ratio(t.acceleration, m.acceleration) + Ratio(t.maxSpeed, m.maxSpeed)) * 0.5f;
  if (legFactor && (tank.type == PlayerTankType::Arachno || tank.type == PlayerTankType::Atlas))
    v.engine *= kLeggedEngineFactor;
  return v;
}

// Waits until the maxima are filled in, since the ratios mean nothing before that, then eases the
// three bars towards the current tank's values at the end of each frame.
engine::Routine GarageMenu::StatSlider() {
  while (maxProgression.dps == 0) co_await engine::NextFrame{};
  // The bars start at their values instead of growing from zero. The leg factor is left out here,
  // so a legged tank's engine bar eases to its scaled value afterwards.
  if (currentTank_) shown_ = StatTargets(*currentTank_, tankProgression, maxProgression, false);
  StatValues velocity;
  for (;;) {
    co_await engine::WaitForEndOfFrame{};
    // Going back to the top of the loop also waits for the next frame, so having no tank does not
    // spin.
    if (!currentTank_) continue;
    StatValues target = StatTargets(*currentTank_, tankProgression, maxProgression, true);
    float dt = engine::Time::deltaTime();
    shown_.armor = engine::Mathf::SmoothDamp(shown_.armor, target.armor, velocity.armor, kStatSmoothTime, dt);
    shown_.gun = engine::Mathf::SmoothDamp(shown_.gun, target.gun, velocity.gun, kStatSmoothTime, dt);
    shown_.engine = engine::Mathf::SmoothDamp(shown_.engine, target.engine, velocity.engine, kStatSmoothTime, dt);
    // The bars slide inside their frame; a value above 1 (the legged tanks' engine) is
    // drawn clipped by the frame.
    engine::Transform* parent = armorProgressionSlider ? armorProgressionSlider->transform().parent() : nullptr;
    auto* frame = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // Measured every frame, so the bars follow a change of layout. A frame 200 wide puts a value
    // of 0.5 at x = 100; without a frame the width is 0 and the bars stay at 0.
    float w = frame ? frame->size().x : 0;
    auto place = [w](engine::RectTransform* bar, float value) {
      if (bar) bar->SetAnchoredPosition({w * value, 0});
    };
    place(armorProgressionSlider.Get(), shown_.armor);
    place(gunProgressionSlider.Get(), shown_.gun);
    place(engineProgressionSlider.Get(), shown_.engine);
  }
}

// ---- Flash ----

engine::Routine GarageMenu::TankFlash(engine::Handle<TankContainer> tank) {
  // Raises the glow from 0 to full over kFlashStageTime and lowers it over the same time. The
  // handle is read anew each frame, so the timing runs on even if the tank goes away.
  if (engine::ParticleSystem* sparkles = sparkleParticles.Get()) sparkles->Play();
  float time = 0;
  while (time < kFlashStageTime) {
    if (TankContainer* t = tank.Get()) SetGlow(*t, time / kFlashStageTime);
    time += engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  // Counts down from where the rise ended, at or just past kFlashStageTime, so the glow turns
  // round without a jump.
  while (time > 0) {
    if (TankContainer* t = tank.Get()) SetGlow(*t, time / kFlashStageTime);
    time -= engine::Time::deltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  // The last value set in the loop is still above 0, so this call clears the glow fully. It passes
  // false because the routine is ending by itself.
  FinishTankFlash(false);
}

// Pass true to cut a running flash short. The glow is cleared on every tank, so it does not matter
// which one was flashing.
void GarageMenu::FinishTankFlash(bool stopRoutine) {
  if (stopRoutine && tankFlashRoutine) {
    StopRoutine(tankFlashRoutine);
    tankFlashRoutine = {};
  }
  for (const auto& t : tanks)
    if (TankContainer* tank = t.Get()) SetGlow(*tank, 0);
}

// ---- Unlock ----

engine::Routine GarageMenu::UnlockRoutine() {
  // The index and the entry are remembered before the first wait, since the player may move the
  // carousel during the animation. SetTank then returns to the bought tank, and the reveal shows
  // that one.
  int boughtIndex = tankIndex;
  const Tank* boughtTank = currentTank_;
  engine::Vec2 boltPos = lockBolt ? lockBolt->anchoredPosition() : engine::Vec2{};
  float t = 0;
  while (t < kBoltLiftTime) {
    float f = engine::Easing::EaseInExpo(0, 1, t / kBoltLiftTime);
    if (lockBolt) lockBolt->SetAnchoredPosition(boltPos + engine::Vec2{0, kBoltLift} * f);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop ends with its last step short of the full lift, so the end position is set exactly.
  if (lockBolt) lockBolt->SetAnchoredPosition(boltPos + engine::Vec2{0, kBoltLift});
  co_await engine::WaitForSeconds{kRevealDelay};
  SetTank(boughtIndex);
  if (boughtTank)
    if (NewCardPopup* reveal = MenuController::ShowMenu<NewCardPopup>()) reveal->Init(*boughtTank);
  // The bolt goes back to its resting place once the reveal has been asked for, ready for the next
  // locked tank.
  if (lockBolt) lockBolt->SetAnchoredPosition(boltPos);
}
