// Screens looked at as a player sees them: the running game drawn offscreen at a screen
// size, in a language; with TREADFIRE_SHOT_DIR set, each view is saved there as a PNG
// named after the view, the language and the size.
//
//   ScreenViews views(game);
//   views.Use({960, 540}, "de");
//   views.Shot("garage");   // one frame, then garage_de_960x540.png
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/i18n/localization.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

namespace testing_support {

struct ScreenSize {
  int width, height;
};

class ScreenViews {
 public:
  explicit ScreenViews(TestGame& game) : game_(game) {}
  // Draws the game offscreen at the size from now on, in the language.
  void Use(ScreenSize size, const std::string& language) {
    auto backend = std::make_unique<engine::OffscreenBackend>(size.width, size.height);
    offscreen_ = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
    ASSERT_TRUE(engine::Localization::SetLanguage(language));
    tag_ = language + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
  }
  // Runs a frame and saves it when shots are asked for.
  void Shot(const std::string& name) {
    game_.RunFrames(1);
    if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) {
      EXPECT_TRUE(offscreen_->SavePng(std::string(dir) + "/" + name + "_" + tag_ + ".png"));
    }
  }
  // The text at the path shows the term in the current language and fits its box (at
  // the size it is drawn, after auto-size).
  static void ExpectFits(UiDriver& ui, const std::string& path, const std::string& term) {
    SCOPED_TRACE(path);
    engine::GameObject* node = ui.Find(path);
    ASSERT_NE(node, nullptr);
    auto* text = node->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), engine::Localization::Get(term));
    engine::Vec2 box = node->GetComponent<engine::RectTransform>()->size();
    engine::Vec2 need = engine::Fonts::Measure(text->font, text->bold, text->ResolvedFontSize(), text->text());
    EXPECT_LE(need.x, box.x);
    EXPECT_LE(need.y, box.y);
  }
  engine::OffscreenBackend* offscreen() const { return offscreen_; }
  // The language and the size, as the shots are named.
  const std::string& tag() const { return tag_; }

 private:
  TestGame& game_;
  engine::OffscreenBackend* offscreen_ = nullptr;
  std::string tag_;
};

}  // namespace testing_support
