/*
 * Connects the game's screens to the host application through a MarReceive bridge on the same
 * object. Public calls go through EnsureStarted, which builds the bridge on first need, and then
 * ask the host. Rewarded videos are asynchronous: Video queues a request, and either RewardVideo
 * or the time-out in Update removes it and runs its callback. The channel id read at start-up
 * decides which buttons show and whether native ads are available.
 */
#include "services/sdk/sdk.h"

#include "core/menu/menu_controller.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/i18n/localization.h"
#include "engine/scene/templates.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/sdk_components.h"

AReward::ADData AReward::ADStructure(std::function<void(bool, int)> callback, ADtype type, int value) {
  return ADData{type, std::move(callback), value};
}

SDK* SDK::Instance() {
  SDK* sdk = instance_.Get();
  if (!sdk) {
    // Without a running engine no object can be made, so callers must handle nullptr.
    if (!engine::Engine::Current()) return nullptr;
    engine::GameObject* g = engine::GameObject::Create("SDK");
    engine::DontDestroyOnLoad(g);
    sdk = g->AddComponent<SDK>();
  }
  sdk->EnsureStarted();  // the bridge is there from the first question on
  return sdk;
}

void SDK::SetHost(std::shared_ptr<ChannelHost> host) {
  MarReceive::SetHost(std::move(host));
  if (!engine::Engine::Current()) return;
  // Reads instance_ directly, because Instance() would create an SDK and start its bridge. The
  // dropped requests' callbacks are not called.
  if (SDK* sdk = instance_.Get()) sdk->RewardCallback.clear();
}

void SDK::Awake() {
  // The newer bridge stays; an earlier one's object goes.
  if (SDK* earlier = instance_.Get(); earlier && earlier != this) engine::Destroy(&earlier->gameObject());
  instance_ = this;
  // The toast screen is optional: when it is not loaded and tips is unset, ShowToast does nothing.
  if (!tipsScreen.empty() && engine::UiScreens::Exists(tipsScreen)) {
    if (engine::GameObject* root = engine::UiScreens::Load(tipsScreen, &transform())) {
      engine::NodeBinder b(*root, engine::ScreenFiles::FileOf(tipsScreen));
      b.Bind(tips, "");
      b.Finish();
    }
  }
}

void SDK::Start() { EnsureStarted(); }

bool SDK::EnsureStarted() {
  // One attempt per component: if the bridge could not be made, later calls return false without
  // trying again.
  if (!started_) StartBridge();
  return marReceive.IsAlive();
}

void SDK::StartBridge() {
  // Set first because start-up can re-enter: switching a button on below may run its OnEnable,
  // which calls SDK::Instance() and so EnsureStarted.
  started_ = true;
  // Overrides the scene's value; debugChannelStart runs later and may change it again.
  isdebug = false;
  MarReceive* bridge = gameObject().GetComponent<MarReceive>();
  if (!bridge) bridge = gameObject().AddComponent<MarReceive>();
  // marInit
  marReceive = bridge;
  if (!bridge) {
    engine::Log::Error("SDK: no bridge to the host application; ads and channel services are off");
    return;
  }
  bridge->initADListener(this);
  if (engine::GameObject* t = tips.Get()) t->SetActive(false);

  AndroidHonor::honornumber = bridge->getChannelName();
  if (AndroidHonor::honornumber == AndroidHonor::DefHonor) {
    if (debugChannelStart) {
      debugChannelStart(*this);
    } else {
      engine::Log::Warning("SDK: channel \"1000\" asks for the debug mode, which the game does not have; "
                           "it behaves as a default channel");
    }
  }

  // Removing the old token first keeps a single back-key action per SDK. The action holds a
  // handle, so it does nothing once the SDK is gone.
  MenuController::backButtonFallbackAction.Remove(backToken_);
  backToken_ = MenuController::backButtonFallbackAction.Add([self = engine::Handle<SDK>(this)] {
    if (SDK* sdk = self.Get()) sdk->exitGame();
  });

  const std::string& id = AndroidHonor::honornumber;
  // Both flags are set before the buttons are switched, since a button's OnEnable reads them.
  // "1007" gives contact and more games, "1008" contact only, "1005" and "1012" neither. Buttons
  // that awake later read the flags themselves.
  S_contact = id != AndroidHonor::XIAOMI && id != AndroidHonor::HUAWEI;
  S_openGame = id == AndroidHonor::OPPO;
  if (openGame* button = openGame::instance.Get()) button->SwitchOpenGame(S_openGame);
  if (Contanct* button = Contanct::instance.Get()) button->SwitchContanct(S_contact);

  // The rewarded-video budgets renew at the start of a run.
  PelmarAdManager::Instance();
}

void SDK::OnDestroy() {
  MenuController::backButtonFallbackAction.Remove(backToken_);
  backToken_ = 0;
  // An SDK replaced in Awake must not clear the handle that already names its successor.
  if (instance_.Get() == this) instance_.Reset();
}

bool SDK::Video(const AReward::ADData& request) {
  if (!EnsureStarted()) return false;
  // Ids start at 1 and are used up even when no video is ready, so gaps are normal.
  int id = ++nextRequestId_;
  if (isdebug) {
    // Debug mode answers itself: the request is queued only so that RewardVideo can find it, and
    // the callback has run before Video returns.
    RewardCallback.push_back({id, request, engine::Time::unscaledTime()});
    RewardVideo(video == Video_::Finish ? "1" : "0", std::to_string(id));
    return video == Video_::Finish;
  }
  if (!marReceive->getVideoFlag()) {
    AndroidToast(engine::Localization::Get(kNoVideoTerm));
    return false;
  }
  // Queued before the host is asked, so a result arriving during ShowReward already finds its
  // request.
  RewardCallback.push_back({id, request, engine::Time::unscaledTime()});
  // When the video flag turned false in between nothing is sent; the request then fails
  // at its time-out.
  marReceive->ShowReward(std::to_string(id));
  return true;
}

void SDK::RewardVideo(const std::string& code, const std::string& requestId) {
  auto it = RewardCallback.begin();
  // With 3, 4 and 5 waiting, "4" takes the middle one, an empty id takes 3, and "9" matches
  // nothing and is dropped.
  if (!requestId.empty()) {
    while (it != RewardCallback.end() && std::to_string(it->id) != requestId) ++it;
  }
  if (it == RewardCallback.end()) {
    engine::Log::Info("SDK: a video result with no request of its id waiting (" + requestId + ") was dropped");
    return;
  }
  // Taken out of the queue before the callback runs: the callback may call Video, which changes
  // the deque and would invalidate the iterator. It also means a repeated result with the same id
  // finds nothing and cannot reward twice.
  AReward::ADData request = std::move(it->request);
  RewardCallback.erase(it);
  // Only "0" shows the toast, and only "1" counts as watched; another code reports false silently.
  if (code == "0") AndroidToast(engine::Localization::Get(kVideoLeftEarlyTerm));
  if (request.SuccesscCallback) request.SuccesscCallback(code == "1", request.OperValue);
}

void SDK::Update() {
  if (RewardCallback.empty()) return;
  double now = engine::Time::unscaledTime();
  // The search restarts from the front after each failure because the callback may have changed
  // the queue. A request asked at 10.0 fails in the first frame at or after 70.0; one added by a
  // callback is too recent to expire in this pass.
  while (!RewardCallback.empty()) {
    auto late = RewardCallback.begin();
    while (late != RewardCallback.end() && now - late->askedAt < kVideoResultTimeout) ++late;
    if (late == RewardCallback.end()) return;
    AReward::ADData request = std::move(late->request);
    engine::Log::Warning("SDK: rewarded video " + std::to_string(late->id) + " got no result in time; it failed");
    RewardCallback.erase(late);
    AndroidToast(engine::Localization::Get(kVideoLeftEarlyTerm));
    if (request.SuccesscCallback) request.SuccesscCallback(false, request.OperValue);
  }
}

int SDK::Banner(const std::string& code) {
  // Debug mode answers 100 without asking the host; banner_ is activated only if isAd is set.
  if (isdebug) {
    if (isAd)
      if (engine::GameObject* b = banner_.Get()) b->SetActive(true);
    return 100;
  }
  if (!EnsureStarted()) return 200;
  if (code == "0" || code == "1") {
    marReceive->ShowBanner(code);
    return 100;
  }
  if (code == "2") {
    marReceive->HideBanner();
    return 100;
  }
  return 200;
}

void SDK::Inters() {
  if (isdebug) {
    if (isAd)
      if (engine::GameObject* i = inter_.Get()) i->SetActive(true);
    return;
  }
  StartRoutine(IntersLater());
}

engine::Routine SDK::IntersLater() {
  co_await engine::WaitForSecondsRealtime{kIntersDelay};
  // Readiness is asked after the delay, so an ad that became ready or was lost during the wait is
  // judged by its current state.
  if (EnsureStarted() && marReceive->getIntersFlag()) marReceive->ShowInters();
}

bool SDK::NativeAd(const std::string& funname) {
  const std::string& id = AndroidHonor::honornumber;
  if (id != AndroidHonor::XIAOMI && id != AndroidHonor::OPPO) return false;
  if (!EnsureStarted()) return false;
  if (funname == "show") {
    // Only "show" depends on a ready ad; "hide" and "click" are passed on regardless and return
    // true.
    if (!marReceive->getBigNativeFlag()) return false;
    marReceive->showBigNative();
    return true;
  }
  if (funname == "hide") {
    marReceive->hideBigNative();
    return true;
  }
  if (funname == "click") {
    marReceive->checkBigNative();
    return true;
  }
  return false;
}

void SDK::OpenMoreGame() {
  if (!isdebug && EnsureStarted()) marReceive->OpenMoreGame();
}

void SDK::OpenProtocol() {
  if (!isdebug && EnsureStarted()) marReceive->openProtocol();
}

void SDK::exitGame() {
  // A host with its own exit takes over; otherwise, or without a bridge, the engine is asked to
  // quit.
  if (EnsureStarted() && marReceive->isSupportExit()) {
    marReceive->Exit();
    return;
  }
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void SDK::AndroidToast(const std::string& info) {
  ShowToast(info);
  if (!isdebug) MarReceive::Host().Toast(info);
}

void SDK::ShowToast(const std::string& text) {
  engine::GameObject* t = tips.Get();
  if (!t) return;
  if (engine::Transform* label = t->transform().Find(kTipsText))
    if (auto* txt = label->gameObject().GetComponent<engine::Text>()) txt->SetText(text);
  t->SetActive(true);
  // The previous hide timer must stop, or it would cut the new toast short: toasts at 0 and 1.0
  // seconds would vanish at 1.5 instead of 2.5.
  toastRoutine_.Stop();
  toastRoutine_ = StartRoutine(HideToastLater(kToastSeconds));
}

engine::Routine SDK::HideToastLater(float seconds) {
  co_await engine::WaitForSecondsRealtime{seconds};
  if (engine::GameObject* t = tips.Get()) t->SetActive(false);
}

std::string SDK::ToastText() const {
  engine::GameObject* t = tips.Get();
  // activeInHierarchy also treats a toast under an inactive parent as hidden.
  if (!t || !t->activeInHierarchy()) return "";
  engine::Transform* label = t->transform().Find(kTipsText);
  auto* txt = label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
  return txt ? txt->text() : "";
}

void SDK::Register() {
  engine::ComponentRegistry::Register<SDK>("SDK")
      .Field("isAd", &SDK::isAd)
      .Field("tipsScreen", &SDK::tipsScreen, engine::RefKind::Screen);
}
