// A whole battle through the battle scene driver: the command menu takes scripted presses, the
// engine fights, the views end the round, grant the rewards and return to the field.
#include <gtest/gtest.h>

#include "battle_support.h"
#include "battle_view/battle_results.h"

namespace {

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
  int frames = 0;
  for (; frames < 6000 && f.m.sceneId == kSceneBattle; ++frames) {
    f.game->system->input.buttonBits = frames % 2 ? kButtonZ : 0;  // attack, first target, page on
    RunBattleScene();
  }
  ASSERT_EQ(f.m.sceneId, kSceneField) << frames;
  EXPECT_EQ(f.m.gold, 30);
  EXPECT_EQ(f.m.characters[0].exp, 50);
  EXPECT_EQ(f.m.battleReturnFlag, 1);
  EXPECT_EQ(f.game->system->runtime.bgmTrack.load(), 6);
  EXPECT_EQ(f.m.battleSetUpDone, 0);
}

}  // namespace
