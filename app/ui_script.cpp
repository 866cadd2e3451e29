/*
 * Replays a timed list of menu actions inside the running game. Load reads a file and passes its
 * text to Parse, which checks the events and sorts them by time. Start gives the list to the Play
 * coroutine, which waits for each event's time and then queues input in the engine's input module
 * or writes a screenshot or dump. A failed tap, screenshot or dump is logged, and play goes on
 * with the next event.
 */
#include "app/ui_script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/routine/routine.h"
#include "engine/ui/ui_paths.h"

namespace {

constexpr const char* kShape =
    "expected {\"t\": seconds, and one of \"tap\": path, \"key\": name, \"click\": [x, y], \"screenshot\": file, "
    "\"dump\": file, \"text\": typed}";

// The pointer id the script's taps and clicks use, apart from a player's fingers.
constexpr int kFinger = 7;

// Both parameters are taken by value so that they live in the coroutine's own frame; references
// would dangle once Start has returned. The loop's reference e points into that frame and stays
// valid across the waits.
engine::Routine Play(UiScript::Events events, UiScript::Screenshot screenshot) {
  for (const UiScript::Event& e : events) {
    // An event whose time has passed is due at once, so it runs late instead of being dropped: at
    // 60 frames a second, a tap at 2.0 takes two frames, and a dump also set for 2.0 follows at
    // about 2.03. Unscaled time keeps the script going while the time scale is 0.
    co_await engine::WaitUntil{[t = e.t] { return engine::Time::unscaledTime() >= t; }};
    auto* input = engine::InputModule::Current();
    switch (e.action) {
      case UiScript::Action::Tap: {
        engine::Vec2 at;
        // An empty reason means the node can be tapped and at holds the point. The check is made
        // when the event is due, so the node need not exist earlier.
        std::string why = engine::UiPaths::WhyNotTappable(e.target, at);
        if (!why.empty()) {
          engine::Log::Error(engine::Str("UI script: at ", e.t, " s the tap cannot be made: ", why));
          break;
        }
        if (!input) break;
        input->QueueTouchDown(kFinger, at);
        co_await engine::NextFrame{};
        // The module is fetched again after the wait, because the pointer from before it may no
        // longer be current.
        if (auto* in = engine::InputModule::Current()) in->QueueTouchUp(kFinger, at);
        // This second frame lets the release be handled before the next event, so a dump at the
        // same time can show the tap's result.
        co_await engine::NextFrame{};
        break;
      }
      case UiScript::Action::Key:
        if (!input) break;
        input->QueueKey(e.key, true);
        co_await engine::NextFrame{};
        if (auto* in = engine::InputModule::Current()) in->QueueKey(e.key, false);
        co_await engine::NextFrame{};
        break;
      case UiScript::Action::Click:
        if (!input) break;
        input->QueueMouseMove(e.point);
        input->QueueMouseButton(0, true, e.point);
        co_await engine::NextFrame{};
        if (auto* in = engine::InputModule::Current()) in->QueueMouseButton(0, false, e.point);
        co_await engine::NextFrame{};
        break;
      case UiScript::Action::Text:
        if (!input) break;
        input->QueueText(e.target);
        co_await engine::NextFrame{};
        break;
      case UiScript::Action::Screenshot:
        // An empty callback is tested first, since calling one would throw; it is logged like a
        // failed write.
        if (!screenshot || !screenshot(e.target))
          engine::Log::Error("UI script: could not write the screenshot " + e.target);
        else
          engine::Log::Info("UI script: screenshot " + e.target);
        break;
      case UiScript::Action::Dump:
        UiScript::WriteDump(e.target);
        break;
    }
  }
}

}  // namespace

// The match is exact and case-sensitive, so "escape" gives Unknown. Parse lists the same names in
// its error message, so a new key has to be added in both places.
engine::Key UiScript::KeyNamed(const std::string& name) {
  static const std::pair<const char*, engine::Key> keys[] = {
      {"Escape", engine::Key::Escape}, {"Enter", engine::Key::Return}, {"Left", engine::Key::Left},
      {"Right", engine::Key::Right},   {"Up", engine::Key::Up},         {"Down", engine::Key::Down},
      {"Space", engine::Key::Space},   {"B", engine::Key::B},         {"Backspace", engine::Key::Backspace}};
  for (const auto& [n, k] : keys)
    if (name == n) return k;
  return engine::Key::Unknown;
}

// On failure out keeps the events accepted before the bad one, unsorted, so it is usable only
// after true.
bool UiScript::Parse(const std::string& text, const std::string& file, Events& out, std::string& error) {
  out.clear();
  // The false argument turns exceptions off; malformed text yields a discarded value, tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    error = file + ": expected {\"events\": [{\"t\": seconds, \"tap\": path}, ...]}";
    return false;
  }
  const auto& events = j["events"];
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    std::string at = file + ":/events/" + std::to_string(i);
    // Two members of which one is "t" leave exactly one action: {"t": 1, "tap": "a", "key": "B"}
    // has three and is refused. The type is tested before get, which would throw on a non-number.
    if (!e.is_object() || e.size() != 2 || !e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0)) {
      error = at + ": " + kShape + ", t >= 0";
      return false;
    }
    Event ev;
    ev.t = e["t"].get<double>();
    // The size check above guarantees a member other than "t", so the iterator can be used without
    // comparing it to the end.
    auto it = std::find_if(e.items().begin(), e.items().end(), [](const auto& kv) { return kv.key() != "t"; });
    const std::string what = it.key();
    const auto& value = it.value();
    auto text = [&](Action action) {
      if (!value.is_string() || value.get<std::string>().empty()) return false;
      ev.action = action;
      ev.target = value.get<std::string>();
      return true;
    };
    bool ok = false;
    if (what == "tap") {
      ok = text(Action::Tap);
    } else if (what == "screenshot") {
      ok = text(Action::Screenshot);
    } else if (what == "dump") {
      ok = text(Action::Dump);
    } else if (what == "text") {
      ok = text(Action::Text);
    } else if (what == "key") {
      ev.action = Action::Key;
      ev.key = value.is_string() ? KeyNamed(value.get<std::string>()) : engine::Key::Unknown;
      ok = ev.key != engine::Key::Unknown;
      if (!ok) {
        error = at + ": the key is one of Escape, Enter, Left, Right, Up, Down, Space, B, Backspace";
        return false;
      }
    } else if (what == "click") {
      ev.action = Action::Click;
      ok = value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number();
      if (ok) ev.point = {value[0].get<float>(), value[1].get<float>()};
    }
    // An unrecognized action name matches no branch, leaves ok false and ends here too.
    if (!ok) {
      error = at + ": " + kShape;
      return false;
    }
    out.push_back(std::move(ev));
  }
  // The sort must be stable to keep file order at equal times: 3.0, 1.0 (tap), 1.0 (dump) becomes
  // tap, dump, 3.0.
  std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
  return true;
}

bool UiScript::Load(const std::string& path, Events& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the UI script " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file arrives as empty text, which Parse rejects as malformed.
  return Parse(text.str(), path, out, error);
}

bool UiScript::HasScreenshots(const Events& events) {
  return std::any_of(events.begin(), events.end(), [](const Event& e) { return e.action == Action::Screenshot; });
}

void UiScript::Start(engine::Engine& engine, Events events, Screenshot screenshot) {
  if (events.empty()) return;
  engine.StartRoutine(Play(std::move(events), std::move(screenshot)));
}

bool UiScript::WriteDump(const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << engine::UiPaths::Describe().dump(2) << "\n";
  // This one test catches both a file that did not open and a write that set the stream's error
  // state.
  if (!out) {
    engine::Log::Error("UI dump: cannot write " + file);
    return false;
  }
  engine::Log::Info("UI dump: " + file);
  return true;
}
