// The network-time probe against a time server of our own on the loopback address.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/helpers/components.h"
#include "core/helpers/time_manager.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

namespace {

using Packet = std::array<uint8_t, Ntp::kPacketSize>;

// A UDP server on 127.0.0.1 at a free port, polled by the test.
class LoopbackTimeServer {
 public:
  // Port 0 lets the system choose, and getsockname then tells which port it chose, so test runs
  // side by side do not collide. The socket is non-blocking because the test polls it between
  // frames and a blocking read would stop the frames.
  LoopbackTimeServer() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~LoopbackTimeServer() { ::close(fd_); }
  int port() const { return port_; }

  // One waiting request, if any; remembers who sent it.
  bool Poll(std::vector<uint8_t>& request) {
    uint8_t buf[512];
    // recvfrom takes this as the room for the address and overwrites it with the size used, so it
    // is set afresh for each call.
    socklen_t len = sizeof peer_;
    ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&peer_), &len);
    // An empty queue also shows as -1 on a non-blocking socket, so "nothing yet" and a real error
    // are treated alike.
    if (n < 0) return false;
    request.assign(buf, buf + n);
    ++requests_;
    return true;
  }
  // Answers the sender of the last polled request, so a successful Poll must come first.
  void Reply(const uint8_t* bytes, size_t size) {
    ::sendto(fd_, bytes, size, 0, reinterpret_cast<sockaddr*>(&peer_), sizeof peer_);
  }
  int requests() const { return requests_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  // Counts requests taken off the queue, not those still waiting; drain the socket before
  // comparing it.
  int requests_ = 0;
  sockaddr_in peer_{};
};

// Builds a reply that is zero except for its first byte and the transmit time: whole seconds in
// bytes 40 to 43 and the binary fraction in bytes 44 to 47, both with the most significant byte
// first, as NTP sends them.
Packet ReplyWithTransmitTime(uint32_t seconds, uint32_t fraction) {
  Packet p{};
  // In NTP's first byte this means no leap warning, version 3 and mode 4, a server's answer.
  p[0] = 0x1C;
  for (int i = 0; i < 4; ++i) {
    p[40 + i] = static_cast<uint8_t>(seconds >> (24 - 8 * i));
    p[44 + i] = static_cast<uint8_t>(fraction >> (24 - 8 * i));
  }
  return p;
}

// Frames advance the manual clock; the worker thread needs a little real time too.
bool RunUntil(testing_support::TestGame& game, const std::function<bool()>& done, int maxFrames = 3000) {
  // Without the pause, thousands of frames could pass before the worker's packet had even arrived.
  // At a millisecond or more per check, 3000 frames allow about three real seconds, and the limit
  // turns a lost answer into a failed test instead of a hang.
  return game.RunUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return done();
      },
      maxFrames);
}

TimeManager* AddProbe(const std::string& name, int port, int receiveTimeoutMs = 2000) {
  auto* go = engine::GameObject::Create(name);
  // The object stays inactive until the fields are set, so the component wakes with this host and
  // port and not with its defaults.
  go->SetActive(false);
  auto* tm = go->AddComponent<TimeManager>();
  tm->host = "127.0.0.1";
  tm->port = port;
  tm->receiveTimeoutMs = receiveTimeoutMs;
  tm->retryPauseSeconds = 0.1f;
  go->SetActive(true);
  return tm;
}

// The Unix time 1767225600 plus the 2208988800 seconds from 1900 to 1970; it still fits in 32
// unsigned bits.
constexpr uint32_t kSeconds2026 = 3976214400u;  // 2026-01-01 00:00 UTC, counted from 1900

TEST(NtpReply, TransmitTimePlusHalfTheRoundTrip) {
  Packet zero{};
  // The second argument is the round trip in ticks of 100 ns. Half of it is added because the
  // answer is taken to have been under way for half that time: 20000000 ticks, 2 s, add 1 s.
  EXPECT_EQ(Ntp::ReplyTicks(zero, 0), Ntp::kTicksOf1900);
  EXPECT_EQ(DateTime(Ntp::ReplyTicks(zero, 0)), DateTime(1900, 1, 1));
  EXPECT_EQ(Ntp::ReplyTicks(zero, 3), Ntp::kTicksOf1900 + 1);  // halves truncate
  EXPECT_EQ(Ntp::ReplyTicks(zero, 20000000), Ntp::kTicksOf1900 + 10000000);
  // The fraction counts units of 2^-32 s and is scaled to 10000000 ticks. The largest one gives
  // 9999999.998, cut to 9999999, so it never spills into the next second; 0x80000000 is exactly
  // half a second.
  EXPECT_EQ(Ntp::ReplyTicks(ReplyWithTransmitTime(0, 0xFFFFFFFFu), 0), Ntp::kTicksOf1900 + 9999999);
  EXPECT_EQ(DateTime(Ntp::ReplyTicks(ReplyWithTransmitTime(kSeconds2026, 0x80000000u), 0)),
            DateTime(2026, 1, 1, 0, 0, 0, 500));

  Packet request = Ntp::MakeRequest();
  EXPECT_EQ(request[0], 0x3B);
  // The request carries no send time, so the sender has to measure the round trip itself.
  for (size_t i = 1; i < request.size(); ++i) EXPECT_EQ(request[i], 0) << i;
}

TEST(TimeManager, AnswerOnLoopbackSetsSyncedTime) {
  testing_support::TestGame game;
  LoopbackTimeServer server;
  TimeManager* tm = AddProbe("TimeManager", server.port());
  // The instance is set on activation, before any frame has run.
  EXPECT_EQ(TimeManager::instance, tm);

  std::vector<uint8_t> request;
  ASSERT_TRUE(RunUntil(game, [&] { return server.Poll(request); }));
  ASSERT_EQ(request.size(), Ntp::kPacketSize);
  EXPECT_EQ(request[0], 0x3B);
  Packet reply = ReplyWithTransmitTime(kSeconds2026, 0x80000000u);
  server.Reply(reply.data(), reply.size());

  // Waits for the end of probing rather than for success, so a failed probe ends the wait at once
  // and shows in the next check.
  ASSERT_TRUE(RunUntil(game, [&] { return tm->state() != TimeManager::State::Probing; }));
  EXPECT_EQ(tm->state(), TimeManager::State::Done);
  EXPECT_EQ(TimeManager::SyncedTime.Kind(), DateTimeKind::Utc);
  // Half a round trip is added to the transmit time, so the result cannot lie before 00:00:00.500.
  // The upper bound is loose because the round trip includes simulated frames.
  TimeSpan beyond = TimeManager::SyncedTime - DateTime(2026, 1, 1, 0, 0, 0, 500);
  EXPECT_GE(beyond, TimeSpan());
  EXPECT_LT(beyond, TimeSpan::FromSeconds(30));  // half of the frames run meanwhile
  // A finished probe shows in state(), not in this flag, which the sync leaves false.
  EXPECT_FALSE(TimeManager::TimeSyncedFromNTP);
  EXPECT_EQ(tm->requestsSent(), 1);
}

TEST(TimeManager, ShortReplyIsAskedAgainThenAnswered) {
  testing_support::TestGame game;
  LoopbackTimeServer server;
  TimeManager* tm = AddProbe("TimeManager", server.port());
  std::vector<uint8_t> request;
  ASSERT_TRUE(RunUntil(game, [&] { return server.Poll(request); }));
  // Ten bytes are too few to reach the transmit time at bytes 40 to 47.
  const uint8_t shortReply[10] = {0x1C};
  server.Reply(shortReply, sizeof shortReply);
  // A second request proves that the short reply was discarded. Polling it also renews the
  // sender's address, so the next reply reaches the socket that asked last.
  ASSERT_TRUE(RunUntil(game, [&] { return server.Poll(request); }));
  Packet reply = ReplyWithTransmitTime(kSeconds2026, 0);
  server.Reply(reply.data(), reply.size());
  ASSERT_TRUE(RunUntil(game, [&] { return tm->state() != TimeManager::State::Probing; }));
  EXPECT_EQ(tm->state(), TimeManager::State::Done);
  EXPECT_EQ(tm->requestsSent(), 2);
  EXPECT_GE(TimeManager::SyncedTime, DateTime(2026, 1, 1));
}

TEST(TimeManager, SilentServerGetsAFewRequestsThenTheProbeGivesUp) {
  testing_support::TestGame game;
  LoopbackTimeServer server;
  engine::LogCapture log;
  engine::Log::SetStderr(false);
  TimeManager* tm = AddProbe("TimeManager", server.port(), 30);
  std::vector<uint8_t> request;
  // Empties the queue without answering, so that the requests are counted while the probe runs
  // into its timeouts.
  auto drain = [&] {
    while (server.Poll(request)) {
    }
  };
  ASSERT_TRUE(RunUntil(game, [&] {
    drain();
    return tm->state() == TimeManager::State::Failed;
  }));
  // Five seconds are far longer than the retry pause of 0.1 s, so a fourth request would show up
  // in the counts below. Three is the default limit, which AddProbe leaves alone.
  game.RunSeconds(5);
  drain();
  engine::Log::SetStderr(true);
  EXPECT_EQ(server.requests(), 3);
  EXPECT_EQ(tm->requestsSent(), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "giving up after 3 requests"));
}

TEST(TimeManager, OffWithoutAHostAndOnlyOneInstance) {
  testing_support::TestGame game;
  auto* first = engine::GameObject::Create("TimeManager");
  auto* tm = first->AddComponent<TimeManager>();
  auto* second = engine::GameObject::Create("TimeManager (copy)");
  // Adding the component marks this object as a duplicate to be destroyed. The handle, taken
  // beforehand, turns false once the object is gone, whereas the raw pointer would dangle.
  engine::Handle<engine::GameObject> copy(second);
  second->AddComponent<TimeManager>();
  game.RunFrames(2);
  EXPECT_EQ(TimeManager::instance, tm);
  EXPECT_FALSE(copy);
  EXPECT_EQ(tm->state(), TimeManager::State::Off);
  // It survives scene loads.
  EXPECT_EQ(first->scene(), &game.engine().scenes().persistentScene());
}

TEST(TimeManager, HostSettingIsReadFromSettings) {
  // Read before this test builds a game. An empty host is also what keeps the probe in its Off
  // state.
  EXPECT_EQ(TimeManager::HostSetting(), "") << "no engine, no settings";
  const std::string scramble = R"("LocalSaveXORKey": "kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb",
                                  "LocalSaveXORSalt": "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos")";
  // The first case shows that serverHost does not stand in for the time host; only networkTimeHost
  // sets it.
  struct Case {
    std::string text;
    const char* host;
  } cases[] = {
      {"{" + scramble + R"(, "serverHost": "http://127.0.0.1:1"})", ""},
      {"{" + scramble + R"(, "networkTimeHost": "time.example"})", "time.example"},
  };
  for (const Case& c : cases) {
    // Declared before the game so that it outlives it, and written first because the settings are
    // loaded while the game is built.
    testing_support::TempDir overlay;
    overlay.Write("settings.json", c.text);
    testing_support::TestGame game({.contentOverlay = overlay.path()});
    EXPECT_EQ(TimeManager::HostSetting(), c.host) << c.text;
  }
  // A malformed file is a problem when the content loads, and the host stays unset.
  struct Bad {
    std::string text;
    // Path of the faulty value inside the file; empty when the text is not JSON at all and there
    // is no value to point to.
    const char* path;
    const char* message;
  } bad[] = {
      {"{" + scramble + R"(, "networkTimeHost": 5})", "/networkTimeHost", "expected a text"},
      {R"({"networkTimeHost": )", "", "not valid JSON"},
  };
  for (const Bad& c : bad) {
    testing_support::TempDir overlay;
    overlay.Write("settings.json", c.text);
    engine::Log::SetStderr(false);
    testing_support::TestGame game({.contentOverlay = overlay.path()});
    engine::Log::SetStderr(true);
    EXPECT_EQ(TimeManager::HostSetting(), "") << c.text;
    testing_support::ExpectProblem("settings.json", c.path, c.message);
  }
}

TEST(TimeManager, SceneDataSetsItsFields) {
  testing_support::TestGame game;  // registers the game's component types
  nlohmann::json node = {
      {"name", "TimeManager"},
      {"components",
       {{{"type", "TimeManager"}, {"port", 5}, {"receiveTimeoutMs", 100}, {"maxRequests", 2}, {"retryPauseSeconds", 0.5}},
        {{"type", "DisableOnPlatform"}, {"platform", 3}},
        {{"type", "SafeAreaDebug"}}}},
  };
  std::vector<engine::ContentProblem> problems;
  // Faults in the data are gathered in the list, so a returned object alone does not prove that
  // each field was accepted.
  engine::GameObject* go = engine::Templates::BuildTree(node, nullptr, "test", "", problems);
  ASSERT_NE(go, nullptr);
  EXPECT_TRUE(problems.empty());
  auto* tm = go->GetComponent<TimeManager>();
  ASSERT_NE(tm, nullptr);
  EXPECT_EQ(tm->port, 5);
  EXPECT_EQ(tm->receiveTimeoutMs, 100);
  EXPECT_EQ(tm->maxRequests, 2);
  EXPECT_FLOAT_EQ(tm->retryPauseSeconds, 0.5f);
  // The enum is given as a number in the data; 3 becomes Android.
  EXPECT_EQ(go->GetComponent<DisableOnPlatform>()->platform, RuntimePlatform::Android);
}

}  // namespace
