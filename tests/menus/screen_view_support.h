// Views of the screens for the look tests: an offscreen frame of a given size in a given
// language, saved as a PNG under TREADFIRE_SHOT_DIR when that is set.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/i18n/localization.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "tests/support/harness.h"

namespace view_test {

struct Size {
  int width, height;
};

class ScreenView {
 public:
  // Draws the next frames offscreen at that size, in that language; false when the
  // language is missing.
  bool Use(Size size, const std::string& language, bool tagWithHeight = false) {
    auto backend = std::make_unique<engine::OffscreenBackend>(size.width, size.height);
    offscreen_ = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
    tag_ = language + "_" + std::to_string(size.width) + (tagWithHeight ? "x" + std::to_string(size.height) : "");
    return engine::Localization::SetLanguage(language);
  }
  // Draws one frame and saves it as <name>_<language>_<size>.png.
  void Shot(testing_support::TestGame& game, const std::string& name) {
    game.RunFrames(1);
    if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) {
      EXPECT_TRUE(offscreen_->SavePng(std::string(dir) + "/" + name + "_" + tag_ + ".png"));
    }
  }
  engine::OffscreenBackend* offscreen() const { return offscreen_; }
  const std::string& tag() const { return tag_; }

 private:
  engine::OffscreenBackend* offscreen_ = nullptr;
  std::string tag_;
};

}  // namespace view_test
