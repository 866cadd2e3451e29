// Vehicle weapon visuals: the spinning barrel, the muzzle flashes and the barrels that
// kick back while a weapon fires, and StopShooting, which ends them with every weapon
// routine but the flame.
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "vehicles/vehicle.h"

// Overwrites the three handles without stopping what they held. StopShooting reaches the routines
// only through these handles, so it has to run before the next start.
void Vehicle::StartShooting() {
  BarrelRoutine = StartRoutine(BarrelSpinRoutine());
  MuzzleRoutine = StartRoutine(MuzzleFlashRoutine());
  CannonRoutine = StartRoutine(BarrelKickRoutine());
}

void Vehicle::StopShooting() {
  // Each handle is cleared after the stop, because Shoot starts a new routine only when the handle
  // is empty.
  for (engine::RoutineHandle* h : {&BarrelRoutine, &MuzzleRoutine, &CannonRoutine, &BulletRoutine}) {
    StopRoutine(*h);
    *h = {};
  }
  if (LightningRoutine) {
    StopLightning();
    StopRoutine(LightningRoutine);
    LightningRoutine = {};
  }
  for (auto& m : bulletMuzzles)
    if (m) m->SetEnabled(false);
  // The kick may have been cut off halfway, so the barrels are put back to rest here; nothing else
  // would finish the move.
  for (size_t i = 0; i < cannons.size() && i < cannonPositions.size(); ++i)
    if (cannons[i]) cannons[i]->transform().SetLocalPosition(cannonPositions[i]);
  StopShootSound();
  TurnShootParticlesOff();
  // The spin is multiplied by this, so a barrel spun up again later starts from standstill until
  // the scale is raised.
  BarrelRateScale = 0;
  ClearElectricity();
}

engine::Routine Vehicle::BarrelSpinRoutine() {
  if (!rotateBarrel) co_return;
  engine::Handle<engine::Transform> barrel = rotateBarrel;
  while (barrel) {
    // A turn about the barrel's own x axis: the spin shows as its local x angle.
    engine::Vec3 e = barrel->localEulerAngles();
    e.x += barrelRotateRate * engine::Time::deltaTime() * BarrelRateScale;
    barrel->SetLocalEulerAngles(e);
    co_await engine::NextFrame{};
  }
}

engine::Routine Vehicle::MuzzleFlashRoutine() {
  if (bulletMuzzles.empty()) co_return;
  size_t current = 0;
  for (;;) {
    while (!MuzzlesOn) co_await engine::NextFrame{};
    engine::SpriteRenderer* muzzle = bulletMuzzles[current].Get();
    // Two toggles make one flash: on for muzzleTime, then off for muzzleTime. If MuzzlesOn drops
    // in between, the sprite is switched off and the flash ends.
    for (int toggle = 0; toggle < 2 && muzzle; ++toggle) {
      if (!MuzzlesOn) {
        muzzle->SetEnabled(false);
        break;
      }
      muzzle->SetEnabled(!muzzle->enabled());
      co_await engine::WaitForSeconds{muzzleTime};
      // Fetched again, since the sprite may have been destroyed during the wait.
      muzzle = bulletMuzzles[current].Get();
    }
    current = randomizeMuzzles ? static_cast<size_t>(engine::Random::Presentation().Range(0, static_cast<int>(bulletMuzzles.size())))
                               : (current + 1) % bulletMuzzles.size();
    // Without this wait a missing muzzle would skip the toggles and the loop could go round
    // without ever giving up the frame.
    co_await engine::NextFrame{};
  }
}

engine::Routine Vehicle::BarrelKickRoutine() {
  if (cannons.empty()) co_return;
  size_t i = 0;
  for (;;) {
    engine::Vec3 rest = i < cannonPositions.size() ? cannonPositions[i] : engine::Vec3{};
    engine::Vec3 out = rest + engine::Vec3{cannonOffset, 0, 0};
    // The kick is quick and the return slow: with muzzleTime 0.05 the cycle is 0.1 s, of which
    // 0.01 s goes out and 0.09 s back.
    float total = 2 * muzzleTime;
    auto move = [this, i](engine::Vec3 p) {
      if (i < cannons.size() && cannons[i]) cannons[i]->transform().SetLocalPosition(p);
    };
    for (float t = 0; t < 0.1f * total; t += engine::Time::deltaTime()) {
      move(engine::Vec3::Lerp(rest, out, t / (0.1f * total)));
      co_await engine::NextFrame{};
    }
    for (float t = 0; t < 0.9f * total; t += engine::Time::deltaTime()) {
      move(engine::Vec3::Lerp(out, rest, t / (0.9f * total)));
      co_await engine::NextFrame{};
    }
    // The loop ends before the blend reaches its end, so the exact rest position is set here and
    // no drift builds up.
    move(rest);
    i = (i + 1) % cannons.size();
  }
}
