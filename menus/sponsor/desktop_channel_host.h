// The channel host of the desktop game. The channel id and whether videos are ready come
// from settings.json ("channelId", "videosReady"). A rewarded video is the game's own
// sponsor screen (SponsorScreen), answered through "MarReceive" with the request's id;
// interstitials, banners and native ads are never ready and not shown; the exit dialog
// is the main menu's own quit dialog, so the exit command needs nothing more; toasts are
// the game's own toast, which the SDK shows itself.
#pragma once

#include "services/sdk/channel_host.h"

class DesktopChannelHost final : public ChannelHost {
 public:
  void Command(int code, const std::string& text) override;
  bool getIntersFlag() override { return false; }
  bool getVideoFlag() override;
  bool getBigNativeFlag() override { return false; }
  bool isSupportExit() override { return true; }
  std::string reqeustChannelValue() override;
  void Toast(const std::string&) override {}
};
