/*
 * Plays the host's side of the bridge from memory: Command records what the game sends, and
 * AnswerVideo builds the JSON reply for a recorded video and passes it to MarReceive. Videos are
 * addressed by their position in videoIds.
 */
#include "services/sdk/scripted_channel_host.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "services/sdk/mar_receive.h"

void ScriptedChannelHost::Command(int code, const std::string& text) {
  commands.push_back({code, text});
  if (code == MarReceive::SendAndroid::ShowRewardedVideo) videoIds.push_back(text);
}

void ScriptedChannelHost::AnswerVideo(size_t index, const std::string& result, bool typeAsText) {
  // Also covers AnswerLastVideo with no video asked: size() - 1 then wraps to the largest size_t
  // and is refused here.
  if (index >= videoIds.size()) {
    engine::Log::Error("ScriptedChannelHost: no video " + std::to_string(index) + " was asked for");
    return;
  }
  nlohmann::json reply;
  reply["type"] = typeAsText ? nlohmann::json("7") : nlohmann::json(MarReceive::FromAndroid::onResult);
  reply["msg"] = result;
  // The id stays in the list, so a script can answer the same video twice.
  reply["id"] = videoIds[index];
  Reply(reply.dump());
}

void ScriptedChannelHost::Reply(const std::string& json) { MarReceive::Deliver(json); }

int ScriptedChannelHost::CountOf(int code) const {
  int n = 0;
  for (const Sent& s : commands) n += s.code == code;
  return n;
}
