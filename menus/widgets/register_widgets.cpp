/*
 * Runs the Register function of each shared widget type from one place; a new widget needs its own
 * line here, because its Register does not run by itself.
 */
#include "menus/widgets/register_widgets.h"

#include "menus/widgets/custom_scroll_rect.h"
#include "menus/widgets/field_holders.h"
#include "menus/widgets/toggle_button.h"
#include "menus/widgets/touch_area_button.h"
#include "menus/widgets/ui_animations.h"
#include "menus/widgets/ui_safe_area_handler.h"

void RegisterWidgetComponents() {
  ToggleButton::Register();
  TouchAreaButton::Register();
  CustomScrollRect::Register();
  AnimateColor::Register();
  AnimateFlash::Register();
  AnimatedUIElement::Register();
  LightAnimateButton::Register();
  ScaleOnEnable::Register();
  UISafeAreaHandler::Register();
  GameModeButton::Register();
  PaintItem::Register();
  LevelSelection::Register();
  KRV::MenuOld::Register();
}
