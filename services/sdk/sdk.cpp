#include "services/sdk/sdk.h"

#include "engine/core/log.h"

namespace {

// A host application that never has a video to show.
class NoVideoHost : public ChannelHost {
 public:
  bool VideoReady() const override { return false; }
  void ShowVideo() override {}
};

}  // namespace

AReward::ADData AReward::ADStructure(std::function<void(bool, int)> action, ADtype type, int value) {
  return ADData{type, std::move(action), value};
}

SDK* SDK::Instance() {
  static SDK sdk;
  if (!sdk.host_) sdk.host_ = std::make_shared<NoVideoHost>();
  return &sdk;
}

void SDK::SetHost(std::shared_ptr<ChannelHost> host) {
  SDK* sdk = Instance();
  sdk->queue_.clear();
  sdk->host_ = host ? std::move(host) : std::make_shared<NoVideoHost>();
}

bool SDK::Video(const AReward::ADData& request) {
  if (!host_->VideoReady()) {
    engine::Log::Info("No video ready");
    return false;
  }
  queue_.push_back(request);
  host_->ShowVideo();
  return true;
}

bool MarReceive::getVideoFlag() const { return SDK::Instance()->host_->VideoReady(); }

void MarReceive::OnVideoResult(bool rewarded) {
  SDK* sdk = SDK::Instance();
  if (sdk->queue_.empty()) {
    engine::Log::Warning("video result with no request waiting");
    return;
  }
  AReward::ADData request = std::move(sdk->queue_.front());
  sdk->queue_.pop_front();
  if (request.SuccesscCallback) request.SuccesscCallback(rewarded, request.OperValue);
}
