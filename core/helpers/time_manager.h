// The network-time probe: asks a time server for the time once and keeps the answer in
// SyncedTime. Nothing else in the game reads it.
//
// The server's host name is the setting "networkTimeHost" in settings.json (or the
// component's own `host`); empty, the default, turns the probe off. With a host set, the
// probe sends at most `maxRequests` requests over UDP, each waiting up to
// `receiveTimeoutMs` for the reply, with a pause that doubles after each failed one.
// The host lookup and the receives run off the main thread; their completion only sets
// a flag that the probe's routine tests once a frame.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/helpers/date_time.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class UdpExchange;

// A wait for one asynchronous socket operation. The operation gets the completion
// handler (which may run on any thread) and returns false when it already finished
// without waiting; keepWaiting stays true until the handler has run.
class WaitForSocketAsync {
 public:
  using Operation = std::function<bool(std::function<void()> onCompleted)>;
  explicit WaitForSocketAsync(const Operation& operation);

  bool keepWaiting() const { return !_completed->load(std::memory_order_acquire); }
  // For co_await: resumes in the first frame after the completion.
  engine::WaitUntil Until() const;

 private:
  std::shared_ptr<std::atomic<bool>> _completed;
};

namespace Ntp {
inline constexpr size_t kPacketSize = 48;
inline constexpr uint8_t kRequestFirstByte = 0x3B;
inline constexpr int64_t kTicksOf1900 = 599266080000000000;  // 1900-01-01 00:00 in DateTime ticks

std::array<uint8_t, kPacketSize> MakeRequest();
// DateTime ticks of the reply's transmit time (bytes 40..47) plus half the round trip.
int64_t ReplyTicks(std::span<const uint8_t, kPacketSize> reply, int64_t elapsedTicks);
}  // namespace Ntp

class TimeManager : public engine::Component {
 public:
  enum class State { Off, Probing, Done, Failed };

  static inline TimeManager* instance = nullptr;
  static inline DateTime SyncedTime{};
  static inline bool TimeSyncedFromNTP = false;  // kept false: the probe's result is informational

  static constexpr const char* kHostSetting = "networkTimeHost";
  // The host setting from settings.json; empty when the file or the key is missing.
  static std::string HostSetting();

  std::string host;  // empty: HostSetting()
  int port = 123;
  int receiveTimeoutMs = 5000;
  int maxRequests = 3;
  float retryPauseSeconds = 1.0f;  // real time, doubled after each failed request

  State state() const { return state_; }
  int requestsSent() const { return requestsSent_; }

  TimeManager();
  ~TimeManager() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine Probe();
  void Finish(State state);

  std::unique_ptr<UdpExchange> exchange_;
  State state_ = State::Off;
  int requestsSent_ = 0;
  bool duplicate_ = false;
};
