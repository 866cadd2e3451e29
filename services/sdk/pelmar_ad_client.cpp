/*
 * Keeps one component on a persistent scene object and turns each event into a slash-joined line
 * of a short history.
 */
#include "services/sdk/pelmar_ad_client.h"

#include "engine/core/log.h"

PelmarAdClient* PelmarAdClient::Instance() {
  if (!instance_) {
    engine::GameObject* g = engine::GameObject::Create("AdObject");
    engine::DontDestroyOnLoad(g);
    instance_ = g->AddComponent<PelmarAdClient>();
  }
  return instance_.Get();
}

void PelmarAdClient::eventLog(const std::string& sort, const std::string& type, const std::string& position,
                              const std::string& extra) {
  std::string line = sort + "/" + type + "/" + position + (extra.empty() ? "" : "/" + extra);
  // Dropping the oldest line at 32 keeps this method from growing the list further.
  if (recent.size() >= 32) recent.erase(recent.begin());
  recent.push_back(line);
}
