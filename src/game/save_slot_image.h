// The in-memory image of one save file. The file itself is encoded field by field (save_files).
#pragma once
#include <cstdint>

constexpr int kSaveSlotCount = 16;
constexpr int kSavedInventoryEntries = 303;
constexpr int kSavedLearnedMagic = 120;

// One character as saved; every field matches the CharacterRecord field of the same name. The
// byte fields keep the low byte.
struct SavedCharacter {
  int32_t level;
  int32_t exp;
  int32_t expToNext;
  int32_t hp;
  int32_t en;
  int32_t mp;
  uint8_t powerGrowth;
  uint8_t speedGrowth;
  uint8_t vitalityGrowth;
  uint8_t magicGrowth;
  uint8_t accuracy;
  uint8_t evasion;
  uint8_t magicAccuracy;
  uint8_t magicEvasion;
  uint8_t criticalRate;
  uint8_t ailments[7];  // poison, paralysis, sleep, confusion, stone, silence, down
  int32_t equipment[5];  // weapon, then four armour pieces
  int32_t backRow;
  int32_t nextLearnIndex;
  int32_t learnSlotOffset;
  int32_t savedLearnedMagic[kSavedLearnedMagic];
  int32_t savedLearnedCount;
};

struct SaveSlotImage {
  SavedCharacter savedCharacters[48];
  int32_t savedItemIds[kSavedInventoryEntries];
  uint8_t savedItemQuantities[kSavedInventoryEntries];
  int32_t savedInventoryCount;
  int32_t savedMap;
  int32_t savedTileX;
  int32_t savedTileY;
  uint8_t savedParty[53];  // the five party member ids, then the 48 absent flags
  int32_t savedGold;
  uint32_t playTimeFrames;  // low word
  uint32_t playTimeHigh;    // high word
  int32_t savedStoryFlags[2048];
};
