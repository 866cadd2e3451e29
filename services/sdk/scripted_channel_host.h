// A host application scripted by tests and benchmarks: its flags and channel id are
// plain fields, every command and toast is recorded, and the results of the videos it
// was asked for come when the script delivers them (or never).
//
//   auto host = std::make_shared<ScriptedChannelHost>();
//   SDK::SetHost(host);
//   SDK::Instance()->Video(request);      // command 5 with the request's id
//   host->AnswerVideo(0, "1");            // the first video asked: watched to the end
#pragma once

#include <string>
#include <vector>

#include "services/sdk/channel_host.h"

class ScriptedChannelHost : public ChannelHost {
 public:
  struct Sent {
    int code;
    std::string text;
  };

  bool videoReady = true;
  bool intersReady = false;
  bool bigNativeReady = false;
  bool supportExit = false;
  std::string channel = "1008";

  std::vector<Sent> commands;
  std::vector<std::string> toasts;
  // The ids of the videos asked for (command 5), in order.
  std::vector<std::string> videoIds;

  void Command(int code, const std::string& text) override;
  bool getIntersFlag() override { return intersReady; }
  bool getVideoFlag() override { return videoReady; }
  bool getBigNativeFlag() override { return bigNativeReady; }
  bool isSupportExit() override { return supportExit; }
  std::string reqeustChannelValue() override { return channel; }
  void Toast(const std::string& text) override { toasts.push_back(text); }

  // The result of the index-th video asked ("1" watched, "0" left early) with its id,
  // delivered to "MarReceive"; typeAsText writes "type" as a text of digits.
  void AnswerVideo(size_t index, const std::string& result, bool typeAsText = false);
  // The latest video's result.
  void AnswerLastVideo(const std::string& result) { AnswerVideo(videoIds.size() - 1, result); }
  // Any reply text, delivered as the host would.
  static void Reply(const std::string& json);
  int CountOf(int code) const;
};
