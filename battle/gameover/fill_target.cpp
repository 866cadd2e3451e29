/*
 * Eases an image's fill towards fillTarget each frame and drags the riding images along its end.
 * Other code steers it by writing fillTarget for a glide or calling Reset for a jump; PlaceOnBar
 * also serves bars without this component.
 */
#include "battle/gameover/fill_target.h"

#include "battle/level/node_list.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

void PlaceOnBar(engine::UiImage* indicator, engine::UiImage* bar, float fill) {
  auto* rect = indicator ? indicator->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  auto* barRect = bar ? bar->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (!rect || !barRect) return;
  rect->SetAnchoredPosition({fill * barRect->size().x, rect->anchoredPosition().y});
}

void FillTarget::OnEnable() {
  image = gameObject().GetComponent<engine::UiImage>();
  // Starting from the fill the image already has keeps it from moving on enable, and replaces a
  // target set earlier.
  if (engine::UiImage* i = image.Get()) fillTarget = i->fillAmount();
  MoveImages();
}

void FillTarget::Update() {
  engine::UiImage* i = image.Get();
  if (!i) return;
  i->SetFillAmount(
      engine::Mathf::SmoothDamp(i->fillAmount(), fillTarget, velocity, smoothTime, engine::Time::deltaTime()));
  MoveImages();
}

void FillTarget::Reset(float fill) {
  if (engine::UiImage* i = image.Get()) i->SetFillAmount(fill);
  fillTarget = fill;
  MoveImages();
}

void FillTarget::MoveImages() {
  engine::UiImage* i = image.Get();
  if (!i) return;
  // Uses the fill shown now, not the target, so the riders stay on the visible edge during a
  // glide.
  for (const auto& riding : moveImages) PlaceOnBar(riding.Get(), i, i->fillAmount());
}

void FillTarget::Register() {
  auto type = engine::ComponentRegistry::Register<FillTarget>("FillTarget");
  type.Field("smoothTime", &FillTarget::smoothTime);
  battle_content::NodeList(type, "moveImages", &FillTarget::moveImages);
}
