// The data files of the game's own server (its event schedule and starter opponents),
// held as a kind of the game's content so that loading and --validate-content check them
// with the server's own readers. The catalogue the server reads with the game's schema,
// whose problems the game's catalogue reports.
#pragma once

#include "engine/content/content.h"

namespace app {

class ServerData : public engine::ContentKind {
 public:
  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;
};

}  // namespace app
