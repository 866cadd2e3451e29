// Template schemas of the audio components. Clip and group names are checked when the
// template loads, so a template that names a missing one fails with its path.
#include "engine/audio/registration.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/content/content.h"
#include "engine/scene/templates.h"

namespace engine {
namespace {

// Converts one property value and passes a failure's message to the context. Callers use the
// setter only on true, so a bad value leaves the component's setting as it was.
template <typename V>
bool Read(const nlohmann::json& j, PropertyContext& ctx, V& out) {
  std::string err;
  if (ReadValue(j, out, err)) return true;
  ctx.Error(err);
  return false;
}

}  // namespace

// The callbacks go through the public setters, so values from a template are clamped just like
// values set from code.
void AudioSource::Register() {
  ComponentRegistry::Register<AudioSource>("AudioSource")
      .Property("clip",
                [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
                  std::string name;
                  // The name is checked before SetClip, which would take an unknown name and set a
                  // silent clip.
                  if (Read(j, ctx, name) && ctx.CheckName(RefKind::Clip, name)) s.SetClip(name);
                },
                RefKind::Clip)
      .Property("volume", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        float v = 0;
        if (Read(j, ctx, v)) s.SetVolume(v);
      })
      .Property("pitch", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        float v = 0;
        if (Read(j, ctx, v)) s.SetPitch(v);
      })
      .Property("loop", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        bool v = false;
        if (Read(j, ctx, v)) s.SetLoop(v);
      })
      .Property("playOnAwake", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        bool v = false;
        if (Read(j, ctx, v)) s.SetPlayOnAwake(v);
      })
      .Property("output",
                [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
                  std::string group;
                  if (!Read(j, ctx, group)) return;
                  AudioModule* m = AudioModule::Current();
                  Content* content = Content::Current();
                  AudioMixer none;
                  // Looks in the running module's mixer first, then in the loaded content. With
                  // neither, the local mixer has only Master, so that is the one output accepted.
                  const AudioMixer& mixer = m ? m->mixer() : content ? content->Get<MixerFile>().mixer() : none;
                  // SetOutput itself would fall back to Master; checking here makes the name a
                  // template error and leaves the output unchanged.
                  if (mixer.FindGroup(group) < 0) {
                    ctx.Error("no mixer group '" + group + "' in " + AudioMixer::kFile);
                    return;
                  }
                  s.SetOutput(group);
                })
      .Property("rollOff",
                [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
                  // Comparing the JSON value itself sends values of other types to the error
                  // branch too.
                  if (j == "None") s.SetRollOff(AudioRollOff::None);
                  else if (j == "Linear") s.SetRollOff(AudioRollOff::Linear);
                  else ctx.Error("expected \"None\" or \"Linear\", found " + j.dump());
                })
      .Property("minDistance", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        float v = 0;
        // Carries the maximum up with the minimum: against the default maximum of 500, a minimum
        // of 600 makes it about 600.001. A maximum already above is kept.
        if (Read(j, ctx, v)) s.SetDistances(v, std::max(s.maxDistance(), v + 0.001f));
      })
      .Property("maxDistance", [](AudioSource& s, const nlohmann::json& j, PropertyContext& ctx) {
        float v = 0;
        // SetDistances raises a maximum that is too low: 0.5 against the default minimum of 1 is
        // stored as 1.001.
        if (Read(j, ctx, v)) s.SetDistances(s.minDistance(), v);
      });
}

// The listener has no template properties; its volume is held by the module.
void AudioListener::Register() { ComponentRegistry::Register<AudioListener>("AudioListener"); }

void RegisterAudioContent() {
  AudioSource::Register();
  AudioListener::Register();
}

}  // namespace engine
