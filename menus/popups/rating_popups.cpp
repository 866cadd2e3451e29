/*
 * Holds the logic of the two-button prompts and the garage's choice of which one to show. Each
 * Start wires its buttons through PromptPopup::Wire, and PromptPopup::Update lets Return press the
 * default button. A class that overrides OnEnable or Update must call the PromptPopup one too, or
 * the key check loses its opening frame or stops running.
 */
#include "menus/popups/rating_popups.h"

#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/core/time.h"
#include "engine/device/url_opener.h"
#include "engine/input/input.h"
#include "menus/popups/small_popups.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_utils.h"

// The listener holds a handle instead of a raw this, so a press after the popup is gone does
// nothing. A null button is skipped.
template <typename T>
void PromptPopup<T>::Wire(engine::Button* button, void (T::*action)()) {
  engine::Handle<T> self(static_cast<T*>(this));
  if (button) button->AddListener([self, action] {
    if (T* p = self.Get()) (p->*action)();
  });
}

template <typename T>
void PromptPopup<T>::OnEnable() {
  enabledFrame_ = engine::Time::frameCount();
}

template <typename T>
void PromptPopup<T>::Update() {
  // Return goes through the button's own Press, so it runs the same listeners, and a missing,
  // non-interactable or hidden button ignores the key. A popup enabled in frame 120 takes the key
  // from frame 121 on.
  engine::Button* button = DefaultButton();
  if (engine::Input::GetKeyDown(engine::Key::Return) && engine::Time::frameCount() > enabledFrame_ &&
      MenuController::TopMenu() == this && button && button->IsInteractable() &&
      button->gameObject().activeInHierarchy())
    button->Press();
}

// ---- RatingPopup ----

void RatingPopup::Start() {
  Wire(ratingYesButton.Get(), &RatingPopup::Yes);
  Wire(ratingNoButton.Get(), &RatingPopup::No);
}

void RatingPopup::OnEnable() {
  PromptPopup::OnEnable();
  PlayerDataManager::SetRatingAsked();
}

void RatingPopup::Yes() {
  // The follow-up is requested before this popup is hidden, so closing this one does not first
  // uncover the screen beneath.
  MenuController::ShowMenu<AndroidRatingPopup>();
  MenuController::HideMenu<RatingPopup>();
}

void RatingPopup::No() {
  MenuController::ShowMenu<CancelRatingPopup>();
  MenuController::HideMenu<RatingPopup>();
}

void RatingPopup::Register() {
  MenuBase<RatingPopup>::Register("RatingPopup")
      .Field("ratingYesButton", &RatingPopup::ratingYesButton)
      .Field("ratingNoButton", &RatingPopup::ratingNoButton);
}

// ---- AndroidRatingPopup ----

void AndroidRatingPopup::Start() {
  Wire(androidRatingYesButton.Get(), &AndroidRatingPopup::Yes);
  Wire(androidRatingNoButton.Get(), &AndroidRatingPopup::No);
}

void AndroidRatingPopup::Yes() {
  MenuController::HideMenu<AndroidRatingPopup>();
  engine::Device::OpenUrl(Globals::StoreLink);
}

void AndroidRatingPopup::No() { MenuController::HideMenu<AndroidRatingPopup>(); }

void AndroidRatingPopup::Register() {
  MenuBase<AndroidRatingPopup>::Register("AndroidRatingPopup")
      .Field("androidRatingYesButton", &AndroidRatingPopup::androidRatingYesButton)
      .Field("androidRatingNoButton", &AndroidRatingPopup::androidRatingNoButton);
}

// ---- CancelRatingPopup ----

void CancelRatingPopup::Start() {
  Wire(cancelRatingEmailButton.Get(), &CancelRatingPopup::Email);
  Wire(cancelRatingCancelButton.Get(), &CancelRatingPopup::Cancel);
}

void CancelRatingPopup::Email() {
  engine::Device::OpenMail(Globals::SupportEmail);
}

void CancelRatingPopup::Cancel() { MenuController::HideMenu<CancelRatingPopup>(); }

void CancelRatingPopup::Register() {
  MenuBase<CancelRatingPopup>::Register("CancelRatingPopup")
      .Field("cancelRatingEmailButton", &CancelRatingPopup::cancelRatingEmailButton)
      .Field("cancelRatingCancelButton", &CancelRatingPopup::cancelRatingCancelButton);
}

// ---- PrivacyPolicyPopup ----

void PrivacyPolicyPopup::Start() {
  Wire(privacyPolicyLinkButton.Get(), &PrivacyPolicyPopup::Link);
  Wire(privacyPolicyOkButton.Get(), &PrivacyPolicyPopup::Ok);
}

void PrivacyPolicyPopup::OnEnable() {
  PromptPopup::OnEnable();
  // An empty function swallows the back key, while the nullptr set in OnDisable removes the
  // override.
  MenuController::backButtonOverrideAction = [] {};
  TankAnalytics::PrivacyPolicyShown();
  engine::Time::SetTimeScale(0);
}

void PrivacyPolicyPopup::Update() {
  // Set again on each update, so a time scale changed elsewhere while the popup is up does not
  // last.
  engine::Time::SetTimeScale(0);
  PromptPopup::Update();
}

void PrivacyPolicyPopup::OnDisable() {
  engine::Time::SetTimeScale(1);
  MenuController::backButtonOverrideAction = nullptr;
}

void PrivacyPolicyPopup::Link() { engine::Device::OpenUrl(Globals::PrivacyPolicyLink); }

void PrivacyPolicyPopup::Ok() {
  TankPrefs::SetInt(kAgreedKey, 1);
  TankAnalytics::PrivacyPolicyAgreed();
  MenuController::HideMenu<PrivacyPolicyPopup>();
}

void PrivacyPolicyPopup::Register() {
  MenuBase<PrivacyPolicyPopup>::Register("PrivacyPolicyPopup")
      .Field("privacyPolicyLinkButton", &PrivacyPolicyPopup::privacyPolicyLinkButton)
      .Field("privacyPolicyOkButton", &PrivacyPolicyPopup::privacyPolicyOkButton);
}

// The template's members are defined in this source, so each prompt type needs a line here for
// other sources to link against them; a new PromptPopup type must be added.
template class PromptPopup<RatingPopup>;
template class PromptPopup<AndroidRatingPopup>;
template class PromptPopup<CancelRatingPopup>;
template class PromptPopup<PrivacyPolicyPopup>;

// ---- The garage's prompt chain ----

bool GaragePrompts::Run(bool& popupShownOnPreviousOpen) {
  // After an opening with a prompt, the next one only clears the flag: a prompt at opening 1, none
  // at 2, and 3 may ask again.
  if (popupShownOnPreviousOpen) {
    popupShownOnPreviousOpen = false;
    return false;
  }
  // The Facebook prompt is tested first, so a rating due at the same opening has to wait.
  if (PlayerDataManager::IsTimeForFacebookPrompt()) {
    popupShownOnPreviousOpen = true;
    MenuController::ShowMenu<FacebookPopup>();
    return true;
  }
  // With nothing due the flag stays down, so the next opening checks again.
  if (!PlayerDataManager::AskRating()) return false;
  popupShownOnPreviousOpen = true;
  MenuController::ShowMenu<RatingPopup>();
  // Called as soon as the prompt is requested, without waiting for the player's answer.
  PelmarUtils::OnReviewed();
  return true;
}
