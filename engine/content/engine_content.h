// The engine's own kinds of content, added to every engine's registry when it is made.
#pragma once

namespace engine {

class Content;

// Templates, scenes, screens, sprite recipes, clip recipes, the mixer, animations,
// term tables and the physics file.
void AddEngineContent(Content& content);

}  // namespace engine
