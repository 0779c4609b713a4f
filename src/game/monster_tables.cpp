/*
 * Fills the monster base and action tables from constants. Rows that cover a range of records are
 * expanded into full base records, while the action list of a record is picked by its number from
 * five shared patterns. Both tables are zeroed first, so records past the built-in ones stay zero.
 * BuildMonsterTables applies this to the scene's own tables.
 */
#include "game/monster_tables.h"

#include <cstring>

#include "game/state_records.h"

namespace {

// The columns that differ between monsters; the rest is the same for all of them.
struct MonsterRow {
  // Both ends are included: the row {4, 15, ...} fills twelve records alike.
  int32_t first, last;  // record range
  int32_t level, powerGrowth, speedGrowth, vitalityGrowth, magicGrowth, weakAttribute;
  int32_t expReward, goldReward, dropItem, dropChance, maxHp;
};

// The ranges run from 0 to 84 without gap or overlap. A record left out would stay zero, and one
// covered twice would take the later row.
constexpr MonsterRow kMonsterRows[] = {
    {0, 0, 1, 18, 20, 15, 20, 2, 1, 1, 1, 5, 15},
    {1, 1, 1, 20, 20, 38, 22, 1, 2, 2, 2, 3, 38},
    {2, 2, 1, 24, 20, 30, 20, 1, 4, 5, 2, 3, 30},
    {3, 3, 1, 22, 20, 37, 25, 1, 5, 5, 2, 3, 37},
    {4, 15, 1, 6, 30, 32, 22, 1, 10, 2, 4, 20, 0},
    {16, 16, 3, 18, 38, 15, 20, 2, 4, 6, 1, 5, 45},
    {17, 17, 3, 20, 20, 38, 22, 1, 8, 12, 2, 3, 114},
    {18, 18, 4, 24, 25, 30, 20, 1, 16, 30, 2, 3, 120},
    {19, 19, 5, 22, 26, 37, 25, 1, 20, 30, 24, 1, 185},
    {20, 31, 1, 6, 30, 32, 22, 1, 20, 12, 4, 20, 0},
    {32, 32, 8, 18, 26, 15, 20, 3, 8, 16, 1, 5, 120},
    {33, 33, 8, 20, 24, 38, 22, 1, 16, 32, 2, 3, 304},
    {34, 34, 9, 24, 25, 30, 20, 1, 32, 80, 2, 3, 270},
    {35, 35, 10, 22, 30, 37, 25, 1, 40, 80, 2, 3, 370},
    {36, 47, 1, 6, 30, 32, 22, 1, 40, 8, 4, 20, 0},
    {48, 48, 13, 18, 28, 15, 20, 1, 16, 24, 1, 5, 195},
    {49, 49, 13, 20, 29, 38, 22, 1, 32, 48, 2, 2, 494},
    {50, 50, 14, 24, 25, 30, 20, 1, 64, 120, 2, 2, 420},
    {51, 51, 15, 22, 30, 37, 25, 1, 80, 120, 68, 1, 555},
    {52, 63, 1, 6, 30, 32, 22, 1, 80, 16, 4, 20, 0},
    {64, 64, 18, 18, 25, 38, 20, 3, 32, 48, 1, 5, 608},
    {65, 65, 19, 20, 26, 38, 22, 1, 64, 96, 2, 2, 722},
    {66, 66, 20, 24, 25, 30, 20, 1, 128, 240, 78, 1, 600},
    {67, 67, 20, 22, 25, 37, 25, 1, 160, 240, 28, 1, 740},
    {68, 79, 1, 6, 30, 32, 22, 1, 160, 32, 4, 20, 0},
    {80, 80, 30, 60, 20, 33, 20, 1, 3200, 480, 1, 5, 60000},
    {81, 81, 35, 70, 40, 50, 35, 1, 4800, 480, 1, 5, 90000},
    {82, 82, 1, 24, 25, 30, 20, 1, 64, 80, 2, 20, 0},
    {83, 83, 1, 22, 30, 37, 25, 1, 80, 32, 2, 20, 0},
    {84, 84, 1, 6, 30, 32, 22, 1, 160, 32, 4, 20, 0},
};

using Pattern = EnemyActionEntry[kEnemyActionCount];

// The percents add up to 93 (D: 53, E: 100); the draw decides what a remainder does.
constexpr Pattern kPatternA = {{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                               {2, 47, 0, 7}, {5, 0, 0, 7},  {6, 0, 0, 7},  {7, 0, 0, 0}};
// Other magic ids than A, and an item action on the monster's own side; escape is listed with
// weight 0.
constexpr Pattern kPatternB = {{0, 0, 0, 51}, {1, 51, 0, 7}, {2, 51, 0, 7}, {1, 55, 0, 7},
                               {2, 55, 0, 7}, {3, 1, 1, 7},  {5, 0, 0, 7},  {6, 0, 0, 0}};
// A's magic entries are plain attacks here, so attack weighs 51 + 4 x 7 = 79 in all.
constexpr Pattern kPatternC = {{0, 0, 0, 51}, {0, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7},
                               {0, 0, 0, 7},  {3, 1, 1, 7}, {5, 0, 0, 7}, {6, 0, 0, 0}};
// A with the attack weight cut to 11, which puts the four magic entries, 4 x 7 = 28, ahead of it.
constexpr Pattern kPatternD = {{0, 0, 0, 11}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                               {2, 47, 0, 7}, {5, 0, 0, 7},  {6, 0, 0, 7},  {7, 0, 0, 0}};
// A with attacks in place of escape and no action, so attack weighs 51 + 2 x 7 = 65.
constexpr Pattern kPatternE = {{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7},
                               {2, 47, 0, 7}, {5, 0, 0, 7},  {0, 0, 0, 7},  {0, 0, 0, 7}};

// The pattern of each record 0..84: the first four of every group of sixteen are B..D after A.
const EnemyActionEntry* PatternOf(int record) {
  // The place within the group decides: 35 = 2 x 16 + 3 takes D.
  switch (record) {
    case 1: case 17: case 33: case 49: case 65:
      return kPatternB;
    case 2: case 18: case 34: case 50: case 66: case 82:
      return kPatternC;
    case 3: case 19: case 35: case 51: case 67: case 83:
      return kPatternD;
    // These two leave the rule; by place they would take A and B.
    case 80: case 81:
      return kPatternE;
    default:
      return kPatternA;
  }
}

}  // namespace

// Both arrays must hold kMonsterCount records, because that many are cleared, not just the
// built-in ones.
void WriteMonsterTables(MonsterBaseRecord* base, MonsterActionRecord* actions) {
  std::memset(static_cast<void*>(base), 0, sizeof(MonsterBaseRecord) * kMonsterCount);
  std::memset(static_cast<void*>(actions), 0, sizeof(MonsterActionRecord) * kMonsterCount);
  for (const MonsterRow& row : kMonsterRows) {
    for (int r = row.first; r <= row.last; ++r) {
      MonsterBaseRecord& b = base[r];
      b.level = row.level;
      b.powerGrowth = row.powerGrowth;
      b.speedGrowth = row.speedGrowth;
      b.vitalityGrowth = row.vitalityGrowth;
      b.magicGrowth = row.magicGrowth;
      b.evasion = 2;
      b.accuracy = 99;
      b.magicEvasion = 1;
      b.magicAccuracy = 99;
      b.criticalRate = 3;
      b.attackAttribute = 1;
      b.weakAttribute = row.weakAttribute;
      b.resistAttribute = 1;
      b.immuneAttribute = 1;
      b.expReward = row.expReward;
      b.goldReward = row.goldReward;
      b.dropItem = row.dropItem;
      b.dropChance = row.dropChance;
      b.maxHp = row.maxHp;
    }
  }
  // Only the eight entries are copied; the reserved bytes keep the zeros written above.
  for (int r = 0; r < kBuiltInMonsters; ++r)
    std::memcpy(actions[r].actions, PatternOf(r), sizeof(Pattern));
}

void MapSceneEntity::BuildMonsterTables() { WriteMonsterTables(monsterBase, monsterActions); }
