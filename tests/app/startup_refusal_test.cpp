// The game does not start when the save scramble strings in settings.json cannot be
// read: it says why, and the player's saves stay exactly as they were.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/save/save_files.h"
#include "core/save/tank_prefs.h"
#include "app/main_manager.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "tests/core/save_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

using save_test::Bytes;

struct SettingsCase {
  const char* name;
  const char* settings;  // nullptr: no settings.json at all
  const char* reason;    // in the logged reason
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class DamagedSettings : public ::testing::TestWithParam<SettingsCase> {
 protected:
  void SetUp() override {
    TankPrefs::SetCatalogueSource(save_test::SmallCatalogue);
    engine::Log::SetStderr(false);
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    TankPrefs::SetCatalogueSource(nullptr);
  }
};

TEST_P(DamagedSettings, TheGameDoesNotStartAndBothSavesStayByteForByte) {
  const SettingsCase& c = GetParam();
  // The damaged settings (or the empty folder) are content problems when the engine loads.
  testing_support::AllowLoggedErrors("content: ");
  // The damaged settings.json over the shipped content; without one, a folder of none.
  testing_support::TempDir content;
  if (c.settings) content.Write("settings.json", c.settings);
  testing_support::TestGameOptions options;
  (c.settings ? options.contentOverlay : options.contentDir) = content.path();
  testing_support::TestGame game(options);

  // A player with a history: both main files and their checksums.
  save_test::UseTheGamesScrambleStrings();
  TankPrefs::Initialize();
  TankPrefs::SetInt("tank0Cards", 40);
  TankPrefs::Save();
  TankPrefs::Save();
  TankPrefs::Reset();
  SaveFormat::SetScrambleStrings("", "");  // a new process knows only what the settings say
  const std::vector<std::string> files = {TankPrefs::SavePath, SaveFiles::ChecksumName(TankPrefs::SavePath),
                                          TankPrefs::SavePathAlt, SaveFiles::ChecksumName(TankPrefs::SavePathAlt)};
  std::vector<std::string> before;
  for (const auto& f : files) before.push_back(Bytes(f));

  engine::LogCapture capture;
  std::string why;
  EXPECT_FALSE(app::StartGame(game.engine(), &why));
  game.RunFrames(30);

  EXPECT_NE(why.find("cannot start"), std::string::npos) << why;
  EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  testing_support::ExpectLoggedError(why);
  EXPECT_FALSE(MainManager::instance) << "nothing of the game came up";
  EXPECT_FALSE(TankPrefs::IsInitialized);
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Bytes(files[i]), before[i]) << files[i];
  EXPECT_FALSE(engine::Files::Exists(SaveFiles::AsideName(TankPrefs::SavePath, 1)));
  save_test::UseTheGamesScrambleStrings();
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedSettings,
    ::testing::Values(
        SettingsCase{"NoFile", nullptr, "settings.json"},
        SettingsCase{"NotJson", "{\"LocalSaveXORKey\": ", "settings.json"},
        SettingsCase{"NotAnObject", "[1, 2]", "expected an object"},
        SettingsCase{"KeyMissing", "{\"LocalSaveXORSalt\": \"hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos\"}",
                     "/LocalSaveXORKey"},
        SettingsCase{"SaltEmpty", "{\"LocalSaveXORKey\": \"kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb\", \"LocalSaveXORSalt\": \"\"}",
                     "/LocalSaveXORSalt"},
        SettingsCase{"KeyOfTheWrongType", "{\"LocalSaveXORKey\": 36, \"LocalSaveXORSalt\": \"hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos\"}",
                     "/LocalSaveXORKey"},
        SettingsCase{"KeyTooShort", "{\"LocalSaveXORKey\": \"kemubc\", \"LocalSaveXORSalt\": \"hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos\"}",
                     "/LocalSaveXORKey"}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

}  // namespace
