// Pictures downloaded by address (profile pictures): PNG, JPEG and the other formats
// stb_image reads, turned into an RGBA image and a sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/sprites.h"

namespace engine {

// Larger pictures are refused before decoding, so a hostile reply cannot ask for a
// huge allocation.
inline constexpr int kMaxDecodedSide = 4096;

// Decodes bytes into an image; false with a reason when they are not a picture.
bool DecodeImage(const std::string& bytes, Image& out, std::string& error);
// A UI sprite of the decoded picture (pivot at its centre).
std::shared_ptr<const Sprite> SpriteFromImage(std::shared_ptr<const Image> image, const std::string& name);

}  // namespace engine
