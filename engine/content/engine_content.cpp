/*
 * Registers the engine's own kinds in a registry. They are read in the order added here, but names
 * between them are resolved only after reading, so a file may name content of a kind further down.
 */
#include "engine/content/engine_content.h"

#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/content/content.h"
#include "engine/i18n/localization.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprites.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"

namespace engine {

void AddEngineContent(Content& content) {
  content.Add<PhysicsFile>();
  content.Add<SpriteLibrary>();
  content.Add<ClipLibrary>();
  content.Add<MixerFile>();
  content.Add<AnimationLibrary>();
  content.Add<TermTables>();
  content.Add<TemplateFiles>();
  content.Add<SceneFiles>();
  content.Add<ScreenFiles>();
}

}  // namespace engine
