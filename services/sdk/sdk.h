// The channel SDK bridge of the host application, as the game sees it: SDK is the ad
// facade, MarReceive the bridge to the host activity, AReward the request records of the
// rewarded placements.
//
// This machine has no host application. The bridge asks a ChannelHost; the one it has by
// default stands in for a host with no video to show, so every video request is
// answered "no video ready" (a short notice, and the request's action never runs).
// Tests put in a host of their own that reports a video ready and then deliver its
// result through MarReceive::OnVideoResult, or never.
#pragma once

#include <deque>
#include <functional>
#include <memory>

struct AReward {
  enum class ADtype { Vides = 0, Interstitial = 1, Banner = 2 };
  struct ADData {
    ADtype adtype = ADtype::Vides;
    // (watched to its reward, the request's operation value)
    std::function<void(bool, int)> SuccesscCallback;
    int OperValue = 0;
  };
  static ADData ADStructure(std::function<void(bool, int)> action, ADtype type, int value);
};

// What the host activity answers.
class ChannelHost {
 public:
  virtual ~ChannelHost() = default;
  virtual bool VideoReady() const = 0;
  // Asked to start the video; its result comes later through MarReceive::OnVideoResult.
  virtual void ShowVideo() = 0;
};

class MarReceive {
 public:
  // The host reports a rewarded video ready to show.
  bool getVideoFlag() const;
  // The host's report of a shown video: the oldest queued request's action runs with
  // (rewarded, its operation value). A report with no request waiting is ignored.
  void OnVideoResult(bool rewarded);
};

class SDK {
 public:
  static SDK* Instance();

  // With a video ready: queues the request, asks the host to show it and returns true.
  // Without: shows the "no video ready" notice and returns false; the action never runs.
  bool Video(const AReward::ADData& request);

  // The host the bridge talks to; nullptr puts back the host with no videos.
  static void SetHost(std::shared_ptr<ChannelHost> host);
  // Requests shown and still waiting for their result.
  size_t PendingVideos() const { return queue_.size(); }

  MarReceive marReceive;

 private:
  friend class MarReceive;
  std::shared_ptr<ChannelHost> host_;
  std::deque<AReward::ADData> queue_;
};
