// Registers the audio component types for templates and the validator of data/audio.
#pragma once

namespace engine {
void RegisterAudioContent();
}
