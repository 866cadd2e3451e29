// The names the catalogue and the sound table give other content: each resolves, or
// validation fails naming the file and JSON path that wrote it; the names on the
// catalogue's allowance list wait for their content without failing, and the list only
// holds names that are still missing and still named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/audio/audio_map.h"
#include "core/catalogue/catalogue_allowance.h"
#include "core/catalogue/variables.h"
#include "engine/content/content.h"
#include "engine/core/log.h"
#include "tests/core/catalogue_test_support.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using nlohmann::json;
using testing_support::ExpectProblem;
using testing_support::TempDir;
using testing_support::TestGame;

namespace {

json ShippedFile(const std::string& relative) {
  json j;
  engine::ContentProblem problem;
  EXPECT_TRUE(engine::ContentFolder::Find().ReadJson(relative, j, problem)) << problem.ToString();
  return j;
}

// An engine whose content is the shipped one with `file` changed by `spoil`.
struct SpoiltGame {
  SpoiltGame(const std::string& file, const std::function<void(json&)>& spoil) {
    json j = ShippedFile(file);
    spoil(j);
    overlay.Write(file, j.dump(2));
    engine::Log::SetStderr(false);
    game = std::make_unique<TestGame>(testing_support::TestGameOptions{.contentOverlay = overlay.path()});
    engine::Log::SetStderr(true);
  }
  TempDir overlay;
  std::unique_ptr<TestGame> game;
};

TEST(ContentLinks, ADanglingNameFailsWithItsFileAndPath) {
  struct Case {
    const char* name;
    const char* file;
    std::function<void(json&)> spoil;
    const char* path;
    const char* message;
  } cases[] = {
      {"template", "variables.json", [](json& j) { j["tanks"][0]["bullet"]["prefab"] = "NoSuchTemplate"; },
       "/tanks/0/bullet/prefab", "no template named 'NoSuchTemplate'"},
      {"sound", "variables.json", [](json& j) { j["enemies"][2]["bullet"]["shootEndAudioName"] = "noSuchSound"; },
       "/enemies/2/bullet/shootEndAudioName", "no sound named 'noSuchSound'"},
      {"clip", "audio/audio_map.json", [](json& j) { j["sounds"]["tankHit"][0]["clip"] = "no_such_clip"; },
       "/sounds/tankHit/0/clip", "no audio clip named 'no_such_clip'"},
  };
  // A spoilt file also sets off problems in what names it; each case checks its own.
  testing_support::AllowLoggedErrors("content: ");
  for (const Case& c : cases) {
    SpoiltGame spoilt(c.file, c.spoil);
    ExpectProblem(c.file, c.path, c.message);
    ExpectProblem(spoilt.game->content().Validate(), c.file, c.path, c.message);
  }
}

TEST(ContentLinks, ASoundVariantWithAnUnknownKeyIsRefused) {
  // Without the sound table the catalogue's sound names dangle too.
  testing_support::AllowLoggedErrors("no sound named");
  SpoiltGame spoilt(AudioMap::kFile, [](json& j) { j["sounds"]["tankHit"][0]["vol"] = 0.5; });
  ExpectProblem(AudioMap::kFile, "/sounds/tankHit/0/vol", "unknown key 'vol'");
  EXPECT_EQ(AudioMap::instance().Item("tankHit"), nullptr) << "a table with problems does not load";
}

TEST(ContentLinks, TheShippedCatalogueWaitsOnlyForNamesOnTheAllowanceList) {
  TestGame game;
  EXPECT_TRUE(game.content().problems().empty());
  const auto& awaiting = game.content().awaiting();
  EXPECT_FALSE(awaiting.empty());
  for (const engine::ContentReference& r : awaiting) {
    EXPECT_EQ(r.file, Variables::kFile);
    EXPECT_EQ(r.allowance, kCatalogueAllowance);
  }
  // Every listed name is one the catalogue still gives.
  for (const AwaitedName& a : CatalogueNamesAwaitingContent())
    EXPECT_TRUE(std::any_of(awaiting.begin(), awaiting.end(),
                            [&](const engine::ContentReference& r) { return r.kind == a.kind && r.name == a.name; }))
        << a.name;
}

TEST(ContentLinks, TheAllowanceListNeitherHidesANameThatResolvesNorKeepsOneNoLongerNamed) {
  {
    // The sprite is made: its name must leave the list.
    TempDir overlay;
    overlay.Write("art/bosses.json", R"({"sprites": [{"name": "boss_name_legion", "size": [2, 2], "shapes": []}]})");
    engine::Log::SetStderr(false);
    TestGame game({.contentOverlay = overlay.path()});
    engine::Log::SetStderr(true);
    ExpectProblem(Variables::kFile, "/enemies/9/nameSprite", "'boss_name_legion' exists: take it off");
  }
  {
    // The catalogue stops naming it: so must the list.
    SpoiltGame spoilt(Variables::kFile, [](json& j) { j["enemies"][9].erase("nameSprite"); });
    ExpectProblem(Variables::kFile, "", "no longer names the sprite 'boss_name_legion'");
  }
}

}  // namespace
