/*
 * Collects raw input in a queue between frames and replays it in arrival order once per frame. The
 * Queue methods only append; OnInput clears last frame's results, takes the whole queue and hands
 * the entries to Apply, which changes the held keys and pointers and raises events as it goes.
 * Pollers and event handlers therefore see the same state, and the per-frame sets and lists stay
 * readable until the next OnInput.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

InputModule* InputModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<InputModule>() : nullptr;
}

void InputModule::QueueMouseButton(int button, bool down, Vec2 position) {
  queue_.push_back(MouseButton{button, down, position});
}
void InputModule::QueueMouseMove(Vec2 position) { queue_.push_back(MouseMove{position}); }
void InputModule::QueueTouchDown(int64_t finger, Vec2 position) { queue_.push_back(Touch{finger, 0, position}); }
void InputModule::QueueTouchMove(int64_t finger, Vec2 position) { queue_.push_back(Touch{finger, 1, position}); }
void InputModule::QueueTouchUp(int64_t finger, Vec2 position) { queue_.push_back(Touch{finger, 2, position}); }
void InputModule::QueueKey(engine::Key key, bool down, bool repeat) { queue_.push_back(KeyChange{key, down, repeat}); }
void InputModule::QueueText(std::string utf8) {
  texts_.push_back(std::move(utf8));
  // The entry carries only an index into texts_. OnInput swaps out both containers together, so
  // the index still matches there.
  queue_.push_back(Text{texts_.size() - 1});
}
void InputModule::QueueFocus(bool focused) { queue_.push_back(Focus{focused}); }

const Pointer* InputModule::FindPointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void InputModule::OnInput() {
  // Pointers that ended last frame are gone; the rest stand still until they move.
  std::erase_if(pointers_, [](const Pointer& p) {
    // Ended pointers are kept for the rest of their frame so that polling code can see the final
    // phase; they go here, one OnInput later.
    return p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled;
  });
  for (Pointer& p : pointers_) p.phase = PointerPhase::Stationary;
  downs_.clear();
  ups_.clear();
  pointerEvents_.clear();
  keyEvents_.clear();
  text_.clear();
  // Handlers may queue more input; that waits for the next frame.
  std::vector<Raw> now;
  now.swap(queue_);
  std::vector<std::string> texts;
  texts.swap(texts_);
  for (const Raw& raw : now) {
    if (auto* t = std::get_if<Text>(&raw)) {
      if (t->index < texts.size()) {
        text_ += texts[t->index];
        onText.Invoke(texts[t->index]);
      }
      continue;
    }
    Apply(raw);
  }
}

void InputModule::Apply(const Raw& raw) {
  if (auto* m = std::get_if<MouseButton>(&raw)) {
    mouse_ = m->position;
    // Button 0 becomes -1, 1 becomes -2 and 2 becomes -3. Clamping puts a higher number such as 5
    // on -3 too, so mouse ids stay clear of touch ids, which start at 0.
    int id = -1 - std::clamp(m->button, 0, 2);
    if (m->down) Press(id, m->position, false);
    else Release(id, m->position, PointerPhase::Ended);
  } else if (auto* mv = std::get_if<MouseMove>(&raw)) {
    // Taken before mouse_ is overwritten, since a hovering mouse has no Pointer entry to measure
    // from.
    Vec2 delta = mv->position - mouse_;
    mouse_ = mv->position;
    bool anyHeld = false;
    // One motion drags the pointer of each held button, so with left and right down both -1 and -2
    // get a Moved event.
    for (int id = -1; id >= -3; --id)
      if (FindPointer(id)) {
        Move(id, mv->position);
        anyHeld = true;
      }
    if (!anyHeld) Send({-1, PointerPhase::Hover, mv->position, delta, false});
  } else if (auto* t = std::get_if<Touch>(&raw)) {
    if (t->kind == 0) {
      Press(TouchId(t->finger, true), t->position, true);
    } else {
      int id = TouchId(t->finger, false);
      if (id < 0) return;  // a finger we never saw go down
      if (t->kind == 1) {
        Move(id, t->position);
      } else {
        Release(id, t->position, PointerPhase::Ended);
        // Forgetting the finger frees its id: with fingers on 0 and 1, lifting the first lets the
        // next touch take 0 again.
        std::erase_if(fingers_, [&](const auto& f) { return f.first == t->finger; });
      }
    }
  } else if (auto* k = std::get_if<KeyChange>(&raw)) {
    ChangeKey(k->key, k->down, k->repeat);
  } else if (auto* f = std::get_if<Focus>(&raw)) {
    // Releases go out before the engine changes focus or pauses, so handlers get their key-up and
    // cancel events first.
    if (!f->focused) ReleaseEverything();
    if (Engine* e = Engine::Current()) {
      e->SetApplicationFocus(f->focused);
      // Paused should be the opposite of focused, so equal values mean a change is due. A second
      // focus loss finds paused true and focused false and does not pause again.
      if (e->applicationPaused() == f->focused) e->SetApplicationPaused(!f->focused);
    }
  }
}

int InputModule::TouchId(int64_t finger, bool create) {
  for (auto& [f, id] : fingers_)
    if (f == finger) return id;
  if (!create) return -1;
  // Counts up past ids in use: with 0 and 2 taken, the new finger gets 1.
  int id = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  fingers_.push_back({finger, id});
  return id;
}

void InputModule::Press(int id, Vec2 position, bool touch) {
  if (const Pointer* old = FindPointer(id); old && old->phase != PointerPhase::Ended &&
                                            old->phase != PointerPhase::Canceled)
    Release(id, position, PointerPhase::Canceled);  // a lost release: end the old press first
  // An entry that ended earlier this frame may still hold this id. Removing it keeps ids unique,
  // which FindPointer relies on by returning the first match.
  std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
  pointers_.push_back({id, position, position, PointerPhase::Began, touch});
  Send({id, PointerPhase::Began, position, {}, touch});
}

void InputModule::Move(int id, Vec2 position) {
  for (Pointer& p : pointers_)
    if (p.id == id && p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled) {
      Vec2 delta = position - p.position;
      p.position = position;
      // A pointer pressed this frame keeps Began even if it also moves, so polling code can't miss
      // the press; the event sent still says Moved.
      if (p.phase != PointerPhase::Began) p.phase = PointerPhase::Moved;
      Send({id, PointerPhase::Moved, position, delta, p.isTouch});
      return;
    }
}

// Only marks the entry and leaves it in pointers_. A release without a live press, or a second
// one, matches nothing and sends no event.
void InputModule::Release(int id, Vec2 position, PointerPhase phase) {
  for (Pointer& p : pointers_)
    if (p.id == id && p.phase != PointerPhase::Ended && p.phase != PointerPhase::Canceled) {
      Vec2 delta = position - p.position;
      p.position = position;
      p.phase = phase;
      Send({id, phase, position, delta, p.isTouch});
      return;
    }
}

void InputModule::Send(const PointerEvent& e) {
  pointerEvents_.push_back(e);
  onPointer.Invoke(e);
}

void InputModule::ChangeKey(engine::Key k, bool down, bool repeat) {
  if (k == engine::Key::Unknown) return;
  if (down) {
    bool fresh = held_.insert(k).second;
    // An auto-repeat of a held key does not count as a new press. A repeat for a key not held, say
    // after a focus loss released it, is fresh and does.
    if (fresh || !repeat) downs_.insert(k);
    KeyEvent e{k, true, !fresh};
    keyEvents_.push_back(e);
    onKey.Invoke(e);
    if (fresh && k == engine::Key::Escape) onBack.Invoke();
  } else {
    // Drops the late key-up of a key that ReleaseEverything has already let go.
    if (!held_.erase(k)) return;
    ups_.insert(k);
    KeyEvent e{k, false, false};
    keyEvents_.push_back(e);
    onKey.Invoke(e);
  }
}

void InputModule::ReleaseEverything() {
  // Copied because ChangeKey erases from held_, which would invalidate an iterator over it.
  std::vector<engine::Key> keys(held_.begin(), held_.end());
  for (engine::Key k : keys) ChangeKey(k, false, false);
  std::vector<int> ids;
  for (const Pointer& p : pointers_) ids.push_back(p.id);
  // Release never removes entries, so the lookup finds each id. Passing the pointer's own position
  // gives a zero delta, and pointers already ended are skipped.
  for (int id : ids) Release(id, FindPointer(id)->position, PointerPhase::Canceled);
  // Fingers still on the screen lose their ids, so their later moves and lifts are ignored until
  // they touch down again.
  fingers_.clear();
}

bool Input::GetKey(Key k) {
  auto* m = InputModule::Current();
  return m && m->GetKey(k);
}
bool Input::GetKeyDown(Key k) {
  auto* m = InputModule::Current();
  return m && m->GetKeyDown(k);
}
// A key pressed and released within one frame reads true here and in GetKeyDown, but false in
// GetKey.
bool Input::GetKeyUp(Key k) {
  auto* m = InputModule::Current();
  return m && m->GetKeyUp(k);
}
bool Input::GetBackKeyDown() {
  auto* m = InputModule::Current();
  return m && m->backPressed();
}
// Includes pointers that ended this frame, so a tap that starts and ends in one frame still counts
// as 1. A hovering mouse counts as none.
int Input::pointerCount() {
  auto* m = InputModule::Current();
  return m ? static_cast<int>(m->pointers().size()) : 0;
}
Vec2 Input::mousePosition() {
  auto* m = InputModule::Current();
  return m ? m->mousePosition() : Vec2{};
}

}  // namespace engine
