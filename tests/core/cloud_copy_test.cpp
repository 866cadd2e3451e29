// The cloud copy against a fake server client.
#include <gtest/gtest.h>

#include <optional>

#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "services/backend/backend_manager.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using testing_support::TestGame;

namespace {

// Checks how TankPrefs fetches, compares and sends the cloud copy, with BackendManager's transport
// replaced by lambdas over plain fields. A test chooses the server's reply, asks for the copy,
// runs a few frames and then reads two things: the flags TankPrefs keeps and the payloads that
// reached the server. The flags carry over from one step to the next, so the order of fetches,
// sends and overrides inside a test is what is being tested. A send may be held back until a fetch
// has been answered.
struct FakeServer {
  bool authenticated = true;
  std::optional<FetchSaveGameResponse> fetchReply;
  std::vector<std::string> posted;
  BackendError postError = BackendError::Ok;
  int fetches = 0;

  // The lambdas capture this object, so it has to outlive the transport; TearDown puts in an empty
  // transport before the fixture's members are destroyed.
  void Attach() {
    BackendManager::SetTransport({
        [this] { return authenticated; },
        [this](std::function<void(const FetchSaveGameResponse&)> cb) {
          // Counted before the reply is looked up: with no fetchReply set the request still
          // counts, but its callback never runs, like a server that does not answer.
          ++fetches;
          if (fetchReply) cb(*fetchReply);
        },
        [this](const std::string& data, std::function<void(const PostSaveGameResponse&)> cb) {
          // Recorded whatever postError says, so the size of this list counts attempts, failed
          // ones included. The reply comes inside the call, and tests can check flags right after
          // a send without running a frame.
          posted.push_back(data);
          PostSaveGameResponse r;
          r.error = postError;
          cb(r);
        },
    });
  }
};

// Builds the payload with the game's own SaveFormat, so a test can state a cloud copy as plain
// JSON.
std::string Payload(const std::string& json) {
  ProfileDictionary d;
  SaveFormat::DeserializeDictionary(json, d);
  return SaveFormat::CloudPayload(d);
}

class CloudCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The card counts in these tests, at most 9 for tank0 and 3 for tank1, stay under these
    // limits.
    TankPrefs::SetCatalogueSource([] {
      TankPrefs::Catalogue c;
      c.tankIds = {"tank0", "tank1"};
      c.tankMaxCards = {10, 20};
      c.levelCount = 2;
      return c;
    });
    engine::Log::SetStderr(false);
    server.Attach();
    backend = engine::GameObject::Create("server")->AddComponent<BackendManager>();
    backend->Initialize();
    TankPrefs::Initialize();
  }
  void TearDown() override {
    BackendManager::SetTransport({});
    TankPrefs::SetCatalogueSource(nullptr);
    engine::Log::SetStderr(true);
  }
  // The reply stays in place for later fetches until the next call replaces it.
  void Reply(BackendError error, const std::string& saveData = "") {
    FetchSaveGameResponse r;
    r.error = error;
    r.saveData = saveData;
    server.fetchReply = r;
  }
  // An empty result means that no answer came within two frames, which differs from false, the
  // answer for an unusable copy. Comparing with true or false therefore also checks that the
  // callback ran.
  std::optional<bool> Fetch() {
    std::optional<bool> usable;
    TankPrefs::GetCloudSave([&](bool u) { usable = u; });
    game.RunFrames(2);
    return usable;
  }
  TestGame game;
  FakeServer server;
  BackendManager* backend = nullptr;
};

TEST_F(CloudCopyTest, FetchWaitsForTheLoginThenCompares) {
  server.authenticated = false;
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":5,"lastSaved":"01/02/2026 10:00:00","coins":900})"));
  TankPrefs::SetInt("tank0Cards", 5);
  std::optional<bool> usable;
  TankPrefs::GetCloudSave([&](bool u) { usable = u; });
  game.RunFrames(5);
  EXPECT_EQ(server.fetches, 0);
  // The request made before the login is still waiting; no second GetCloudSave is needed to send
  // it.
  server.authenticated = true;
  game.RunFrames(2);
  ASSERT_TRUE(usable.has_value());
  EXPECT_TRUE(*usable);
  EXPECT_TRUE(TankPrefs::HasCloudBeenFetched);
  EXPECT_TRUE(TankPrefs::CloudSyncComplete) << "equal cards, levels and scores agree, whatever the coins";
  EXPECT_TRUE(TankPrefs::DeferCloudRestorePopup);
}

// The local profile has no tank0Cards, so 0 cards stand against 9 in the cloud.
TEST_F(CloudCopyTest, RicherCloudCopyIsNotInSync) {
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  EXPECT_FALSE(TankPrefs::CloudSyncComplete);
  EXPECT_FALSE(TankPrefs::DeferCloudRestorePopup);
  EXPECT_NE(TankPrefs::CloudFileTime, TankPrefs::kNoDate);
}

TEST_F(CloudCopyTest, UnusableRepliesNeverReplaceAUsableCopy) {
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  // The first payload decodes but has no lastSaved, the second is an empty profile and the third
  // cannot be decoded.
  for (std::string bad : {Payload(R"({"tank0Cards":1})"), Payload("{}"), std::string("%%%not base64")}) {
    Reply(BackendError::Ok, bad);
    EXPECT_EQ(Fetch(), false);
    // A replaced copy would show here as 1, from the first bad payload, or as the default 0.
    EXPECT_EQ(TankPrefs::cloudData->GetInt("tank0Cards", 0), 9);
  }
  EXPECT_TRUE(TankPrefs::OverrideLocalWithCloudData());
  EXPECT_EQ(TankPrefs::GetInt("tank0Cards"), 9);
}

TEST_F(CloudCopyTest, AnUnusableFirstCopyIsKeptButNeverAdopted) {
  testing_support::ExpectLoggedError("OverrideLocalWithCloudData: no usable cloud copy");
  // Same cards as the usable copy in the tests above; the missing lastSaved alone makes the answer
  // false.
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9})"));
  EXPECT_EQ(Fetch(), false);
  ASSERT_TRUE(TankPrefs::cloudData);
  EXPECT_EQ(TankPrefs::cloudData->GetInt("tank0Cards", 0), 9);
  TankPrefs::SetInt("mine", 1);
  EXPECT_FALSE(TankPrefs::OverrideLocalWithCloudData());
  EXPECT_EQ(TankPrefs::GetInt("mine"), 1);
}

// Fetch gives false here as it does for a busy server, but DataNotFound settles that there is
// nothing to overwrite, so an unforced send may go.
TEST_F(CloudCopyTest, NoCopyOnTheServerLetsTheNextSendGo) {
  Reply(BackendError::DataNotFound);
  EXPECT_EQ(Fetch(), false);
  EXPECT_TRUE(TankPrefs::IsSafeToSendCloud());
  TankPrefs::SaveAndSendToCloud(false);
  ASSERT_EQ(server.posted.size(), 1u);
  EXPECT_EQ(TankPrefs::GetInt("localEncrypted"), 1) << "the profile itself holds the key after the first send";
  ProfileDictionary sent;
  ASSERT_TRUE(SaveFormat::ReadCloudPayload(server.posted[0], sent));
  EXPECT_EQ(sent.GetInt("localEncrypted", 0), 1);
}

TEST_F(CloudCopyTest, OtherErrorsChangeNothing) {
  Reply(BackendError::ServerBusy);
  EXPECT_EQ(Fetch(), false);
  EXPECT_FALSE(TankPrefs::HasCloudBeenFetched);
  TankPrefs::SaveAndSendToCloud(false);
  EXPECT_TRUE(server.posted.empty());
}

TEST_F(CloudCopyTest, AFailedPostStopsUnforcedSends) {
  Reply(BackendError::DataNotFound);
  // Opens the way for the first send; without it the post would be withheld and its failure never
  // seen.
  Fetch();
  server.postError = BackendError::UnknownError;
  TankPrefs::SaveAndSendToCloud(false);
  EXPECT_FALSE(TankPrefs::CloudSyncComplete);
  TankPrefs::SaveAndSendToCloud(false);
  // The one entry is the failed attempt; the second send did not reach the transport.
  EXPECT_EQ(server.posted.size(), 1u);
}

TEST_F(CloudCopyTest, AForcedSendWaitsForTheFirstComparison) {
  // A fresh install must not overwrite a richer cloud copy before the two were compared.
  TankPrefs::SaveAndSendToCloud(true);
  EXPECT_TRUE(server.posted.empty());
  // The forced send is remembered rather than dropped.
  EXPECT_TRUE(TankPrefs::cloudSendPending);
  Reply(BackendError::Ok, Payload(R"({"tank0Cards":9,"lastSaved":"01/02/2026 10:00:00"})"));
  EXPECT_EQ(Fetch(), true);
  EXPECT_TRUE(server.posted.empty()) << "the cloud copy is richer: the player decides first";
  TankPrefs::CloudSyncComplete = true;  // the backup popup closed with the player's choice
  TankPrefs::SaveAndSendToCloud(false);
  EXPECT_EQ(server.posted.size(), 1u);
  EXPECT_FALSE(TankPrefs::cloudSendPending);
}

TEST_F(CloudCopyTest, AForcedSendAfterAnEqualComparisonGoesOut) {
  TankPrefs::SaveAndSendToCloud(true);
  Reply(BackendError::Ok, Payload(R"({"lastSaved":"01/02/2026 10:00:00"})"));
  Fetch();
  // No send was called after the fetch: the pending one went out by itself once the empty local
  // profile matched a cloud copy holding just a date.
  EXPECT_EQ(server.posted.size(), 1u);
  TankPrefs::SaveAndSendToCloud(true);
  EXPECT_EQ(server.posted.size(), 2u);
}

TEST_F(CloudCopyTest, AdoptingTheCloudCopyRemovesTheSendMarker) {
  Reply(BackendError::Ok, Payload(R"({"tank1Cards":3,"localEncrypted":1,"lastSaved":"01/02/2026 10:00:00"})"));
  Fetch();
  ASSERT_TRUE(TankPrefs::OverrideLocalWithCloudData());
  EXPECT_FALSE(TankPrefs::HasKey("localEncrypted"));
  EXPECT_EQ(TankPrefs::GetInt("tank1Cards"), 3);
  EXPECT_TRUE(TankPrefs::CloudSyncComplete);
  // Drops the profile in memory and loads it again, so the 3 below has to come from storage.
  TankPrefs::Reset();
  TankPrefs::Initialize();
  EXPECT_EQ(TankPrefs::GetInt("tank1Cards"), 3) << "adopting saves at once";
}

}  // namespace
