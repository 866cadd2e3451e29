/*
 * Asks a time server for the time from a coroutine: Start launches Probe, which opens the socket,
 * sends a request, waits for the reply, and then either stores SyncedTime or pauses and asks
 * again. The slow steps run on the exchange's worker and signal the waiting routine through a
 * shared atomic flag. Finish closes the socket wherever Probe ends, and OnDisable uses it to break
 * off a probe under way.
 */
#include "core/helpers/time_manager.h"

#include "core/helpers/udp_exchange.h"
#include "core/startup/globals.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

// ---- WaitForSocketAsync ------------------------------------------------------------

WaitForSocketAsync::WaitForSocketAsync(const Operation& operation)
    : _completed(std::make_shared<std::atomic<bool>>(false)) {
  // The handler owns a share of the flag, so a completion that arrives after this object is gone
  // still writes to live memory.
  auto flag = _completed;
  bool pending = operation([flag] { flag->store(true, std::memory_order_release); });
  // An operation that finished at once may never call the handler, so the flag is set here;
  // otherwise the wait would not end.
  if (!pending) _completed->store(true, std::memory_order_release);
}

engine::WaitUntil WaitForSocketAsync::Until() const {
  auto flag = _completed;
  auto completed = [flag] { return flag->load(std::memory_order_acquire); };
  return engine::WaitUntil{completed};
}

// ---- The request and the reply -----------------------------------------------------

std::array<uint8_t, Ntp::kPacketSize> Ntp::MakeRequest() {
  std::array<uint8_t, kPacketSize> request{};
  request[0] = kRequestFirstByte;
  return request;
}

int64_t Ntp::ReplyTicks(std::span<const uint8_t, kPacketSize> reply, int64_t elapsedTicks) {
  auto bigEndian32 = [&](size_t at) {
    return uint64_t{reply[at]} << 24 | uint64_t{reply[at + 1]} << 16 | uint64_t{reply[at + 2]} << 8 |
           uint64_t{reply[at + 3]};
  };
  uint64_t seconds = bigEndian32(40);
  uint64_t fraction = bigEndian32(44);
  // fraction < 2^32, so fraction × 10^7 < 2^56: no overflow.
  int64_t fractionTicks = static_cast<int64_t>((fraction * 10000000ull) >> 32);
  // A fraction of 2^31 gives 5,000,000 ticks, half a second. A round trip of 400,000 ticks (40 ms)
  // adds 200,000, taking the way back as half of it.
  return static_cast<int64_t>(seconds) * 10000000 + elapsedTicks / 2 + fractionTicks + kTicksOf1900;
}

// ---- TimeManager -------------------------------------------------------------------

TimeManager::TimeManager() = default;
// Defined here because the header only declares UdpExchange, and unique_ptr needs the complete
// type to delete it.
TimeManager::~TimeManager() = default;

std::string TimeManager::HostSetting() {
  engine::Content* content = engine::Content::Current();
  return content ? content->Get<GameSettings>().settings().networkTimeHost : std::string();
}

void TimeManager::Awake() {
  if (instance && instance != this) {
    // Keeps Start from launching a second probe if it still runs on the object being destroyed.
    duplicate_ = true;
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(&gameObject());
}

void TimeManager::Start() {
  if (duplicate_) return;
  if (host.empty()) host = HostSetting();
  if (host.empty()) {
    engine::Log::Info("network time: no host set, the probe is off");
    return;
  }
  StartRoutine(Probe());
}

void TimeManager::OnDisable() {
  // The routine stops with the component; so does its socket.
  if (state_ == State::Probing) Finish(State::Failed);
}

void TimeManager::OnDestroy() {
  exchange_.reset();
  // A duplicate being destroyed must not clear the pointer to the surviving instance.
  if (instance == this) instance = nullptr;
}

// Closes the socket but keeps the exchange object, because Probe still reads its buffer after this
// call.
void TimeManager::Finish(State state) {
  if (exchange_) exchange_->Close();
  state_ = state;
}

engine::Routine TimeManager::Probe() {
  state_ = State::Probing;
  exchange_ = std::make_unique<UdpExchange>();
  UdpExchange& exchange = *exchange_;

  WaitForSocketAsync opening([&](std::function<void()> done) {
    exchange.OpenAsync(host, port, std::move(done));
    return true;
  });
  co_await opening.Until();
  if (!exchange.isOpen() || !exchange.SetReceiveTimeout(receiveTimeoutMs)) {
    engine::Log::Warning("network time: " + exchange.error());
    Finish(State::Failed);
    co_return;
  }

  const engine::Clock& clock = DateTime::CurrentClock();
  float pause = retryPauseSeconds;
  for (;;) {
    auto request = Ntp::MakeRequest();
    if (!exchange.Send(request)) {
      engine::Log::Warning("network time: " + exchange.error());
      Finish(State::Failed);
      co_return;
    }
    ++requestsSent_;
    double sentAt = clock.MonotonicSeconds();

    WaitForSocketAsync receiving([&](std::function<void()> done) {
      exchange.ReceiveAsync(std::move(done));
      return true;
    });
    co_await receiving.Until();
    // Read once the routine resumes, so the time includes the wait for the next frame; 1e7
    // converts seconds to ticks.
    auto elapsedTicks = static_cast<int64_t>((clock.MonotonicSeconds() - sentAt) * 1e7);

    // A short datagram would leave the request's own bytes where the time belongs.
    if (exchange.received() == static_cast<int>(Ntp::kPacketSize)) {
      Finish(State::Done);
      SyncedTime = DateTime(Ntp::ReplyTicks(exchange.buffer(), elapsedTicks), DateTimeKind::Utc);
      engine::Log::Info("network time: " + std::to_string(SyncedTime.Ticks()) + " ticks");
      co_return;
    }
    std::string why = exchange.received() >= 0
                          ? engine::Str("reply of ", exchange.received(), " bytes instead of ", Ntp::kPacketSize)
                          : exchange.error();
    // Tested before the pause, so the last failure ends at once: with the defaults, requests 1 and
    // 2 are followed by pauses of 1 s and 2 s, and request 3 by none.
    if (requestsSent_ >= maxRequests) {
      engine::Log::Warning(engine::Str("network time: ", why, "; giving up after ", requestsSent_, " requests"));
      Finish(State::Failed);
      co_return;
    }
    engine::Log::Info("network time: " + why + "; asking again");
    co_await engine::WaitForSecondsRealtime{pause};
    pause *= 2;
  }
}
