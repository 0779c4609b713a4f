// The built-in monster data and enemy action tables.
#pragma once
#include <cstdint>

struct MonsterBaseRecord {
  int32_t level;
  int32_t powerGrowth;
  int32_t speedGrowth;
  int32_t vitalityGrowth;
  int32_t magicGrowth;
  int32_t evasion;
  int32_t accuracy;
  int32_t magicEvasion;
  int32_t magicAccuracy;
  int32_t criticalRate;
  int32_t attackAttribute;
  int32_t weakAttribute;
  int32_t resistAttribute;
  int32_t immuneAttribute;
  int32_t expReward;
  int32_t goldReward;
  int32_t dropItem;
  int32_t dropChance;
  int32_t maxHp;
  int32_t reserved[13];  // always 0
};
static_assert(sizeof(MonsterBaseRecord) == 32 * 4);

enum EnemyActionKind : int32_t {
  kEnemyAttack = 0,
  kEnemyMagicOne = 1,
  kEnemyMagicAll = 2,
  kEnemyItemOne = 3,
  kEnemyItemAll = 4,
  kEnemyGuard = 5,
  kEnemyEscape = 6,
  kEnemyNoAction = 7,
};

struct EnemyActionEntry {
  int32_t kind;     // EnemyActionKind
  int32_t value;    // magic id (kinds 1, 2), item id (kinds 3, 4), else 0
  int32_t ownSide;  // 1 = targets the monster's own side
  int32_t percent;  // weight in the action draw
};

constexpr int kEnemyActionCount = 8;

struct MonsterActionRecord {
  EnemyActionEntry actions[kEnemyActionCount];
  uint8_t reserved[128];  // always 0, never read
};
