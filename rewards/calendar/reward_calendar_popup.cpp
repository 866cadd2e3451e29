/*
 * Opens the daily reward popup, animates the payment and settles it on closing. OnEnable takes the
 * profile's day index into shownIndex_, Fill draws the cells from it, and the buttons lead to a
 * PaymentRoutine that ends by hiding the menu. The paying itself is in OnDisable, which picks
 * single or double by isDoubleReward and then sets the index back to -1. Both button handlers and
 * the video callback treat a negative index as nothing left to pay.
 */
#include "rewards/calendar/reward_calendar_popup.h"

#include <string>

#include "battle/level/node_list.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/sdk.h"

namespace {

constexpr const char* kDayTerm = "Day";
constexpr const char* kTodayTerm = "Today";

// An index outside the catalogue's list gives 0, so a calendar with more cells than amounts shows
// 0 there instead of reading past the end.
int AmountOf(int index) {
  const std::vector<int>& amounts = Variables::instance().dailyBonusAmounts;
  if (index < 0 || static_cast<size_t>(index) >= amounts.size()) return 0;
  return amounts[static_cast<size_t>(index)];
}

}  // namespace

// ---- RewardDay ---------------------------------------------------------------------------

void RewardDay::SetDay(int number, bool today) {
  if (!dayText) return;
  engine::GameObject& node = dayText->gameObject();
  auto* localize = node.GetComponent<engine::Localize>();
  auto* params = node.GetComponent<engine::LocalizationParams>();
  // The number is set before the term, so it is already in place when the term changes.
  if (params) params->SetParameterValue("DAY_NUMBER", std::to_string(number), false);
  if (localize) localize->SetTerm(today ? kTodayTerm : kDayTerm);
  const std::string& face = today ? todaySprite : daySprite;
  if (background && !face.empty()) background->SetSprite(face);
}

void RewardDay::SetChecked(bool checked) {
  if (!checkmark) return;
  checkmark->SetEnabled(checked);
}

void RewardDay::Register() {
  engine::ComponentRegistry::Register<RewardDay>("RewardDay")
      .Field("checkmark", &RewardDay::checkmark)
      .Field("rewardAmount", &RewardDay::rewardAmount)
      .Field("dayText", &RewardDay::dayText)
      .Field("background", &RewardDay::background)
      .Field("daySprite", &RewardDay::daySprite, engine::RefKind::Sprite)
      .Field("todaySprite", &RewardDay::todaySprite, engine::RefKind::Sprite);
}

// ---- Opening -----------------------------------------------------------------------------

bool RewardCalendarPopup::IsDue() {
  // The policy flag defaults to 0, so a profile that never stored it counts as not agreed.
  return PlayerDataManager::IsTimeForDailyBonus() && TankPrefs::GetInt("privacyPolicyAgreed", 0) == 1 &&
         PlayerDataManager::GetDailyBonusIndex() >= 0;
}

void RewardCalendarPopup::ShowWhenDue() {
  if (!IsDue()) return;
  MenuController::Delay(kShowDelay, [] {
    // The main menu may have gone, or the bonus been taken, in the meantime.
    if (!IsDue()) return;
    // Another path may have opened the popup during the delay; one that is already active is left
    // alone.
    RewardCalendarPopup* popup = MenuController::GetMenu<RewardCalendarPopup>();
    if (popup && popup->gameObject().activeInHierarchy()) return;
    MenuController::ShowMenu<RewardCalendarPopup>();
  });
}

// ---- Life cycle --------------------------------------------------------------------------

void RewardCalendarPopup::Awake() { instance = this; }

// The listeners are added here and not in OnEnable, which runs at each showing and would add them
// again. They capture a handle, so a click arriving after the popup is gone does nothing.
void RewardCalendarPopup::Start() {
  engine::Handle<RewardCalendarPopup> self(this);
  if (dailyRewardOkButton) dailyRewardOkButton->AddListener([self] {
    if (self) self->OnOk();
  });
  if (doubleRewardButton) {
    doubleRewardButton->AddListener([self] {
      if (self) self->OnDouble();
    });
    // Decided once for the run, at the first showing.
    MarReceive* bridge = MarReceive::GetInstance();
    // A missing bridge hides the button as well, just like a cleared video flag.
    doubleRewardButton->gameObject().SetActive(bridge && bridge->getVideoFlag());
  }
}

void RewardCalendarPopup::OnEnable() {
  instance = this;
  // The same popup can be shown again, so the doubling and the disabled buttons of the last
  // showing are undone first. A leftover true here would make OnDisable pay double without a
  // video.
  isDoubleReward = false;
  if (dailyRewardOkButton) dailyRewardOkButton->interactable = true;
  if (doubleRewardButton) doubleRewardButton->interactable = true;
  shownIndex_ = PlayerDataManager::GetDailyBonusIndex();
  if (shownIndex_ < 0) {
    // The next day has not begun: there is nothing to show or pay.
    engine::Log::Warning("The reward calendar was asked for before the next day began; it closes");
    // The closing waits for the next frame because this code still runs inside the enabling.
    // OnDisable then finds -1 and pays nothing.
    PlayerDataManager::OnNextFrame([] { MenuController::HideMenu<RewardCalendarPopup>(); }, -1);
    return;
  }
  Fill();
  if (PelmarAdClient* ads = PelmarAdClient::Instance()) ads->eventLog("Ad", "impression", "sign", "");
}

// With shownIndex_ at 2, cells 0 and 1 are checked, cell 2 is day 3 and labelled as today, and the
// later cells stay unchecked.
void RewardCalendarPopup::Fill() {
  for (size_t i = 0; i < rewardDays.size(); ++i) {
    RewardDay* day = rewardDays[i].Get();
    if (!day) continue;
    int index = static_cast<int>(i);
    if (day->rewardAmount) day->rewardAmount->SetText(std::to_string(AmountOf(index)));
    day->SetDay(index + 1, index == shownIndex_);
    day->SetChecked(index < shownIndex_);
    // Undoes the partial size left on a mark when the popup closed in the middle of
    // CheckmarkRoutine.
    if (day->checkmark) day->checkmark->transform().SetLocalScale({1, 1, 1});
  }
}

void RewardCalendarPopup::OnDisable() {
  if (gameObject().IsDestroyQueued()) return;  // the game is ending: nothing is paid at quit
  // The payment: exactly once per showing, however the popup closed.
  if (shownIndex_ >= 0) {
    if (isDoubleReward) PlayerDataManager::GetDoubleDailyBonusAndSetNext();
    else PlayerDataManager::GetDailyBonusAndSetNext();
  }
  // Cleared right after the payment, so a second disabling cannot pay again and a late video
  // result is turned down.
  shownIndex_ = -1;
  // A routine may still be waiting if the popup was closed some other way; left running, it could
  // go on to hide a later showing.
  if (rewardRoutine.IsRunning()) StopRoutine(rewardRoutine);
  if (doubleRewardRoutine.IsRunning()) StopRoutine(doubleRewardRoutine);
  rewardRoutine = {};
  doubleRewardRoutine = {};
  // Gems still in the air would tick the counter past the balance: it shows the profile.
  AnimatedCurrencyController::CancelAllAnimations();
  // Comes last, once the payment is booked and the flying gems are cancelled, so the top menu is
  // refreshed from the final state.
  MenuController::UpdateTopMenu();
}

// ---- The buttons -------------------------------------------------------------------------

void RewardCalendarPopup::OnOk() {
  if (shownIndex_ < 0) return;
  if (dailyRewardOkButton) dailyRewardOkButton->interactable = false;
  // One running payment animation is enough: a second would send the gems flying twice.
  if (rewardRoutine.IsRunning()) return;
  rewardRoutine = StartRoutine(PaymentRoutine(1));
}

void RewardCalendarPopup::OnDouble() {
  if (shownIndex_ < 0 || isDoubleReward) return;
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  engine::Handle<RewardCalendarPopup> self(this);
  // The result comes later, when the popup may be gone, disabled or already settled, so the
  // callback checks all of that again before it doubles anything.
  sdk->Video(AReward::ADStructure(
      [self](bool success, int) {
        RewardCalendarPopup* popup = self.Get();
        if (!success || !popup || !popup->isActiveAndEnabled() || popup->shownIndex_ < 0) return;
        // Set before the routine starts, so closing the popup at any point of the animation still
        // pays double.
        popup->isDoubleReward = true;
        if (popup->doubleRewardButton) popup->doubleRewardButton->interactable = false;
        popup->doubleRewardRoutine = popup->StartRoutine(popup->PaymentRoutine(2));
      },
      AReward::ADtype::Vides, 0));
}

// ---- The payment animation ---------------------------------------------------------------

engine::Routine RewardCalendarPopup::PaymentRoutine(int multiplier) {
  int index = shownIndex_;
  // A day worth 10 gems animates 10 after OK and 20 after the video. This is only the shown
  // amount; OnDisable pays through the profile.
  int amount = AmountOf(index) * multiplier;
  RewardDay* day = index >= 0 && static_cast<size_t>(index) < rewardDays.size() ? rewardDays[static_cast<size_t>(index)].Get()
                                                                                 : nullptr;
  // The middle of the viewport serves as the starting point when the day has no cell or the cell
  // has no rect transform.
  engine::Vec3 from{0.5f, 0.5f, 0};
  if (day)
    if (auto* rt = day->gameObject().GetComponent<engine::RectTransform>()) from = rt->ViewportPosition();
  // Only the shown number moves; the profile pays when the popup closes.
  AnimatedCurrencyController::AnimateGems(amount, from, MenuController::TotalGemsPositionViewport(), 1, nullptr,
                                          [](int n) {
                                            MenuController* mc = MenuController::instance.Get();
                                            if (CountText* gems = mc ? mc->topTotalGemsText.Get() : nullptr) gems->Tick(n);
                                          });
  // The closing wait starts only after the check mark is done, so the popup stays for about 1 +
  // 0.25 + 1 = 2.25 seconds. Without a cell only the last second is left.
  if (day) co_await CheckmarkRoutine(engine::Handle<RewardDay>(day));
  co_await engine::WaitForSeconds{kCloseWait};
  MenuController::HideMenu<RewardCalendarPopup>();
}

engine::Routine RewardCalendarPopup::CheckmarkRoutine(engine::Handle<RewardDay> day) {
  co_await engine::WaitForSeconds{kCheckmarkWait};
  if (!day || !day->checkmark) co_return;
  // The mark gets a handle of its own because it can be destroyed between two frames; it is tested
  // again after each wait.
  engine::Handle<engine::UiImage> mark(day->checkmark.Get());
  // Read before the loop, which overwrites the scale from its first pass.
  engine::Vec3 own = mark->transform().localScale();
  day->SetChecked(true);
  for (float t = 0; t < kCheckmarkScaleTime; t += engine::Time::deltaTime()) {
    if (!mark) co_return;
    // The first pass has t = 0, so the mark is enabled and shrunk to nothing in the same frame. At
    // 0.125 seconds it stands at half its size.
    float f = t / kCheckmarkScaleTime;
    mark->transform().SetLocalScale({own.x * f, own.y * f, own.z});
    co_await engine::NextFrame{};
  }
  // The loop ends before f reaches 1, so the exact size is set here.
  if (mark) mark->transform().SetLocalScale(own);
}

void RewardCalendarPopup::Register() {
  auto type = MenuBase<RewardCalendarPopup>::Register("RewardCalendarPopup");
  type.Field("dailyRewardOkButton", &RewardCalendarPopup::dailyRewardOkButton)
      .Field("doubleRewardButton", &RewardCalendarPopup::doubleRewardButton);
  battle_content::NodeList(type, "rewardDays", &RewardCalendarPopup::rewardDays);
}
