// Shared by the save-store tests: a small catalogue, the scramble strings of
// data/settings.json, and save files written by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/save/save_checksum.h"
#include "core/save/save_files.h"
#include "core/save/save_format.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/storage/filesystem.h"
#include "tests/support/harness.h"

namespace save_test {

inline TankPrefs::Catalogue SmallCatalogue() {
  TankPrefs::Catalogue c;
  c.tankIds = {"tank0", "tank1", "tank2"};
  c.tankMaxCards = {100, 200, 300};
  c.levelCount = 3;
  c.scoreKeys = {"best_adventure", "best_level0", "best_bossrush"};
  return c;
}

inline void UseTheGamesScrambleStrings() {
  SaveFormat::SetScrambleStrings("kemubc_rdlsbqgbcnnchcrnb_sdhuusbssmb", "hbrejnerdsjr_vfdssugldrwcsbtgpvrnykos");
}

// The file's bytes, or "<missing>".
inline std::string Bytes(const std::string& name) {
  std::string out;
  if (!engine::Files::Exists(name)) return "<missing>";
  return engine::Files::Read(name, out).ok ? out : "<unreadable>";
}

// What a save file's checksum file holds: nothing (written before checksums were
// kept), the right checksum, or one of other bytes.
enum class Sum { None, Good, Bad };

class SaveStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TankPrefs::SetCatalogueSource(SmallCatalogue);
    UseTheGamesScrambleStrings();
    engine::Log::SetStderr(false);
  }
  void TearDown() override {
    engine::Log::SetStderr(true);
    TankPrefs::SetCatalogueSource(nullptr);
  }
  // Writes a save file holding the given JSON; unless asked, as an already converted
  // profile so that loading it does not save at once.
  void WriteSave(const std::string& name, const std::string& json, bool converted = true, Sum sum = Sum::None) {
    ProfileDictionary d;
    ASSERT_TRUE(SaveFormat::DeserializeDictionary(json, d));
    if (converted) d.Set("saveFileConverted", ProfileValue::Int(1));
    std::string bytes = SaveFormat::FileBytes(d);
    ASSERT_TRUE(engine::Files::Write(name, bytes).ok);
    if (sum != Sum::None) {
      std::string text = SaveChecksum::Text(sum == Sum::Good ? bytes : "other bytes");
      ASSERT_TRUE(engine::Files::Write(SaveFiles::ChecksumName(name), text).ok);
    }
  }
  // Loads as a new run of the game would, and tells which file it took by its "which".
  std::string Loaded() {
    TankPrefs::Reset();
    TankPrefs::Initialize();
    return TankPrefs::GetString("which", "none");
  }
  testing_support::TestGame game;
};

}  // namespace save_test
