// UI nodes by path, and a description of what the screens show, for tools that drive
// the game from outside (the headless runner's UI script, the tests' UI driver).
//
// A path starts with the name of a root object of any loaded scene and goes down by
// child names: "Menu/MenuCanvas/Container/PauseMenu/Panel/Resume".
//
//   GameObject* g = UiPaths::Find(path);
//   Vec2 at;
//   std::string why = UiPaths::WhyNotTappable(path, at);   // "" when a tap reaches it
//   nlohmann::json seen = UiPaths::Describe();
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class UiPaths {
 public:
  static GameObject* Find(const std::string& path);
  // The path of a node, from its scene's root object.
  static std::string PathOf(const GameObject& g);
  // Why a tap at the node's centre would not reach it: missing, inactive, or covered by
  // another element ("" when it would). at: the node's centre in screen pixels (y down).
  static std::string WhyNotTappable(const std::string& path, Vec2& at);
  // What a player sees: every active screen, back to front, with its nodes that carry a
  // text, a button or a filled image:
  //   {"screens": [{"name": "PauseMenu", "nodes": [{"path": "...", "text": "Resume",
  //                 "active": true, "interactable": true, "fill": 0.5}, ...]}]}
  // ("text" for texts as shown, without markup; "interactable" for buttons; "fill" for
  // filled images). A screen built inside another is listed on its own.
  static nlohmann::json Describe();
};

}  // namespace engine
