/*
 * Answers the channel SDK on the desktop: a video request goes to SponsorScreen with the command's
 * text as its id, page commands are only logged, and the getters read Globals at each call.
 */
#include "menus/sponsor/desktop_channel_host.h"

#include "core/startup/globals.h"
#include "engine/core/log.h"
#include "menus/sponsor/sponsor_screen.h"
#include "services/sdk/mar_receive.h"

void DesktopChannelHost::Command(int code, const std::string& text) {
  using Send = MarReceive::SendAndroid;
  switch (code) {
    case Send::ShowRewardedVideo:
      // True also covers a request that was merely queued; on false, no answer is sent from here.
      if (!SponsorScreen::Play(text))
        engine::Log::Warning("desktop host: no sponsor screen to show; the video request fails at its time-out");
      return;
    case Send::OpenMoreGame:
    case Send::openProtocol:
      engine::Log::Info("desktop host: this game has no page of the channel to open (command " +
                        std::to_string(code) + ")");
      return;
    default:
      return;  // no interstitials, banners or native ads on the desktop; the exit dialog is the game's own
  }
}

bool DesktopChannelHost::getVideoFlag() { return Globals::VideosReady; }

std::string DesktopChannelHost::reqeustChannelValue() { return Globals::ChannelId; }
