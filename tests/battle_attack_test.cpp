/*
 * Plays single attacks through a battle fixture, from member to enemy and back, and checks the hp
 * lost, the hit flags and the ailments. The two helpers lay down a plain fight worth 12 damage,
 * let the case change the records, and only then set up the battle and run it until the turn
 * passes. Record changes therefore belong before SetUp, and changes to the live battle state after
 * it. Expected amounts stay small enough that the random spread, tested on its own here, cannot
 * move them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/battle_rules.h"
#include "battle_support.h"

namespace {

using battle_test::BattleFixture;
using battle_test::kTestFormation;
using battle_test::Stats;

constexpr int32_t kSword = 30;
constexpr int32_t kArmour = 31;

// connected is read from the attacker and wasHit from the target, and they fail separately: an
// inaccurate blow gives 0 and 1, a dodged one 1 and 0.
struct Outcome {
  int32_t lost;
  int32_t connected;
  int32_t wasHit;
  int32_t critical;
};

// Member 0 (first in the order) attacks enemy slot 0; the outcome once its turn has passed.
Outcome MemberAttacks(BattleFixture& f, const std::function<void(BattleFixture&)>& arrange,
                      const std::function<void(BattleFixture&)>& afterSetUp = {}) {
  f.Present({0});
  // Speed 30 against 1 puts the member first. Power 20 less defence 8 gives the 12 that the cases
  // start from.
  f.SetCharacter(0, Stats{.power = 20, .speed = 30});
  f.SetMonster(0, 1, Stats{.hp = 500, .defence = 8, .speed = 1});
  f.m.monsterActions[0].actions[0] = {kEnemyNoAction, 0, 0, 100};
  f.m.items[kSword] = ItemRecord{};
  f.m.items[kSword].id = kSword;
  f.m.characters[0].equipment[0] = kSword;
  // Runs after the plain values so that a case can override them, and before SetUp so that the
  // battle is built from the result.
  arrange(f);
  f.SetUp();
  f.Command(0, kCommandAttack, 0, 0);
  // For state that exists only once the battle is set up, such as an enemy already asleep.
  if (afterSetUp) afterSetUp(f);
  EXPECT_GT(f.RunUntilTurnPasses(), 0);
  const BattleEnemy& e = f.b.enemies[0];
  return {e.maxHp - e.hp, f.b.party[0].connected, e.wasHit, f.b.party[0].criticalHit};
}

TEST(BattleAttack, HitMissCriticalAndDamage) {
  struct Case {
    const char* name;
    std::function<void(BattleFixture&)> arrange;
    Outcome expected;
  };
  const Case cases[] = {
      {"hit: power less defence", [](BattleFixture&) {}, {12, 1, 1, 0}},
      {"power not above defence: 1",
       [](BattleFixture& f) { f.m.characters[0].power = 5; }, {1, 1, 1, 0}},
      {"accuracy 0 misses", [](BattleFixture& f) { f.m.characters[0].accuracy = 0; }, {0, 0, 1, 0}},
      {"evasion 100 dodges", [](BattleFixture& f) { f.m.monsters[0].evasion = 100; }, {0, 1, 0, 0}},
      {"critical: twice the power, defence and evasion ignored",
       [](BattleFixture& f) {
         // Twice 15 is 30. Defence 50 would leave only the minimum of 1 and evasion 100 would
         // dodge, so the full 30 shows that both are passed over. The default power of 20 would
         // give 40, an amount large enough to be spread.
         f.m.characters[0].criticalRate = 100;
         f.m.characters[0].power = 15;
         f.m.monsters[0].defence = 50;
         f.m.monsters[0].evasion = 100;
       },
       {30, 1, 1, 1}},
      {"critical with power 0 still does 1",
       [](BattleFixture& f) {
         // Twice 0 is still 0, so the 1 comes from the minimum.
         f.m.characters[0].criticalRate = 100;
         f.m.characters[0].power = 0;
       },
       {1, 1, 1, 1}},
      {"back row halves", [](BattleFixture& f) { f.m.characters[0].backRow = 1; }, {6, 1, 1, 0}},
      {"a guarding enemy halves",
       [](BattleFixture& f) { f.m.monsterActions[0].actions[0] = {kEnemyGuard, 0, 0, 100}; }, {6, 1, 1, 0}},
      {"a critical goes through the guard",
       [](BattleFixture& f) {
         // A halved critical would show 15 instead of 30.
         f.m.monsterActions[0].actions[0] = {kEnemyGuard, 0, 0, 100};
         f.m.characters[0].criticalRate = 100;
         f.m.characters[0].power = 15;
       },
       {30, 1, 1, 1}},
      {"weak to the sword's element doubles",
       [](BattleFixture& f) {
         f.m.items[kSword].attackAttribute = 2;
         f.m.monsters[0].weakAttribute = 2;
       },
       {24, 1, 1, 0}},
      {"resisting halves",
       [](BattleFixture& f) {
         // The numbers 9 and 6 differ but share bit 0x20, and one shared bit is enough for the
         // resistance to halve 12 to 6.
         f.m.items[kSword].attackAttribute = 9;  // bits 0x21
         f.m.monsters[0].resistAttribute = 6;    // 0x20
       },
       {6, 1, 1, 0}},
      {"immune takes the minimum 1",
       [](BattleFixture& f) {
         // The enemy is weak and immune to the same attribute. Immunity wins, so the result is 1
         // and not a doubled amount.
         f.m.items[kSword].attackAttribute = 13;
         f.m.monsters[0].immuneAttribute = 4;
         f.m.monsters[0].weakAttribute = 4;
       },
       {1, 1, 1, 0}},
      {"a knocked-out target: the attack goes to an enemy still in the fight",
       [](BattleFixture& f) {
         f.SetMonster(1, 2, Stats{.hp = 0, .speed = 1});
         f.m.monsters[1].hp = 0;
       },
       {12, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps one case's changes out of the next.
    BattleFixture f;
    const Outcome o = MemberAttacks(f, c.arrange);
    EXPECT_EQ(o.lost, c.expected.lost) << c.name;
    EXPECT_EQ(o.connected, c.expected.connected) << c.name;
    EXPECT_EQ(o.wasHit, c.expected.wasHit) << c.name;
    EXPECT_EQ(o.critical, c.expected.critical) << c.name;
  }
}

// Accuracy 100 and 0 make the two outcomes certain, so waking can be tied to the hit alone.
TEST(BattleAttack, AHitWakesASleepingTargetAndAMissDoesNot) {
  for (int32_t accuracy : {100, 0}) {
    BattleFixture f;
    const Outcome o = MemberAttacks(
        f, [&](BattleFixture& g) { g.m.characters[0].accuracy = accuracy; },
        [](BattleFixture& g) { g.b.enemies[0].asleep = 1; });
    EXPECT_EQ(o.connected, accuracy == 100 ? 1 : 0);
    EXPECT_EQ(f.b.enemies[0].asleep, accuracy == 100 ? 0 : 1);
  }
}

TEST(BattleAttack, AttackOnAFallenTargetIsRedirected) {
  BattleFixture f;
  f.Present({0});
  f.SetCharacter(0, Stats{.power = 20, .speed = 30});
  f.SetMonster(0, 1, Stats{.hp = 500, .speed = 1});
  // No defence is given for slot 3, so the full 20 is lost and 480 of 500 remain.
  f.SetMonster(3, 4, Stats{.hp = 500, .speed = 1});
  f.m.monsterActions[0].actions[0] = {kEnemyNoAction, 0, 0, 100};
  f.m.monsterActions[3].actions[0] = {kEnemyNoAction, 0, 0, 100};
  f.SetUp();
  // Set after SetUp, so the enemy falls with its hp still at 500. The last check can then show
  // that the blow did not land on it.
  f.b.enemies[0].knockedOut = 1;
  f.Command(0, kCommandAttack, 0, 0);
  f.RunUntilTurnPasses();
  // The redirection is written back into the attacker's own target entry.
  EXPECT_EQ(f.b.party[0].targetEnemy[0], 3);
  EXPECT_EQ(f.b.enemies[3].hp, 480);
  EXPECT_EQ(f.b.enemies[3].hitPose, 1);
  EXPECT_EQ(f.b.enemies[0].hp, 500);
}

TEST(BattleAttack, SpreadAmountRangeAndAmountsBelowOne) {
  BattleFixture f;
  for (int32_t d : {-7, 0}) {
    // The copy and the real generator give the same next number only if SpreadAmount drew nothing
    // in between.
    os::Random copy = f.host.random;
    EXPECT_EQ(SpreadAmount(d), d);
    EXPECT_EQ(copy.Next(), f.host.random.Next()) << "no draw for " << d;
  }
  // By the range given below, 31 has no room to move: 31/64 and 30/32 are both 0.
  for (int32_t d : {1, 5, 31}) EXPECT_EQ(SpreadAmount(d), d);
  int32_t low = 1 << 30, high = 0;
  // The range holds 32 values, so 4000 draws make it practically certain that both ends turn up.
  for (int n = 0; n < 4000; ++n) {
    const int32_t v = SpreadAmount(1000);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // 1000 - 1000/64 .. 1000 + 999/32 - 1000/64
  EXPECT_EQ(low, 985);
  // 1000/64 is 15 and 999/32 is 31 in whole numbers, which gives 1000 - 15 = 985 and 1000 + 31 -
  // 15 = 1016.
  EXPECT_EQ(high, 1016);
}

// Enemy slot 0 (first in the order) attacks member 0, the only member present.
int32_t EnemyHitsMember(const std::function<void(BattleFixture&)>& arrange) {
  BattleFixture f;
  f.Present({0});
  f.SetCharacter(0, Stats{.hp = 500, .defence = 8, .speed = 1});
  f.SetMonster(0, 1, Stats{.power = 20, .speed = 30});
  f.m.items[kArmour] = ItemRecord{};
  f.m.items[kArmour].id = kArmour;
  f.m.characters[0].equipment[1] = kArmour;
  // Given before arrange so that the defend case can replace it.
  f.m.partyCommands[0] = kCommandAttack;
  arrange(f);
  f.SetUp();
  f.RunUntilTurnPasses();
  return f.b.party[0].maxHp - f.b.party[0].hp;
}

TEST(BattleDamage, DefendBackRowAndElementsOnAMember) {
  auto defend = [](BattleFixture& f) { f.m.partyCommands[0] = kCommandDefend; };
  auto backRow = [](BattleFixture& f) { f.m.characters[0].backRow = 1; };
  auto critical = [](BattleFixture& f) {
    f.m.monsters[0].criticalRate = 100;
    f.m.monsters[0].power = 15;
  };
  auto armour = [](int32_t weak, int32_t resist, int32_t immune) {
    // Captured by value, because the function runs after armour has returned and its parameters
    // are gone.
    return [=](BattleFixture& f) {
      f.m.monsters[0].attackAttribute = 3;  // bit 0x2
      f.m.items[kArmour].weakAttribute = weak;
      f.m.items[kArmour].resistAttribute = resist;
      f.m.items[kArmour].immuneAttribute = immune;
    };
  };
  using Arrange = std::function<void(BattleFixture&)>;
  struct Case {
    const char* name;
    std::vector<Arrange> arrange;
    int32_t lost;
  };
  // The factors are applied to 12 and combine: weak and defending gives 12 * 2 / 2 = 12, while
  // resisting, defending and the back row give 12, 6, 3 and then 1, with the half dropped. The
  // immune armour is also weak to the attack, which shows that immunity comes first.
  const Case cases[] = {
      {"plain", {}, 12},
      {"back row", {backRow}, 6},
      {"defending", {defend}, 6},
      {"defending in the back row", {defend, backRow}, 3},
      {"a critical ignores the defend", {defend, critical}, 30},
      {"a critical is still halved by the back row", {backRow, critical}, 15},
      {"weak armour doubles", {armour(3, 0, 0)}, 24},
      {"weak and defending keeps the amount", {armour(12, 0, 0), defend}, 12},
      {"resisting, defending, back row: an eighth", {armour(0, 3, 0), defend, backRow}, 1},
      {"resisting another element: neutral", {armour(0, 2, 0)}, 12},
      {"immune: exactly 1", {armour(3, 0, 3)}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnemyHitsMember([&](BattleFixture& f) {
                // Applied in list order on top of the plain fight, so a case can combine several
                // conditions.
                for (const Arrange& a : c.arrange) a(f);
              }),
              c.lost)
        << c.name;
  }
}

TEST(BattleDamage, AilmentsOfAnAttackInflictedAndResisted) {
  struct Case {
    const char* name;
    int32_t attack;  // the monster's attack attribute
    int32_t weak, resist, immune;
    int32_t formationFlags;
    // The limits lie some way around the expected rate, since 300 trials do not hit it exactly.
    int lowPercent, highPercent;  // of poisoned (or asleep) members
    bool spell = false;           // an attack spell of that element in place of the attack
  };
  const Case cases[] = {
      {"neutral poison: 40 %", 14, 0, 0, 0, 0, 32, 48},
      {"resisted poison: 20 %", 14, 0, 14, 0, 0, 13, 27},
      {"weak to poison: 66 %", 14, 14, 0, 0, 0, 58, 74},
      {"immune to poison: never", 14, 0, 0, 14, 0, 0, 0},
      {"immune by a set of ailments: never", 14, 0, 0, 25, 0, 0, 0},
      {"boss formation: no poison", 14, 0, 0, 0, 1, 0, 0},
      {"boss formation: sleep still 40 %", 16, 0, 0, 0, 1, 32, 48},
      {"resisted sleep: 20 %", 16, 0, 16, 0, 0, 13, 27},
      {"boss formation: an attack spell's sleep still 40 %", 16, 0, 0, 0, 1, 32, 48, true},
      {"boss formation: an attack spell's poison never", 14, 0, 0, 0, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    int hits = 0;
    const int trials = 300;
    for (int n = 0; n < trials; ++n) {
      BattleFixture f;
      // Fixed seeds, a different one for each trial, make the counts the same on every run. A
      // change in how many numbers a battle draws can shift them.
      f.host.random.Seed(1000 + n);
      f.Present({0});
      f.SetCharacter(0, Stats{.hp = 500, .speed = 1});
      f.SetMonster(0, 1, Stats{.power = 5, .speed = 30});
      f.m.monsters[0].attackAttribute = c.attack;
      f.m.formationFlags[kTestFormation] = c.formationFlags;
      f.m.items[kArmour] = ItemRecord{};
      f.m.items[kArmour].weakAttribute = c.weak;
      f.m.items[kArmour].resistAttribute = c.resist;
      f.m.items[kArmour].immuneAttribute = c.immune;
      f.m.characters[0].equipment[1] = kArmour;
      if (c.spell) {
        // The enemy casts spell 40 instead, and the spell record carries the attribute under test.
        f.m.monsterActions[0].actions[0] = {kEnemyMagicOne, 40, 0, 100};
        f.m.magic[40] = MagicRecord{40, 0, 13, c.attack, 1, 0, 0};
        f.m.monsters[0].magicPower = 5;
      }
      f.SetUp();
      f.Command(0, kCommandDefend);
      f.RunUntilTurnPasses();
      // 5 / 2 is 2 in whole numbers. A wrong amount stops the test at once.
      ASSERT_EQ(f.b.party[0].hp, 500 - 2) << c.name;  // 5 halved by the defend
      // Attribute 16 is counted by sleep and the other one used here, 14, by poison.
      hits += c.attack == 16 ? f.b.party[0].asleep : f.b.party[0].poisoned;
      // The member only defends, so exactly one of the two sides may have connected.
      EXPECT_EQ(f.b.party[0].connected + f.b.enemies[0].connected, 1) << c.name;
    }
    // Multiplied out to stay in whole numbers: 32 to 48 percent of 300 trials means 96 to 144
    // hits. A row with both limits at 0 allows no hit at all.
    EXPECT_GE(hits * 100, c.lowPercent * trials) << c.name;
    EXPECT_LE(hits * 100, c.highPercent * trials) << c.name;
  }
}

}  // namespace
