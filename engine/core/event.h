// Multicast events. Handlers are called in the order they were added; raising returns
// the last handler's result (a default value when there is none). Adding or removing
// handlers from inside a handler is safe: a raise works on the list as it was.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

using Action = std::function<void()>;

template <typename Signature>
class Event;

template <typename R, typename... Args>
class Event<R(Args...)> {
 public:
  using Handler = std::function<R(Args...)>;

  // Returns a token for Remove.
  int Add(Handler handler) {
    int token = nextToken_++;
    handlers_.push_back({token, std::make_shared<Handler>(std::move(handler))});
    return token;
  }
  void Remove(int token) {
    std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
  }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }
  size_t Count() const { return handlers_.size(); }

  // Calls every handler; the last one's result is returned. With no handler: R{}.
  R Invoke(Args... args) const {
    auto snapshot = handlers_;
    if constexpr (std::is_void_v<R>) {
      for (auto& e : snapshot) (*e.fn)(args...);
    } else {
      R result{};
      for (auto& e : snapshot) result = (*e.fn)(args...);
      return result;
    }
  }
  R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

 private:
  struct Entry {
    int token;
    std::shared_ptr<Handler> fn;
  };
  std::vector<Entry> handlers_;
  int nextToken_ = 1;
};

}  // namespace engine
