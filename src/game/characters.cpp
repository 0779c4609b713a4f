/*
 * Turns levels, growth values and equipment into the statistics of characters and monsters, and
 * hands out magic by level. Starting a game and recalculating both run ComputeDerivedStats over
 * every character, then the learning pass over the party. That pass resumes at nextLearnIndex, so
 * a repeat at an unchanged level teaches nothing new. Item powers and learning lists are read from
 * the scene and must be there first; starting a game also needs the experience totals.
 */
#include "game/characters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/le_bytes.h"
#include "platform/messages.h"
#include "platform/system_record.h"

namespace {

constexpr char16_t kStartFile[] = u"sys\\stat0002.dat";
constexpr size_t kStartRecordBytes = 256;
constexpr size_t kStartFileBytes = kCharacterCount * kStartRecordBytes;  // 12,288

// Products of file values are taken modulo 2^32 as the 32-bit fields hold them.
int32_t Mul(int32_t a, int32_t b) {
  // The 64-bit product avoids signed overflow, which is undefined; the casts keep its low 32 bits,
  // so 65536 * 65536 gives 0.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * b));
}
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// effectPower of an equipped item; ids outside the loaded table count as the empty slot.
int32_t EquipmentPower(const MapSceneEntity& scene, int32_t itemId) {
  // Entry 0 is read like any other item, so its effectPower must be 0 for an empty slot to add
  // nothing.
  if (itemId < 0 || itemId >= kItemsLoaded) itemId = 0;
  return scene.items[itemId].effectPower;
}

}  // namespace

void BuildExpCurve(MapSceneEntity& scene) {
  int32_t total = 0;
  for (int i = 0; i <= kMaxLevel; ++i) {
    scene.expTable[i] = 2 * i * i;
    // Stored before this level's share is added, so the totals run 0, 0, 2, 10, 28 for levels 0 to
    // 4.
    scene.expTotals[i] = total;
    total += scene.expTable[i];
  }
}

int32_t ExpToNext(const MapSceneEntity& scene, int32_t level, int32_t exp) {
  // Returning here keeps level + 1 inside the table. Below that, exp counts from the start of the
  // game, not from the last level: level 3 with 20 points needs 28 - 20 = 8 more.
  if (level >= kMaxLevel) return 0;
  level = std::max(level, 0);
  return static_cast<int32_t>(static_cast<int64_t>(scene.expTotals[level + 1]) - exp);
}

// The level products come first because the later lines build on them. Divisions drop the
// remainder: level 5 with vitalityGrowth 3 gives vitality 15, maxHp 60 and maxEn 3. Current hp, en
// and mp are left alone, so a caller that wants them full must set them afterwards.
void ComputeDerivedStats(const MapSceneEntity& scene, CharacterRecord& c) {
  c.powerFromLevel = Mul(c.level, c.powerGrowth);
  c.speed = Mul(c.level, c.speedGrowth);
  c.vitality = Mul(c.level, c.vitalityGrowth);
  c.magicFromLevel = Mul(c.level, c.magicGrowth);
  c.maxHp = Mul(4, c.vitality);
  c.maxEn = c.vitality / 4;
  c.maxMp = c.magicFromLevel / 4;
  c.power = Add(c.powerFromLevel, EquipmentPower(scene, c.equipment[0]));
  int32_t defence = c.vitality;
  // Equipment slot 0 counts toward power only; slots 1 to 4 add to defence.
  for (int k = 1; k < 5; ++k) defence = Add(defence, EquipmentPower(scene, c.equipment[k]));
  c.defence = defence;
  c.magicPower = c.magicFromLevel;
  c.magicDefence = c.magicFromLevel;
}

bool RecalculateCharacters(MapSceneEntity& scene) {
  for (CharacterRecord& c : scene.characters) ComputeDerivedStats(scene, c);
  RunPartyLearningPass(scene);
  return true;
}

void RunLearningPass(MapSceneEntity& scene, int32_t characterId) {
  CharacterRecord* c = scene.Character(characterId);
  if (!c) return;
  int32_t i = c->nextLearnIndex;
  const int32_t o = c->learnSlotOffset;
  if (i < 0 || o < 0 || i + o >= kLearnListLength) return;
  scene.learnNoticeStarts[characterId] = i;
  int32_t k = 0;
  // Stops at the first entry that is above the character's level or has id 0, so a list must be in
  // rising level order without gaps. With levels 1, 3, 5 and a character at level 4, two are
  // learned and nextLearnIndex becomes 2.
  while (i < kLearnListLength && c->level >= c->learnLevels[i] && c->learnMagicIds[i] != 0) {
    // learnSlotOffset shifts only the destination: with offset 2, list entry 0 lands in slot 2.
    scene.learnedMagic[characterId][i + o].magicId = c->learnMagicIds[i];
    scene.learnNoticeMagicIds[characterId][k] = c->learnMagicIds[i];
    ++scene.learnedMagicCounts[characterId];
    ++scene.learnNoticeCounts[characterId];
    scene.learnNoticeFlags[characterId] = 1;
    ++i;
    ++k;
  }
  c->nextLearnIndex = i;
}

void RunPartyLearningPass(MapSceneEntity& scene) {
  const int32_t count = std::clamp(scene.partyCount, 0, kPartySize);
  for (int p = 0; p < count; ++p) RunLearningPass(scene, scene.partyMembers[p]);
}

bool LoadStartingCharacters(MapSceneEntity& scene, const System& system) {
  const std::u16string path = system.runtime.dataPath + kStartFile;
  auto bytes = g_host->files->Read(path, kStartFileBytes);
  if (!bytes) {
    ShowMissingFile(path);
    return false;
  }
  // A short file reads as zeros past its end.
  const std::span<const uint8_t> data(*bytes);
  std::memset(scene.startingCharacters, 0, sizeof scene.startingCharacters);
  // Only the first 64 bytes of each 256-byte record are used; value 3 of character 2 is at byte 2
  // * 256 + 12 = 524.
  for (int k = 0; k < kCharacterCount; ++k)
    for (int v = 0; v < 16; ++v)
      scene.startingCharacters[k][v] = le::I32(data, k * kStartRecordBytes + v * 4);

  for (int k = 0; k < kCharacterCount; ++k) {
    const int32_t* s = scene.startingCharacters[k];
    CharacterRecord& c = scene.characters[k];
    // The lower bound also gives a character whose record reads as zeros level 1.
    c.level = std::clamp(s[0], 1, kMaxLevel);
    c.exp = s[1];
    c.powerGrowth = s[2];
    c.speedGrowth = s[3];
    c.vitalityGrowth = s[4];
    c.magicGrowth = s[5];
    for (int e = 0; e < 5; ++e) {
      const int32_t id = s[6 + e];
      c.equipment[e] = id >= 0 && id < kItemsLoaded ? id : 0;
    }
    c.evasion = s[11];
    c.accuracy = s[12];
    c.magicEvasion = s[13];
    c.magicAccuracy = s[14];
    c.criticalRate = s[15];
    // Needs the level, growth values and checked equipment set above, and must precede the refill
    // below, which copies the new maxima.
    ComputeDerivedStats(scene, c);
    c.hp = c.maxHp;
    c.en = c.maxEn;
    c.mp = c.maxMp;
    std::fill(std::begin(c.ailments), std::end(c.ailments), 0);
    c.backRow = 0;  // a game played before may have left the member in the back row
  }

  const int32_t count = std::clamp(scene.partyCount, 0, kPartySize);
  for (int p = 0; p < count; ++p) {
    CharacterRecord* c = scene.Character(scene.partyMembers[p]);
    if (!c) continue;
    c->expToNext = ExpToNext(scene, c->level, c->exp);
    RunLearningPass(scene, scene.partyMembers[p]);
  }
  return true;
}

void DeriveMonsterRecords(MapSceneEntity& scene) {
  for (int m = 0; m < kMonsterCount; ++m) {
    const MonsterBaseRecord& b = scene.monsterBase[m];
    MonsterRecord& r = scene.monsters[m];
    r.level = b.level;
    r.maxHp = b.maxHp;
    r.hp = b.maxHp;
    r.powerGrowth = b.powerGrowth;
    r.speedGrowth = b.speedGrowth;
    r.vitalityGrowth = b.vitalityGrowth;
    r.magicGrowth = b.magicGrowth;
    r.powerFromLevel = Mul(b.level, b.powerGrowth);
    r.speed = Mul(b.level, b.speedGrowth);
    r.vitality = Mul(b.level, b.vitalityGrowth);
    r.magicFromLevel = Mul(b.level, b.magicGrowth);
    // Monsters get half their vitality as EN and all their level magic as MP, where characters get
    // a quarter of each; maxHp comes straight from the base record.
    r.maxEn = r.vitality / 2;
    r.en = r.vitality / 2;
    r.maxMp = r.magicFromLevel;
    r.mp = r.magicFromLevel;
    r.power = r.powerFromLevel;
    r.defence = r.vitality;
    r.evasion = b.evasion;
    r.accuracy = b.accuracy;
    r.magicPower = r.magicFromLevel;
    r.magicDefence = r.magicFromLevel;
    r.magicEvasion = b.magicEvasion;
    r.magicAccuracy = b.magicAccuracy;
    r.criticalRate = b.criticalRate;
    r.attackAttribute = b.attackAttribute;
    r.weakAttribute = b.weakAttribute;
    r.resistAttribute = b.resistAttribute;
    r.immuneAttribute = b.immuneAttribute;
    r.expReward = b.expReward;
    r.goldReward = b.goldReward;
    r.dropItem = b.dropItem;
    r.dropChance = b.dropChance;
  }
}

bool RecalculateCharacters() { return RecalculateCharacters(*g_game->mapScene); }

bool LoadStartingCharacters() {
  return LoadStartingCharacters(*g_game->mapScene, *g_game->system);
}
