// The cloud copy against the fake game server.
#include <gtest/gtest.h>

#include <optional>

#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "services/backend/backend_manager.h"
#include "core/startup/globals.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"
#include "services/backend/cloud_sync.h"

using testing_support::TestGame;

namespace {

// The cloud routes of the fake game server, with what was posted.
struct CloudServer {
  // The handlers registered in Attach capture this struct's address, so it has to stay where it is
  // once attached; the fixture holds it as a plain member.
  testing_support::FakeGameServer http;
  // While this is empty the fetch route answers with error 1 and no saveData field; once set, it
  // answers with this error and payload on each fetch until it is changed.
  std::optional<std::pair<BackendError, std::string>> fetchReply;
  std::vector<std::string> posted;
  BackendError postError = BackendError::Ok;
  int fetches = 0;

  void Attach() {
    http.On("fetchSaveGame", [this](const nlohmann::json&) {
      ++fetches;
      if (!fetchReply) return testing_support::FakeReply::Json({{"error", 1}});
      return testing_support::FakeReply::Json(
          {{"error", static_cast<int>(fetchReply->first)}, {"saveData", fetchReply->second}});
    });
    http.On("postSaveGame", [this](const nlohmann::json& body) {
      // A body without saveData is recorded as an empty string, so the number of entries still
      // equals the number of posts. The entry is added before postError is returned, so refused
      // posts count too.
      posted.push_back(body.value("saveData", ""));
      return testing_support::FakeReply::Json({{"error", static_cast<int>(postError)}});
    });
    http.Attach();
  }
};

// Lets a test write a cloud profile as readable JSON: the text becomes a dictionary, which is then
// packed in the form the server stores.
std::string Payload(const std::string& json) {
  ProfileDictionary d;
  SaveFormat::DeserializeDictionary(json, d);
  return SaveFormat::CloudPayload(d);
}

// Each test scripts the server's next fetch with Reply, runs it with Fetch, and then looks at
// CloudSync's static flags and at what was posted. SetUp leaves a signed-in client with a fresh
// profile.
class CloudCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalogue goes in before TankPrefs::Initialize. It names the two tanks whose card counts
    // the tests vary.
    TankPrefs::SetCatalogueSource([] {
      TankPrefs::Catalogue c;
      c.tankIds = {"tank0", "tank1"};
      c.tankMaxCards = {10, 20};
      c.levelCount = 2;
      return c;
    });
    engine::Log::SetStderr(false);
    // The fake server is attached before the client is initialised, so the login request made
    // there already goes to it.
    server.Attach();
    TankPrefs::Initialize();
    backend = engine::GameObject::Create("server")->AddComponent<BackendManager>();
    backend->Initialize();
    Settle();  // the device login finds no handler and fails: the test hands out sessions
    SignIn();
  }
  void TearDown() override {
    // The catalogue source, the server host and the stderr switch are static settings that would
    // carry over into the next test.
    TankPrefs::SetCatalogueSource(nullptr);
    Globals::SetServerHost("");
    engine::Log::SetStderr(true);
  }
  // A session as a login would leave it.
  void SignIn() { backend->_sessionToken = BackendSessionToken{1, "cloud-test-session", "1/1/2100 12:00:00 AM"}; }
  void Reply(BackendError error, const std::string& saveData = "") { server.fetchReply = {error, saveData}; }
  // Lets every request get its reply.
  void Settle() { testing_support::PumpReplies(game, server.http); }
  // Yields what the callback was told, or an empty optional if it never ran within the pump's
  // limit; empty equals neither true nor false, so a lost callback fails either expectation. The
  // closing Settle also delivers any post that the comparison set off.
  std::optional<bool> Fetch() {
    std::optional<bool> usable;
    CloudSync::GetCloudSave([&](bool u) { usable = u; });
    testing_support::Pump(game, server.http, [&] { return usable.has_value(); }, 5);
    Settle();
    return usable;
  }
  // What was posted once every reply is in.
  const std::vector<std::string>& Posted() {
    // Pumping first gives a send still under way the time to arrive, so an empty list means that
    // nothing was sent.
    Settle();
    return server.posted;
  }
  // Declared first, so the game is built before the server and the client handle and destroyed
  // after them.
  TestGame game;
  CloudServer server;
  engine::Handle<BackendManager> backend;
};

TEST_F(CloudCopyTest, FetchWaitsForTheLoginThenCompares) {
  // Takes back the session SetUp handed out, so the fetch below has to wait for a login.
  backend->_sessionToken.reset();
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":5,"lastSaved":"01/02/2026 10:00:00","coins":900})"));
  TankPrefs::SetInt("tank0Cards", 5);
  std::optional<bool> usable;
  CloudSync::GetCloudSave([&](bool u) { usable = u; });
  game.RunFrames(5);
  Settle();
  // Five frames and a settled server without a session bring no request; the same GetCloudSave
  // call then finishes after SignIn.
  EXPECT_EQ(server.fetches, 0);
  SignIn();
  ASSERT_TRUE(testing_support::Pump(game, server.http, [&] { return usable.has_value(); }, 5));
  EXPECT_TRUE(*usable);
  EXPECT_TRUE(CloudSync::HasCloudBeenFetched);
  EXPECT_TRUE(CloudSync::CloudSyncComplete) << "equal cards, levels and scores agree, whatever the coins";
  EXPECT_TRUE(CloudSync::DeferCloudRestorePopup);
}

TEST_F(CloudCopyTest, RicherCloudCopyIsNotInSync) {
  // Nine cards against a fresh profile that has none, so the two copies cannot agree.
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  EXPECT_FALSE(CloudSync::CloudSyncComplete);
  EXPECT_FALSE(CloudSync::DeferCloudRestorePopup);
  EXPECT_NE(CloudSync::CloudFileTime, TankPrefs::kNoDate);
}

TEST_F(CloudCopyTest, UnusableRepliesNeverReplaceAUsableCopy) {
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  // Three ways to be unusable: a profile without lastSaved, an empty profile, and text that does
  // not decode. The first would change tank0Cards from 9 to 1 if it were taken over.
  for (std::string bad : {Payload(R"({"tank0Cards":1})"), Payload("{}"), std::string("%%%not base64")}) {
    Reply(BackendError::Ok, bad);
    EXPECT_EQ(Fetch(), false);
    EXPECT_EQ(CloudSync::cloudData->GetInt("tank0Cards", 0), 9);
  }
  // The copy adopted is the one kept from the first fetch, although the latest fetch reported
  // false.
  EXPECT_TRUE(CloudSync::OverrideLocalWithCloudData());
  EXPECT_EQ(TankPrefs::GetInt("tank0Cards"), 9);
}

TEST_F(CloudCopyTest, AnUnusableFirstCopyIsKeptButNeverAdopted) {
  // The expected error is announced before the call that logs it.
  testing_support::ExpectLoggedError("OverrideLocalWithCloudData: no usable cloud copy");
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9})"));
  EXPECT_EQ(Fetch(), false);
  ASSERT_TRUE(CloudSync::cloudData);
  // With no earlier copy to protect, even one without lastSaved is stored; only adopting it is
  // refused.
  EXPECT_EQ(CloudSync::cloudData->GetInt("tank0Cards", 0), 9);
  // A key found in the local profile alone: it would be gone if the refused override had replaced
  // the profile.
  TankPrefs::SetInt("mine", 1);
  EXPECT_FALSE(CloudSync::OverrideLocalWithCloudData());
  EXPECT_EQ(TankPrefs::GetInt("mine"), 1);
}

TEST_F(CloudCopyTest, NoCopyOnTheServerLetsTheNextSendGo) {
  Reply(BackendError::DataNotFound);
  EXPECT_EQ(Fetch(), false);
  // The server has said that it holds no copy, so a send has nothing to overwrite.
  EXPECT_TRUE(CloudSync::IsSafeToSendCloud());
  TankPrefs::SaveAndSendToCloud(false);
  // An assertion, because posted[0] is read below.
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(TankPrefs::GetInt("localEncrypted"), 1) << "the profile itself holds the key after the first send";
  ProfileDictionary sent;
  ASSERT_TRUE(SaveFormat::ReadCloudPayload(server.posted[0], sent));
  EXPECT_EQ(sent.GetInt("localEncrypted", 0), 1);
}

TEST_F(CloudCopyTest, OtherErrorsChangeNothing) {
  Reply(BackendError::ServerBusy);
  EXPECT_EQ(Fetch(), false);
  EXPECT_FALSE(CloudSync::HasCloudBeenFetched);
  // A busy server does not tell whether a copy exists, so the unforced send is held back.
  TankPrefs::SaveAndSendToCloud(false);
  EXPECT_TRUE(Posted().empty());
}

TEST_F(CloudCopyTest, AFailedPostStopsUnforcedSends) {
  Reply(BackendError::DataNotFound);
  Fetch();
  // The first send reaches the server and is refused, which clears CloudSyncComplete; the second
  // is then held back. The total stays at 1, the refused post itself.
  server.postError = BackendError::UnknownError;
  TankPrefs::SaveAndSendToCloud(false);
  Settle();
  EXPECT_FALSE(CloudSync::CloudSyncComplete);
  TankPrefs::SaveAndSendToCloud(false);
  EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(CloudCopyTest, AForcedSendWaitsForTheFirstComparison) {
  // A fresh install must not overwrite a richer cloud copy before the two were compared.
  TankPrefs::SaveAndSendToCloud(true);
  EXPECT_TRUE(Posted().empty());
  // The forced send is remembered instead of dropped.
  EXPECT_TRUE(CloudSync::cloudSendPending);
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  EXPECT_TRUE(Posted().empty()) << "the cloud copy is richer: the player decides first";
  CloudSync::CloudSyncComplete = true;  // the backup popup closed with the player's choice
  TankPrefs::SaveAndSendToCloud(false);
  // One post, not two: the send that was waiting and this unforced one go out together, and the
  // pending flag is cleared.
  EXPECT_EQ(Posted().size(), 1u);
  EXPECT_FALSE(CloudSync::cloudSendPending);
}

TEST_F(CloudCopyTest, WithoutACatalogueNothingIsComparedAndAForcedSendKeepsWaiting) {
  // Without the catalogue the summaries would be empty and tie, which would let the fresh
  // profile overwrite the richer cloud copy.
  TankPrefs::SetCatalogueSource(nullptr);
  testing_support::ExpectLoggedError("no catalogue to summarise the copies with");
  TankPrefs::SaveAndSendToCloud(true);
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  // Whether a copy is usable is decided without the catalogue, so the fetch reports true although
  // the comparison could not be made.
  EXPECT_EQ(Fetch(), true);
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(CloudSync::cloudSendPending);
  EXPECT_FALSE(CloudSync::cloudCompared);
  EXPECT_FALSE(CloudSync::CloudSyncComplete);
  EXPECT_FALSE(CloudSync::DeferCloudRestorePopup) << "the restore may still be offered";
}

TEST_F(CloudCopyTest, AForcedSendAfterAnEqualComparisonGoesOut) {
  TankPrefs::SaveAndSendToCloud(true);
  // A copy without any cards ties with the fresh profile. The waiting send then goes out during
  // Fetch with no further call, and the second forced send goes out directly, which makes two.
  Reply(BackendError::Ok, Payload(R"({"lastSaved":"01/02/2026 10:00:00"})"));
  Fetch();
  EXPECT_EQ(Posted().size(), 1u);
  TankPrefs::SaveAndSendToCloud(true);
  EXPECT_EQ(Posted().size(), 2u);
}

TEST_F(CloudCopyTest, AdoptingTheCloudCopyRemovesTheSendMarker) {
  // The cloud copy carries localEncrypted as an earlier send would have left it; adoption has to
  // drop that key and keep the cards.
  Reply(BackendError::Ok, Payload(R"({"tank1Cards":3,"localEncrypted":1,"lastSaved":"01/02/2026 10:00:00"})"));
  Fetch();
  ASSERT_TRUE(CloudSync::OverrideLocalWithCloudData());
  EXPECT_FALSE(TankPrefs::HasKey("localEncrypted"));
  EXPECT_EQ(TankPrefs::GetInt("tank1Cards"), 3);
  EXPECT_TRUE(CloudSync::CloudSyncComplete);
  // The profile in memory is dropped and loaded again, so the 3 read below can only come from
  // storage.
  TankPrefs::Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(TankPrefs::GetInt("tank1Cards"), 3) << "adopting saves at once";
}

}  // namespace
