/*
 * Fills the leaderboard popup from the board that BackendManager keeps, either as one plain list
 * or as the top rows plus the player's neighbours. Each time the popup is enabled it starts two
 * routines: one waits for a finished fetch and draws, the other runs the countdown and refetches
 * while the event lasts. Both end in ShowLeaderboard, which picks the empty view, FillPlain or
 * FillSplit and passes each entry to a row's SetValues. The rows come from the children of one
 * parent and are gathered once in Awake.
 */
#include "rewards/leaderboard/leaderboard_popup.h"

#include <algorithm>

#include "core/helpers/extensions.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/i18n/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localize.h"
#include "engine/ui/text.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_manager.h"
#include "services/backend/event_run.h"
#include "services/filter/profanity_filter.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/native_share_tool.h"

namespace {

// Switches the whole game object, for a component the one it sits on. The constexpr branch lets
// each type compile with only the call that fits it; an empty handle is ignored.
template <class T>
void Show(const engine::Handle<T>& h, bool shown) {
  if (T* c = h.Get()) {
    if constexpr (std::is_same_v<T, engine::GameObject>) c->SetActive(shown);
    else c->gameObject().SetActive(shown);
  }
}

void SetText(const engine::Handle<engine::Text>& h, const std::string& text) {
  if (engine::Text* t = h.Get()) t->SetText(text);
}

// Names of players pass through here before they reach a row, the local player's own included.
std::string Masked(const std::string& name) { return ProfanityFilter::Filter(name, '*'); }

}  // namespace

// ---- One row -------------------------------------------------------------------------------

bool LeaderboardEntryElement::IsPictureId(const std::string& facebookId) {
  // The empty check is needed because all_of is true for an empty string. "10042" passes;
  // "10042/x" and "-5" do not.
  return !facebookId.empty() && std::all_of(facebookId.begin(), facebookId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void LeaderboardEntryElement::SetValues(bool self, const std::string& facebookId, const std::string& countryCode, int rank,
                                        const std::string& name, int score) {
  Show(arrowContainer, self);
  SetText(rankText, std::to_string(rank));
  SetText(nameText, name);
  SetText(scoreText, std::to_string(score));
  MenuController::SetCountryFlag(countryCode, flagImage.Get());
  // Switched on before the runner for the picture routine is chosen, as that choice asks whether
  // the row is enabled.
  gameObject().SetActive(true);
  // An id the server passed on from another player is used only in the service's form.
  std::string pictureId = IsPictureId(facebookId) ? facebookId : std::string();
  // An empty id takes this path too and is passed on as empty; only a non-empty id in the wrong
  // form is turned away.
  if (!pictureId.empty() || facebookId.empty()) {
    // Run by the row while it is up, else by the menu controller (a row shown this frame
    // may not be enabled yet); the picture routine holds only a handle to the image.
    if (profileImage) {
      engine::Component* runner = isActiveAndEnabled() ? static_cast<engine::Component*>(this) : MenuController::instance.Get();
      if (runner) runner->StartRoutine(MenuController::SetFacebookProfilePhoto(pictureId, profileImage));
    }
  } else {
    engine::Log::Warning("Leaderboard: a row's social id is not in the picture service's form; no picture is fetched");
    // Replaces whatever picture the row carried from an earlier fill, so it cannot stay beside the
    // new name.
    if (profileImage && MenuController::instance) profileImage->SetSprite(MenuController::instance->defaultProfilePicture);
  }
  // SetVisible also turns the rank on, so hiding it for rank 0 has to come after. The two
  // top-player cards pass 0 and show no rank.
  SetVisible(true);
  Show(rankText, rank > 0);
}

void LeaderboardEntryElement::SetVisible(bool visible) {
  Show(profileImage, visible);
  Show(flagImage, visible);
  Show(rankText, visible);
  Show(nameText, visible);
  Show(scoreText, visible);
}

void LeaderboardEntryElement::Register() {
  engine::ComponentRegistry::Register<LeaderboardEntryElement>("LeaderboardEntryElement")
      .Field("profileImage", &LeaderboardEntryElement::profileImage)
      .Field("flagImage", &LeaderboardEntryElement::flagImage)
      .Field("rankText", &LeaderboardEntryElement::rankText)
      .Field("nameText", &LeaderboardEntryElement::nameText)
      .Field("scoreText", &LeaderboardEntryElement::scoreText)
      .Field("arrowContainer", &LeaderboardEntryElement::arrowContainer);
}

// ---- The popup -------------------------------------------------------------------------------

void LeaderboardPopup::Awake() {
  // Children without a LeaderboardEntryElement are skipped, so an index here is a place among the
  // rows, not among the children.
  leaderboardElements.clear();
  if (engine::Transform* parent = leaderboardElementsParent.Get())
    for (int i = 0; i < parent->childCount(); ++i)
      if (auto* row = parent->GetChild(i)->gameObject().GetComponent<LeaderboardEntryElement>())
        leaderboardElements.emplace_back(row);
  for (auto& row : leaderboardElements)
    if (row) row->SetVisible(false);
  Show(dailyTopContainer, false);
  Show(topWinstreakContainer, false);
  engine::Handle<LeaderboardPopup> self(this);
  if (shareButton) shareButton->AddListener([self] {
    if (self) self->Share();
  });
}

void LeaderboardPopup::OnEnable() {
  // Once a board has been drawn, reopening keeps the old rows up while a newer one loads, with no
  // return to the loading view.
  if (!elementDataSet) {
    Show(loadingContainer, true);
    Show(contentContainer, false);
    Show(emptyContainer, false);
  }
  // No callback is needed: ShowRoutine watches the stored board and draws it when the fetch is
  // over.
  if (!BackendManager::mostRecentLeaderboard || BackendManager::IsTimeToFetchLeaderboard())
    BackendManager::FetchLeaderboards(nullptr);
  StartRoutine(ShowRoutine());
  StartRoutine(TimerRoutine());
}

// OnEnable starts both routines anew, so leaving the old ones running would double them.
void LeaderboardPopup::OnDisable() { StopAllRoutines(); }

engine::Routine LeaderboardPopup::ShowRoutine() {
  while (!BackendManager::mostRecentLeaderboard || BackendManager::fetchingLeaderboard) co_await engine::NextFrame{};
  // Reached only with a stored board and no fetch under way.
  ShowLeaderboard();
}

engine::Routine LeaderboardPopup::TimerRoutine() {
  engine::LocalizationParams* params = timerParams.Get();
  // The countdown stays hidden until the server time is known, since the remaining time is
  // computed from it.
  if (params) params->gameObject().SetActive(false);
  while (!BackendManager::serverTimeSynced) co_await engine::NextFrame{};
  if (engine::LocalizationParams* p = timerParams.Get()) p->gameObject().SetActive(true);
  engine::Handle<LeaderboardPopup> self(this);
  for (;;) {
    DateTime now = BackendManager::serverSimulatedTime;
    // The start counts as inside the event and the end as outside: at exactly eventEndTime the
    // loop stops, the label is hidden and the refetching ends with it.
    if (!(BackendManager::eventStartTime <= now && now < BackendManager::eventEndTime)) break;
    // The handle is resolved anew on each pass, because the label may have gone during the wait.
    if (engine::LocalizationParams* p = timerParams.Get())
      p->SetParameterValue("TIME", Extensions::ToShortString(BackendManager::eventEndTime - now));
    if (BackendManager::IsTimeToFetchLeaderboard())
      BackendManager::FetchLeaderboards([self](const FetchLeaderboardResponse& reply) {
        // A failed refetch leaves the current rows alone. The reply can also arrive after the
        // popup was closed or destroyed, so both are checked before drawing.
        if (reply.error == BackendError::Ok)
          if (LeaderboardPopup* popup = self.Get(); popup && popup->isActiveAndEnabled()) popup->ShowLeaderboard();
      });
    co_await engine::WaitForSeconds{1};
  }
  if (engine::LocalizationParams* p = timerParams.Get()) p->gameObject().SetActive(false);
}

void LeaderboardPopup::ShowLeaderboard() {
  Show(loadingContainer, false);
  // Returns without setting elementDataSet, so the next opening begins with the loading view
  // again.
  if (!BackendManager::HaveLeaderboardData()) {
    Show(emptyContainer, true);
    Show(contentContainer, false);
    Show(shareButton, false);
    return;
  }
  Show(emptyContainer, false);
  Show(contentContainer, true);
  Show(shareButton, true);
  const FetchLeaderboardResponse& board = *BackendManager::mostRecentLeaderboard;
  // A player placed at or above kSplitAfter is looked for in the plain list; a lower place needs
  // the split view to be seen at all.
  if (board.selfPosition <= kSplitAfter) FillPlain();
  else FillSplit();
  // A card without an entry is hidden whole. Its element is never marked as the player's own, even
  // if the player holds that record.
  auto card = [](const LeaderboardEntry& entry, const engine::Handle<engine::GameObject>& container,
                 const engine::Handle<LeaderboardEntryElement>& element) {
    bool shown = !entry.IsNull();
    Show(container, shown);
    if (shown && element) element->SetValues(false, entry.facebookId, entry.countryCode, 0, Masked(entry.name), entry.winCount);
  };
  card(board.topDaily, dailyTopContainer, dailyTopPlayer);
  card(board.topStreak, topWinstreakContainer, topWinstreakPlayer);
  elementDataSet = true;
}

void LeaderboardPopup::FillPlain() {
  const FetchLeaderboardResponse& board = *BackendManager::mostRecentLeaderboard;
  Show(top8Separator, false);
  // The number of rows is fixed by the scene; surplus entries are not shown and surplus rows are
  // switched off.
  for (size_t i = 0; i < leaderboardElements.size(); ++i) {
    LeaderboardEntryElement* row = leaderboardElements[i].Get();
    if (!row) continue;
    if (i >= board.topPlayers.size()) {
      row->gameObject().SetActive(false);
      continue;
    }
    row->gameObject().SetActive(true);
    const LeaderboardEntry& entry = board.topPlayers[i];
    if (entry.IsNull()) break;  // an empty entry ends the list
    // The player's own row is found by place: with selfPosition 4 the entry at position 4 gets the
    // arrow.
    row->SetValues(entry.position == board.selfPosition, entry.facebookId, entry.countryCode, entry.position,
                   Masked(entry.name), entry.winCount);
  }
}

void LeaderboardPopup::FillSplit() {
  const FetchLeaderboardResponse& board = *BackendManager::mostRecentLeaderboard;
  Show(top8Separator, true);
  // Gives nullptr past the end, so a scene with fewer rows than the split layout expects just
  // shows fewer.
  auto row = [this](size_t i) { return i < leaderboardElements.size() ? leaderboardElements[i].Get() : nullptr; };
  for (size_t i = 0; i < static_cast<size_t>(kTopRowsInSplit); ++i) {
    LeaderboardEntryElement* r = row(i);
    if (!r) continue;
    if (i >= board.topPlayers.size() || board.topPlayers[i].IsNull()) {
      r->gameObject().SetActive(false);
      continue;
    }
    const LeaderboardEntry& e = board.topPlayers[i];
    r->SetValues(false, e.facebookId, e.countryCode, e.position, Masked(e.name), e.winCount);
  }
  // The layout uses kTopRowsInSplit rows and then three for the neighbourhood. If the constant
  // were 6, rows 0 to 5 would hold the top, 6 to 8 the neighbours, and this loop would switch off
  // row 9 onwards.
  for (size_t i = kTopRowsInSplit + 3; i < leaderboardElements.size(); ++i)
    if (LeaderboardEntryElement* r = row(i)) r->gameObject().SetActive(false);
  if (board.aroundSelf.empty()) {
    for (size_t i = kTopRowsInSplit; i < kTopRowsInSplit + 3; ++i)
      if (LeaderboardEntryElement* r = row(i)) r->gameObject().SetActive(false);
    return;
  }
  // The three entries stand for the player above, the player and the player below, so k == 1 is
  // the player's own row.
  for (size_t k = 0; k < 3; ++k) {
    LeaderboardEntryElement* r = row(kTopRowsInSplit + k);
    if (!r) continue;
    const LeaderboardEntry* e = k < board.aroundSelf.size() ? &board.aroundSelf[k] : nullptr;
    // When the board has no entry for the player, the row is built from local data: the saved name
    // and social id, the country code and the current run's wins.
    if (k == 1 && (!e || e->IsNull())) {
      // One place below the neighbour above: if that one is at 41, the player is shown at 42.
      int place = !board.aroundSelf.empty() ? board.aroundSelf[0].position + 1 : board.selfPosition;
      std::string name = Masked(TankPrefs::GetString("challengeName", PlatformManager::UserName()));
      r->SetValues(true, TankPrefs::GetString("facebookId", ""), PlayerDataManager::GetCountryCode(), place, name,
                   EventRun::HighestWins);
      MenuController::AnimateVipGradient(r->nameText.Get(), this);
      continue;
    }
    // Only the neighbours can get here without an entry, as at the end of the ranking where nobody
    // is below.
    if (!e || e->IsNull()) {
      r->gameObject().SetActive(false);
      continue;
    }
    r->SetValues(k == 1, e->facebookId, e->countryCode, e->position, Masked(e->name), e->winCount);
  }
}

std::string LeaderboardPopup::ShareText() const {
  int place = BackendManager::mostRecentLeaderboard ? BackendManager::mostRecentLeaderboard->selfPosition : 0;
  std::string text = engine::Localization::Get("ShareMessageLeaderboard");
  const std::string marker = "{[POSITION]}";
  // Replaces each occurrence, so a translation may use the marker more than once or not at all.
  // With place 7, "No. {[POSITION]}!" becomes "No. 7!". Searching on from at + 1 is enough because
  // the inserted number cannot contain the marker.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
    text.replace(at, marker.size(), std::to_string(place));
  return text + "\n\nGoogle Play: " + googlePlayLink + "\nApp Store: " + appStoreLink;
}

void LeaderboardPopup::Share() {
  // The tool is added on the first share and found again on later ones, so the popup carries only
  // one.
  NativeShareTool* tool = gameObject().GetComponent<NativeShareTool>();
  if (!tool) tool = gameObject().AddComponent<NativeShareTool>();
  tool->ShareScreenshotWithText(ShareText(), nullptr);
  TankAnalytics::ShareButtonClicked("Leaderboard");
}

void LeaderboardPopup::Register() {
  // "leaderboardElements" is bound to the parent transform, not to the vector of that name, which
  // Awake fills.
  MenuBase<LeaderboardPopup>::Register("LeaderboardPopup")
      .Field("loadingContainer", &LeaderboardPopup::loadingContainer)
      .Field("emptyContainer", &LeaderboardPopup::emptyContainer)
      .Field("contentContainer", &LeaderboardPopup::contentContainer)
      .Field("leaderboardElements", &LeaderboardPopup::leaderboardElementsParent)
      .Field("top8Separator", &LeaderboardPopup::top8Separator)
      .Field("dailyTopContainer", &LeaderboardPopup::dailyTopContainer)
      .Field("dailyTopPlayer", &LeaderboardPopup::dailyTopPlayer)
      .Field("topWinstreakContainer", &LeaderboardPopup::topWinstreakContainer)
      .Field("topWinstreakPlayer", &LeaderboardPopup::topWinstreakPlayer)
      .Field("timerParams", &LeaderboardPopup::timerParams)
      .Field("shareButton", &LeaderboardPopup::shareButton)
      .Field("googlePlayLink", &LeaderboardPopup::googlePlayLink)
      .Field("appStoreLink", &LeaderboardPopup::appStoreLink);
}
