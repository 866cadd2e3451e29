// The game's own server: with no "serverHost" set the game starts it on the loopback
// address, keeps its database in the data folder, points the client at it and stops it
// with the engine.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include "app/embedded_server.h"
#include "app/game_setup.h"
#include "core/startup/globals.h"
#include "engine/storage/filesystem.h"
#include "tests/support/harness.h"

namespace {

using testing_support::TestGame;

TEST(EmbeddedServer, StartsOnLoopbackWithItsDatabaseInTheDataFolder) {
  int port = 0;
  {
    TestGame game;
    app::StartGame(game.engine());
    ASSERT_TRUE(Globals::UsesEmbeddedServer()) << "the shipped settings leave serverHost empty";
    auto* module = game.engine().GetModule<app::EmbeddedServer>();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->running());
    port = module->port();
    EXPECT_EQ(Globals::ServerAddress, "http://127.0.0.1:" + std::to_string(port) + "/api/krv/");

    std::string db = game.dataDir() + "/" + app::EmbeddedServer::kDatabaseFile;
    struct stat st {};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "cloud copies are the player's alone";

    httplib::Client client("127.0.0.1", port);
    auto res = client.Post("/api/krv/fetchEventStatus", "{}", "application/json");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("\"serverTime\""), std::string::npos);

    // A second start of the same engine keeps the running server.
    app::StartGame(game.engine());
    EXPECT_EQ(game.engine().GetModule<app::EmbeddedServer>()->port(), port);
    game.RunFrames(2);
  }
  httplib::Client after("127.0.0.1", port);
  after.set_connection_timeout(1, 0);
  EXPECT_FALSE(after.Get("/api/krv/")) << "the server stops with its engine";
}

}  // namespace
