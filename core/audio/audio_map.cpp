/*
 * Turns a JSON sound table into named lists of clip variants and plays them. SoundTable::Load
 * reads the file through AudioMap::Load, and instance() hands out the table held by the running
 * engine's content. Playing by name looks up the list, picks a variant at random and ends in the
 * PlayClipAt overload for a single clip, which creates an object with its own source. PlayClip and
 * PlayAndFadeOut use a source the caller already has.
 */
#include "core/audio/audio_map.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/content/record_fields.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

// The exact set of keys a table must have: Load reports a name that is not here as well as one
// that is missing from the file. The array size is part of the type, so a new name also needs the
// 72 raised here and in the declaration.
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

// One variant: {"clip": name, "volume": 0..1, "loop": bool}.
static void Describe(engine::RecordFields& f, AudioMap::AudioClipWithVolume& v) {
  // A volume or loop flag left out keeps the value the variant was built with.
  f.Required("clip", v.audioClip, engine::RefKind::Clip).Optional("volume", v.volume).Optional("loop", v.loopingSound);
  // Both ends are allowed: 0 and 1 pass, 1.2 is reported.
  if (v.volume < 0 || v.volume > 1) f.reader().Problem(engine::JsonPath(f.path(), "volume"), "expected a number from 0 to 1");
}

// All or nothing: the table is built in a local map, and neither out nor references is touched
// unless the whole file is good. Reading goes on after a bad entry, so one load can report several
// problems.
bool AudioMap::Load(const nlohmann::json& j, const std::string& file, AudioMap& out,
                    std::vector<engine::ContentProblem>& problems, std::vector<engine::ContentReference>* references) {
  // The list may already hold problems from other files, so success means that it has not grown:
  // with 3 on entry, it must still be 3 at the end.
  size_t before = problems.size();
  std::vector<engine::ContentReference> found;
  engine::RecordReader r(file, problems, &found);
  if (!j.is_object()) {
    r.Problem("", "expected an object with \"sounds\" and the three mixer groups");
    return false;
  }
  AudioMap map;
  {
    engine::RecordFields root(r, j, "");
    root.Required("effectsMixerGroup", map.effectsMixerGroup)
        .Required("engineMixerGroup", map.engineMixerGroup)
        .Required("uiMixerGroup", map.uiMixerGroup);
    const nlohmann::json* sounds = root.Need("sounds");
    if (sounds && !sounds->is_object()) {
      r.Problem("/sounds", "expected an object of sound lists by name");
    } else if (sounds) {
      const auto& names = SoundNames();
      for (auto it = sounds->begin(); it != sounds->end(); ++it) {
        std::string at = engine::JsonPath("/sounds", it.key());
        if (std::find(names.begin(), names.end(), it.key()) == names.end()) {
          r.Problem(at, "unknown sound name '" + it.key() + "'");
          continue;
        }
        ClipList list;
        r.Read(*it, at, list);
        map.lists_[it.key()] = std::move(list);
      }
      // Looks for the key alone; an empty list is dealt with when the sound is played.
      for (auto name : names)
        if (!sounds->contains(std::string(name)))
          r.Problem("/sounds", "no list for the sound '" + std::string(name) + "'");
    }
  }
  if (problems.size() != before) return false;
  out = std::move(map);
  if (references) references->insert(references->end(), found.begin(), found.end());
  return true;
}

const AudioMap& AudioMap::instance() {
  engine::Content* content = engine::Content::Current();
  if (!content) {
    static const AudioMap empty;
    engine::Log::Error("Sound table: no engine is running; an empty table stands in");
    return empty;
  }
  return content->Get<SoundTable>().map();
}

void AudioMap::SetInstance(std::shared_ptr<const AudioMap> map) {
  if (engine::Content* content = engine::Content::Current()) content->Get<SoundTable>().Install(std::move(map));
  else engine::Log::Error("Sound table: no engine is running to take the table");
}

bool AudioMap::Has(std::string_view name) const { return lists_.count(name) > 0; }

// Starts with an empty table, so there is a map to hand out before the first Load.
SoundTable::SoundTable() : loaded_(std::make_shared<AudioMap>()) {}

void SoundTable::Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) {
  // A reload drops an installed table and the old references, so that a second load doesn't list
  // the first one's clips again.
  installed_.reset();
  references_.clear();
  auto map = std::make_shared<AudioMap>();
  nlohmann::json j;
  engine::ContentProblem p;
  if (!folder.ReadJson(AudioMap::kFile, j, p)) problems.push_back(p);
  else AudioMap::Load(j, AudioMap::kFile, *map, problems, &references_);
  // Replaced even after a failed load: the table is then empty, not the previous one.
  loaded_ = std::move(map);
}

void SoundTable::CollectReferences(std::vector<engine::ContentReference>& out) const {
  out.insert(out.end(), references_.begin(), references_.end());
}

// Null means an unknown name; a known name without variants gives an empty list.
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
  // Passes on a null clip so that an empty list gives the same warning and null result as an
  // unknown name.
  if (clips.empty()) return PlayClipAt(static_cast<const AudioClipWithVolume*>(nullptr), pos, mixerGroup, delay);
  // The upper end is excluded: three clips give 0, 1 or 2, each a valid index.
  int pick = engine::Random::Presentation().Range(0, static_cast<int>(clips.size()));
  return PlayClipAt(&clips[static_cast<size_t>(pick)], pos, mixerGroup, delay);
}

// Returns null without a clip. Otherwise the source lives on an object that is removed by itself
// unless the clip loops, so a caller that keeps the source should hold a handle; a looping one has
// no removal scheduled here.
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
  // A negative delay counts as 0 here and in the removal below. Otherwise a delay of -1 with a 2 s
  // clip would remove the object after 1 s, halfway through.
  source->PlayDelayed(std::max(0.0f, delay));
  // The object goes once the clip has played out: after its delay plus its length (a
  // delayed sound is never cut short by its own delay).
  if (!clip->loopingSound) engine::Destroy(g, std::max(0.0f, delay) + source->clipLength());
  return source;
}

// Overwrites the source's clip, volume and loop flag before starting it, so nothing from its
// previous sound carries over. The object is left to the caller.
void AudioMap::PlayClip(const AudioClipWithVolume& clip, engine::AudioSource& audioSource) {
  audioSource.SetClip(clip.audioClip);
  audioSource.SetVolume(clip.volume);
  audioSource.SetLoop(clip.loopingSound);
  audioSource.Play();
}

namespace {
// Takes a handle because the source may be destroyed during the waits, when a plain pointer would
// dangle. From 0.8 over 2 s, the volume is 0.6 after half a second.
engine::Routine FadeOutRoutine(engine::Handle<engine::AudioSource> source, float startVolume, float fadeStart,
                               float duration) {
  co_await engine::WaitForSeconds{fadeStart};
  double t = 0;
  while (t < duration) {
    if (!source) co_return;
    source->SetVolume(engine::Mathf::Lerp(startVolume, 0.0f, static_cast<float>(t / duration)));
    co_await engine::WaitForEndOfFrame{};
    // Scaled game time, unlike the music fade in AudioManager, so this fade follows the game's
    // time scale.
    t += engine::Time::deltaTime();
  }
  // The loop ends before the volume quite reaches 0, so this sets the silence. It also covers a
  // duration of 0 or less, where the loop never runs.
  if (source) source->SetVolume(0);
}
}  // namespace

// The fade fills what is left of the clip: 3 s with a fadeStart of 2 fades over the last second.
// Without an engine the clip plays on at its full set volume.
void AudioMap::PlayAndFadeOut(const AudioClipWithVolume& clip, engine::AudioSource& audioSource, float fadeStart) {
  PlayClip(clip, audioSource);
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // Like the menu controller, the engine outlives every screen and battle.
  e->StartRoutine(FadeOutRoutine(engine::Handle<engine::AudioSource>(&audioSource), clip.volume, fadeStart,
                                 audioSource.clipLength() - fadeStart));
}
