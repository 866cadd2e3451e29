// The process-state watch: what it names when a test leaves state behind, and an
// engine whose screen, language and safe area end with it.
#include <gtest/gtest.h>

#include "engine/i18n/localization.h"
#include "engine/render/backend.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "tests/support/harness.h"
#include "tests/support/process_state.h"

namespace {

using testing_support::ChangedProcessState;
using testing_support::ProcessState;

// Compares snapshots of state that outlives a single test. ProcessState takes a snapshot, and
// ChangedProcessState describes each difference between two of them with its new and old value.
// One test changes the screen size and resets it by hand; the other leaves the clean-up to the end
// of the engine.
TEST(ProcessState, AChangedValueIsNamedWithWhatItWas) {
  auto before = ProcessState();
  engine::Screen::SetSize(2400, 1080);
  auto after = ProcessState();
  // The reset comes after the second snapshot, which needs the changed size, and before the third,
  // which has to equal the first.
  engine::Screen::Reset();
  EXPECT_EQ(ChangedProcessState(before, after),
            std::vector<std::string>{"screen size is 2400x1080 (was 1280x720)"});
  EXPECT_TRUE(ChangedProcessState(before, ProcessState()).empty());
}

TEST(ProcessState, AnEnginesScreenLanguageAndSafeAreaEndWithIt) {
  auto before = ProcessState();
  {
    testing_support::TestGame game;
    game.engine().GetModule<engine::RenderModule>()->SetBackend(std::make_unique<engine::NullBackend>(2400, 1080));
    engine::SafeArea::Set({100, 0, 2200, 1000});
    ASSERT_TRUE(engine::Localization::SetLanguage("de"));
    game.RunFrames(2);
    EXPECT_EQ(engine::Screen::width(), 2400);
    EXPECT_EQ(engine::Localization::CurrentLanguageCode(), "de");
  }
  // The game was destroyed at the end of the block above, so this snapshot shows what remains
  // without it.
  EXPECT_EQ(ChangedProcessState(before, ProcessState()), std::vector<std::string>{});
}

}  // namespace
