// The party's records put in order on every frame of the open field menu.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/inventory.h"
#include "game/saved_numbers.h"
#include "game/state_records.h"
#include "menu/field_menu.h"

namespace {

constexpr int32_t kQuantityCap = 99;
constexpr int32_t kCappedQuantities = 304;

// The start gap of the gapped insertion sort for n entries (1, 4, 13, 40, ...).
int32_t StartGap(int32_t n) {
  int32_t h = 1;
  // Below six entries the gap is 1. For n = 40 the limit is 13 and h runs 1, 4, 13; the caller's
  // division by 3 then walks back 13, 4, 1, 0.
  if (n / 3 < 2) return h;
  while (h < n / 3) h = 3 * h + 1;
  return h;
}


// Sorts one character's known magic by id; of two equal ids met in a comparison the lower-placed
// is removed, so that repeated passes leave the list strictly ascending.
void SortKnownMagic(LearnedMagicEntry* list, int32_t& count) {
  count = std::clamp<int32_t>(count, 0, kLearnedMagicCapacity);
  // sortPlace travels with its entry through the swaps, so afterwards it still tells the index
  // held before this sort.
  for (int32_t k = 0; k < count; ++k) list[k].sortPlace = k;
  for (int32_t h = StartGap(count); h >= 1; h /= 3) {
    if (h >= count) continue;
    for (int32_t i = h; i < count; ++i)
      for (int32_t j = i; j >= h && j < count; j -= h) {
        if (list[j - h].magicId == list[j].magicId) {
          const int32_t low = j - h;
          // Closing the hole shifts the later entries down, and the freed last place is cleared.
          // As count shrinks here, both loops test it afresh.
          for (int32_t k = low; k + 1 < count; ++k) list[k] = list[k + 1];
          list[count - 1] = LearnedMagicEntry{0, 0};
          --count;
          break;
        }
        if (list[j - h].magicId < list[j].magicId) break;
        std::swap(list[j - h], list[j]);
      }
  }
}

CharacterRecord* MemberAt(MapSceneEntity& m, int32_t p) { return m.Character(m.partyMembers[p]); }

}  // namespace

// The order of the steps matters: levels are settled first, then the magic they unlock, then the
// statistics derived from them. The maxima used as caps in the first party loop are therefore
// those stored before this run.
void RunPartyUpkeep(MapSceneEntity& m) {
  SortInventoryById(m);
  for (int32_t c = 0; c < kCharacterCount; ++c) SortKnownMagic(m.learnedMagic[c], m.learnedMagicCounts[c]);

  for (int32_t p = 0; p < kPartySize; ++p) {
    CharacterRecord* r = MemberAt(m, p);
    // A member at 0 hp or less is skipped whole, so the down ailment stays as it was.
    if (!r || r->hp <= 0) continue;
    r->hp = std::min(r->hp, r->maxHp);
    r->ailments[kAilmentDown] = r->hp > 0 ? 0 : 1;
    r->mp = std::min(r->mp, r->maxMp);
    r->en = std::min(r->en, r->maxEn);
  }

  for (int32_t p = 0; p < kPartySize; ++p) {
    CharacterRecord* r = MemberAt(m, p);
    if (!r) continue;
    // The highest level whose total is reached wins, but a level is only raised: exp enough for
    // level 3 leaves a level 5 member at 5.
    for (int32_t k = 1; k <= kMaxLevel; ++k)
      if (m.expTotals[k] <= r->exp) r->level = std::max(r->level, k);
    r->level = std::clamp(r->level, 1, kMaxLevel);
  }

  for (int32_t p = 0; p < kPartySize; ++p) {
    const int32_t c = m.partyMembers[p];
    CharacterRecord* r = m.Character(c);
    if (!r) continue;
    if (r->nextLearnIndex < 0 || r->learnSlotOffset < 0 || r->learnSlotOffset + r->nextLearnIndex >= kLearnListLength)
      continue;
    m.learnNoticeStarts[c] = r->nextLearnIndex;
    int32_t i = r->nextLearnIndex;
    int32_t n = 0;
    // Stops at the first entry above the level or with id 0, so later entries wait behind it. With
    // learn levels 1, 3, 7 and a level 5 member starting at index 0, two are learned and the index
    // saved below becomes 2, which keeps them from being learned again.
    while (i < kLearnListLength && r->learnLevels[i] <= r->level && r->learnMagicIds[i] != 0) {
      const int32_t place = r->learnSlotOffset + i;
      if (place < kLearnedMagicCapacity) m.learnedMagic[c][place].magicId = r->learnMagicIds[i];
      if (n < kLearnNoticeMagicIds) m.learnNoticeMagicIds[c][n] = r->learnMagicIds[i];
      ++n;
      ++m.learnedMagicCounts[c];
      m.learnNoticeFlags[c] = 1;
      ++m.learnNoticeCounts[c];
      ++i;
    }
    r->nextLearnIndex = i;
  }

  for (int32_t p = 0; p < kPartySize; ++p) {
    CharacterRecord* r = MemberAt(m, p);
    if (!r) continue;
    r->powerFromLevel = r->powerGrowth * r->level;
    r->speed = r->speedGrowth * r->level;
    r->vitality = r->vitalityGrowth * r->level;
    r->magicFromLevel = r->magicGrowth * r->level;
    // Integer division drops the remainder: vitality growth 3 at level 10 gives vitality 30, maxHp
    // 120 and maxEn 7.
    r->maxHp = 4 * r->vitality;
    r->maxEn = r->vitality / 4;
    r->maxMp = r->magicFromLevel / 4;
  }

  for (int32_t k = 0; k < kCappedQuantities; ++k)
    if (m.itemQuantities[k] > kQuantityCap - 1) m.itemQuantities[k] = kQuantityCap;

  // Runs over all character records, not just the party.
  for (CharacterRecord& r : m.characters) {
    if (r.exp > kExpLimit) r.exp = kExpLimit;
    if (r.expToNext < 0) r.expToNext = 0;
  }
}

void WritePartyStatusLines(MapSceneEntity& m) {
  for (int32_t p = 0; p < kPartySize; ++p) {
    const int32_t c = m.partyMembers[p];
    CharacterRecord* r = m.Character(c);
    if (!r) continue;
    const bool present = m.characterAbsent[c] == 0;
    const char* labels[3] = {"HP", "EN", "MP"};
    const int32_t values[3][2] = {{r->hp, r->maxHp}, {r->en, r->maxEn}, {r->mp, r->maxMp}};
    for (int32_t k = 0; k < 3; ++k) {
      char text[kStatusLineUnits] = {};
      if (present)
        std::snprintf(text, sizeof text, "%s %5d/%5d", labels[k], values[k][0], values[k][1]);
      else
        std::snprintf(text, sizeof text, "%s", "              ");
      // Rows go by character id, not party place, and start at 1: the EN line of character 2 is
      // row 3 * 2 + 1 + 1 = 8.
      char16_t* line = m.partyStatusLines[3 * c + 1 + k];
      std::memset(line, 0, sizeof(char16_t) * kStatusLineUnits);
      // Stopping one unit short of the zeroed row keeps a terminating zero.
      for (int32_t i = 0; i < kStatusLineUnits - 1 && text[i]; ++i) line[i] = static_cast<unsigned char>(text[i]);
    }
  }
}
