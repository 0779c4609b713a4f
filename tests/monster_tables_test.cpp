/*
 * Checks the built-in monster tables and the battle records derived from them. Each test makes its
 * own map scene entity and runs DeriveMonsterRecords on it, after which the base, action and
 * derived arrays must agree for the same record index. Indexes count from 0, so record 4 is
 * monster number 5. Selected base rows and derived stats are compared with listed numbers, while
 * action patterns are checked for the whole built-in range and the records after it must be zero.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/characters.h"
#include "game/monster_tables.h"
#include "game/state_records.h"

namespace {

// The entity lives on the heap, and derivation runs in the constructor, so a test can read all
// three arrays as soon as it has a Tables.
struct Tables {
  std::unique_ptr<MapSceneEntity> m = std::make_unique<MapSceneEntity>();
  Tables() { DeriveMonsterRecords(*m); }
};

TEST(MonsterTables, BaseRecordsAsListed) {
  Tables t;
  struct Row {
    int record;
    int32_t level, power, speed, vitality, magic, weak, exp, gold, drop, chance, hp;
  };
  // Where hp is not 0, it equals level times vitality, as in record 51: 15 * 37 = 555. Records 80
  // and 81 are exceptions with their own totals: 30 * 33 would be just 990, not 60000.
  const Row rows[] = {
      {0, 1, 18, 20, 15, 20, 2, 1, 1, 1, 5, 15},
      {3, 1, 22, 20, 37, 25, 1, 5, 5, 2, 3, 37},
      {4, 1, 6, 30, 32, 22, 1, 10, 2, 4, 20, 0},
      {15, 1, 6, 30, 32, 22, 1, 10, 2, 4, 20, 0},
      {19, 5, 22, 26, 37, 25, 1, 20, 30, 24, 1, 185},
      {32, 8, 18, 26, 15, 20, 3, 8, 16, 1, 5, 120},
      {51, 15, 22, 30, 37, 25, 1, 80, 120, 68, 1, 555},
      {66, 20, 24, 25, 30, 20, 1, 128, 240, 78, 1, 600},
      {79, 1, 6, 30, 32, 22, 1, 160, 32, 4, 20, 0},
      {80, 30, 60, 20, 33, 20, 1, 3200, 480, 1, 5, 60000},
      {81, 35, 70, 40, 50, 35, 1, 4800, 480, 1, 5, 90000},
      {83, 1, 22, 30, 37, 25, 1, 80, 32, 2, 20, 0},
  };
  for (const Row& r : rows) {
    const MonsterBaseRecord& b = t.m->monsterBase[r.record];
    EXPECT_EQ(b.level, r.level) << r.record;
    EXPECT_EQ(b.powerGrowth, r.power) << r.record;
    EXPECT_EQ(b.speedGrowth, r.speed) << r.record;
    EXPECT_EQ(b.vitalityGrowth, r.vitality) << r.record;
    EXPECT_EQ(b.magicGrowth, r.magic) << r.record;
    EXPECT_EQ(b.weakAttribute, r.weak) << r.record;
    EXPECT_EQ(b.expReward, r.exp) << r.record;
    EXPECT_EQ(b.goldReward, r.gold) << r.record;
    EXPECT_EQ(b.dropItem, r.drop) << r.record;
    EXPECT_EQ(b.dropChance, r.chance) << r.record;
    EXPECT_EQ(b.maxHp, r.hp) << r.record;
  }
  // These fields hold the same value in each built-in record, so they are checked over the full
  // range instead of being repeated in the rows.
  for (int r = 0; r < kBuiltInMonsters; ++r) {
    const MonsterBaseRecord& b = t.m->monsterBase[r];
    EXPECT_EQ(b.evasion, 2);
    EXPECT_EQ(b.accuracy, 99);
    EXPECT_EQ(b.magicEvasion, 1);
    EXPECT_EQ(b.magicAccuracy, 99);
    EXPECT_EQ(b.criticalRate, 3);
    EXPECT_EQ(b.attackAttribute, 1);
    EXPECT_EQ(b.resistAttribute, 1);
    EXPECT_EQ(b.immuneAttribute, 1);
    for (int32_t v : b.reserved) EXPECT_EQ(v, 0);
  }
}

TEST(MonsterTables, RecordsPastTheBuiltInOnesAreZero) {
  Tables t;
  for (int r = kBuiltInMonsters; r < kMonsterCount; ++r) {
    // Comparing raw bytes also covers reserved fields and padding, which a comparison field by
    // field would miss. The derived record must be zero as well, so deriving from an empty base
    // may not add any defaults.
    const auto* base = reinterpret_cast<const uint8_t*>(&t.m->monsterBase[r]);
    const auto* actions = reinterpret_cast<const uint8_t*>(&t.m->monsterActions[r]);
    const auto* derived = reinterpret_cast<const uint8_t*>(&t.m->monsters[r]);
    for (size_t i = 0; i < sizeof(MonsterBaseRecord); ++i) ASSERT_EQ(base[i], 0) << r;
    for (size_t i = 0; i < sizeof(MonsterActionRecord); ++i) ASSERT_EQ(actions[i], 0) << r;
    for (size_t i = 0; i < sizeof(MonsterRecord); ++i) ASSERT_EQ(derived[i], 0) << r;
  }
}

TEST(MonsterTables, ActionPatternsByRecord) {
  Tables t;
  struct Entry {
    int32_t kind, value, ownSide, percent;
  };
  using Pattern = std::array<Entry, 8>;
  // The percents are 51 + 6 * 7 = 93, and the last entry has 0. The outer extra braces are for the
  // C array inside std::array.
  const Pattern a = {{{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                      {2, 47, 0, 7}, {5, 0, 0, 7}, {6, 0, 0, 7}, {7, 0, 0, 0}}};
  const Pattern b = {{{0, 0, 0, 51}, {1, 51, 0, 7}, {2, 51, 0, 7}, {1, 55, 0, 7},
                      {2, 55, 0, 7}, {3, 1, 1, 7}, {5, 0, 0, 7}, {6, 0, 0, 0}}};
  const Pattern c = {{{0, 0, 0, 51}, {0, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7},
                      {0, 0, 0, 7}, {3, 1, 1, 7}, {5, 0, 0, 7}, {6, 0, 0, 0}}};
  const Pattern d = {{{0, 0, 0, 11}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                      {2, 47, 0, 7}, {5, 0, 0, 7}, {6, 0, 0, 7}, {7, 0, 0, 0}}};
  const Pattern e = {{{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                      {2, 47, 0, 7}, {5, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7}}};
  // Below 80 the patterns repeat every 16 records: remainders 1, 2 and 3 take b, c and d, and the
  // rest take a. For example, 18 % 16 = 2 gives c. Records 80 to 83 are picked by number first,
  // since 80 and 81 would otherwise get a and b. The explicit return type hands back a reference
  // to the local tables instead of a copy.
  auto patternOf = [&](int r) -> const Pattern& {
    if (r == 80 || r == 81) return e;
    if (r == 82) return c;
    if (r == 83) return d;
    if (r < 80) switch (r % 16) {
        case 1: return b;
        case 2: return c;
        case 3: return d;
      }
    return a;
  };
  for (int r = 0; r < kBuiltInMonsters; ++r) {
    const Pattern& p = patternOf(r);
    for (int k = 0; k < 8; ++k) {
      const EnemyActionEntry& got = t.m->monsterActions[r].actions[k];
      EXPECT_EQ(got.kind, p[k].kind) << r << "/" << k;
      EXPECT_EQ(got.value, p[k].value) << r << "/" << k;
      EXPECT_EQ(got.ownSide, p[k].ownSide) << r << "/" << k;
      EXPECT_EQ(got.percent, p[k].percent) << r << "/" << k;
    }
    for (uint8_t byte : t.m->monsterActions[r].reserved) ASSERT_EQ(byte, 0);
  }
  // The tables as given: 93 percent for A, B and C, 53 for D, and 100 for the bosses' E.
  auto sum = [&](int r) {
    int s = 0;
    for (const auto& x : t.m->monsterActions[r].actions) s += x.percent;
    return s;
  };
  EXPECT_EQ(sum(0), 93);
  EXPECT_EQ(sum(1), 93);
  EXPECT_EQ(sum(2), 93);
  // Here the first entry's 51 is joined by seven entries of 7: 51 + 49 = 100.
  EXPECT_EQ(sum(81), 100);
  // 35 % 16 is 3, which selects d: 11 + 6 * 7 = 53.
  EXPECT_EQ(sum(35), 53);
}

TEST(MonsterDerivation, BossesAndPlaceholders) {
  Tables t;
  struct Case {
    int record;
    int32_t hp, en, mp, power, speed, defence, magicPower;
  };
  // Stats are level times growth. For record 80, power is 30 * 60 = 1800, defence 30 * 33 = 990,
  // MP 30 * 20 = 600 and EN 990 / 2 = 495. HP is taken from the base record as it stands.
  const Case cases[] = {
      {80, 60000, 495, 600, 1800, 600, 990, 600},
      {81, 90000, 875, 1225, 2450, 1400, 1750, 1225},
      {4, 0, 16, 22, 6, 30, 32, 22},  // monster number 5: a placeholder with 0 HP
      {0, 15, 7, 20, 18, 20, 15, 20},
  };
  for (const Case& c : cases) {
    const MonsterRecord& r = t.m->monsters[c.record];
    EXPECT_EQ(r.maxHp, c.hp) << c.record;
    // Current HP, EN and MP start at their maximum.
    EXPECT_EQ(r.hp, c.hp) << c.record;
    EXPECT_EQ(r.maxEn, c.en) << c.record;
    EXPECT_EQ(r.en, c.en) << c.record;
    EXPECT_EQ(r.maxMp, c.mp) << c.record;
    EXPECT_EQ(r.mp, c.mp) << c.record;
    EXPECT_EQ(r.power, c.power) << c.record;
    EXPECT_EQ(r.powerFromLevel, c.power) << c.record;
    EXPECT_EQ(r.speed, c.speed) << c.record;
    EXPECT_EQ(r.defence, c.defence) << c.record;
    // Vitality and defence share one product, as do magic power and magic defence below.
    EXPECT_EQ(r.vitality, c.defence) << c.record;
    EXPECT_EQ(r.magicPower, c.magicPower) << c.record;
    EXPECT_EQ(r.magicDefence, c.magicPower) << c.record;
  }
  // These fields pass from the base record unscaled: experience stays 4800 despite level 35.
  const MonsterRecord& boss = t.m->monsters[81];
  EXPECT_EQ(boss.level, 35);
  EXPECT_EQ(boss.goldReward, 480);
  EXPECT_EQ(boss.expReward, 4800);
  EXPECT_EQ(boss.evasion, 2);
  EXPECT_EQ(boss.magicAccuracy, 99);
  EXPECT_EQ(boss.criticalRate, 3);
  EXPECT_EQ(boss.attackAttribute, 1);
  EXPECT_EQ(boss.weakAttribute, 1);
  EXPECT_EQ(boss.dropChance, 5);

  // EN is vitality / 2, truncated: vitality 7 gives 3.
  t.m->monsterBase[100] = {};
  // Level 1 leaves the growth value unscaled, so the odd 7 reaches the halving: 7 / 2 = 3.
  t.m->monsterBase[100].level = 1;
  t.m->monsterBase[100].vitalityGrowth = 7;
  // A second run over the same entity must use the edited base record, not put back the old one.
  DeriveMonsterRecords(*t.m);
  EXPECT_EQ(t.m->monsters[100].en, 3);
}

}  // namespace
