// The enabled components of one kind, in the order they were enabled: a component adds
// itself in OnEnable and takes itself out in OnDisable; ones gone without a word drop
// out at the next read.
#pragma once

#include <vector>

#include "engine/scene/object.h"

namespace engine {

template <typename T>
class EnabledList {
 public:
  void Add(T* c) { list_.emplace_back(c); }
  void Remove(T* c) {
    std::erase_if(list_, [c](const Handle<T>& h) { return !h || h.Get() == c; });
  }
  std::vector<T*> Live() {
    std::erase_if(list_, [](const Handle<T>& h) { return !h; });
    std::vector<T*> out;
    out.reserve(list_.size());
    for (auto& h : list_)
      if (h->isActiveAndEnabled()) out.push_back(h.Get());
    return out;
  }

 private:
  std::vector<Handle<T>> list_;
};

}  // namespace engine
