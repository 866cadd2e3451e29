// The client against a misbehaving server: whatever goes wrong, every request ends in
// bounded time with exactly one callback, reads as a failure, and leaves the local save,
// the profile and the caches as they were.
#include <gtest/gtest.h>

#include <chrono>

#include "core/player/player_data_manager.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "tests/support/backend_fixture.h"
#include "tests/support/logged_errors.h"
#include "services/backend/cloud_sync.h"

using testing_support::FakeReply;

namespace {

// One row of the fault table. The loop gives its reply to every route it registers, and unreadable
// decides which of two exclusive log counts must reach the number of requests and which must stay
// zero.
struct FaultCase {
  const char* what;
  FakeReply reply;
  bool unreadable;  // a whole reply arrived (an error is logged) rather than none (a warning)
  // When set, the loop points the client at a port that refuses connections, so the row's reply is
  // never served and can stay empty.
  bool refused = false;
};

// The body is well-formed JSON with code 0 and a country, and 5 << 20 is 5,242,880 filler
// characters, so its size is the only thing that can make it fail. Its row expects no reply rather
// than an unreadable one.
std::string Oversized() { return R"({"error":0,"countryCode":"FI","message":")" + std::string(5 << 20, 'x') + "\"}"; }

class FaultTest : public testing_support::BackendFixture {
 protected:
  // What a request may change: the save files, the profile and the client's caches.
  std::string Snapshot() {
    // The live profile goes in beside the bytes of both save files, so a change that was made in
    // memory but not yet saved shows as well. A file that does not exist adds an empty part.
    std::string out = SaveFormat::SerializeDictionary(TankPrefs::data());
    for (const std::string& file : {TankPrefs::SavePath, TankPrefs::SavePathAlt}) {
      std::string bytes;
      if (engine::Files::Exists(file)) engine::Files::Read(file, bytes);
      out += "|" + bytes;
    }
    // The mailbox is compared by its size and cached flag, not by its contents. The seeded mailbox
    // gives "1c"; taking over an empty one from a reply would give "0c".
    out += "|" + std::to_string(BackendManager::mailbox.size()) + (BackendManager::mailboxCached ? "c" : "-");
    out += "|" + std::to_string(PlayerDataManager::ArenaMatchData != nullptr);
    // Only the presence of the event data and the sync flag are recorded, so a first fill shows
    // but a replacement of data already there would not.
    out += "|" + std::to_string(BackendManager::eventData != nullptr) + std::to_string(BackendManager::serverTimeSynced);
    return out;
  }
};

TEST_F(FaultTest, EveryRequestEndsOnceInBoundedTimeAndChangesNothing) {
  StartClient();
  ASSERT_TRUE(LoggedIn());
  ASSERT_TRUE(PumpReplies());
  TankPrefs::SetInt("coins", 120);
  // The stored country must differ from the "FI" in the replies; with equal values, a country
  // taken from a failed reply would go unnoticed.
  TankPrefs::SetString("countryCode", "SE");
  TankPrefs::Save();
  BackendManager::mailbox = {Mail{"kept", 2, "", {}}};
  BackendManager::mailboxCached = true;

  // Several rows carry code 0 and a plausible country, so a client that trusted the code alone
  // would accept them. The truncated row's text is complete JSON, yet it counts as no reply
  // because the transfer breaks off.
  const FaultCase cases[] = {
      {"refused connection", {}, false, true},
      {"time-out", FakeReply::Of(FakeReply::Kind::Hang), false},
      {"slow drip", FakeReply::Of(FakeReply::Kind::Drip), false},
      {"500 with a page", FakeReply::Text("<html>Internal Server Error</html>", 500), true},
      {"truncated", FakeReply::Of(FakeReply::Kind::BreakOff, R"({"error":0,"countryCode":"FI","mailbox":[]})"), false},
      {"malformed", FakeReply::Text(R"({"error":0,"countryCode":"FI",)"), true},
      {"oversized", FakeReply::Text(Oversized()), false},
      {"wrong type of the code", FakeReply::Text(R"({"error":"0","countryCode":"FI"})"), true},
      {"wrong types of the fields",
       FakeReply::Text(R"({"error":0,"countryCode":["FI"],"mailbox":{},"saveData":1,"payload":[],"eventData":7,)"
                       R"("serverTime":"now"})"),
       true},
      {"empty body", FakeReply::Text(""), true},
  };
  testing_support::ExpectLoggedError("is not readable");  // a whole but unreadable reply is the server's fault
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before = Snapshot();
    for (const char* route : {"fetchCountryCode", "fetchMailbox", "claimMailboxItem", "fetchSaveGame", "challenge",
                              "fetchEventData", "fetchEventStatus"})
      server.On(route, [&c](const nlohmann::json&) { return c.reply; });
    // Kept so that the end of the pass can put it back. The refused row comes first, and without
    // the restore every later row would also run against the closed port.
    std::string address = client->ServerAddress;
    if (c.refused)
      client->ServerAddress = "http://127.0.0.1:" + std::to_string(testing_support::RefusingPort()) + "/api/krv/";

    // The capture starts anew in each pass, after the snapshot and the route set-up, so the counts
    // below cover this row's requests alone.
    engine::LogCapture log;
    int country = 0, mail = 0, claim = 0, cloud = 0, event = 0, status = 0;
    std::vector<BackendError> errors;
    auto started = std::chrono::steady_clock::now();
    BackendManager::FetchCountryCode([&](const FetchCountryCodeResponse& r) { ++country, errors.push_back(r.error); });
    BackendManager::FetchMailbox([&](const FetchMailboxResponse& r) { ++mail, errors.push_back(r.error); }, false);
    BackendManager::ClaimMailboxItem("kept", [&](const ClaimMailboxItemResponse& r) { ++claim, errors.push_back(r.error); },
                                     false);
    // The two outcomes add different amounts so that one number checks both count and result: one
    // failure gives 1, two failures give 2, and a usable copy gives at least 100.
    CloudSync::GetCloudSave([&](bool usable) { cloud += usable ? 100 : 1; });
    BackendManager::FetchEventData(EventTimeType::Current,
                                   [&](const FetchEventDataResponse& r) { ++event, errors.push_back(r.error); });
    BackendManager::FetchEventStatus([&](const EventStatusResponse& r) { ++status, errors.push_back(r.error); }, true);
    // This call and the next take no callback here, but they still send. With the six calls above
    // they make the 8 requests that the log counts expect.
    BackendManager::GetChallenge(500);
    PlayerDataManager::FetchCountryCode(true);

    ASSERT_TRUE(PumpReplies());
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The requests are started together, so the limit is one time-out plus two seconds of slack,
    // not eight time-outs in a row.
    EXPECT_LT(took, BackendManager::requestTimeoutSeconds + 2.0) << "every request ends by its time-out";
    // The extra frames give a wrongly repeated callback the chance to arrive before the counters
    // are read.
    game.RunFrames(10);
    EXPECT_EQ(country, 1);
    EXPECT_EQ(mail, 1);
    EXPECT_EQ(claim, 1);
    EXPECT_EQ(cloud, 1) << "one callback, and no usable copy";
    EXPECT_EQ(event, 1);
    EXPECT_EQ(status, 1);
    // The list holds the errors of five callbacks; the cloud callback reports a bool and is
    // covered by its own counter.
    for (BackendError e : errors) EXPECT_EQ(e, BackendError::UnknownError);
    EXPECT_FALSE(BackendManager::IsRequestingChallenge);
    EXPECT_FALSE(BackendManager::fetchingMailbox);
    EXPECT_FALSE(BackendManager::fetchingEventData);
    EXPECT_FALSE(BackendManager::fetchingEventStatus);
    const int requests = 8;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), c.unreadable ? requests : 0);
    int unanswered = 0;
    // Each comparison adds 0 or 1, so this counts the matching records at whatever level they were
    // logged.
    for (const engine::LogRecord& r : log.Records()) unanswered += r.message.find("got no reply") != std::string::npos;
    EXPECT_EQ(unanswered, c.unreadable ? 0 : requests);
    if (c.unreadable) {
      // The log names the status of the reply it could not read.
      const char* status = c.reply.status == 500 ? "(HTTP status 500)" : "(HTTP status 200)";
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, status)) << status;
    }
    EXPECT_EQ(Snapshot(), before) << "the save, the profile and the caches are untouched";
    EXPECT_EQ(TankPrefs::GetString("countryCode"), "SE");
    client->ServerAddress = address;
  }
}

}  // namespace
