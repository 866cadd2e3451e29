/*
 * Takes a debris piece from its release to transparency. SetActive counts the piece and passes the
 * mode to FadeOut, which starts the fading routine; a collision calls FadeOut again with
 * FadeImmediate, and that is what starts a FadeOnCollision piece.
 */
#include "vehicles/scrap.h"

#include "engine/core/time.h"
#include "engine/scene/templates.h"
#include "vehicles/battle_link.h"

ScrapMode Scrap::ModeForLiveCount(int liveCount, bool slowDevice) {
  if (slowDevice) return ScrapMode::FadeOnCollision;
  if (liveCount < 24) return ScrapMode::Normal;
  if (liveCount < 42) return ScrapMode::FadeOnCollision;
  return ScrapMode::FadeImmediate;
}

void Scrap::SetActive(ScrapMode mode) {
  // Set before FadeOut, which returns at once for a piece that is not released.
  isActive_ = true;
  battle_link::AddScrap(1);
  FadeOut(mode);
}

void Scrap::FadeOut(ScrapMode mode) {
  // Pieces still on a living vehicle collide too; isActive_ turns those contacts away.
  if (isFadingOut_ || !isActive_) return;
  if (!isActiveAndEnabled()) return;
  if (mode == ScrapMode::Normal) StartRoutine(FadeRoutine(true));
  else if (mode == ScrapMode::FadeImmediate) StartRoutine(FadeRoutine(false));
}

void Scrap::OnDisable() {
  // Counted once when released, so uncounted once: a piece disabled again later (or
  // destroyed after a disable) leaves the count alone.
  if (isActive_ && !uncounted_) {
    uncounted_ = true;
    battle_link::AddScrap(-1);
  }
}

engine::Routine Scrap::FadeRoutine(bool wait) {
  if (!sprite) co_return;
  engine::Material& material = sprite->material();  // the piece's own copy from here on
  (void)material;
  // Raised before the wait, so a collision during enemyScrapDuration cannot start a second fade
  // beside this one.
  isFadingOut_ = true;
  const Variables& vars = battle_link::variables();
  if (wait) co_await engine::WaitForSeconds{vars.enemyScrapDuration};
  float fade = vars.enemyScrapFadeOutTime;
  float t = 0;
  engine::Handle<engine::SpriteRenderer> s = sprite;
  while (t < fade && s) {
    s->material().color = engine::Color::Lerp(engine::Color::White(), Variables::Transparent, t / fade);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
}

void Scrap::Register() {
  engine::ComponentRegistry::Register<Scrap>("Scrap")
      .Field("body", &Scrap::body)
      .Field("collider2d", &Scrap::collider2d)
      .Field("sprite", &Scrap::sprite);
}
