/*
 * Compares named readings of process-wide state taken around each test. A listener added to
 * GoogleTest takes one reading when a test starts and another when it ends, and reports the
 * differences as failures. The readings are pairs of name and text, so the comparison needs to
 * know nothing about what they describe.
 */
#include "tests/support/process_state.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/helpers/helper_hooks.h"
#include "core/player/player_data_manager.h"
#include "engine/core/time.h"
#include "engine/device/url_opener.h"
#include "engine/engine.h"
#include "engine/i18n/localization.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"

namespace testing_support {
namespace {

template <typename... Parts>
std::string Text(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// The function hooks count as set when they hold a callable, the platform when it differs from the
// build's own. With two of them set the result reads "set: deviceModel, localize".
std::string Hooks() {
  const HelperHooks& h = HelperHooks::Get();
  std::string set;
  auto add = [&set](bool on, const char* name) {
    if (on) set += (set.empty() ? "" : ", ") + std::string(name);
  };
  add(static_cast<bool>(h.copyToClipboard), "copyToClipboard");
  add(static_cast<bool>(h.deviceModel), "deviceModel");
  add(static_cast<bool>(h.screenSize), "screenSize");
  add(static_cast<bool>(h.localize), "localize");
  if (h.platform != HelperHooks::BuildPlatform()) add(true, "platform");
  return set.empty() ? "unset" : "set: " + set;
}

// Fails the test that just ended for each watched value it left changed.
class ProcessStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState(); }
  // By now the fixture is torn down and destroyed, so what a TearDown or destructor put back is
  // not reported. GoogleTest calls end events in reverse order of the listeners, so a failure
  // added here is counted before the result printer reports the test.
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const std::string& change : ChangedProcessState(before_, ProcessState()))
      ADD_FAILURE() << "process-wide state outlived the test: " << change
                    << "\n  (put it back before the test ends; see tests/support/process_state.h)";
  }
  std::vector<std::pair<std::string, std::string>> before_;
};

}  // namespace

std::vector<std::pair<std::string, std::string>> ProcessState() {
  engine::Rect safe = engine::SafeArea::Get();
  bool running = engine::Engine::Current() != nullptr;
  std::vector<std::pair<std::string, std::string>> state = {
      {"running engine", running ? "one" : "none"},
      {"live objects", Text(engine::Object::LiveCount())},
      {"screen size", Text(engine::Screen::width(), "x", engine::Screen::height())},
      {"safe area", engine::SafeArea::IsSet() ? Text(safe.x, ",", safe.y, " ", safe.width, "x", safe.height) : "the screen"},
      {"running tweens", Text(engine::Tweens::ActiveCount())},
      {"current language", engine::Localization::CurrentLanguageCode()},
      {"helper hooks", Hooks()},
      {"URL opener", engine::Device::HasOwnUrlOpener() ? "a test's own" : "the headless one"},
      {"selected game mode", Text(static_cast<int>(PlayerDataManager::SelectedGameMode))},
  };
  // Outside an engine the time facade answers from one process-wide record.
  if (!running) {
    // These two entries exist only in snapshots taken without a running engine, so the length of
    // the list varies.
    state.push_back({"time scale", Text(engine::Time::timeScale())});
    state.push_back({"fixed step", Text(engine::Time::fixedDeltaTime())});
  }
  return state;
}

// Values are matched by name, not by position, because the lists can differ in length. A name
// found in just one of them is no change: if an engine runs in one snapshot, the time scale is not
// compared, but the "running engine" entry differs.
std::vector<std::string> ChangedProcessState(const std::vector<std::pair<std::string, std::string>>& before,
                                             const std::vector<std::pair<std::string, std::string>>& after) {
  std::vector<std::string> changes;
  for (const auto& [name, value] : after)
    for (const auto& [oldName, oldValue] : before)
      if (name == oldName && value != oldValue)
        changes.push_back(name + " is " + (value.empty() ? "none" : value) + " (was " +
                          (oldValue.empty() ? "none" : oldValue) + ")");
  return changes;
}

// GoogleTest takes ownership of the appended listener and deletes it, so nothing here frees it.
void WatchProcessState() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);
}

}  // namespace testing_support
