// Profile keys made once read what the profile holds after every kind of change: a
// value written, a key added after a read found none, keys removed, the profile cleared
// or swapped for another (a cloud copy), and a catalogue whose tank changed its name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/player/profile_keys.h"
#include "core/save/tank_prefs.h"
#include "tests/core/player_test_support.h"
#include "services/backend/cloud_sync.h"

namespace {

using ProfileKeysTest = PlayerProfileTest;

TEST(ProfileDictionaryKeys, TheKeyVersionMovesWithKeysAndOnlyWithThem) {
  ProfileDictionary d;
  uint64_t fresh = d.keysVersion();
  d.Set("a", ProfileValue::Int(1));
  uint64_t one = d.keysVersion();
  EXPECT_NE(one, fresh);
  d.Set("a", ProfileValue::Int(2));
  EXPECT_EQ(d.keysVersion(), one) << "a new value is no new key";
  ProfileDictionary copy = d;
  EXPECT_EQ(copy.keysVersion(), one) << "a copy has the same keys in the same places";
  copy.Set("b", ProfileValue::Text("x"));
  d.Set("c", ProfileValue::Int(3));
  EXPECT_NE(copy.keysVersion(), d.keysVersion()) << "two dictionaries never share a later version";
  EXPECT_EQ(d.IndexOf("c"), 1u);
  EXPECT_EQ(d.IndexOf("b"), ProfileDictionary::npos);
  uint64_t before = d.keysVersion();
  d.Remove("a");
  EXPECT_NE(d.keysVersion(), before);
  EXPECT_EQ(d.IndexOf("c"), 0u);
  before = d.keysVersion();
  d.Clear();
  EXPECT_NE(d.keysVersion(), before);
}

// Every read through a key made once equals TankPrefs::GetInt, whatever happened since
// the key last read.
TEST_F(ProfileKeysTest, KeyReadsFollowEveryChangeOfTheProfile) {
  ProfileKey key("someCount");
  auto same = [&](const char* after) {
    EXPECT_EQ(key.GetInt(-7), TankPrefs::GetInt("someCount", -7)) << after;
    EXPECT_EQ(key.Exists(), TankPrefs::HasKey("someCount")) << after;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"nothing stored", [] {}},
      {"stored after a read found none", [] { TankPrefs::SetInt("someCount", 4); }},
      {"a new value", [] { TankPrefs::SetInt("someCount", 9); }},
      {"stored as a text", [] { TankPrefs::SetString("someCount", " 12 "); }},
      {"a text that is no number", [] { TankPrefs::SetString("someCount", "many"); }},
      {"keys before it removed", [] {
         TankPrefs::SetInt("someCount", 5);
         TankPrefs::DeleteKey("rating");
         TankPrefs::DeleteKey("version");
       }},
      {"itself removed", [] { TankPrefs::DeleteKey("someCount"); }},
      {"put back at the end", [] {
         TankPrefs::SetInt("other", 1);
         TankPrefs::SetInt("someCount", 6);
       }},
      {"the profile cleared", [] { TankPrefs::data().Clear(); }},
      {"the profile swapped for a copy with other keys", [] {
         auto copy = std::make_shared<ProfileDictionary>(TankPrefs::data());
         copy->Set("first", ProfileValue::Int(1));
         copy->Set("someCount", ProfileValue::Int(77));
         CloudSync::cloudData = copy;
         copy->Set("lastSaved", ProfileValue::Text("2026-01-01"));
         ASSERT_TRUE(CloudSync::OverrideLocalWithCloudData());
       }},
  };
  for (const Step& s : steps) {
    s.change();
    same(s.what);
    same(s.what);  // and again, from what the key kept
  }
}

TEST_F(ProfileKeysTest, TankReadsFollowTheCatalogueAndTheProfile) {
  const Tank& tank = TankAt(0);
  PlayerDataManager::SetTankCardCount(tank, 3);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(tank), 3);
  TankPrefs::SetInt(tank.id + "Level", 2);
  EXPECT_EQ(PlayerDataManager::GetTankUpgradeLevel(tank), 2);

  std::string id = PlayerDataManager::GetBoosterId(tank, BoosterGameplayType::Mine);
  TankPrefs::SetInt(id + "Count", 11);
  TankPrefs::SetInt(id + "Level", 4);
  EXPECT_EQ(PlayerDataManager::GetBoosterCardCount(tank, BoosterGameplayType::Mine), 11);
  EXPECT_EQ(PlayerDataManager::GetBoosterLevel(tank, BoosterGameplayType::Mine), 4);
  EXPECT_EQ(PlayerDataManager::GetBooster(tank, BoosterGameplayType::Mine).Count, 11);

  // Another catalogue whose first tank has another name (it may sit where the old one
  // did): the booster keys follow the name.
  catalogue.tanks[0].name = "Ürsa";
  Install();
  const Tank& renamed = TankAt(0);
  EXPECT_EQ(PlayerDataManager::GetBoosterId(renamed, BoosterGameplayType::Mine), "ürsaMine");
  EXPECT_EQ(PlayerDataManager::GetBoosterCardCount(renamed, BoosterGameplayType::Mine), 0);
  TankPrefs::SetInt("ürsaMineCount", 2);
  EXPECT_EQ(PlayerDataManager::GetBoosterCardCount(renamed, BoosterGameplayType::Mine), 2);
  EXPECT_EQ(PlayerDataManager::GetTankCardCount(renamed), 3) << "the id, and so the cards key, stayed";
  // A value outside the enumeration takes the key that name and value make.
  auto odd = static_cast<BoosterGameplayType>(42);
  EXPECT_EQ(PlayerDataManager::GetBoosterCardCount(renamed, odd), TankPrefs::GetInt("ürsaCount", 0));
}

}  // namespace
