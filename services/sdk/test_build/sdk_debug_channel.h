// The debug channel of test builds: on channel "1000" the bridge sends nothing to the
// host, answers every rewarded video at once with SDK::video, shows the placeholders
// for banners and interstitials when SDK::isAd is set, and credits 9,999,999 coins and
// gems at every start. The game is built without this file, so no channel id can turn
// it on there.
#pragma once

namespace sdk_test_build {
void InstallDebugChannel();
void RemoveDebugChannel();
}  // namespace sdk_test_build
