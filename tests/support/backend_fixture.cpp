/*
 * Starts the game's client against the fake server, with Globals pointed there before the client
 * exists, and undoes the static settings after each test.
 */
#include "tests/support/backend_fixture.h"

#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"

namespace testing_support {

namespace {
constexpr float kTestTimeoutSeconds = 1.5f;
}

void BackendFixture::StartClient(bool acceptLogins) {
  BackendManager::requestTimeoutSeconds = kTestTimeoutSeconds;
  BackendManager::pingTimeoutSeconds = kTestTimeoutSeconds;
  if (acceptLogins) server.AcceptLogins(true);
  server.Attach();
  if (!TankPrefs::IsInitialized) TankPrefs::Initialize();
  client = engine::GameObject::Create("BackendManager")->AddComponent<BackendManager>();
  client->Initialize();
}

void BackendFixture::TearDown() {
  // The time-outs are static, so the short test values would otherwise carry over into later
  // tests.
  BackendManager::requestTimeoutSeconds = 10;
  BackendManager::pingTimeoutSeconds = 10;
  Globals::SetServerHost("");
}

}  // namespace testing_support
