// The rating and privacy prompts of the menu stack.
//
// RatingPopup asks whether the player likes the game: yes leads to AndroidRatingPopup
// (the store page), no to CancelRatingPopup (a mail to customer service). Showing it
// marks the rating as asked, so the chain comes at most once per profile.
// PrivacyPolicyPopup shows the privacy policy and holds the game frozen (time scale 0,
// the back key swallowed) until OK records the agreement.
//
// GaragePrompts::Run is the garage's prompt chain, run shortly after each garage opening.
#pragma once

#include <cstdint>

#include "core/menu/menu_base.h"
#include "engine/ui/button.h"

// A popup of two buttons, each wired to one of its operations when it first starts.
// Enter presses the default (the first) while the popup is the top screen and was up
// the frame before (not the Enter that opened it).
template <typename T>
class PromptPopup : public MenuBase<T> {
 protected:
  void Wire(engine::Button* button, void (T::*action)());
  void OnEnable() override;
  void Update() override;
  virtual engine::Button* DefaultButton() = 0;

 private:
  uint64_t enabledFrame_ = 0;
};

class RatingPopup : public PromptPopup<RatingPopup> {
 public:
  engine::Handle<engine::Button> ratingYesButton;
  engine::Handle<engine::Button> ratingNoButton;
  void Yes();
  void No();
  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  engine::Button* DefaultButton() override { return ratingYesButton.Get(); }
};

class AndroidRatingPopup : public PromptPopup<AndroidRatingPopup> {
 public:
  engine::Handle<engine::Button> androidRatingYesButton;
  engine::Handle<engine::Button> androidRatingNoButton;
  // Hides the popup and opens the game's store page ("storeLink" of the settings).
  void Yes();
  void No();
  static void Register();

 protected:
  void Start() override;
  engine::Button* DefaultButton() override { return androidRatingYesButton.Get(); }
};

class CancelRatingPopup : public PromptPopup<CancelRatingPopup> {
 public:
  engine::Handle<engine::Button> cancelRatingEmailButton;
  engine::Handle<engine::Button> cancelRatingCancelButton;
  // Opens a new mail to customer service ("supportEmail" of the settings); the popup
  // stays open.
  void Email();
  void Cancel();
  static void Register();

 protected:
  void Start() override;
  engine::Button* DefaultButton() override { return cancelRatingEmailButton.Get(); }
};

class PrivacyPolicyPopup : public PromptPopup<PrivacyPolicyPopup> {
 public:
  static constexpr const char* kAgreedKey = "privacyPolicyAgreed";
  engine::Handle<engine::Button> privacyPolicyLinkButton;
  engine::Handle<engine::Button> privacyPolicyOkButton;
  // Opens the privacy-policy page ("privacyPolicyLink" of the settings).
  void Link();
  // Records the agreement in the profile (saved by the next save) and hides the popup.
  void Ok();
  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  engine::Button* DefaultButton() override { return privacyPolicyOkButton.Get(); }
};

class GaragePrompts {
 public:
  // The delay after a garage opening before the chain runs.
  static constexpr float kDelay = 0.1f;
  // At most one prompt per opening, never at two openings in a row:
  // popupShownOnPreviousOpen set clears it and shows nothing; otherwise the rating
  // prompt (with the publisher's rating hook) when the profile asks for one, which sets
  // it. True when a prompt was shown.
  static bool Run(bool& popupShownOnPreviousOpen);
};
