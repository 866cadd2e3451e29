// The publisher's event hook, called by many screens. It records nothing beyond a debug
// trace, so the last few events are kept for inspection.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/game_object.h"

class PelmarAdClient : public engine::Component {
 public:
  // Creates on first use a scene object named "AdObject" that survives scene loads.
  static PelmarAdClient* Instance();
  void eventLog(const std::string& sort, const std::string& type, const std::string& position,
                const std::string& extra = "");
  std::vector<std::string> recent;

 private:
  static inline engine::Handle<PelmarAdClient> instance_;
};
