/*
 * Binds the property names used in screen files to the members of the holder types. These strings
 * are the link to the files, so renaming one here means renaming it there too. The header only
 * forward-declares the engine's types; their definitions are included here.
 */
#include "menus/widgets/field_holders.h"

#include "engine/render/particles.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

void GameModeButton::Register() {
  engine::ComponentRegistry::Register<GameModeButton>("GameModeButton")
      .Field("button", &GameModeButton::button)
      .Field("scoreText", &GameModeButton::scoreText)
      .Field("glow", &GameModeButton::glow)
      .Field("sparkleParticles", &GameModeButton::sparkleParticles)
      .Field("starFlightStart", &GameModeButton::starFlightStart);
}

void PaintItem::Register() {
  engine::ComponentRegistry::Register<PaintItem>("PaintItem")
      .Field("previewImage", &PaintItem::previewImage)
      .Field("lockImage", &PaintItem::lockImage)
      .Field("okImage", &PaintItem::okImage)
      .Field("frame", &PaintItem::frame)
      .Field("buyButton", &PaintItem::buyButton)
      .Field("setButton", &PaintItem::setButton)
      .Field("priceText", &PaintItem::priceText)
      .Field("nameText", &PaintItem::nameText);
}

void LevelSelection::Register() {
  engine::ComponentRegistry::Register<LevelSelection>("LevelSelection")
      .Field("button", &LevelSelection::button)
      .Field("highscoreText", &LevelSelection::highscoreText)
      .Field("lockImage", &LevelSelection::lockImage)
      .Field("lockUpperPart", &LevelSelection::lockUpperPart);
}

// Registered without fields. The name has a dot where C++ writes a double colon, and a screen file
// has to spell it that way.
void KRV::MenuOld::Register() { engine::ComponentRegistry::Register<KRV::MenuOld>("KRV.MenuOld"); }
