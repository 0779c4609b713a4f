// A whole battle through the battle scene driver: the command menu takes scripted presses, the
// engine fights, the views end the round, grant the rewards and return to the field.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "battle_support.h"
#include "battle_view/battle_results.h"
#include "menu/title.h"
#include "os/utf.h"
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

// A member sent to the back row, a lost battle, and a new game from the title: the new game's
// party stands in the front row, as on the first new game.
TEST(BattleScenario, ANewGameAfterALostBattleStartsEveryMemberInTheFrontRow) {
  const std::filesystem::path data = std::filesystem::path(LUNOR_BUILD_DIR) / "data";
  if (!std::filesystem::exists(data / "scn" / "scn901_0.txt")) GTEST_SKIP() << "no generated world in build/data";
  battle_test::BattleFixture f;
  for (int k = 0; k < kBattlePartySize; ++k) {
    f.m.partyMembers[k] = 40 + k;
    f.m.characterAbsent[40 + k] = k >= 3;
    f.SetCharacter(40 + k, battle_test::Stats{.hp = 1, .speed = 1});
  }
  f.m.characters[41].backRow = 1;  // the field menu's formation
  f.SetMonster(0, 1, battle_test::Stats{.hp = 9999, .power = 999, .speed = 99, .accuracy = 100});
  f.m.sceneId = kSceneBattle;
  WinWithConfirmPresses(f);
  ASSERT_EQ(f.m.sceneId, kSceneTitle) << "the battle is lost";

  System& s = *f.game->system;
  s.runtime.dataPath = os::FromUtf8(data.string() + "/");
  f.game->graphics->system = f.game->system;
  f.game->graphics->mapScene = f.game->mapScene;
  ASSERT_GT(f.game->graphics->InitDevice(), 0);
  f.m.texturesReloading = 0;
  ResetTitleState();
  for (int i = 0; i < 200 && f.m.sceneId == kSceneTitle; ++i) {  // New Game is the first choice
    s.input.buttonBits = i >= 20 && i < 23 ? kButtonZ : 0;
    CTitleVoDX title;
    title.Draw();
    ASSERT_EQ(title.Update(), 1);
    f.game->UpdateScreenFade();
  }
  ASSERT_EQ(f.m.sceneId, kSceneField);
  for (int k = 0; k < kBattlePartySize; ++k) EXPECT_EQ(f.m.characters[f.m.partyMembers[k]].backRow, 0) << k;
}

}  // namespace
