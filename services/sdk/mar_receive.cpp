/*
 * Carries commands to the installed host and its JSON replies back to listeners. Commands go
 * through Send to whatever Host returns at that moment. A reply enters at Deliver, which finds the
 * receiver by its scene name, and is checked, then switched on its type to one listener call made
 * before Deliver returns. A reply whose listener is not set is ignored.
 */
#include "services/sdk/mar_receive.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace {

// A JSON value as the text the host meant: texts as they are, anything else in its
// JSON form ({"msg": 1} is "1").
std::string AsText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// "type" as a number or a text of digits.
bool ReadType(const nlohmann::json& v, int& out) {
  if (v.is_number_integer()) {
    int64_t n = v.get<int64_t>();
    // The range is tested in 64 bits before narrowing, so a huge number is refused instead of
    // wrapping into a valid type.
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  // Nine digits reach at most 999999999, which fits an int, so std::stoi cannot overflow; a tenth
  // digit could. The digit test below also refuses signs and blanks: "7" passes, "-1" does not.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoi(s);
  return true;
}

}  // namespace

void MarReceive::Awake() {
  // GetInstance searches by this name, so the object takes it here whatever the scene called it.
  gameObject().SetName(kObjectName);
  // Keeps the object through scene changes, so replies that arrive later still find a receiver.
  engine::DontDestroyOnLoad(&gameObject());
  if (!instance) instance = this;
}

void MarReceive::OnDestroy() {
  // Only the registered component clears the handle; destroying a second one leaves the first in
  // place.
  if (instance.Get() == this) instance.Reset();
}

MarReceive* MarReceive::GetInstance() {
  engine::GameObject* g = engine::GameObject::Find(kObjectName);
  return g ? g->GetComponent<MarReceive>() : nullptr;
}

ChannelHost& MarReceive::Host() {
  // A static fallback lets Host return a valid reference even when no host is set.
  static NoChannelHost none;
  return host_ ? *host_ : none;
}

void MarReceive::SetHost(std::shared_ptr<ChannelHost> host) { host_ = std::move(host); }

void MarReceive::Send(int code, const std::string& text) { Host().Command(code, text); }

void MarReceive::Login() { Send(SendAndroid::Login, ""); }

bool MarReceive::ShowInters() {
  // Readiness is asked at the moment of the call; false means no command went out.
  if (!getIntersFlag()) return false;
  Send(SendAndroid::ShowInterVideo, "");
  return true;
}

void MarReceive::ShowBanner(const std::string& msg) { Send(SendAndroid::BannerAD, msg); }

bool MarReceive::ShowReward(const std::string& requestId) {
  // After false the request id was never sent, so the caller should not wait for a result to it.
  if (!getVideoFlag()) return false;
  Send(SendAndroid::ShowRewardedVideo, requestId);
  return true;
}

void MarReceive::Gift(const std::string& msg) { Send(SendAndroid::Gift, msg); }
void MarReceive::Exit() { Send(SendAndroid::Exit, ""); }
void MarReceive::ShowSplash() { Send(SendAndroid::ShowSplash, ""); }
void MarReceive::queryGameData(const std::string& url) { Send(SendAndroid::queryGameData, url); }
void MarReceive::Openforum() { Send(SendAndroid::OpenMoment, ""); }
void MarReceive::HideBanner() { Send(SendAndroid::HideBanner, ""); }
void MarReceive::hideBigNative() { Send(SendAndroid::hideBigNative, ""); }
void MarReceive::checkBigNative() { Send(SendAndroid::checkBigNative, ""); }
void MarReceive::OpenMoreGame() { Send(SendAndroid::OpenMoreGame, ""); }
void MarReceive::showBigNative() { Send(SendAndroid::showBigNative, ""); }
void MarReceive::openProtocol() { Send(SendAndroid::openProtocol, ""); }

bool MarReceive::getIntersFlag() const { return Host().getIntersFlag(); }
bool MarReceive::getVideoFlag() const { return Host().getVideoFlag(); }
bool MarReceive::getBigNativeFlag() const { return Host().getBigNativeFlag(); }
bool MarReceive::isSupportExit() const { return Host().isSupportExit(); }
std::string MarReceive::getChannelName() const { return Host().reqeustChannelValue(); }

void MarReceive::recieveMessageFromAndroid(const std::string& data) {
  nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
  int type = 0;
  // The order matters: members are looked up only once the value is known to be an object, and
  // text that failed to parse is not one. ReadType comes last because it also fills in type.
  if (!j.is_object() || !j.contains("type") || !j.contains("msg") || !ReadType(j["type"], type)) {
    engine::Log::Warning("MarReceive: dropped a host reply that is not {\"type\", \"msg\"}: " + data.substr(0, 200));
    return;
  }
  // An object given as "msg" becomes its JSON text here, so a gift may arrive nested or as a
  // string: {"propNumber": 5} in either form parses to the same gift below.
  std::string msg = AsText(j["msg"]);
  switch (type) {
    case FromAndroid::InitSDKSuccessful:
      if (LoginListener* l = loginListener.Get()) l->InitSDKSuccessful();
      return;
    case FromAndroid::InitSDKFail:
      if (LoginListener* l = loginListener.Get()) l->InitSDKFail();
      return;
    case FromAndroid::LoginSuccess:
      if (LoginListener* l = loginListener.Get()) l->LoginSuccess();
      return;
    case FromAndroid::LoginFail:
      if (LoginListener* l = loginListener.Get()) l->LoginFail();
      return;
    case FromAndroid::onRedeemResult: {
      GiftListener* l = giftListener.Get();
      if (!l) return;
      nlohmann::json gift = nlohmann::json::parse(msg, nullptr, false);
      // The number is required and must be whole, so 5.0 or "5" is dropped; propType and msg are
      // optional and become "".
      if (!gift.is_object() || !gift.contains("propNumber") || !gift["propNumber"].is_number_integer()) {
        engine::Log::Warning("MarReceive: dropped a gift reply without a whole propNumber");
        return;
      }
      int64_t n = gift["propNumber"].get<int64_t>();
      if (n < INT32_MIN || n > INT32_MAX) return;
      l->onRedeemResult(static_cast<int>(n), gift.contains("propType") ? AsText(gift["propType"]) : "",
                        gift.contains("msg") ? AsText(gift["msg"]) : "");
      return;
    }
    case FromAndroid::onResult:
      // AsText lets a host echo the id as a number: 12 reaches the listener as "12".
      if (ADListener* l = adListener.Get()) l->RewardVideo(msg, j.contains("id") ? AsText(j["id"]) : "");
      return;
    case FromAndroid::onResourceResult:
      if (QueryGameDataListener* l = queryGameDataListener.Get()) l->onResourceResult(msg);
      return;
    default:
      return;  // Exit (4) and unknown types mean nothing to the game
  }
}

void MarReceive::Deliver(const std::string& data) {
  MarReceive* receiver = GetInstance();
  if (!receiver) {
    engine::Log::Warning("MarReceive: no scene object \"MarReceive\" takes the host's reply");
    return;
  }
  receiver->recieveMessageFromAndroid(data);
}
