/*
 * Resolves UI nodes by path across the loaded scenes, tests whether a tap at a node's centre would
 * land on it, and describes the active screens as JSON. WhyNotTappable rebuilds the layout and
 * then asks UiModule for the top-most hit, while Describe takes its order from UiModule's draw
 * order. Without a current UiModule nothing is hit, and the screens keep the order of LoadedRoots.
 */
#include "engine/ui/ui_paths.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"

namespace engine {

GameObject* UiPaths::Find(const std::string& path) {
  // For "Menu/Panel/Resume", first is "Menu" and rest is "Panel/Resume"; without a slash, first is
  // the whole path and rest is empty.
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.size() > first.size() ? path.substr(first.size() + 1) : "";
  auto& scenes = SceneManager::Current();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    Scene* s = scenes.GetSceneAt(i);
    if (!s) continue;
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->name() != first) continue;
      if (rest.empty()) return root;
      // When rest is not found under this root the search goes on, as another root may have the
      // same name.
      if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
    }
  }
  return nullptr;
}

std::string UiPaths::PathOf(const GameObject& g) {
  std::string path = g.name();
  for (Transform* p = g.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

std::string UiPaths::WhyNotTappable(const std::string& path, Vec2& at) {
  GameObject* g = Find(path);
  if (!g) return "UI node '" + path + "' is missing";
  if (!g->activeInHierarchy()) return "UI node '" + path + "' is inactive";
  // The centre and the hit below must both come from an up-to-date layout.
  UiLayout::Rebuild();
  auto* rt = g->GetComponent<RectTransform>();
  if (!rt) return "UI node '" + path + "' has no rectangle";
  at = rt->ScreenRect().center();
  auto* ui = UiModule::Current();
  Graphic* hit = ui ? ui->Raycast(at) : nullptr;
  // A hit on a descendant counts too, so a button whose label takes the hit is still tappable.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == g) return "";
  return "UI node '" + path + "' is covered at its centre by " +
         (hit ? "'" + PathOf(hit->gameObject()) + "'" : std::string("nothing that takes pointers"));
}

namespace {

void DescribeNodes(const GameObject& g, const std::set<const GameObject*>& screens, bool isRoot,
                   nlohmann::json& nodes) {
  // A nested screen gets its own entry from Describe, so stopping here keeps its nodes from
  // appearing twice. isRoot lets the screen being described through, as it is in the set itself.
  if (!isRoot && screens.count(&g)) return;  // a screen of its own
  const auto* text = g.GetComponent<Text>();
  const auto* button = g.GetComponent<Button>();
  const auto* image = g.GetComponent<UiImage>();
  bool filled = image && image->type == UiImage::Type::Filled;
  if (text || button || filled) {
    nlohmann::json node = {{"path", UiPaths::PathOf(g)}};
    if (text) node["text"] = StripRichText(text->text());
    node["active"] = g.activeInHierarchy();
    if (button) node["interactable"] = button->IsInteractable();
    if (filled) node["fill"] = image->fillAmount();
    nodes.push_back(std::move(node));
  }
  for (int i = 0; i < g.transform().childCount(); ++i)
    DescribeNodes(g.transform().GetChild(i)->gameObject(), screens, false, nodes);
}

}  // namespace

nlohmann::json UiPaths::Describe() {
  std::vector<GameObject*> roots = UiScreens::LoadedRoots();
  std::set<const GameObject*> screens(roots.begin(), roots.end());
  // A screen's place back to front: where the first thing it draws is drawn.
  std::map<const GameObject*, size_t> firstDrawn;
  if (auto* ui = UiModule::Current()) {
    std::vector<Graphic*> order = ui->DrawOrder();
    // The walk up from a graphic stops at the innermost screen, so a nested screen's graphics
    // don't set the place of the screen around it.
    for (size_t i = 0; i < order.size(); ++i)
      for (Transform* t = &order[i]->transform(); t; t = t->parent()) {
        const GameObject* g = &t->gameObject();
        if (screens.count(g)) {
          firstDrawn.emplace(g, i);  // keeps the first
          break;
        }
      }
  }
  std::vector<GameObject*> shown;
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) shown.push_back(r);
  std::stable_sort(shown.begin(), shown.end(), [&](GameObject* a, GameObject* b) {
    auto place = [&](GameObject* g) {
      auto it = firstDrawn.find(g);
      // A screen that draws nothing sorts last, and the stable sort keeps such screens in
      // LoadedRoots order.
      return it == firstDrawn.end() ? SIZE_MAX : it->second;
    };
    return place(a) < place(b);
  });
  nlohmann::json out = {{"screens", nlohmann::json::array()}};
  for (GameObject* s : shown) {
    nlohmann::json nodes = nlohmann::json::array();
    DescribeNodes(*s, screens, true, nodes);
    out["screens"].push_back({{"name", s->name()}, {"nodes", std::move(nodes)}});
  }
  return out;
}

}  // namespace engine
