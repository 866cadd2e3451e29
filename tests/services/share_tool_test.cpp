// The screenshot share: the capture is written whole before the sheet opens, an old
// capture never reaches the sheet, the after-action runs right after the sheet is asked
// (and also when no capture ever appears, after 2 s), and the desktop sheet keeps the
// picture under "Shared/" with a time-stamped name, puts the text on the clipboard and
// names the kept file in the toast.
#include <gtest/gtest.h>

#include <memory>

#include "core/helpers/helper_hooks.h"
#include "engine/i18n/localization.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/filesystem.h"
#include "services/device/share_sheet.h"
#include "services/sdk/native_share_tool.h"
#include "services/sdk/sdk.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"
#include "tests/support/png_file.h"

namespace {

// Runs the share tool in a real game against a sheet that records its requests instead of opening
// anything. No test gets a picture until UseFrames gives the renderer a backend that keeps pixels.
class ShareTool : public testing::Test {
 protected:
  void SetUp() override {
    ShareSheet::Install(sheet);
    // The raw pointer is borrowed: the component belongs to its game object, and `game` is a
    // member, so it is alive for the whole test.
    tool = engine::GameObject::Create("Share")->AddComponent<NativeShareTool>();
  }
  void TearDown() override { ShareSheet::Install(nullptr); }
  // The size given here is the size the captured PNG must have.
  void UseFrames(int width = 320, int height = 180) {
    engine::RenderModule::Current()->SetBackend(std::make_unique<engine::OffscreenBackend>(width, height));
  }

  testing_support::TestGame game;
  std::shared_ptr<RecordingShareSheet> sheet = std::make_shared<RecordingShareSheet>();
  NativeShareTool* tool = nullptr;
};

TEST_F(ShareTool, TheSheetGetsTheTextAWholeFreshPngAndTheChooser) {
  UseFrames(320, 180);
  // Plants a stale capture under the very name the tool uses. A tool that just waited for the file
  // to exist would share this one at once.
  ASSERT_TRUE(engine::Files::Write(tool->ScreenshotName, "an older picture").ok);
  int after = 0;
  tool->ShareScreenshotWithText("my result", [&] { ++after; });
  // No frame has run since the call, so the deletion must happen inside ShareScreenshotWithText
  // itself and not in a later step of its routine.
  EXPECT_FALSE(engine::Files::Exists(tool->ScreenshotName)) << "the old capture is deleted before the new one";
  ASSERT_TRUE(game.RunUntil([&] { return !sheet->requests.empty(); }, 60));
  const ShareRequest& r = sheet->requests[0];
  EXPECT_EQ(r.text, "my result");
  EXPECT_EQ(r.filePath, engine::Files::PathFor("screenshot.png"));
  EXPECT_EQ(r.mimeType, "image/png");
  EXPECT_TRUE(r.chooser);
  EXPECT_EQ(r.link, "");
  EXPECT_EQ(r.subject, "");
  EXPECT_EQ(r.chooserTitle, "");
  testing_support::PngFile png = testing_support::ReadPngFile(r.filePath);
  EXPECT_TRUE(png.whole) << "the sheet never gets a half-written file";
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 180);
  // The capture is written under this temporary name; by the time the sheet is asked it must be
  // gone.
  EXPECT_FALSE(engine::Files::Exists("screenshot.png.part"));
  // RunUntil stops as soon as a request is recorded, so a later after-action would still count 0
  // here.
  EXPECT_EQ(after, 1) << "the after-action runs in the frame the sheet was asked";
  // Runs past the 2 s limit for giving up, to show that a finished share does not also take that
  // road and call the after-action again.
  game.RunSeconds(3);
  EXPECT_EQ(sheet->requests.size(), 1u);
  EXPECT_EQ(after, 1);
}

TEST_F(ShareTool, AfterRunsRightAfterTheSheetOrAfterGivingUp) {
  struct Case {
    const char* name;
    bool frames;      // the display keeps pixels, so the capture appears
    bool withAfter;
    double runFor;    // seconds after the call
    size_t sheets;    // sheets asked by then
    int afters;       // after-actions run by then
  };
  // The last two cases lie on either side of the 2 s limit: at 1.9 s nothing has happened, at 2.2
  // s the after-action has run without a sheet.
  const Case cases[] = {
      {"a capture, no after-action: the sheet and nothing else", true, false, 0.2, 1, 0},
      {"a capture with an after-action", true, true, 0.2, 1, 1},
      {"no capture yet at 1.9 s: nothing", false, true, 1.9, 0, 0},
      {"no capture at 2 s: given up, the after-action runs", false, true, 2.2, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.frames) UseFrames();
    else engine::RenderModule::Current()->SetBackend(nullptr);
    sheet->requests.clear();
    int afters = 0;
    // The lambda is wrapped in std::function because a bare lambda and nullptr have no common type
    // for the conditional.
    tool->ShareScreenshotWithText("t", c.withAfter ? std::function<void()>([&] { ++afters; }) : nullptr);
    game.RunSeconds(c.runFor);
    EXPECT_EQ(sheet->requests.size(), c.sheets);
    EXPECT_EQ(afters, c.afters);
    // The after-action refers to this pass's `afters`. In the 1.9 s case it fires during this
    // extra run, at 2 s, while the variable still exists; without the wait it would fire in the
    // next case.
    game.RunSeconds(2.5);  // every routine of this case has ended
  }
}

TEST_F(ShareTool, TwoSharesBeforeTheCaptureEachGetTheSheetAndTheirAfter) {
  UseFrames();
  int first = 0, second = 0;
  tool->ShareScreenshotWithText("one", [&] { ++first; });
  // Called before any frame has run, so both shares wait for a capture under the same file name.
  // Neither may replace the other's text or after-action.
  tool->ShareScreenshotWithText("two", [&] { ++second; });
  ASSERT_TRUE(game.RunUntil([&] { return sheet->requests.size() == 2; }, 60));
  EXPECT_EQ(sheet->requests[0].text, "one");
  EXPECT_EQ(sheet->requests[1].text, "two");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ShareTool, TheSecondRoadNamesItsFileWithoutColonsAndUsesTheTestTexts) {
  // The arguments go from year to second, but the name puts the day first: 2026, 3, 7 becomes
  // 07-03-2026. The time uses dashes, as a colon is not allowed in Windows file names.
  EXPECT_EQ(tool->TimedName(2026, 3, 7, 9, 5, 2), "07-03-2026_09-05-02_screenshot.png");
  UseFrames();
  tool->Screenshot();
  ASSERT_TRUE(game.RunUntil([&] { return !sheet->requests.empty(); }, 60));
  const ShareRequest& r = sheet->requests[0];
  EXPECT_EQ(r.text, "Test text");
  EXPECT_EQ(r.subject, "Test subject.");
  EXPECT_EQ(r.chooserTitle, "Select sharing app");
  EXPECT_EQ(r.filePath.find(':'), std::string::npos);
  EXPECT_TRUE(testing_support::ReadPngFile(r.filePath).whole);
  // A file that is no picture, to show what the clearing must leave alone.
  ASSERT_TRUE(engine::Files::Write("notes.txt", "kept").ok);
  NativeShareTool::Clear_SavedScreenShots();
  // The request holds a full path while Files takes names inside its own storage, so the part
  // after the last slash is used.
  EXPECT_FALSE(engine::Files::Exists(r.filePath.substr(r.filePath.find_last_of('/') + 1)));
  EXPECT_TRUE(engine::Files::Exists("notes.txt")) << "only pictures are cleared";
}

TEST_F(ShareTool, TheDesktopSheetKeepsThePictureCopiesTheTextAndSaysWhere) {
  std::string copied;
  // The hook refers to the local `copied`, so it is taken out again below before that variable
  // ends.
  HelperHooks::Get().copyToClipboard = [&](const std::string& s) { copied = s; };
  auto desktop = std::make_shared<DesktopShareSheet>();
  // Replaces the recording sheet from SetUp, so `sheet` sees nothing in this test.
  ShareSheet::Install(desktop);
  UseFrames(200, 100);
  tool->ShareScreenshotWithText("I scored 5 points", nullptr);
  ASSERT_TRUE(game.RunUntil([&] { return !desktop->lastSaved().empty(); }, 60));
  HelperHooks::Get().copyToClipboard = nullptr;
  EXPECT_EQ(copied, "I scored 5 points");
  // lastSaved is relative to the storage folder; PathFor makes the full path that is read below
  // and shown in the toast.
  const std::string& kept = desktop->lastSaved();
  EXPECT_EQ(kept.rfind("Shared/", 0), 0u) << kept;
  testing_support::PngFile png = testing_support::ReadPngFile(engine::Files::PathFor(kept));
  EXPECT_TRUE(png.whole);
  EXPECT_EQ(png.width, 200);
  EXPECT_EQ(SDK::Instance()->ToastText(),
            engine::Localization::Get(DesktopShareSheet::kToastTerm, {{"PATH", engine::Files::PathFor(kept)}}));
  // Lets the toast run out before the test ends.
  game.RunSeconds(SDK::kToastSeconds + 0.1);
}

TEST_F(ShareTool, KeptNamesHoldOnlyLettersDigitsDashesAndUnderscores) {
  struct Case {
    const char* source;
    const char* kept;
  };
  // The folder is dropped for both slash styles and other characters become underscores: "my
  // shot?.png" gives my_shot_.png. An empty source falls back to "screenshot". The stamp in front
  // is year first, unlike TimedName's, so kept files sort by time.
  const Case cases[] = {
      {"/data/screenshot.png", "Shared/2026-03-07_09-05-02_screenshot.png"},
      {"/data/07-03-2026_09:05:02_screenshot.png", "Shared/2026-03-07_09-05-02_07-03-2026_09_05_02_screenshot.png"},
      {"C:\\data\\my shot?.png", "Shared/2026-03-07_09-05-02_my_shot_.png"},
      {"", "Shared/2026-03-07_09-05-02_screenshot.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DesktopShareSheet::SavedName(c.source, 2026, 3, 7, 9, 5, 2), c.kept) << c.source;
  // A name already taken gets a number.
  engine::Files::fs().CreateDirectories(engine::Files::PathFor("Shared"));
  // Occupies the name that the next call would give, so the first free one ends in _2.
  ASSERT_TRUE(engine::Files::Write("Shared/2026-03-07_09-05-02_screenshot.png", "x").ok);
  EXPECT_EQ(DesktopShareSheet::SavedName("screenshot.png", 2026, 3, 7, 9, 5, 2),
            "Shared/2026-03-07_09-05-02_screenshot_2.png");
}

}  // namespace
