/*
 * Turns the cached mailbox into rows and claims their rewards. OnEnable starts a fetch when the
 * cache is absent or due for renewal, then runs ListRoutine, which waits for the fetch flag to
 * drop before it rebuilds the rows, so cached and fresh mail take the same path. Each row's button
 * hands Claim a copy of its mail, and claimingMail holds off further claims until the server
 * replies. Callbacks keep handles instead of pointers, because the popup or a row can be gone when
 * they run.
 */
#include "rewards/mailbox/mailbox_popup.h"

#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/scene/templates.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/side/side_menu.h"
#include "menus/widgets/toggle_button.h"
#include "services/backend/backend_manager.h"

// ---- One row ---------------------------------------------------------------------------------

void MailboxElement::SetValues(const std::string& header, const std::string& message, const BackendReward& reward) {
  if (engine::Text* t = headerText.Get()) t->SetText(header);
  if (engine::Text* t = messageText.Get()) t->SetText(message);
  if (engine::UiImage* icon = itemIcon.Get()) {
    std::string sprite = Variables::instance().GetRewardSprite(static_cast<RewardType>(reward.type),
                                                               static_cast<Rarity>(reward.rarity));
    // An empty sprite name clears the old picture and also hides the icon, so a reward without a
    // sprite shows only its amount.
    if (sprite.empty()) icon->SetSprite(std::shared_ptr<const engine::Sprite>());
    else icon->SetSprite(sprite);
    icon->gameObject().SetActive(!sprite.empty());
  }
  if (engine::Text* t = itemAmountText.Get()) t->SetText(std::to_string(reward.amount));
}

void MailboxElement::Register() {
  engine::ComponentRegistry::Register<MailboxElement>("MailboxElement")
      .Field("headerText", &MailboxElement::headerText)
      .Field("messageText", &MailboxElement::messageText)
      .Field("itemAmountText", &MailboxElement::itemAmountText)
      .Field("itemIcon", &MailboxElement::itemIcon)
      .Field("claimButton", &MailboxElement::claimButton);
}

// ---- Texts by kind -----------------------------------------------------------------------------

std::string MailboxPopup::GetMailHeaderByType(int type) {
  // The type arrives as a plain number from the mail; a value outside the listed kinds falls to
  // the default and gives an empty header.
  switch (static_cast<MailboxType>(type)) {
    case MailboxType::ProgressReward: return engine::Localization::Get("EventRewardsHeader");
    case MailboxType::PlacementReward: return engine::Localization::Get("EventEndRewardsHeader");
    case MailboxType::Gift: return "!";
    case MailboxType::Compensation: return engine::Localization::Get("CompensationHeader");
    default: return "";
  }
}

// ListRoutine passes the reward's data string as the insert. For a progress reward it stands
// before the localized word for wins, so "5" gives "5", a space and that word; for gifts and
// compensations it is the whole message.
std::string MailboxPopup::GetMailMessageByType(int type, const std::string& insert) {
  switch (static_cast<MailboxType>(type)) {
    case MailboxType::ProgressReward: return insert + " " + engine::Localization::Get("Wins");
    case MailboxType::PlacementReward: {
      std::string text = engine::Localization::Get("PlacementMessage");
      // The search resumes behind the inserted text, so an insert that itself holds "{0}" is not
      // expanded again and the loop ends. With "{0} place" and insert "3", the three characters at
      // 0 become "3", the search goes on from 1, and the result is "#3 place".
      for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + insert.size()))
        text.replace(at, 3, insert);
      return "#" + text;
    }
    case MailboxType::Gift:
    case MailboxType::Compensation: return insert;
    default: return "";
  }
}

bool MailboxPopup::IsListed(int mailType) {
  return mailType != static_cast<int>(MailboxType::Silent) && mailType != static_cast<int>(MailboxType::ModifySaveData);
}

// ---- Showing -------------------------------------------------------------------------------------

void MailboxPopup::Clear() {
  // A row's handle may already be empty, so each is resolved before its object is destroyed; the
  // list is emptied either way.
  for (auto& row : mailElements)
    if (MailboxElement* e = row.Get()) engine::Destroy(&e->gameObject());
  mailElements.clear();
}

// The fetch is started before the routine, which waits on fetchingMailbox; in the other order it
// could find the flag down and list the old cache. Old rows go first, so they cannot be claimed
// while the new list loads.
void MailboxPopup::OnEnable() {
  if (!BackendManager::mailboxCached || BackendManager::IsTimeToFetchMail()) {
    Clear();
    if (engine::Text* t = notificationText.Get()) t->SetText("...");
    if (engine::GameObject* g = loadingIndicator.Get()) g->SetActive(true);
    BackendManager::FetchMailbox(nullptr, false);
  }
  StartRoutine(ListRoutine());
}

void MailboxPopup::OnDisable() {
  // Ends a ListRoutine that is still waiting for a fetch; the next opening starts its own. A claim
  // under way is not a routine here and still gets its reply.
  StopAllRoutines();
  if (SideMenu* side = MenuController::GetMenu<SideMenu>())
    if (side->mailboxAlert) side->mailboxAlert->SetActive(false);
}

engine::Routine MailboxPopup::ListRoutine() {
  while (BackendManager::fetchingMailbox) co_await engine::NextFrame{};
  if (engine::GameObject* g = loadingIndicator.Get()) g->SetActive(false);
  // Reached after a fetch or at once with a usable cache. Without new mail any rows of an earlier
  // opening are removed and the empty text takes their place.
  if (!BackendManager::HasNewMail()) {
    Clear();
    if (engine::Text* t = notificationText.Get()) t->SetText(engine::Localization::Get("EmptyMailbox"));
    co_return;
  }
  if (engine::Text* t = notificationText.Get()) t->SetText("");
  // Rows of an earlier opening are still here when the cache was reused, and would otherwise
  // appear twice.
  Clear();
  engine::Handle<MailboxPopup> self(this);
  // Nothing in this loop suspends, so the list is built within one frame from one state of the
  // cache.
  for (const Mail& mail : BackendManager::mailbox) {
    if (!IsListed(mail.mailType)) continue;
    engine::GameObject* object = engine::Templates::Instantiate(mailItemPrefab, mailboxContainer.Get());
    MailboxElement* row = object ? object->GetComponent<MailboxElement>() : nullptr;
    // All rows use the same template, so a failure here would repeat for each mail; the loop stops
    // after one error.
    if (!row) {
      engine::Log::Error(engine::Str("Mailbox: the row template '", mailItemPrefab, "' has no MailboxElement"));
      if (object) engine::Destroy(object);
      break;
    }
    object->transform().SetLocalPosition({0, 0, 0});
    object->SetActive(true);
    // A message sent with the mail wins; only an empty one is replaced by the text for its kind.
    std::string message = mail.message.empty() ? GetMailMessageByType(mail.mailType, mail.reward.data) : mail.message;
    row->mailId = mail.mailId;
    row->SetValues(GetMailHeaderByType(mail.mailType), message, mail.reward);
    engine::Handle<MailboxElement> rowHandle(row);
    // The mail is captured by value, so the click does not depend on the cached list, which a
    // later fetch may replace.
    if (ToggleButton* button = row->claimButton.Get()) button->SetOnClick(ButtonState::Default, [self, rowHandle, mail] {
      if (MailboxPopup* popup = self.Get()) popup->Claim(rowHandle, mail);
    });
    mailElements.push_back(rowHandle);
  }
}

// ---- Claiming ------------------------------------------------------------------------------------

void MailboxPopup::Claim(engine::Handle<MailboxElement> row, Mail mail) {
  // Taps during a running claim are dropped, not queued; this covers the buttons of the other
  // rows, which stay enabled.
  if (claimingMail) return;
  claimingMail = true;
  if (MailboxElement* r = row.Get())
    if (ToggleButton* b = r->claimButton.Get()) b->SetDisabled();
  engine::Handle<MailboxPopup> self(this);
  BackendManager::ClaimMailboxItem(
      mail.mailId,
      [self, row, mail](const ClaimMailboxItemResponse& reply) {
        MailboxPopup* popup = self.Get();
        // The row may have been cleared while the request ran, so its button is looked up only
        // now.
        ToggleButton* button = row ? row->claimButton.Get() : nullptr;
        if (reply.error != BackendError::Ok) {
          engine::Log::Warning(engine::Str("Mailbox: the claim of a mail was refused (error ", static_cast<int>(reply.error), ")"));
          if (button) button->SetToggled(false);
        } else {
          if (button) button->SetToggled(true);
          auto type = static_cast<RewardType>(mail.reward.type);
          // Crediting needs neither popup nor row: a reply that comes after the mailbox is gone
          // still pays out. It comes before the save so that the saved profile holds the reward.
          PlayerDataManager::AddRewardItem(mail.reward);
          // A chest reward is the one type that is not saved at this point.
          if (type != RewardType::Chest) TankPrefs::SaveAndSendToCloud(true);
          // Only coins and gems fly, and they start at the row's icon, so the flight is skipped
          // when that is gone. It is display only; the amount was credited above.
          if ((type == RewardType::Coin || type == RewardType::Gem) && row && row->itemIcon)
            MenuController::AnimateCurrency(type == RewardType::Coin ? CurrencyType::Coins : CurrencyType::Gems,
                                            mail.reward.amount, row->itemIcon->transform().position(), 1);
        }
        // Runs after success and refusal alike; if it stayed set, Claim would turn down each later
        // tap.
        if (popup) popup->claimingMail = false;
      },
      false);
}

void MailboxPopup::Register() {
  MenuBase<MailboxPopup>::Register("MailboxPopup")
      .Field("mailboxContainer", &MailboxPopup::mailboxContainer)
      .Field("mailItemPrefab", &MailboxPopup::mailItemPrefab, engine::RefKind::Template)
      .Field("loadingIndicator", &MailboxPopup::loadingIndicator)
      .Field("notificationText", &MailboxPopup::notificationText);
}
