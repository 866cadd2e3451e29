// SDK: the facade of the channel SDK bridge that the game's screens call. Rewarded videos
// (a queue of requests waiting for their results, with the failure toasts), interstitial,
// banner and native ads, the host's more-games and protocol pages, the exit on the back
// key, the in-game toast, and the buttons that depend on the distribution channel.
//
// Every request carries its own id through the host (the text of command 5), and a
// result reaches the request of its id; a result without an id goes to the oldest
// request still waiting. A request that gets no result within kVideoResultTimeout
// seconds of real time fails: the failure toast, then its callback with false.
//
// The SDK lives on the start scene's object "SDK" (renamed "MarReceive" by its bridge)
// for the whole run; Instance() makes one on demand where no start scene was loaded.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "services/sdk/channel_host.h"
#include "services/sdk/mar_receive.h"

struct AReward {
  enum class ADtype { Banner = 0, Native = 1, Inters = 2, Vides = 3 };
  struct ADData {
    ADtype adtype = ADtype::Vides;
    // (watched to its reward, the request's operation value)
    std::function<void(bool, int)> SuccesscCallback;
    int OperValue = 0;
  };
  static ADData ADStructure(std::function<void(bool, int)> callback, ADtype type, int value);
};

class SDK : public ADListener {
 public:
  enum class Video_ { fail = 0, Finish = 1 };
  // Distribution channel ids.
  struct AndroidHonor {
    static constexpr const char* DefHonor = "1000";
    static constexpr const char* XIAOMI = "1005";
    static constexpr const char* OPPO = "1007";
    static constexpr const char* VIVO = "1008";
    static constexpr const char* HUAWEI = "1012";
    static constexpr const char* OTHER = "1238";
    static inline std::string honornumber;  // the host's channel id, set at start-up
  };

  static constexpr double kVideoResultTimeout = 60;  // real seconds
  static constexpr float kToastSeconds = 1.5f;
  static constexpr float kIntersDelay = 0.8f;
  static constexpr const char* kTipsText = "Panel/Text";  // the toast's label below tips
  static constexpr const char* kNoVideoTerm = "SdkNoVideo";
  static constexpr const char* kVideoLeftEarlyTerm = "SdkVideoLeftEarly";

  struct Waiting {
    int id = 0;
    AReward::ADData request;
    double askedAt = 0;  // real seconds
  };

  // ---- Scene values ----
  bool isdebug = false;
  bool isAd = false;
  Video_ video = Video_::Finish;
  std::string tipsScreen = "sdk_toast";  // the screen file of the in-game toast
  engine::Handle<engine::GameObject> tips;
  engine::Handle<engine::GameObject> banner_, native_, inter_;
  engine::Handle<MarReceive> marReceive;
  std::deque<Waiting> RewardCallback;

  static SDK* Instance();

  // One rewarded video. No video ready: the no-video toast, nothing queued, the callback
  // never called, false. Otherwise queued and asked of the host: true.
  bool Video(const AReward::ADData& request);
  void RewardVideo(const std::string& code, const std::string& requestId) override;
  // "0"/"1" show a banner, "2" hides it: 100; any other code sends nothing: 200.
  int Banner(const std::string& code);
  void Inters();
  bool NativeAd(const std::string& funname);
  void OpenMoreGame();
  void OpenProtocol();
  void exitGame();
  void AndroidToast(const std::string& info);
  bool Contact() const { return S_contact; }
  bool OpenGame() const { return S_openGame; }

  // The host the bridge talks to (nullptr: none); requests still waiting are dropped.
  static void SetHost(std::shared_ptr<ChannelHost> host);
  size_t PendingVideos() const { return RewardCallback.size(); }
  // The toast's text while it shows, "" when hidden.
  std::string ToastText() const;

  // Set by the debug channel of test builds only (the game has none): run at start-up
  // on channel "1000".
  static inline void (*debugChannelStart)(SDK&) = nullptr;

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartBridge();
  bool EnsureStarted();
  void ShowToast(const std::string& text);
  engine::Routine HideToastLater(float seconds);
  engine::Routine IntersLater();

  static inline bool S_contact = false;
  static inline bool S_openGame = false;
  static inline engine::Handle<SDK> instance_;
  bool started_ = false;
  int nextRequestId_ = 0;
  int backToken_ = 0;
  engine::RoutineHandle toastRoutine_;
};
