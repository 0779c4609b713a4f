/*
 * Checks the state a battle starts from: enemies and members built from the records, the formation
 * picked for the map, the turn order, the action an enemy draws, and the bits behind attribute
 * codes. The battle tests change the records first, then run the set-up, and go on to a frame or a
 * turn update where order or actions are needed. Tests of random draws reseed the generator after
 * constructing the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/battle_rules.h"
#include "battle_support.h"

namespace {

using battle_test::BattleFixture;
using battle_test::kTestFormation;
using battle_test::Stats;

TEST(BattleSetUp, EnemiesComeFromTheMonsterTablesAndEmptySlotsStayAbsent) {
  BattleFixture f;
  DeriveMonsterRecords(f.m);
  // A slot value is a monster number counted from 1, with 0 for an empty slot, so 1, 20 and 33
  // read monsters[0], [19] and [32].
  f.m.formations[kTestFormation] = Formation{{1, 0, 20, 0, 0, 33}};
  f.m.currentMap = 910;  // no random pick: the event formation stands
  // Edge cases for the members: 0 HP starts the battle knocked out, speed 0 is raised to 1, and
  // exactly 25 of 100 HP already counts as low.
  f.SetCharacter(2, Stats{.hp = 0});
  f.m.characters[3].speed = 0;
  f.m.characters[3].hp = 25;  // maxHp 100: a quarter
  f.m.characters[4].backRow = 1;
  f.SetUp();
  ASSERT_EQ(f.m.battleSetUpDone, 1);
  EXPECT_EQ(f.m.currentFormation, kTestFormation);

  for (int i = 0; i < kBattleEnemySlots; ++i) {
    const int32_t v = f.m.formations[kTestFormation].slots[i];
    const BattleEnemy& e = f.b.enemies[i];
    if (v == 0) {
      EXPECT_EQ(e.absent, 1) << i;
      EXPECT_EQ(e.hp, 1) << i;
      EXPECT_EQ(e.maxHp, 1) << i;
      EXPECT_EQ(e.bodyColor, 0x00FFFFFFu) << i;
      continue;
    }
    const MonsterRecord& r = f.m.monsters[v - 1];
    EXPECT_EQ(e.absent, 0) << i;
    EXPECT_EQ(e.bodyColor, 0xFFFFFFFFu) << i;
    EXPECT_EQ(e.hp, r.hp) << i;
    EXPECT_EQ(e.maxHp, r.maxHp) << i;
    EXPECT_EQ(e.speed, r.speed) << i;
    EXPECT_EQ(e.power, r.power) << i;
    EXPECT_EQ(e.powerBase, r.power) << i;
    EXPECT_EQ(e.defence, r.defence) << i;
    EXPECT_EQ(e.accuracy, r.accuracy) << i;
    EXPECT_EQ(e.criticalRate, r.criticalRate) << i;
    EXPECT_EQ(e.weakAttribute, r.weakAttribute) << i;
    EXPECT_EQ(e.actionAttribute, r.attackAttribute) << i;
    for (int k = 0; k < kEnemyActionCount; ++k) {
      EXPECT_EQ(f.b.enemyAi[i][k].kind, f.m.monsterActions[v - 1].actions[k].kind) << i;
      EXPECT_EQ(f.b.enemyAi[i][k].percent, f.m.monsterActions[v - 1].actions[k].percent) << i;
    }
  }
  EXPECT_EQ(f.b.party[2].knockedOut, 1);
  EXPECT_EQ(f.b.party[3].speed, 1);
  EXPECT_EQ(f.b.party[3].lowHp, 1);
  EXPECT_EQ(f.b.party[0].lowHp, 0);
  EXPECT_EQ(f.b.party[4].offsetX, 16);
  EXPECT_EQ(f.b.party[1].screenX, 920);
  EXPECT_EQ(f.b.party[4].screenY, 342);
  EXPECT_EQ(f.b.popupBounce, 1);

  // Once per battle: a second call changes nothing.
  f.b.enemies[0].hp = 3;
  // BattleFixture::Frame repeats the set-up call each frame and relies on this guard; without it
  // every frame would restore the enemies' HP. SetUp builds a new object per call, so the guard
  // has to live outside that object.
  f.SetUp();
  EXPECT_EQ(f.b.enemies[0].hp, 3);
}

TEST(BattleSetUp, RandomEncountersPickTheMapsFormationsAndStoryBattlesKeepTheirs) {
  struct Case {
    int32_t map;
    int32_t randomEncounter;
    int32_t formationBefore;
    std::vector<int32_t> allowed;
  };
  const Case cases[] = {
      {910, 1, 0, {16, 17, 18}}, {900, 1, 0, {0, 1, 2}},   {913, 1, 0, {64, 65, 66}},
      {912, 1, 0, {48, 49, 50}}, {123, 1, 7, {7}},         {910, 0, 80, {80}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen(3, 0);
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      BattleFixture f;
      f.host.random.Seed(seed);
      f.m.currentMap = c.map;
      f.m.randomEncounter = c.randomEncounter;
      f.m.currentFormation = c.formationBefore;
      f.SetUp();
      const auto at = std::find(c.allowed.begin(), c.allowed.end(), f.m.currentFormation);
      ASSERT_NE(at, c.allowed.end()) << c.map << " gave " << f.m.currentFormation;
      ++seen[at - c.allowed.begin()];
      if (c.formationBefore == 80) {
        EXPECT_EQ(f.b.enemies[0].extraActions, 1);
      }
    }
    // Base + 2 a third of the time, the other two about equally.
    if (c.allowed.size() == 3) {
      // With 60 seeds each formation is due about 20 times, so more than 5 leaves wide room. For
      // map 900 this also proves the pick, since its starting formation 0 is itself allowed.
      for (int n : seen) EXPECT_GT(n, 5) << c.map;
    }
  }
}

TEST(BattleSetUp, RandomEncounterThresholds) {
  // Seeds whose first two draws sit on the thresholds: r <= 32 gives base + 2, then r2 < 50
  // base + 1, else base.
  struct Case {
    int32_t r, r2;  // -1: any
    int32_t formation;
  };
  const Case cases[] = {{32, -1, 18}, {33, 49, 17}, {33, 50, 16}, {0, -1, 18}, {99, 0, 17}, {99, 99, 16}};
  for (const Case& c : cases) {
    uint32_t seed = 0;
    // A wanted pair turns up about once in 10,000 seeds, far below the limit. Seed 0 means not
    // found, so the search starts at 1.
    for (uint32_t s = 1; s < 2000000 && seed == 0; ++s) {
      os::Random probe(s);
      const int32_t r = probe.Uniform(0, 99);
      const int32_t r2 = probe.Uniform(0, 99);
      if (r == c.r && (c.r2 < 0 || r2 == c.r2)) seed = s;
    }
    ASSERT_NE(seed, 0u) << c.r << " " << c.r2;
    BattleFixture f;
    // The set-up repeats the probe's draws only if its own first two are also Uniform(0, 99) and
    // nothing draws in between. Seeding must follow construction, because the constructor seeds
    // the generator too.
    f.host.random.Seed(seed);
    f.m.randomEncounter = 1;
    f.m.currentMap = 910;
    f.SetUp();
    EXPECT_EQ(f.m.currentFormation, c.formation) << c.r << " " << c.r2;
  }
}

TEST(BattleTurnOrder, AllElevenBattlersSortedByInitiativeWithTheShellSortsTies) {
  BattleFixture f;
  // Speeds below 32 draw nothing: the initiative is the speed itself.
  const int32_t speeds[kBattlers] = {5, 20, 5, 31, 1, 12, 20, 7, 1, 1, 9};
  for (int k = 0; k < kBattlePartySize; ++k) f.m.characters[k].speed = speeds[k];
  // Battlers 0 to 4 are the party and 5 to 10 the enemy slots, so speeds[5] belongs to slot 0 and
  // speeds[10] to slot 5.
  f.SetMonster(0, 1, Stats{.speed = speeds[5]});
  f.SetMonster(1, 2, Stats{.speed = speeds[6]});
  f.SetMonster(2, 3, Stats{.speed = speeds[7]});
  // Slots 3 and 4 empty (speed 1 from the set-up), slot 5 a monster of speed 9.
  f.SetMonster(5, 6, Stats{.speed = speeds[10]});
  f.SetCharacter(4, Stats{.hp = 0, .speed = 1});  // knocked out: still in the order
  f.SetUp();
  f.AllCommands(kCommandDefend);
  f.Frame();
  ASSERT_EQ(f.b.turnSetUpDone, 1);

  // Gap 4 then gap 1, moving an entry only past strictly lower initiatives.
  const int32_t expected[kBattlers] = {3, 1, 6, 5, 10, 7, 0, 2, 4, 8, 9};
  for (int k = 0; k < kBattlers; ++k) {
    EXPECT_EQ(f.b.turnOrder[k].battler, expected[k]) << "place " << k;
    EXPECT_EQ(f.b.turnOrder[k].initiative, speeds[expected[k]]) << "place " << k;
  }

  // Speed 64 rolls 63..65, speed 1 is always 1.
  std::vector<int> seen(3, 0);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    BattleFixture g;
    g.host.random.Seed(seed);
    g.m.characters[0].speed = 64;
    g.m.characters[1].speed = 1;
    g.SetUp();
    g.AllCommands(kCommandDefend);
    g.Frame();
    for (const TurnOrderEntry& e : g.b.turnOrder) {
      if (e.battler == 0) {
        ASSERT_GE(e.initiative, 63);
        ASSERT_LE(e.initiative, 65);
        ++seen[e.initiative - 63];
      }
      if (e.battler == 1) {
        EXPECT_EQ(e.initiative, 1);
      }
    }
  }
  for (int n : seen) EXPECT_GT(n, 0);
}

TEST(BattleTurnOrder, EnemyActionDrawOverTheTable) {
  struct Case {
    const char* name;
    int32_t percents[8];
    int32_t kinds[8];
    int expectedKind;  // -1: any of the first two
  };
  const Case cases[] = {
      {"entries 0..6 at 0 give entry 7", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 3, 5, 6, 0, 0, 5}, kEnemyGuard},
      {"entry 0 at 100 always wins", {100, 50, 0, 0, 0, 0, 0, 0}, {6, 5, 0, 0, 0, 0, 0, 7}, kEnemyEscape},
      {"a table of 93 leaves the rest to entry 7", {50, 43, 0, 0, 0, 0, 0, 0},
       {0, 6, 6, 6, 6, 6, 6, kEnemyGuard}, -2},
  };
  for (const Case& c : cases) {
    std::vector<int> kinds(8, 0);
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      BattleFixture f;
      f.host.random.Seed(seed);
      f.SetMonster(0, 1, Stats{});
      for (int k = 0; k < 8; ++k) {
        const int32_t kind = c.kinds[k];
        const int32_t value = kind == kEnemyMagicOne ? 5 : kind == kEnemyItemOne ? 7 : 0;
        // Replaces the lone 100 % attack that SetMonster writes, so it must come after that call
        // and before the set-up copies the table into enemyAi.
        f.m.monsterActions[0].actions[k] = {kind, value, 0, c.percents[k]};
      }
      f.SetUp();
      f.AllCommands(kCommandDefend);
      CObjectVoDXBtl battle;
      f.m.battleTurnRunning = 1;
      // UpdateTurn alone makes the choice; a full Frame would also run the resolver and the damage
      // step before the flags are read.
      battle.UpdateTurn();
      const BattleEnemy& e = f.b.enemies[0];
      int kind = -1;
      if (e.attackFlags[0]) kind = kEnemyAttack;
      if (e.magicFlags[0]) kind = kEnemyMagicOne;
      if (e.itemFlags[0]) kind = kEnemyItemOne;
      if (e.guardFlags[0]) kind = kEnemyGuard;
      if (e.escapeFlags[0]) kind = kEnemyEscape;
      if (e.noActionFlags[0]) kind = kEnemyNoAction;
      // The ifs above keep the last flag found, so the kind means something only when exactly one
      // is set.
      const int flags = e.attackFlags[0] + e.magicFlags[0] + e.itemFlags[0] + e.guardFlags[0] +
                        e.escapeFlags[0] + e.noActionFlags[0];
      ASSERT_EQ(flags, 1) << c.name;
      ASSERT_GE(kind, 0) << c.name;
      ++kinds[kind];
      if (c.expectedKind >= 0) {
        EXPECT_EQ(kind, c.expectedKind) << c.name;
      }
    }
    if (c.expectedKind == -2) {
      // Half attacks, 43 % escapes, the remaining 7 % entry 7.
      EXPECT_EQ(kinds[kEnemyAttack] + kinds[kEnemyEscape] + kinds[kEnemyGuard], 200) << c.name;
      // Entry 7 is due about 14 of 200 draws and entry 0 about 100. Entries 2 to 6 are escapes at
      // 0 %, so a guard can come only from entry 7.
      EXPECT_GT(kinds[kEnemyGuard], 4) << c.name;
      EXPECT_LT(kinds[kEnemyGuard], 30) << c.name;
      EXPECT_GT(kinds[kEnemyAttack], 80) << c.name;
    }
  }
}

TEST(BattleAttributes, CodesToBits) {
  struct Case {
    int32_t code;
    uint32_t defence;
    bool inAttackSets;
  };
  const Case cases[] = {{0, 0, true},          {1, 0, true},          {2, 0x1, true},
                        {4, 0x8, true},        {10, 0x4, true},       {13, 0xFB, true},
                        {14, 0x10000, true},   {20, 0x800000, true},  {21, 0x30000, false},
                        {24, 0x70000, false},  {25, 0xBF0000, false}, {26, 0, false},
                        {-1, 0, false}};
  // Code 13 is bits 0 to 7 without bit 2, the one code 10 sets: 0xFF - 0x4 = 0xFB. Codes 21, 24
  // and 25 join several bits from 16 up and are refused for attacks.
  for (const Case& c : cases) {
    EXPECT_EQ(AttributeBits(c.code), c.defence) << c.code;
    uint32_t bits = 0xDEADu;
    // A refused code must leave the output alone, which the preset value shows. Codes 0 and 1 are
    // accepted with no bits set, so the return value, not empty bits, tells a refusal.
    EXPECT_EQ(AttackAttributeBits(c.code, &bits), c.inAttackSets) << c.code;
    EXPECT_EQ(bits, c.inAttackSets ? c.defence : 0xDEADu) << c.code;
  }
  EXPECT_EQ(AttributeBits(25) & 0x400000u, 0u);  // bit 22 is never used
}

}  // namespace
