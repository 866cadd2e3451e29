/*
 * Plays menu and battle music on two audio sources of one object and moves between them by timed
 * volume fades. The channels are static and OnEnable fills them, so until then the static calls
 * find no source to play. A cross-fade runs FadeOut on one channel and FadeIn on the other, each
 * as a routine on the manager instance whose handle is kept in the channel. The boss calls swap
 * the clip on the battle channel and leave its volume to the fades.
 */
#include "core/audio/music_manager.h"

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/scene/templates.h"

MusicManager::MusicSource MusicManager::menuSource;
MusicManager::MusicSource MusicManager::gameSource;

// Sources already on the object are used as they are, in component order: the first becomes the
// menu channel, the second the battle channel. Missing ones are added, so an object with none gets
// both.
void MusicManager::OnEnable() {
  if (instance && instance.Get() != this) {
    engine::Destroy(&gameObject());  // one music player per run
    return;
  }
  instance = this;
  std::vector<engine::AudioSource*> sources = gameObject().GetComponents<engine::AudioSource>();
  while (sources.size() < 2) {
    auto* s = gameObject().AddComponent<engine::AudioSource>();
    s->SetLoop(true);
    s->SetOutput("Music");
    s->SetRollOff(engine::AudioRollOff::None);
    // An empty list means this is the menu source, which also gets its clip here. The battle
    // source gets its clip from CrossFadeToGame.
    s->SetVolume(sources.empty() ? menuVolume : gameVolume);
    if (sources.empty()) s->SetClip(menuMusic);
    sources.push_back(s);
  }
  // The source's volume is stored as the channel's full volume before the loop below sets it to 0;
  // in the other order every fade in would aim at silence.
  menuSource = {sources[0], sources[0]->volume(), {}, 0, 0};
  gameSource = {sources[1], sources[1]->volume(), {}, 0, 0};
  for (MusicSource* ch : {&menuSource, &gameSource}) {
    ch->source->SetVolume(0);
    ch->source->Stop();
  }
}

// Runs on unscaled time, so a changed time scale does not stretch the fade. A totalTime of 0 skips
// the loop and sets the target at once. The routine keeps ch across frames, so the channel must
// outlive it, as the static ones do. The source is tested again after each wait because it may be
// gone by then.
engine::Routine MusicManager::FadeRoutine(MusicSource* ch, float fromVolume, float toVolume, float totalTime,
                                          bool stop) {
  ch->fadeFrom = fromVolume;
  ch->fadeTo = toVolume;
  double t = 0;
  while (t < totalTime) {
    if (ch->source) ch->source->SetVolume(engine::Mathf::Lerp(fromVolume, toVolume, static_cast<float>(t / totalTime)));
    co_await engine::WaitForEndOfFrame{};
    t += engine::Time::unscaledDeltaTime();
  }
  if (ch->source) {
    ch->source->SetVolume(toVolume);
    if (stop) ch->source->Stop();
  }
  ch->fadeRoutine = {};
}

engine::RoutineHandle MusicManager::StartFade(MusicSource& ch, float from, float to, float time, bool stop) {
  MusicManager* m = instance.Get();
  // Routines need an active manager to run on. Without one the empty handle is returned and the
  // volume stays as it is.
  if (!m || !m->isActiveAndEnabled()) return {};
  return m->StartRoutine(FadeRoutine(&ch, from, to, time, stop));
}

// An interrupted fade snaps its own channel (never the other one) to where that fade
// began or was heading, so every channel ends at the target of its newest fade.
void MusicManager::FadeOut(MusicSource& ch, float time, bool stop) {
  if (ch.fadeRoutine.IsRunning()) {
    if (ch.source) ch.source->SetVolume(ch.fadeFrom);
    ch.fadeRoutine.Stop();
  }
  ch.fadeRoutine = StartFade(ch, ch.volume, 0, time, stop);
}

void MusicManager::FadeIn(MusicSource& ch, float time) {
  if (ch.fadeRoutine.IsRunning()) {
    if (ch.source) ch.source->SetVolume(ch.fadeTo);
    ch.fadeRoutine.Stop();
  }
  // Stopping before playing restarts the clip rather than carrying on from where the channel last
  // was.
  if (ch.source) {
    ch.source->Stop();
    ch.source->Play();
  }
  ch.fadeRoutine = StartFade(ch, 0, ch.volume, time, false);
}

void MusicManager::CrossFadeToGame(float time, bool stop) {
  // The battle channel may still hold a boss clip, so the battle clip is set before FadeIn starts
  // playback.
  if (MusicManager* m = instance.Get(); m && gameSource.source) gameSource.source->SetClip(m->gameMusic);
  FadeOut(menuSource, time, stop);
  FadeIn(gameSource, time);
}

void MusicManager::CrossFadeToMenu(float time, bool stop) {
  FadeOut(gameSource, time, stop);
  FadeIn(menuSource, time);
}

void MusicManager::SetToBossMusic() {
  MusicManager* m = instance.Get();
  if (!m || !gameSource.source) return;
  gameSource.source->SetClip(m->bossMusic);
  gameSource.source->SetLoop(true);
  gameSource.source->Play();
}

engine::Routine MusicManager::BossEndRoutine() {
  MusicManager* m = instance.Get();
  if (!m || !gameSource.source) co_return;
  gameSource.source->SetClip(m->bossEndMusic);
  gameSource.source->SetLoop(false);
  gameSource.source->Play();
  // Waits in real time for the length of the jingle. The manager or the source can disappear
  // meanwhile, so both are checked again before the battle music returns.
  co_await engine::WaitForSecondsRealtime{gameSource.source->clipLength()};
  if (!instance || !gameSource.source) co_return;
  gameSource.source->SetClip(instance->gameMusic);
  gameSource.source->SetLoop(true);
  gameSource.source->Play();
}

void MusicManager::SetToBossEndMusic() { StartBossEndMusicRoutine(); }

engine::RoutineHandle MusicManager::StartBossEndMusicRoutine() {
  MusicManager* m = instance.Get();
  if (!m || !m->isActiveAndEnabled()) return {};
  return m->StartRoutine(BossEndRoutine());
}

void MusicManager::Play(MusicSource& ch) {
  if (ch.source) ch.source->Play();
}

void MusicManager::Stop(MusicSource& ch) {
  if (ch.source) ch.source->Stop();
}

void MusicManager::Register() {
  engine::ComponentRegistry::Register<MusicManager>("MusicManager")
      .Field("gameMusic", &MusicManager::gameMusic, engine::RefKind::Clip)
      .Field("bossMusic", &MusicManager::bossMusic, engine::RefKind::Clip)
      .Field("bossEndMusic", &MusicManager::bossEndMusic, engine::RefKind::Clip)
      .Field("menuMusic", &MusicManager::menuMusic, engine::RefKind::Clip)
      .Field("menuVolume", &MusicManager::menuVolume)
      .Field("gameVolume", &MusicManager::gameVolume);
}
