// The channel SDK bridge against a scripted host: every video result reaches the request
// it answers (by id, whatever the order), a request without a result fails after the
// time-out and leaves the next request its own, the no-video road, the banner codes,
// both forms of the host's reply, the channel-dependent buttons and native ads, and the
// debug channel that only test builds have.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/i18n/localization.h"
#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "services/sdk/test_build/sdk_debug_channel.h"
#include "tests/support/harness.h"

namespace {

using Send = MarReceive::SendAndroid;

// What one request's callback was given; empty while it was not called.
struct Outcome {
  // Counted rather than flagged, so a request answered twice shows up as 2.
  int calls = 0;
  std::optional<bool> success;
  // Starts at -1, which no test here passes to Ask, so 7, 9 or 0 seen here must have come through
  // the callback.
  int operValue = -1;
};

// Each test begins with a game on channel 1008. A test that needs another channel, or a fresh
// queue for each case, calls Boot again, which replaces the game, host and sdk together.
class SdkBridge : public testing::Test {
 protected:
  void SetUp() override { Boot("1008"); }
  // Both were set through calls that do not belong to the fixture object, so they would outlast it
  // and reach the next test.
  void TearDown() override {
    SDK::SetHost(nullptr);
    sdk_test_build::RemoveDebugChannel();
  }
  // A new game whose host reports this channel.
  void Boot(const std::string& channel) {
    // The old game goes first. Assigning the new one directly would construct it while the old one
    // was still alive.
    game.reset();
    host = std::make_shared<ScriptedChannelHost>();
    host->channel = channel;
    // The host is installed with its channel already set before the game is built, so start-up
    // code that asks for the channel gets this one.
    SDK::SetHost(host);
    game = std::make_unique<testing_support::TestGame>();
    sdk = SDK::Instance();
    // A failed ASSERT here leaves Boot, not the test that called it.
    ASSERT_NE(sdk, nullptr);
  }
  // Requests a video and keeps Video's return value in `last`, which the next Ask overwrites. The
  // callback holds its own share of the Outcome, so it may run long after Ask has returned, even
  // if the test dropped its copy.
  std::shared_ptr<Outcome> Ask(int operValue = 0) {
    auto out = std::make_shared<Outcome>();
    last = sdk->Video(AReward::ADStructure(
        [out](bool success, int value) {
          ++out->calls;
          out->success = success;
          out->operValue = value;
        },
        AReward::ADtype::Vides, operValue));
    return out;
  }

  std::unique_ptr<testing_support::TestGame> game;
  std::shared_ptr<ScriptedChannelHost> host;
  // Not owned; it is fetched again on each Boot because the game behind it has changed.
  SDK* sdk = nullptr;
  bool last = false;
};

TEST_F(SdkBridge, EachResultReachesTheRequestItAnswersInEitherOrder) {
  struct Case {
    const char* name;
    std::vector<size_t> answerOrder;  // which request's result comes first
  };
  const Case cases[] = {{"in order", {0, 1}}, {"second first", {1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot("1008");
    // The initialisers run from left to right, so `first` is videoIds[0] and `second` is
    // videoIds[1].
    auto first = Ask(7), second = Ask(9);
    ASSERT_TRUE(last);
    ASSERT_EQ(host->videoIds.size(), 2u);
    EXPECT_NE(host->videoIds[0], host->videoIds[1]) << "each request carries its own id";
    const char* results[] = {"1", "0"};
    // The result belongs to the request, not to the turn. With the order {1, 0}, request 1 first
    // gets "0" and then request 0 gets "1", so the expectations below are the same for both cases.
    for (size_t i : c.answerOrder) host->AnswerVideo(i, results[i]);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->success, true);
    EXPECT_EQ(first->operValue, 7);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->success, false);
    EXPECT_EQ(second->operValue, 9);
    EXPECT_EQ(host->toasts, std::vector<std::string>{engine::Localization::Get(SDK::kVideoLeftEarlyTerm)})
        << "only the video left early toasts";
    EXPECT_EQ(sdk->PendingVideos(), 0u);
  }
}

TEST_F(SdkBridge, AMissingResultTimesOutAndTheNextRequestStillGetsItsOwn) {
  auto lost = Ask();
  game->RunSeconds(30);
  auto next = Ask();
  // At this point `lost` is one second past the time-out, while `next`, asked 30 s later, still
  // has 29 s left.
  game->RunSeconds(SDK::kVideoResultTimeout - 30 + 1);
  EXPECT_EQ(lost->calls, 1);
  EXPECT_EQ(lost->success, false) << "no result within the time-out: failed";
  EXPECT_EQ(sdk->ToastText(), engine::Localization::Get(SDK::kVideoLeftEarlyTerm));
  EXPECT_EQ(next->calls, 0) << "the later request is still waiting";

  // The host's list still holds the id of the expired request at index 0. If the bridge fell back
  // to the oldest waiting request for an unknown id, `next` would wrongly be answered here.
  host->AnswerVideo(0, "1");  // the lost video's result, far too late: dropped
  EXPECT_EQ(lost->calls, 1);
  EXPECT_EQ(next->calls, 0);
  host->AnswerVideo(1, "1");
  EXPECT_EQ(next->success, true);

  // A result without an id goes to the oldest request still waiting.
  auto a = Ask(), b = Ask();
  ScriptedChannelHost::Reply(R"({"type":7,"msg":"1"})");
  EXPECT_EQ(a->success, true);
  EXPECT_EQ(b->calls, 0);
}

TEST_F(SdkBridge, NoVideoReadyGivesFalseTheToastAndAnUnchangedQueue) {
  auto waiting = Ask();
  // Switched off after the first request, so just the second one is refused.
  host->videoReady = false;
  auto refused = Ask();
  EXPECT_FALSE(last);
  EXPECT_EQ(sdk->PendingVideos(), 1u) << "only the earlier request waits";
  // The one command is the earlier request's; the refused one sent nothing.
  EXPECT_EQ(host->CountOf(Send::ShowRewardedVideo), 1);
  EXPECT_EQ(sdk->ToastText(), engine::Localization::Get(SDK::kNoVideoTerm));
  EXPECT_EQ(host->toasts.back(), engine::Localization::Get(SDK::kNoVideoTerm));
  game->RunSeconds(SDK::kToastSeconds + 0.1);
  EXPECT_EQ(sdk->ToastText(), "") << "the toast goes after its time";
  // Long enough for `waiting` to expire as well, so a refused request left in the queue would be
  // called back by now.
  game->RunSeconds(SDK::kVideoResultTimeout);
  EXPECT_EQ(refused->calls, 0) << "a refused request is never called back";
}

TEST_F(SdkBridge, BannerCodes) {
  struct Case {
    const char* code;
    int result;
    // Empty when the code must send the host nothing; in these cases that goes with the result
    // 200, and a sent command goes with 100.
    std::optional<ScriptedChannelHost::Sent> sent;
  };
  const Case cases[] = {
      {"3", 200, std::nullopt},
      {"", 200, std::nullopt},
      {"1", 100, ScriptedChannelHost::Sent{Send::BannerAD, "1"}},
      {"0", 100, ScriptedChannelHost::Sent{Send::BannerAD, "0"}},
      {"2", 100, ScriptedChannelHost::Sent{Send::HideBanner, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host->commands.clear();
    EXPECT_EQ(sdk->Banner(c.code), c.result);
    if (!c.sent) {
      EXPECT_TRUE(host->commands.empty());
      continue;
    }
    ASSERT_EQ(host->commands.size(), 1u);
    EXPECT_EQ(host->commands[0].code, c.sent->code);
    EXPECT_EQ(host->commands[0].text, c.sent->text);
  }
}

TEST_F(SdkBridge, BothReplyFormsDeliverTheResult) {
  // The first form quotes each value, the second sends bare numbers. The % marks where the id
  // goes, and in the second form it stands unquoted, so the id must read as a number.
  const char* forms[] = {R"({"type":"7","msg":"1","id":"%"})", R"({"type":7,"msg":1,"id":%})"};
  for (const char* form : forms) {
    SCOPED_TRACE(form);
    auto out = Ask();
    std::string reply = form;
    reply.replace(reply.find('%'), 1, host->videoIds.back());
    ScriptedChannelHost::Reply(reply);
    EXPECT_EQ(out->success, true);
  }
  // Replies that mean nothing here change nothing.
  auto waiting = Ask();
  // One request is left waiting on purpose: a video reply without a message, or "7x" read as 7,
  // would be taken as its result and show in the counts below.
  for (const char* reply : {R"({"type":1,"msg":""})", R"({"type":8,"msg":"x"})", R"({"type":7})", "not json",
                            R"({"type":"7x","msg":"1"})", R"({"type":6,"msg":"{\"propNumber\":\"a\"}"})"})
    ScriptedChannelHost::Reply(reply);
  EXPECT_EQ(waiting->calls, 0);
  EXPECT_EQ(sdk->PendingVideos(), 1u);
}

TEST_F(SdkBridge, ChannelsDecideTheButtonsAndNativeAds) {
  struct Case {
    const char* channel;
    bool contact, moreGames, nativeShows;
  };
  const Case cases[] = {
      {"1012", false, false, false}, {"1005", false, false, true}, {"1007", true, true, true},
      {"1008", true, false, false},  {"1238", true, false, false}, {"4711", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    Boot(c.channel);
    EXPECT_EQ(sdk->Contact(), c.contact);
    EXPECT_EQ(sdk->OpenGame(), c.moreGames);
    // Drops whatever start-up and the two button calls sent, so the counts below belong to
    // NativeAd alone.
    host->commands.clear();
    EXPECT_FALSE(sdk->NativeAd("show")) << "no native ad is ready";
    EXPECT_EQ(host->CountOf(Send::showBigNative), 0);
    host->bigNativeReady = true;
    // Now the ad is ready, so the channel alone decides. On 1005 and 1007 the two calls leave one
    // showBigNative and one checkBigNative; on the others neither is sent.
    EXPECT_EQ(sdk->NativeAd("show"), c.nativeShows);
    EXPECT_EQ(sdk->NativeAd("click"), c.nativeShows);
    EXPECT_EQ(host->CountOf(Send::showBigNative), c.nativeShows ? 1 : 0);
    EXPECT_EQ(host->CountOf(Send::checkBigNative), c.nativeShows ? 1 : 0);
    // An unknown action is refused even where the ad is ready and the channel shows native ads.
    EXPECT_FALSE(sdk->NativeAd("wave"));
  }
}

TEST_F(SdkBridge, TheBackKeyExitAsksTheHostsDialogOrQuits) {
  for (bool hostHasDialog : {true, false}) {
    SCOPED_TRACE(hostHasDialog ? "the host has an exit dialog" : "it has none");
    Boot("1008");
    host->supportExit = hostHasDialog;
    // Calls the action directly, without going through key input or the menu's screen stack.
    MenuController::backButtonFallbackAction.Invoke();  // the back key with one screen open
    EXPECT_EQ(host->CountOf(Send::Exit), hostHasDialog ? 1 : 0);
    EXPECT_EQ(game->engine().quitRequested(), !hostHasDialog);
  }
}

TEST_F(SdkBridge, ChannelThousandIsAnOrdinaryChannelInTheGame) {
  Boot("1000");
  EXPECT_FALSE(sdk->isdebug);
  EXPECT_EQ(PlayerDataManager::GetCoins(), 0);
  EXPECT_EQ(PlayerDataManager::GetGems(), 0);
  auto out = Ask();
  EXPECT_EQ(host->CountOf(Send::ShowRewardedVideo), 1) << "the video is asked of the host";
  // The host has been asked but has not replied, so the callback must still be waiting.
  EXPECT_EQ(out->calls, 0);
}

TEST_F(SdkBridge, TheTestBuildsDebugChannelAnswersAtOnceAndCredits) {
  // Must come before Boot: the game from SetUp was built without the debug channel, and the next
  // one has to find it at start-up.
  sdk_test_build::InstallDebugChannel();
  Boot("1000");
  ASSERT_TRUE(sdk->isdebug);
  EXPECT_EQ(PlayerDataManager::GetCoins(), 9999999);
  EXPECT_EQ(PlayerDataManager::GetGems(), 9999999);
  // Chooses the outcome of the next video. No time passes and no host reply is scripted, so the
  // callback has to run inside Ask.
  sdk->video = SDK::Video_::fail;
  auto out = Ask();
  EXPECT_FALSE(last);
  EXPECT_EQ(out->success, false);
  EXPECT_EQ(sdk->ToastText(), engine::Localization::Get(SDK::kVideoLeftEarlyTerm));
  // Boot made a new host, so this covers start-up as well as the video request.
  EXPECT_TRUE(host->commands.empty()) << "nothing reaches the host";
  EXPECT_TRUE(host->toasts.empty());
}

}  // namespace
