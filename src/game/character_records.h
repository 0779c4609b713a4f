// The database records: characters, items, magic, derived monsters and inventory entries.
// Every field is a signed 32-bit integer.
#pragma once
#include <cstdint>

constexpr int kCharacterCount = 48;
constexpr int kLearnListLength = 120;
constexpr int kItemTableSize = 5000;
// Only the first 304 places of the item table are filled from the file, so item ids are checked
// against this and not against kItemTableSize.
constexpr int kItemsLoaded = 304;
constexpr int kMagicTableSize = 5000;
constexpr int kMagicLoaded = 121;
constexpr int kMonsterCount = 352;
constexpr int kInventoryCapacity = 5000;
// The experience curve is built up to and including this level, and starting levels are held to
// 1..99.
constexpr int kMaxLevel = 99;

enum Ailment : int32_t {
  kAilmentPoison = 0,
  kAilmentParalysis = 1,
  kAilmentSleep = 2,
  kAilmentConfusion = 3,
  kAilmentStone = 4,
  kAilmentSilence = 5,
  kAilmentDown = 6,
};

struct CharacterRecord {
  int32_t level;
  // Running total, not progress within the level: ExpToNext subtracts it from the curve's total
  // for the next level.
  int32_t exp;
  int32_t expToNext;
  int32_t maxHp;
  int32_t hp;
  int32_t maxEn;
  int32_t en;
  int32_t maxMp;
  int32_t mp;
  // The four growth values are multiplied by the level to give the four values that follow them.
  int32_t powerGrowth;
  int32_t speedGrowth;
  int32_t vitalityGrowth;
  int32_t magicGrowth;
  // Without the weapon; power below is this plus the weapon's effectPower.
  int32_t powerFromLevel;
  int32_t speed;
  int32_t vitality;
  int32_t magicFromLevel;
  int32_t power;
  int32_t defence;
  int32_t evasion;
  int32_t accuracy;
  int32_t magicPower;
  int32_t magicDefence;
  int32_t magicEvasion;
  int32_t magicAccuracy;
  int32_t criticalRate;
  // Code 0 is the attack's attribute; codes 1..12 hold weak, resist and immune for each of the
  // four armour pieces.
  int32_t attributeCodes[13];
  int32_t ailments[7];    // Ailment
  int32_t equipment[5];   // weapon, then four armour pieces; 0 = none
  int32_t backRow;
  int32_t learnLevels[kLearnListLength];
  int32_t learnMagicIds[kLearnListLength];  // 0 ends the list
  // First entry of the learn list not yet taught; the learning pass resumes here, so setting it
  // back teaches the same magic again.
  int32_t nextLearnIndex;
  // Added to a learn list index to get the place in the known-magic list.
  int32_t learnSlotOffset;
};
static_assert(sizeof(CharacterRecord) == 294 * 4);

struct ItemRecord {
  int32_t id;
  int32_t targetKind;
  int32_t effectType;       // ItemEffectType; 14 = equipment
  int32_t weaponClass;
  int32_t subKind;
  int32_t attackAttribute;
  int32_t weakAttribute;
  int32_t resistAttribute;
  int32_t immuneAttribute;
  int32_t discardLock;      // 2 = never discarded
  int32_t sellFlag;
  int32_t consumable;
  // On equipment this is the amount added to power for the weapon, or to defence for an armour
  // piece.
  int32_t effectPower;
  int32_t price;
  int32_t equipRestriction[kCharacterCount];  // 1 = that character cannot equip it
};
static_assert(sizeof(ItemRecord) == 62 * 4);

struct MagicRecord {
  int32_t id;
  int32_t targetKind;   // MagicTargetKind
  int32_t effectType;   // MagicEffectType
  int32_t element;
  int32_t effectPower;
  int32_t mpCost;
  int32_t enCost;
};

struct MonsterRecord {
  int32_t level;
  int32_t maxHp;
  int32_t hp;
  int32_t maxEn;
  int32_t en;
  int32_t maxMp;
  int32_t mp;
  int32_t powerGrowth;
  int32_t speedGrowth;
  int32_t vitalityGrowth;
  int32_t magicGrowth;
  int32_t powerFromLevel;
  int32_t speed;
  int32_t vitality;
  int32_t magicFromLevel;
  int32_t power;
  int32_t defence;
  int32_t evasion;
  int32_t accuracy;
  int32_t magicPower;
  int32_t magicDefence;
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
};
static_assert(sizeof(MonsterRecord) == 32 * 4);

struct InventoryEntry {
  int32_t sortIndex;
  int32_t itemId;
};

// One pair of a character's known-magic list.
struct LearnedMagicEntry {
  int32_t sortPlace;
  int32_t magicId;
};
