/*
 * Enters the core component types in the engine's registry, partly through their own Register
 * functions and partly by direct calls.
 */
#include "core/register_core.h"

#include "core/audio/music_manager.h"
#include "core/currency/animated_currency_controller.h"
#include "core/helpers/register_helpers.h"
#include "core/menu/menu_components.h"
#include "core/menu/menu_controller.h"
#include "engine/scene/templates.h"

void RegisterCoreComponents() {
  MusicManager::Register();
  AnimatedCurrencyController::Register();
  RegisterHelperComponents();
  MenuController::Register();
  // Field ties the name "screen" to the member and marks it as a reference to a screen.
  engine::ComponentRegistry::Register<UiScreenLoader>("UiScreenLoader")
      .Field("screen", &UiScreenLoader::screen, engine::RefKind::Screen);
  engine::ComponentRegistry::Register<HideMenuButton>("HideMenuButton");
}
