/*
 * Supplies the function behind the SDK's debugChannelStart pointer: it sets the debug flag and
 * credits both currencies. Installing stores its address, which credits nothing by itself, and
 * removing resets the pointer to null.
 */
#include "services/sdk/test_build/sdk_debug_channel.h"

#if !defined(TREADFIRE_TEST_BUILD)
#error "the SDK's debug channel belongs to test builds only"
#endif

#include "core/player/player_data_manager.h"
#include "services/sdk/sdk.h"

namespace sdk_test_build {

namespace {
constexpr int kDebugCredit = 9999999;

void StartDebugChannel(SDK& sdk) {
  sdk.isdebug = true;
  PlayerDataManager::AddCoins(kDebugCredit, true, true);
  PlayerDataManager::AddGems(kDebugCredit, true);
}
}  // namespace

void InstallDebugChannel() { SDK::debugChannelStart = &StartDebugChannel; }
void RemoveDebugChannel() { SDK::debugChannelStart = nullptr; }

}  // namespace sdk_test_build
