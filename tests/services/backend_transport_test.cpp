// The ping loop's timings in real time, and how the client treats the server's address:
// plain http beyond this machine is warned about, https is verified.
#include <gtest/gtest.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "tests/support/backend_fixture.h"

using testing_support::FakeReply;

namespace {

class TransportTest : public testing_support::BackendFixture {
 protected:
  // Real (unscaled) seconds of the game's clock.
  static double Now() { return engine::Time::realtimeSinceStartup(); }
  bool TransfersIdle() { return engine::HttpModule::Current()->pending() == 0; }
};

TEST_F(TransportTest, APingThatTimesOutIsRepeatedTwoSecondsLaterAnyAnswerAMinuteLaterEvenWhilePaused) {
  server.SetPingReply(0, /*hang=*/true);
  // The transfer's own clock starts after this moment, so it cannot give up before the
  // time-out has passed on it; the gaps between pings are read off the game's clock.
  auto beforeSend = std::chrono::steady_clock::now();
  StartClient(false);
  engine::Time::SetTimeScale(0);  // a paused game: the waits run on real time
  ASSERT_TRUE(PumpUntil([&] { return server.Pings() == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return TransfersIdle(); }));
  double gaveUpAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - beforeSend).count();
  EXPECT_GE(gaveUpAfter, BackendManager::pingTimeoutSeconds - 0.01) << "a hung ping waits out its time-out";
  EXPECT_FALSE(BackendManager::HasConnected);
  // The moment the client sends the next ping is when its transfer starts.
  double failed = Now();
  server.SetPingReply(404);
  ASSERT_TRUE(PumpUntil([&] { return !TransfersIdle(); }));
  EXPECT_NEAR(Now() - failed, 2.0, 0.05) << "the next ping after a network error";
  ASSERT_TRUE(PumpUntil([&] { return server.Pings() == 2; }));

  ASSERT_TRUE(PumpUntil([&] { return BackendManager::HasConnected && TransfersIdle(); })) << "a 404 is an answer";
  double answered = Now();
  ASSERT_TRUE(PumpUntil([&] { return !TransfersIdle(); }));
  EXPECT_NEAR(Now() - answered, 60.0, 0.05) << "the next ping after an answer";
  ASSERT_TRUE(PumpUntil([&] { return server.Pings() == 3; }));
  engine::Time::SetTimeScale(1);
}

TEST_F(TransportTest, PlainHttpBeyondThisMachineIsWarnedAbout) {
  StartClient(false);
  struct Case {
    const char* address;
    bool warned;
  };
  const Case cases[] = {
      {"http://127.0.0.1:9/api/krv/", false},
      {"http://localhost:9/api/krv/", false},
      {"http://[::1]:9/api/krv/", false},
      {"https://192.0.2.1/api/krv/", false},
      {"http://192.0.2.1:9/api/krv/", true},
      {"http://10.1.2.3:9/api/krv/", true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    client->ServerAddress = c.address;
    client->Initialize();
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "plain http"), c.warned) << c.address;
  }
}

// A TLS server on 127.0.0.1 with a certificate nobody vouches for.
struct SelfSignedServer {
  SelfSignedServer() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    server = std::make_unique<httplib::SSLServer>(cert, key);
    server->Post(R"(/api/krv/(\w+))", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(R"({"error":0,"countryCode":"FI"})", "application/json");
    });
    port = server->bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server->listen_after_bind(); });
    for (int i = 0; i < 2000 && !server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SelfSignedServer() {
    server->stop();
    thread.join();
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  int port = 0;
  std::atomic<int> requests{0};
};

TEST_F(TransportTest, AnHttpsServerWhoseCertificateCannotBeVerifiedIsNotTalkedTo) {
  SelfSignedServer tls;
  ASSERT_TRUE(tls.server->is_valid());
  StartClient(false);
  ASSERT_TRUE(PumpReplies());
  client->ServerAddress = "https://127.0.0.1:" + std::to_string(tls.port) + "/api/krv/";
  engine::LogCapture log;
  std::optional<FetchCountryCodeResponse> reply;
  BackendManager::FetchCountryCode([&](const FetchCountryCodeResponse& r) { reply = r; });
  ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(reply->error, BackendError::UnknownError);
  EXPECT_EQ(reply->countryCode, "");
  EXPECT_EQ(tls.requests.load(), 0) << "no request went over the unverified connection";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "certificate")) << "the verification is what failed";
}

}  // namespace
