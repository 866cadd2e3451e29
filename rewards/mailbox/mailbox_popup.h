// The mailbox, opened by the side bar: the mails of the server client's cached mailbox
// (fetched again when a minute has passed), one row each with its header, message,
// reward and claim button. One claim runs at a time; a claimed reward is credited and
// saved before it flies to the top bar. Closing the mailbox switches the side bar's
// mailbox dot off. Mails the profile claims by itself (kinds -1 and 4) are not listed.
#pragma once

#include <string>
#include <vector>

#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "services/messages/event_records.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine
class ToggleButton;

class MailboxElement : public engine::Component {
 public:
  engine::Handle<engine::Text> headerText, messageText, itemAmountText;
  engine::Handle<engine::UiImage> itemIcon;
  engine::Handle<ToggleButton> claimButton;
  std::string mailId;

  void SetValues(const std::string& header, const std::string& message, const BackendReward& reward);

  static void Register();
};

class MailboxPopup : public MenuBase<MailboxPopup> {
 public:
  static constexpr const char* kRowTemplate = "mail_row";

  engine::Handle<engine::Transform> mailboxContainer;
  std::string mailItemPrefab = kRowTemplate;
  engine::Handle<engine::GameObject> loadingIndicator;
  engine::Handle<engine::Text> notificationText;
  std::vector<engine::Handle<MailboxElement>> mailElements;
  bool claimingMail = false;

  static std::string GetMailHeaderByType(int type);
  static std::string GetMailMessageByType(int type, const std::string& insert);
  // Whether a mail of this kind gets a row (the silent kinds do not).
  static bool IsListed(int mailType);
  void Clear();
  void Claim(engine::Handle<MailboxElement> row, Mail mail);

  static void Register();

 protected:
  void OnEnable() override;
  // Closing the mailbox switches the side bar's mailbox dot off.
  void OnDisable() override;

 private:
  engine::Routine ListRoutine();
};
