#include "core/audio/audio_map.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace {

std::shared_ptr<const AudioMap>& Slot() {
  static std::shared_ptr<const AudioMap> map;
  return map;
}

}  // namespace

const std::array<std::string_view, 72>& AudioMap::SoundNames() {
  static const std::array<std::string_view, 72> names = {
      "tankShellHitsGround", "tankPartHitsAnything", "tankHit", "tankGunReloaded", "tankBurning", "tankDestroyed",
      "tankExplodes", "tankIgnition", "playerTankFiring", "playerTankMissileFiring",
      "playerTankMissileBatteryFiring", "playerEngineIdle", "smallTankFiring", "tigerTankFiring",
      "stuartTankFiring", "mortarTankFiring", "missileTankFiring", "machineGunTankFiring", "machineGunMiss",
      "copterAiming", "copterFiring", "copterFiringEnd", "minigunFiringStart", "minigunFiring",
      "minigunFiringEnd", "flamerFiring", "lightningFiring", "projectileSwoosh", "promotion", "scoreroll",
      "coinroll", "buttonPress", "purchase", "upgradeTank", "ownTankDestroyed", "death", "onFire", "flyingDeath",
      "bodyThud", "logoHit", "revive", "allUpgraded", "countdown", "levelUnlock", "levelStart", "laserAim",
      "laserShoot", "upgradeBooster", "mineSpawn", "mineExplode", "mineBeep", "mammothFiring",
      "forceFieldAppear", "forceFieldAbsorbBig", "gemCollect", "chestShake", "chestWindup", "chestOpen",
      "chestOpenChime", "cardReveal", "starCollect", "starCollected", "coinDeparture", "tankLevelUp",
      "progressBarTick", "gemroll", "newTankReveal", "spiderShoot", "spiderWalk", "vipDoubleRoll",
      "vipDoubleSplash", "napalmExplosion"};
  return names;
}

bool AudioMap::Load(const nlohmann::json& j, const std::string& file, AudioMap& out,
                    std::vector<engine::ContentProblem>& problems) {
  size_t before = problems.size();
  auto problem = [&](const std::string& path, const std::string& msg) { problems.push_back({file, path, msg}); };
  if (!j.is_object()) {
    problem("", "expected an object with \"sounds\" and the three mixer groups");
    return false;
  }
  AudioMap map;
  for (auto [key, field] : {std::pair{"effectsMixerGroup", &map.effectsMixerGroup},
                            std::pair{"engineMixerGroup", &map.engineMixerGroup},
                            std::pair{"uiMixerGroup", &map.uiMixerGroup}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) problem(engine::JsonPath("", key), "expected a mixer group name");
    else *field = it->get<std::string>();
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "sounds" && it.key() != "effectsMixerGroup" && it.key() != "engineMixerGroup" &&
        it.key() != "uiMixerGroup")
      problem(engine::JsonPath("", it.key()), "unknown key '" + it.key() + "'");
  auto sounds = j.find("sounds");
  if (sounds == j.end() || !sounds->is_object()) {
    problem("/sounds", "expected an object of sound lists by name");
  } else {
    for (auto it = sounds->begin(); it != sounds->end(); ++it) {
      std::string at = engine::JsonPath("/sounds", it.key());
      const auto& names = SoundNames();
      if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
        problem(at, "unknown sound name '" + it.key() + "'");
        continue;
      }
      if (!it->is_array()) {
        problem(at, "expected an array of variants");
        continue;
      }
      ClipList list;
      for (size_t i = 0; i < it->size(); ++i) {
        const auto& v = (*it)[i];
        std::string vat = engine::JsonPath(at, i);
        if (!v.is_object() || !v.contains("clip") || !v["clip"].is_string()) {
          problem(vat, "a variant is {\"clip\": name, \"volume\": 0..1, \"loop\": bool}");
          continue;
        }
        AudioClipWithVolume c;
        c.audioClip = v["clip"].get<std::string>();
        if (!engine::AudioClips::Exists(c.audioClip)) problem(engine::JsonPath(vat, "clip"), "no audio clip named '" + c.audioClip + "'");
        if (auto vol = v.find("volume"); vol != v.end()) {
          if (!vol->is_number() || vol->get<float>() < 0 || vol->get<float>() > 1)
            problem(engine::JsonPath(vat, "volume"), "expected a number from 0 to 1");
          else c.volume = vol->get<float>();
        }
        if (auto loop = v.find("loop"); loop != v.end()) {
          if (!loop->is_boolean()) problem(engine::JsonPath(vat, "loop"), "expected true or false");
          else c.loopingSound = loop->get<bool>();
        }
        list.push_back(c);
      }
      map.lists_[it.key()] = std::move(list);
    }
    for (auto name : SoundNames())
      if (!sounds->contains(std::string(name))) problem("/sounds", "no list for the sound '" + std::string(name) + "'");
  }
  if (problems.size() != before) return false;
  out = std::move(map);
  return true;
}

void AudioMap::Validate(std::vector<engine::ContentProblem>& problems) {
  nlohmann::json j;
  engine::ContentProblem p;
  if (!engine::Content::ReadJson(kFile, j, p)) {
    problems.push_back(p);
    return;
  }
  AudioMap scratch;
  Load(j, kFile, scratch, problems);
}

const AudioMap& AudioMap::instance() {
  if (!Slot()) {
    auto map = std::make_shared<AudioMap>();
    nlohmann::json j;
    engine::ContentProblem p;
    std::vector<engine::ContentProblem> problems;
    if (!engine::Content::ReadJson(kFile, j, p)) problems.push_back(p);
    else Load(j, kFile, *map, problems);
    for (auto& pr : problems) engine::Log::Error("Sound table: " + pr.ToString());
    Slot() = map;
  }
  return *Slot();
}

void AudioMap::SetInstance(std::shared_ptr<const AudioMap> map) { Slot() = std::move(map); }

const AudioMap::ClipList* AudioMap::List(std::string_view name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : &it->second;
}

const AudioMap::AudioClipWithVolume* AudioMap::Item(std::string_view name) const {
  const ClipList* list = List(name);
  if (!list || list->empty()) return nullptr;
  // A variant is presentation: the pick never moves the gameplay sequence.
  int pick = engine::Random::Presentation().Range(0, static_cast<int>(list->size()));
  return &(*list)[static_cast<size_t>(pick)];
}

engine::AudioSource* AudioMap::PlayClipAt(std::string_view name, engine::Vec3 pos, const std::string& mixerGroup,
                                          float delay) {
  return PlayClipAt(instance(), name, pos, mixerGroup, delay);
}

engine::AudioSource* AudioMap::PlayClipAt(const AudioMap& map, std::string_view name, engine::Vec3 pos,
                                          const std::string& mixerGroup, float delay) {
  return PlayClipAt(map.Item(name), pos, mixerGroup, delay);
}

engine::AudioSource* AudioMap::PlayClipAt(const ClipList& clips, engine::Vec3 pos, const std::string& mixerGroup,
                                          float delay) {
  if (clips.empty()) return PlayClipAt(static_cast<const AudioClipWithVolume*>(nullptr), pos, mixerGroup, delay);
  int pick = engine::Random::Presentation().Range(0, static_cast<int>(clips.size()));
  return PlayClipAt(&clips[static_cast<size_t>(pick)], pos, mixerGroup, delay);
}

engine::AudioSource* AudioMap::PlayClipAt(const AudioClipWithVolume* clip, engine::Vec3 pos,
                                          const std::string& mixerGroup, float delay) {
  if (!clip) {
    engine::Log::Warning("CLIP NULL");
    return nullptr;
  }
  engine::GameObject* parent = battleParent.Get();
  engine::GameObject* g = engine::GameObject::Create(clip->audioClip, parent ? &parent->transform() : nullptr);
  g->transform().SetPosition(pos);
  auto* source = g->AddComponent<engine::AudioSource>();
  source->SetClip(clip->audioClip);
  source->SetLoop(clip->loopingSound);
  source->SetRollOff(engine::AudioRollOff::Linear);
  source->SetVolume(clip->volume);
  source->SetOutput(mixerGroup);
  source->PlayDelayed(std::max(0.0f, delay));
  // The object goes once the clip has played out: after its delay plus its length (a
  // delayed sound is never cut short by its own delay).
  if (!clip->loopingSound) engine::Destroy(g, std::max(0.0f, delay) + source->clipLength());
  return source;
}

void AudioMap::PlayClip(const AudioClipWithVolume& clip, engine::AudioSource& audioSource) {
  audioSource.SetClip(clip.audioClip);
  audioSource.SetVolume(clip.volume);
  audioSource.SetLoop(clip.loopingSound);
  audioSource.Play();
}

namespace {
engine::Routine FadeOutRoutine(engine::Handle<engine::AudioSource> source, float startVolume, float fadeStart,
                               float duration) {
  co_await engine::WaitForSeconds{fadeStart};
  double t = 0;
  while (t < duration) {
    if (!source) co_return;
    source->SetVolume(engine::Mathf::Lerp(startVolume, 0.0f, static_cast<float>(t / duration)));
    co_await engine::WaitForEndOfFrame{};
    t += engine::Time::deltaTime();
  }
  if (source) source->SetVolume(0);
}
}  // namespace

void AudioMap::PlayAndFadeOut(const AudioClipWithVolume& clip, engine::AudioSource& audioSource, float fadeStart) {
  PlayClip(clip, audioSource);
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // Like the menu controller, the engine outlives every screen and battle.
  e->StartRoutine(FadeOutRoutine(engine::Handle<engine::AudioSource>(&audioSource), clip.volume, fadeStart,
                                 audioSource.clipLength() - fadeStart));
}
