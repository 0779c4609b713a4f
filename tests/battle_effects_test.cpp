/*
 * Drives whole battle turns through a fixture and checks what items, spells, ailments, row changes
 * and escapes leave behind. Records and character data in f.m are filled first, SetUp then builds
 * the fight, and only after it are commands given and the live state in f.b changed.
 * RunUntilTurnPasses or single frames advance the fight, and the checks read both f.b and f.m.
 * Tests that depend on chance loop over fixed seeds, so each run gives the same counts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle_support.h"

namespace {

using battle_test::BattleFixture;
using battle_test::Stats;

constexpr int32_t kPotion = 40;
constexpr int32_t kCharm = 41;
constexpr int32_t kSpell = 50;

// Members 0 and 1 present (0 acts first, then 1), one idle enemy with much HP.
void TwoMembers(BattleFixture& f) {
  f.Present({0, 1});
  f.SetCharacter(0, Stats{.speed = 30});
  f.SetCharacter(1, Stats{.speed = 20});
  // Member 1 starts wounded so that a heal shows in full: 20 + 50 from a potion gives 70, and 20 +
  // 20 from the healing spell gives 40.
  f.m.characters[1].hp = 20;
  f.SetMonster(0, 1, Stats{.hp = 500, .speed = 1});
  // The enemy must stay idle, or its actions would disturb the HP values the tests compare
  // exactly.
  f.m.monsterActions[0].actions[0] = {kEnemyNoAction, 0, 0, 100};
}

TEST(BattleItems, AHealItemIsUsedUpAndRunsOut) {
  BattleFixture f;
  TwoMembers(f);
  f.m.items[kPotion] = ItemRecord{};
  f.m.items[kPotion].effectType = 2;
  f.m.items[kPotion].effectPower = 50;
  f.m.items[kPotion].consumable = 1;
  f.m.items[kCharm] = f.m.items[kPotion];
  f.m.items[kCharm].consumable = 0;
  f.m.inventoryEntries[3] = {3, kPotion};
  f.m.itemQuantities[3] = 1;
  f.m.inventoryEntries[4] = {4, kCharm};
  f.m.itemQuantities[4] = 1;
  // The count has to reach past the highest slot in use, 4, although slots 0 to 2 are not filled
  // here.
  f.m.inventoryCount = 5;
  f.SetUp();
  // Both members use the last potion on member 1.
  for (int k : {0, 1}) {
    f.Command(k, kCommandItem, 1, 1);
    f.b.party[k].itemId[0] = kPotion;
    f.b.party[k].inventorySlot = 3;
  }
  f.RunUntilTurnPasses();
  EXPECT_EQ(f.b.party[1].hp, 70);
  // Healing is stored as negative damage. It lands in cell 0 although member 1 is the one healed.
  EXPECT_EQ(f.b.party[0].damage, -50);  // the fixed party cell
  EXPECT_EQ(f.m.itemQuantities[3], 0);
  EXPECT_EQ(f.b.emptiedSlot[0], 3);
  EXPECT_EQ(f.b.itemRanOut, 0);

  // Member 1's turn finds the stack at 0, so the item is reported as run out, HP stays at 70 and
  // the quantity does not drop to -1.
  f.RunUntilTurnPasses();
  EXPECT_EQ(f.b.itemRanOut, 1);
  EXPECT_EQ(f.b.party[1].hp, 70);
  EXPECT_EQ(f.m.itemQuantities[3], 0);

  // A charm is never used up.
  ASSERT_GT(f.FinishRound(), 0);
  // Commands are given afresh once the first round is finished.
  for (int k : {0, 1}) {
    f.Command(k, kCommandItem, 1, 1);
    f.b.party[k].itemId[0] = kCharm;
    f.b.party[k].inventorySlot = 4;
  }
  // Two charms would bring 10 to 60 and then 110, so the expected 100 also proves the cap at full
  // HP.
  f.b.party[1].hp = 10;
  f.RunUntilTurnPasses();
  f.RunUntilTurnPasses();
  EXPECT_EQ(f.b.party[1].hp, 100);
  EXPECT_EQ(f.m.itemQuantities[4], 1);
}

// One row of the spell table. The arrange step runs after SetUp and after the commands, so it can
// override targets and live battle values; the check step sees the state once the caster's turn is
// over.
struct SpellCase {
  const char* name;
  MagicRecord spell;
  std::function<void(BattleFixture&)> arrange;
  std::function<void(BattleFixture&)> check;
};

// Member 0 casts kSpell with its slot-0 target as arranged; checked once its turn has passed.
void CastAndCheck(const SpellCase& c) {
  BattleFixture f;
  TwoMembers(f);
  f.m.magic[kSpell] = c.spell;
  // The rows leave the leading id at 0 because it is filled in here.
  f.m.magic[kSpell].id = kSpell;
  f.SetUp();
  // The default aim is member 1, which suits the heals; rows that strike the enemy redirect it in
  // their arrange step.
  f.Command(0, kCommandMagic, 1, 1);
  f.b.party[0].magicId[0] = kSpell;
  f.Command(1, kCommandDefend);
  c.arrange(f);
  // A failed assertion leaves only this helper, so the check of that row is skipped and the
  // remaining rows still run.
  ASSERT_GT(f.RunUntilTurnPasses(), 0) << c.name;
  c.check(f);
}

TEST(BattleMagic, CostsHealsDrainsAndLowerings) {
  auto nothing = [](BattleFixture&) {};
  auto onEnemy = [](BattleFixture& f) {
    f.b.party[0].targetOwnSide[0] = 0;
    f.b.party[0].targetEnemy[0] = 0;
  };
  const SpellCase cases[] = {
      {"a heal costs its price",
       {0, 2, 1, 0, 2, 5, 3},
       nothing,
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.party[1].hp, 40);  // 20 + 2 x 10
         EXPECT_EQ(f.b.party[0].mp, 45);
         EXPECT_EQ(f.b.party[0].en, 47);  // regenerated to the full 50 first
         EXPECT_EQ(f.b.notEnoughPower, 0);
       }},
      {"one MP short: nothing happens, nothing is paid",
       {0, 2, 1, 0, 2, 5, 0},
       [](BattleFixture& f) { f.b.party[0].mp = 4; },
       [](BattleFixture& f) {
         // The price is 5 MP and the caster holds 4, so the whole cast is refused and not partly
         // paid.
         EXPECT_EQ(f.b.notEnoughPower, 1);
         EXPECT_EQ(f.b.party[1].hp, 20);
         EXPECT_EQ(f.b.party[0].mp, 4);
         // A refused cast may still move the target, so the test only asks that it names one of
         // the two members present.
         EXPECT_TRUE(f.b.party[0].targetMember[0] == 0 || f.b.party[0].targetMember[0] == 1);
       }},
      {"an HP drain by a caster without magic power drains 1",
       {0, 1, 23, 0, 1, 0, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.party[0].magicPower = 0;
         // Below full HP, so that the drained point can be seen arriving: 60 becomes 61 while the
         // enemy goes from 500 to 499.
         f.b.party[0].hp = 60;
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.enemies[0].hp, 499);
         EXPECT_EQ(f.b.party[0].hp, 61);
         EXPECT_EQ(f.b.hpDrained, 1);
         EXPECT_EQ(f.b.enemies[0].damage, 1);
         EXPECT_EQ(f.b.party[0].damage, -1);
       }},
      {"a lowering of power by 2 halves it about",
       {0, 1, 17, 0, 2, 0, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.enemies[0].power = 20;
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.enemies[0].power, 10);
         EXPECT_EQ(f.b.enemies[0].loweredStats[kBoostPower], 1);
       }},
      {"a lowering with power 0 has no effect",
       {0, 1, 17, 0, 0, 0, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.enemies[0].power = 20;
         // An existing raise is planted to show that a lowering without power does not cancel it
         // either.
         f.b.enemies[0].raisedStats[kBoostPower] = 1;
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.enemies[0].power, 20);
         EXPECT_EQ(f.b.enemies[0].raisedStats[kBoostPower], 1);
         EXPECT_EQ(f.b.enemies[0].loweredStats[kBoostPower], 0);
         EXPECT_EQ(f.b.enemies[0].wasHit, 0);
       }},
      {"an attack spell on one enemy",
       {0, 1, 13, 0, 3, 0, 0},
       onEnemy,
       [](BattleFixture& f) { EXPECT_EQ(f.b.enemies[0].hp, 470); }},
      {"the same spell on the whole side takes half",
       {0, 1, 13, 0, 3, 0, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.party[0].targetAll[0] = 1;
         f.b.enemies[3] = f.b.enemies[0];  // two enemies, or the spell narrows to one
         f.b.enemies[3].damage = 0;
       },
       [](BattleFixture& f) {
         // The single-target spell of the same power takes 30, so each enemy loses 15 here: 500 -
         // 15 = 485.
         EXPECT_EQ(f.b.enemies[0].hp, 485);
         EXPECT_EQ(f.b.enemies[3].hp, 485);
       }},
      {"a reflected spell is cast again on the caster, and paid twice",
       {0, 1, 13, 0, 3, 5, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.enemies[0].magicReflect = 1;
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.enemies[0].hp, 500);
         EXPECT_EQ(f.b.party[0].hp, 70);
         // Both the first cast and the reflected one are charged: 50 - 2 x 5 = 40.
         EXPECT_EQ(f.b.party[0].mp, 40);
         EXPECT_EQ(f.b.reflectMode[0], 1);
         EXPECT_EQ(f.b.reflectTarget, 0);
         EXPECT_EQ(f.b.party[0].targetOwnSide[0], 1);
       }},
      {"a barrier stops an attack spell, which then costs nothing",
       {0, 1, 13, 0, 3, 7, 0},
       [&](BattleFixture& f) {
         onEnemy(f);
         f.b.enemies[0].magicBarrier = 1;
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.b.enemies[0].hp, 500);
         // Unlike a reflected spell, a blocked one leaves the 7 MP unpaid.
         EXPECT_EQ(f.b.party[0].mp, 50);
       }},
  };
  for (const SpellCase& c : cases) CastAndCheck(c);
}

// Confusion overrides the given command at the start of the turn, so one frame is enough to read
// the choice back from partyCommands.
TEST(BattleTurn, ConfusedMemberPicksItsActionAndTarget) {
  // Commands serve directly as indexes, so kCommandNone must remain the highest value.
  int commands[kCommandNone + 1] = {};
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    BattleFixture f;
    f.host.random.Seed(seed);
    TwoMembers(f);
    // Slot 1 stays empty between the two enemies, so a target pick that ignored gaps would show up
    // as 1.
    f.SetMonster(2, 3, Stats{.hp = 500, .speed = 1});
    f.m.monsterActions[2].actions[0] = {kEnemyNoAction, 0, 0, 100};
    f.m.learnedMagicCounts[0] = 0;  // knows no magic
    f.m.characters[0].ailments[kAilmentConfusion] = 1;
    f.SetUp();
    f.Command(0, kCommandAttack, 0, 0);
    f.Command(1, kCommandDefend);
    f.Frame();
    const BattlePartyMember& p = f.b.party[0];
    const int32_t command = f.m.partyCommands[0];
    ASSERT_NE(command, kCommandMagic);
    ++commands[command];
    // Only the target on the chosen side is checked; the other side's field may hold an earlier
    // value.
    if (p.targetOwnSide[0] == 1) {
      EXPECT_TRUE(p.targetMember[0] == 0 || p.targetMember[0] == 1);
    } else {
      EXPECT_TRUE(p.targetEnemy[0] == 0 || p.targetEnemy[0] == 2);
    }
  }
  // 20 % of 120 seeds is about 24, so the bound of 10 leaves wide room for chance.
  EXPECT_GT(commands[kCommandAttack], 10);  // 20 %
  EXPECT_GT(commands[kCommandNone], 60);    // magic without a spell, and no action
  EXPECT_GT(commands[kCommandDefend] + commands[kCommandEscape], 0);

  // Nobody in the fight on either side: the earlier targets stay.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    BattleFixture f;
    f.host.random.Seed(seed);
    f.Present({0});
    f.m.characters[0].speed = 30;
    f.m.characters[0].ailments[kAilmentConfusion] = 1;
    // Stone takes the only member out of the fight, and no monster is placed, so neither side
    // offers a target.
    f.m.characters[0].ailments[kAilmentStone] = 1;
    f.SetUp();
    f.Command(0, kCommandAttack);
    // 3 and 4 name slots nobody occupies; a fresh pick would overwrite them.
    f.b.party[0].targetMember[0] = 3;
    f.b.party[0].targetEnemy[0] = 4;
    f.Frame();
    EXPECT_EQ(f.b.party[0].targetMember[0], 3);
    EXPECT_EQ(f.b.party[0].targetEnemy[0], 4);
  }
}

TEST(BattleTurn, DefendRowChangeAndEscapeTakeTheirTime) {
  struct Case {
    const char* name;
    int32_t command;
    bool asleep;
    int frames;  // 0: escape, checked below
    int32_t backRowAfter;
  };
  const Case cases[] = {
      {"defend passes on at once", kCommandDefend, false, 1, 0},
      {"change row: 48 steps of 2 frames", kCommandChangeRow, false, 96, 1},
      {"asleep: the row change is lost", kCommandChangeRow, true, 1, 0},
      {"escape", kCommandEscape, false, 0, 0},
      {"escape while asleep: rolled, no run-off", kCommandEscape, true, 1, 0},
  };
  for (const Case& c : cases) {
    int escaped = 0;
    // Escape is rolled, so it is sampled over 150 seeds, while the other commands have a fixed
    // result and need one run.
    const int trials = c.command == kCommandEscape ? 150 : 1;
    for (int n = 0; n < trials; ++n) {
      BattleFixture f;
      f.host.random.Seed(500 + n);
      TwoMembers(f);
      f.m.characters[0].ailments[kAilmentSleep] = c.asleep ? 1 : 0;
      f.SetUp();
      f.Command(0, c.command);
      f.Command(1, kCommandDefend);
      const int frames = f.RunUntilTurnPasses();
      const BattlePartyMember& p = f.b.party[0];
      EXPECT_EQ(p.backRow, c.backRowAfter) << c.name;
      if (c.command != kCommandEscape) {
        EXPECT_EQ(frames, c.frames) << c.name;
        continue;
      }
      escaped += p.escaped;
      // Only a successful escape by a waking member plays the 96-frame run-off. A failed roll, or
      // any roll while asleep, ends the turn after one frame.
      if (p.escaped && !c.asleep) {
        EXPECT_EQ(frames, 96) << c.name;
        EXPECT_EQ(p.bodyFlip, 1) << c.name;
      } else {
        EXPECT_EQ(frames, 1) << c.name;
      }
    }
    if (c.command == kCommandEscape) {
      // Compared in whole numbers: of 150 trials, 46 to 74 must succeed, which is strictly between
      // 30 % and 50 %.
      EXPECT_GT(escaped * 100, 30 * trials) << c.name;
      EXPECT_LT(escaped * 100, 50 * trials) << c.name;
    }
  }
}

}  // namespace

namespace {

TEST(BattleTurn, PhaseLengthsAndBodyCellsOfAnAttack) {
  struct Case {
    const char* name;
    int32_t command;
    int32_t magicId;
    int strikeFrames;
  };
  const Case cases[] = {{"attack", kCommandAttack, 0, 4},
                        {"a spell from id 87 swings like a weapon", kCommandMagic, 90, 4},
                        {"a spell below 87", kCommandMagic, 20, 8}};
  for (const Case& c : cases) {
    BattleFixture f;
    TwoMembers(f);
    f.m.items[30] = ItemRecord{};
    f.m.items[30].weaponClass = 33;
    f.m.characters[0].equipment[0] = 30;
    f.SetUp();
    f.Command(0, c.command, 0, 0);
    f.b.party[0].magicId[0] = c.magicId;
    f.Command(1, kCommandDefend);
    int frames[kPhaseOver] = {};
    int32_t cellAt4[2] = {-1, -1};
    while (f.b.turnIndex == 0) {
      f.Frame();
      // The frame that hands the turn on is not counted, as it no longer belongs to this member's
      // action.
      if (f.b.turnIndex != 0) break;
      ++frames[f.b.actionPhase];
      // The negative start value makes this sample happen once, on the first frame seen in the
      // strike phase.
      if (f.b.actionPhase == kPhaseStrike1 && cellAt4[0] < 0) {
        f.Frame();  // the cell follows the phase of the frame before
        ++frames[f.b.actionPhase];
        cellAt4[0] = f.b.poseCellX[0];
        cellAt4[1] = f.b.poseCellY[0];
      }
    }
    EXPECT_EQ(frames[0], 7) << c.name;  // the action starts on frame 1 of phase 0
    for (int phase = 1; phase < kPhaseOver; ++phase) {
      // Only phases 4 and 5 vary: 4 frames each for a weapon swing, 8 for a spell with an id below
      // 87.
      const int expected = phase == 4 || phase == 5 ? c.strikeFrames : 8;
      EXPECT_EQ(frames[phase], expected) << c.name << " phase " << phase;
    }
    if (c.command == kCommandAttack || c.magicId >= 87) {
      EXPECT_EQ(cellAt4[0], 384) << c.name;
      EXPECT_EQ(cellAt4[1], 80) << c.name;
    } else {
      EXPECT_EQ(cellAt4[0], 448) << c.name;
      EXPECT_EQ(cellAt4[1], 416) << c.name;
    }
  }
}

TEST(BattleTurn, StoryBattleEnemyActsTwice) {
  BattleFixture f;
  f.Present({0});
  f.SetCharacter(0, Stats{.hp = 500, .speed = 1});
  f.m.currentFormation = 80;
  f.m.formations[80] = Formation{{7, 0, 0, 0, 0, 0}};
  f.SetMonster(0, 7, Stats{.power = 10, .speed = 30});
  // Formation 80 is the current one, so it takes over the fixture's test formation, and this has
  // to come after SetMonster.
  f.m.formations[80] = f.m.formations[battle_test::kTestFormation];
  f.SetUp();
  ASSERT_EQ(f.b.enemies[0].extraActions, 1);
  f.Command(0, kCommandDefend);
  f.RunUntilTurnPasses(1000);
  // The enemy, with speed 30 against 1, acts before the member's own turn, so the defend must
  // already count by then: 10 halved to 5, twice, leaves 490.
  EXPECT_EQ(f.b.party[0].hp, 500 - 2 * 5);  // two attacks, each halved by the defend
  EXPECT_EQ(f.b.enemySlot, 0);
}

}  // namespace
