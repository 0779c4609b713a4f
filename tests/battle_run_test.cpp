/*
 * Plays whole battles frame by frame and checks how they end. Three tests fill the party and
 * monster records, run the set-up, give the members commands and let Fight step the fixture until
 * a side is out; the other calls the scene driver directly for a single round. Records must be in
 * place before the set-up, which builds from them the battle state that the checks read.
 */
#include <gtest/gtest.h>

#include "battle_support.h"

namespace {

using battle_test::BattleFixture;
using battle_test::Stats;

struct RunResult {
  bool partyOut = false;
  bool enemiesOut = false;
  int rounds = 0;
  int frames = 0;
};

// Frames until a side is out; the commands stay as the menu left them, round after round.
RunResult Fight(BattleFixture& f, int limit) {
  RunResult r;
  for (; r.frames < limit; ++r.frames) {
    const int32_t running = f.m.battleTurnRunning;
    f.Frame();
    // A round counts when the flag goes from 1 to 0 within a frame. The round in which a side
    // falls is left out unless its hand-over comes in that same frame.
    if (running == 1 && f.m.battleTurnRunning == 0) ++r.rounds;
    // Fight returns a value, so it needs EXPECT here: the fatal ASSERT macros work only in
    // functions returning void.
    EXPECT_GE(f.b.actionPhase, kPhaseStart);
    EXPECT_LE(f.b.actionPhase, kPhaseOver);
    for (int k = 0; k < kBattlers; ++k) {
      const int32_t w = f.b.poseCellWidth[k];
      EXPECT_TRUE(w == 0 || w == 32 || w == 64 || w == 128) << k;
    }
    r.partyOut = f.PartyOut();
    r.enemiesOut = f.EnemiesOut();
    if (r.partyOut || r.enemiesOut) break;
  }
  return r;
}

TEST(BattleRun, ARandomEncounterIsFoughtToTheEndHeadless) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    BattleFixture f;
    f.host.random.Seed(seed);
    DeriveMonsterRecords(f.m);
    for (int32_t formation = 0; formation <= 2; ++formation)
      f.m.formations[formation] = Formation{{1, 2, 0, 4, 0, 0}};
    f.m.randomEncounter = 1;
    f.m.currentMap = 900;
    for (int k = 0; k < kBattlePartySize; ++k)
      f.SetCharacter(k, Stats{.hp = 300, .power = 40, .defence = 5, .speed = 5 + 4 * k, .criticalRate = 5});
    f.m.characters[2].backRow = 1;
    f.SetUp();
    // The fixture starts at formation 5, so a value up to 2 shows that a random pick replaced it.
    ASSERT_LE(f.m.currentFormation, 2);
    // All four attackers name enemy 0, so winning needs attacks to reach enemies 1 and 3 once it
    // is down.
    for (int k = 0; k < kBattlePartySize; ++k) f.Command(k, kCommandAttack, 0, 0);
    f.Command(4, kCommandDefend);

    const RunResult r = Fight(f, 20000);
    EXPECT_TRUE(r.enemiesOut) << seed;
    EXPECT_FALSE(r.partyOut) << seed;
    EXPECT_GE(r.rounds, 1) << seed;
    for (int e : {0, 1, 3}) {
      EXPECT_EQ(f.b.enemies[e].knockedOut, 1) << seed;
      EXPECT_EQ(f.b.enemies[e].hp, 0) << seed;
    }
    EXPECT_EQ(f.b.enemies[2].absent, 1);
    EXPECT_EQ(f.b.enemies[2].knockedOut, 0);
  }
}

TEST(BattleRun, TheBattleSceneDriverRunsARound) {
  BattleFixture f;
  f.Present({0});
  f.SetCharacter(0, Stats{.power = 30, .speed = 30});
  f.SetMonster(0, 1, Stats{.hp = 500, .power = 10, .speed = 1});
  f.m.sceneId = kSceneBattle;
  f.m.partyCommands[0] = kCommandAttack;
  ASSERT_EQ(RunBattleScene(), 1);  // the set-up runs in the driver's first frame
  ASSERT_EQ(f.m.battleSetUpDone, 1);
  f.m.battleTurnRunning = 1;  // the menu's hand-over
  int frames = 0;
  while (f.m.battleTurnRunning == 1 && frames < 2000) {
    RunBattleScene();
    ++frames;
  }
  // The end of the round hands the next round back to the command menu.
  EXPECT_EQ(f.m.battleTurnRunning, 0);
  EXPECT_EQ(f.b.roundFinished, 0);
  // One hit each way, with no defence and no criticals: 500 - 30 = 470 here and 100 - 10 = 90 for
  // the member.
  EXPECT_EQ(f.b.enemies[0].hp, 470);
  EXPECT_EQ(f.b.party[0].hp, 90);
}

TEST(BattleRun, AStrongEnemyDefeatsTheParty) {
  BattleFixture f;
  f.Present({0, 1});
  f.SetCharacter(0, Stats{.hp = 40, .power = 1, .speed = 5});
  f.SetCharacter(1, Stats{.hp = 30, .power = 1, .speed = 6});
  f.SetMonster(0, 1, Stats{.hp = 5000, .power = 25, .defence = 10, .speed = 20});
  f.SetUp();
  f.Command(0, kCommandAttack, 0, 0);
  f.Command(1, kCommandAttack, 0, 0);
  const RunResult r = Fight(f, 20000);
  EXPECT_TRUE(r.partyOut);
  EXPECT_EQ(f.b.party[0].knockedOut, 1);
  EXPECT_EQ(f.b.party[1].knockedOut, 1);
  EXPECT_LT(f.b.enemies[0].hp, 5000);  // every hit does at least 1
}

TEST(BattleRun, TheWholePartyEscaping) {
  BattleFixture f;
  f.Present({0, 1});
  f.SetMonster(0, 1, Stats{.hp = 5000, .power = 1, .speed = 1});
  f.SetUp();
  f.Command(0, kCommandEscape);
  f.Command(1, kCommandEscape);
  const RunResult r = Fight(f, 20000);
  EXPECT_TRUE(r.partyOut);
  EXPECT_EQ(f.b.party[0].escaped, 1);
  EXPECT_EQ(f.b.party[1].escaped, 1);
  // PartyOut is also true for knocked-out members, so this shows that they left by escaping.
  EXPECT_EQ(f.b.party[0].knockedOut, 0);
  EXPECT_EQ(f.b.enemies[0].knockedOut, 0);
}

}  // namespace
