// MarReceive: the transport between the game and the host application. One method per
// command code, the host's direct yes-or-no queries, and the dispatch of the host's
// replies (JSON texts delivered to the scene object named "MarReceive") to the listener
// components registered for them.
//
// The host itself is process-wide (SetHost): the desktop executable installs its own,
// tests install a scripted one, and a process without one gets NoChannelHost.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "services/sdk/channel_host.h"

// ---- Listener bases: what the reply dispatch calls ----
class ADListener : public engine::Component {
 public:
  // A rewarded-video result: "1" watched to the end, "0" left early. requestId is the
  // id the host echoed ("" from a host that sent none).
  virtual void RewardVideo(const std::string& code, const std::string& requestId) = 0;
};

class LoginListener : public engine::Component {
 public:
  virtual void InitSDKSuccessful() = 0;
  virtual void InitSDKFail() = 0;
  virtual void LoginSuccess() = 0;
  virtual void LoginFail() = 0;
};

class GiftListener : public engine::Component {
 public:
  virtual void onRedeemResult(int propNumber, const std::string& propType, const std::string& msg) = 0;
};

class QueryGameDataListener : public engine::Component {
 public:
  virtual void onResourceResult(const std::string& msg) = 0;
};

class MarReceive : public engine::Component {
 public:
  static constexpr const char* kObjectName = "MarReceive";

  // Command codes sent to the host.
  struct SendAndroid {
    static constexpr int InitSDK = 0;
    static constexpr int Login = 1;
    static constexpr int ShowInterVideo = 3;
    static constexpr int BannerAD = 4;
    static constexpr int ShowRewardedVideo = 5;
    static constexpr int Gift = 6;
    static constexpr int Exit = 8;
    static constexpr int ShowSplash = 11;
    static constexpr int queryGameData = 12;
    static constexpr int OpenMoment = 13;
    static constexpr int HideBanner = 14;
    static constexpr int getBigNativeFlag = 15;
    static constexpr int hideBigNative = 16;
    static constexpr int checkBigNative = 17;
    static constexpr int OpenMoreGame = 18;
    static constexpr int showBigNative = 19;
    static constexpr int reqeustChannelValue = 20;
    static constexpr int reportPointEvent = 21;
    static constexpr int getNavigatePasterFlag = 22;
    static constexpr int showNavigatePaster = 23;
    static constexpr int hideNavigatePaster = 24;
    static constexpr int openProtocol = 25;
  };
  // Reply types from the host.
  struct FromAndroid {
    static constexpr int InitSDKSuccessful = 0;
    static constexpr int InitSDKFail = 1;
    static constexpr int LoginSuccess = 2;
    static constexpr int LoginFail = 3;
    static constexpr int Exit = 4;
    static constexpr int onRedeemResult = 6;
    static constexpr int onResult = 7;
    static constexpr int onResourceResult = 8;
  };

  static inline engine::Handle<MarReceive> instance;

  engine::Handle<ADListener> adListener;
  engine::Handle<LoginListener> loginListener;
  engine::Handle<GiftListener> giftListener;
  engine::Handle<QueryGameDataListener> queryGameDataListener;

  void initADListener(ADListener* listener) { adListener = listener; }
  void initLoginListener(LoginListener* listener) { loginListener = listener; }
  void initGiftListener(GiftListener* listener) { giftListener = listener; }
  void initQueryGameDataListener(QueryGameDataListener* listener) { queryGameDataListener = listener; }
  // The component of the scene object named "MarReceive", or nullptr.
  static MarReceive* GetInstance();

  // ---- Commands ----
  void Login();
  // Code 3, only while the host reports an interstitial ready; true when sent.
  bool ShowInters();
  void ShowBanner(const std::string& msg);
  // Code 5 with the request's id, only while the host reports a video ready; true when sent.
  bool ShowReward(const std::string& requestId);
  void Gift(const std::string& msg);
  void Exit();
  void ShowSplash();
  void queryGameData(const std::string& url);
  void Openforum();
  void HideBanner();
  void hideBigNative();
  void checkBigNative();
  void OpenMoreGame();
  void showBigNative();
  void openProtocol();

  // ---- Direct queries ----
  bool getIntersFlag() const;
  bool getVideoFlag() const;
  bool getBigNativeFlag() const;
  bool isSupportExit() const;
  std::string getChannelName() const;

  // The host's reply: {"type": integer or digit text, "msg": any value (taken as text),
  // "id": the request id, optional}. Anything else is dropped with a warning.
  void recieveMessageFromAndroid(const std::string& data);
  // How a host delivers a reply: to the scene object "MarReceive"; dropped (logged) when
  // there is none.
  static void Deliver(const std::string& data);

  // The host in use (never null) and its replacement; nullptr puts NoChannelHost back.
  static ChannelHost& Host();
  static void SetHost(std::shared_ptr<ChannelHost> host);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void Send(int code, const std::string& text);
  static inline std::shared_ptr<ChannelHost> host_;
};
