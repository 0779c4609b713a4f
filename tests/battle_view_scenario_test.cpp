// A whole battle through the battle scene driver: the command menu takes scripted presses, the
// engine fights, the views end the round, grant the rewards and return to the field.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "battle_support.h"
#include "battle_view/battle_results.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "support/temp_dir.h"

namespace {

// Frames of scripted confirm presses until the battle has been left; the frames it took.
int WinWithConfirmPresses(battle_test::BattleFixture& f) {
  int frames = 0;
  for (; frames < 6000 && f.m.sceneId == kSceneBattle; ++frames) {
    f.game->system->input.buttonBits = frames % 2 ? kButtonZ : 0;  // attack, first target, page on
    RunBattleScene();
  }
  return frames;
}

TEST(BattleScenario, ConfirmPressesWinABattleAndReturnToTheField) {
  battle_test::BattleFixture f;
  f.Present({0});
  f.SetCharacter(0, battle_test::Stats{.hp = 200, .power = 40, .speed = 30});
  f.SetMonster(0, 1, battle_test::Stats{.hp = 30, .power = 1, .speed = 1});
  f.m.monsters[0].expReward = 50;
  f.m.monsters[0].goldReward = 20;
  for (int L = 0; L <= kMaxLevel; ++L) f.m.expTotals[L] = L == 0 ? 0 : 100 * (L - 1);
  f.m.characters[0].level = 1;
  f.m.gold = 10;
  f.m.sceneId = kSceneBattle;
  f.game->system->runtime.fieldBgmTrack = 6;
  const int frames = WinWithConfirmPresses(f);
  ASSERT_EQ(f.m.sceneId, kSceneField) << frames;
  EXPECT_EQ(f.m.gold, 30);
  EXPECT_EQ(f.m.characters[0].exp, 50);
  EXPECT_EQ(f.m.battleReturnFlag, 1);
  EXPECT_EQ(f.game->system->runtime.bgmTrack.load(), 6);
  EXPECT_EQ(f.m.battleSetUpDone, 0);
}

// An edited save with experience and gold at the top of 32 bits: the win adds up to the
// ranges the pages show and no further.
TEST(BattleScenario, AWinFromASaveAtTheTopOfItsNumbersStaysInRange) {
  battle_test::BattleFixture f;
  f.SetCharacter(0, battle_test::Stats{.hp = 200, .power = 40, .speed = 30});
  f.SetMonster(0, 1, battle_test::Stats{.hp = 30, .power = 1, .speed = 1});
  f.m.monsters[0].expReward = 50;
  f.m.monsters[0].goldReward = 20;
  for (int L = 0; L <= kMaxLevel; ++L) f.m.expTotals[L] = L == 0 ? 0 : 100 * (L - 1);

  std::vector<uint8_t> file(0x10000, 0);
  file[0] = 99;                         // character 0: level 99, accuracy 100
  file[0x19] = 100;
  le::PutI32(file, 0x01, INT_MAX - 1);  // experience
  le::PutI32(file, 0x09, 200);          // HP
  for (int p = 0; p < 5; ++p) file[0x77FB + p] = static_cast<uint8_t>(p);  // party 0..4
  for (int c = 1; c < 48; ++c) file[0x77FB + 5 + c] = 1;                  // of which only 0 is present
  le::PutI32(file, 0x7830, INT_MAX - 1);                  // gold
  TempDir dir;
  dir.Write("save0001.dat", file);
  CLoadFile loader(f.game->system, &f.m);
  ASSERT_TRUE(loader.ReadSaveFile(dir.u16() + u"save0001.dat", 0));
  loader.ApplySaveSlot(0);

  f.m.sceneId = kSceneBattle;
  const int frames = WinWithConfirmPresses(f);
  ASSERT_EQ(f.m.sceneId, kSceneField) << frames;
  EXPECT_EQ(f.m.characters[0].exp, 999'999'999);
  EXPECT_EQ(f.m.characters[0].level, kMaxLevel);
  EXPECT_EQ(f.m.characters[0].expToNext, 0);
  EXPECT_EQ(f.m.gold, 99'999'999);
}

}  // namespace
