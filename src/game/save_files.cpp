/*
 * Moves a saved game between three forms: the bytes of a file, a SaveSlotImage in memory, and the
 * live scene and system records. Saving captures the live state into an image, encodes it, writes
 * the file and then stores the image in its slot. Loading takes two calls: ReadSaveFile fills the
 * slot image, and the game itself changes only when ApplySaveSlot copies that image out. Decoding
 * and capturing copy values without range checks; the limits are applied on the way back into the
 * live state.
 */
#include "game/save_files.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "game/inventory.h"
#include "game/saved_numbers.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/messages.h"
#include "platform/system_record.h"

namespace {

using C = SaveFileCharacter;
using F = SaveFile;

constexpr int kCellPixels = 48;
// Tile coordinates whose pixel position still fits in 32 bits.
constexpr int32_t kTileLimit = std::numeric_limits<int32_t>::max() / kCellPixels;

// Keeps the value modulo 256, so 300 becomes 44 and -1 becomes 255.
uint8_t Low(int32_t v) { return static_cast<uint8_t>(v); }

// The upper bound is exclusive: with a table of 48, id 47 passes while 48 and -1 both become 0.
int32_t IdOrZero(int32_t id, int32_t tableSize) { return id >= 0 && id < tableSize ? id : 0; }

// `b` is the whole file and `at` the start of this character's record. Offsets and field order
// must stay in step with EncodeCharacter.
void DecodeCharacter(std::span<const uint8_t> b, size_t at, SavedCharacter& s) {
  // Only the low byte is replaced: an image level of 0x0105 and a file byte of 0x20 give 0x0120.
  // The mask is done unsigned, so a negative level is handled by its bit pattern.
  s.level = static_cast<int32_t>((static_cast<uint32_t>(s.level) & ~0xFFu) | le::U8(b, at + C::kLevel));
  s.exp = le::I32(b, at + C::kExp);
  s.expToNext = le::I32(b, at + C::kExpToNext);
  s.hp = le::I32(b, at + C::kHp);
  s.en = le::I32(b, at + C::kEn);
  s.mp = le::I32(b, at + C::kMp);
  s.powerGrowth = le::U8(b, at + C::kGrowths + 0);
  s.speedGrowth = le::U8(b, at + C::kGrowths + 1);
  s.vitalityGrowth = le::U8(b, at + C::kGrowths + 2);
  s.magicGrowth = le::U8(b, at + C::kGrowths + 3);
  s.accuracy = le::U8(b, at + C::kRates + 0);
  s.evasion = le::U8(b, at + C::kRates + 1);
  s.magicAccuracy = le::U8(b, at + C::kRates + 2);
  s.magicEvasion = le::U8(b, at + C::kRates + 3);
  s.criticalRate = le::U8(b, at + C::kRates + 4);
  for (int k = 0; k < 7; ++k) s.ailments[k] = le::U8(b, at + C::kAilments + k);
  // The pieces start at the odd offset 0x25 (piece 2 is at 0x2D), so they are read through le::I32
  // instead of through an int32 pointer.
  for (int k = 0; k < 5; ++k) s.equipment[k] = le::I32(b, at + C::kEquipment + 4 * k);
  s.backRow = le::U8(b, at + C::kBackRow);
  s.nextLearnIndex = le::I32(b, at + C::kNextLearnIndex);
  s.learnSlotOffset = le::I32(b, at + C::kLearnSlotOffset);
  s.savedLearnedCount = le::I32(b, at + C::kLearnedCount);
  // 120 entries of 4 bytes run from 0x46 up to 0x226, where the padding starts. The 58 padding
  // bytes have room for 14 more entries before the next character's record would be overwritten.
  for (int k = 0; k < kSavedLearnedMagic; ++k)
    s.savedLearnedMagic[k] = le::I32(b, at + C::kLearnedMagic + 4 * k);
}

// Leaves the padding at the end of the record untouched and relies on EncodeSaveFile having zeroed
// the buffer first.
void EncodeCharacter(const SavedCharacter& s, std::span<uint8_t> b, size_t at) {
  le::PutU8(b, at + C::kLevel, Low(s.level));
  le::PutI32(b, at + C::kExp, s.exp);
  le::PutI32(b, at + C::kExpToNext, s.expToNext);
  le::PutI32(b, at + C::kHp, s.hp);
  le::PutI32(b, at + C::kEn, s.en);
  le::PutI32(b, at + C::kMp, s.mp);
  le::PutU8(b, at + C::kGrowths + 0, s.powerGrowth);
  le::PutU8(b, at + C::kGrowths + 1, s.speedGrowth);
  le::PutU8(b, at + C::kGrowths + 2, s.vitalityGrowth);
  le::PutU8(b, at + C::kGrowths + 3, s.magicGrowth);
  le::PutU8(b, at + C::kRates + 0, s.accuracy);
  le::PutU8(b, at + C::kRates + 1, s.evasion);
  le::PutU8(b, at + C::kRates + 2, s.magicAccuracy);
  le::PutU8(b, at + C::kRates + 3, s.magicEvasion);
  le::PutU8(b, at + C::kRates + 4, s.criticalRate);
  for (int k = 0; k < 7; ++k) le::PutU8(b, at + C::kAilments + k, s.ailments[k]);
  for (int k = 0; k < 5; ++k) le::PutI32(b, at + C::kEquipment + 4 * k, s.equipment[k]);
  // backRow is 32 bits wide in the image but one byte in the file; a full int32 here would run
  // into nextLearnIndex at 0x3A.
  le::PutU8(b, at + C::kBackRow, Low(s.backRow));
  le::PutI32(b, at + C::kNextLearnIndex, s.nextLearnIndex);
  le::PutI32(b, at + C::kLearnSlotOffset, s.learnSlotOffset);
  le::PutI32(b, at + C::kLearnedCount, s.savedLearnedCount);
  for (int k = 0; k < kSavedLearnedMagic; ++k)
    le::PutI32(b, at + C::kLearnedMagic + 4 * k, s.savedLearnedMagic[k]);
}

}  // namespace

// Overwrites the image in place, so a caller that needs the old contents must copy them first.
// Character c starts at c * 608, for example 0x260 for character 1.
void DecodeSaveFile(std::span<const uint8_t> b, SaveSlotImage& image) {
  for (int c = 0; c < kCharacterCount; ++c)
    DecodeCharacter(b, F::kCharacters + c * C::kSize, image.savedCharacters[c]);
  for (int k = 0; k < kSavedInventoryEntries; ++k) {
    image.savedItemIds[k] = le::I32(b, F::kItemIds + 4 * k);
    image.savedItemQuantities[k] = le::U8(b, F::kItemQuantities + k);
  }
  image.savedInventoryCount = le::I32(b, F::kInventoryCount);
  image.savedMap = le::I32(b, F::kMap);
  image.savedTileX = le::I32(b, F::kTileX);
  image.savedTileY = le::I32(b, F::kTileY);
  // 53 is 5 party ids plus 48 absent flags, which fills 0x77FB up to the gold at 0x7830.
  for (int k = 0; k < 53; ++k) image.savedParty[k] = le::U8(b, F::kParty + k);
  image.savedGold = le::I32(b, F::kGold);
  image.playTimeFrames = le::U32(b, F::kPlayTimeLow);
  image.playTimeHigh = le::U32(b, F::kPlayTimeHigh);
  for (int k = 0; k < kStoryFlagCount; ++k) image.savedStoryFlags[k] = le::I32(b, F::kStoryFlags + 4 * k);
}

void EncodeSaveFile(const SaveSlotImage& image, std::span<uint8_t, SaveFile::kSize> file) {
  std::span<uint8_t> b(file);
  // Gives the character padding and the tail from 0x983B a defined value of zero, whatever the
  // caller's buffer held.
  std::fill(b.begin(), b.end(), uint8_t{0});
  for (int c = 0; c < kCharacterCount; ++c)
    EncodeCharacter(image.savedCharacters[c], b, F::kCharacters + c * C::kSize);
  for (int k = 0; k < kSavedInventoryEntries; ++k) {
    le::PutI32(b, F::kItemIds + 4 * k, image.savedItemIds[k]);
    le::PutU8(b, F::kItemQuantities + k, image.savedItemQuantities[k]);
  }
  le::PutI32(b, F::kInventoryCount, image.savedInventoryCount);
  le::PutI32(b, F::kMap, image.savedMap);
  le::PutI32(b, F::kTileX, image.savedTileX);
  le::PutI32(b, F::kTileY, image.savedTileY);
  for (int k = 0; k < 53; ++k) le::PutU8(b, F::kParty + k, image.savedParty[k]);
  le::PutI32(b, F::kGold, image.savedGold);
  le::PutU32(b, F::kPlayTimeLow, image.playTimeFrames);
  le::PutU32(b, F::kPlayTimeHigh, image.playTimeHigh);
  // Last: story flag 0's low byte takes the play time's top byte.
  for (int k = 0; k < kStoryFlagCount; ++k) le::PutI32(b, F::kStoryFlags + 4 * k, image.savedStoryFlags[k]);
}

// Fills every field of the image, so nothing of an earlier save in that slot survives.
void CaptureSaveSlot(const MapSceneEntity& scene, const System& system, SaveSlotImage& image) {
  for (int c = 0; c < kCharacterCount; ++c) {
    const CharacterRecord& r = scene.characters[c];
    SavedCharacter& s = image.savedCharacters[c];
    s.level = r.level;
    s.exp = r.exp;
    s.expToNext = r.expToNext;
    s.hp = r.hp;
    s.en = r.en;
    s.mp = r.mp;
    s.powerGrowth = Low(r.powerGrowth);
    s.speedGrowth = Low(r.speedGrowth);
    s.vitalityGrowth = Low(r.vitalityGrowth);
    s.magicGrowth = Low(r.magicGrowth);
    s.accuracy = Low(r.accuracy);
    s.evasion = Low(r.evasion);
    s.magicAccuracy = Low(r.magicAccuracy);
    s.magicEvasion = Low(r.magicEvasion);
    s.criticalRate = Low(r.criticalRate);
    for (int k = 0; k < 7; ++k) s.ailments[k] = Low(r.ailments[k]);
    for (int k = 0; k < 5; ++k) s.equipment[k] = r.equipment[k];
    s.backRow = r.backRow;
    s.nextLearnIndex = r.nextLearnIndex;
    s.learnSlotOffset = r.learnSlotOffset;
    for (int k = 0; k < kSavedLearnedMagic; ++k) s.savedLearnedMagic[k] = scene.learnedMagic[c][k].magicId;
    s.savedLearnedCount = scene.learnedMagicCounts[c];
  }
  for (int k = 0; k < kSavedInventoryEntries; ++k) {
    image.savedItemIds[k] = scene.inventoryEntries[k].itemId;
    image.savedItemQuantities[k] = Low(scene.itemQuantities[k]);
  }
  image.savedInventoryCount = scene.inventoryCount;
  image.savedMap = scene.currentMap;
  // The division drops the position inside the cell: mapX 245 is saved as tile 5 and comes back as
  // 240.
  image.savedTileX = scene.mapObjects[0].mapX / kCellPixels;
  image.savedTileY = scene.mapObjects[0].mapY / kCellPixels;
  for (int p = 0; p < kPartySize; ++p) image.savedParty[p] = Low(scene.partyMembers[p]);
  // The absent flags follow the five party ids, so character 10's flag is byte 15.
  for (int c = 0; c < kCharacterCount; ++c) image.savedParty[kPartySize + c] = Low(scene.characterAbsent[c]);
  image.savedGold = scene.gold;
  image.playTimeFrames = system.runtime.playFramesLow;
  image.playTimeHigh = system.runtime.playFramesHigh;
  // The length comes from the scene's array here and from the image's array in ApplySaveSlotImage,
  // so the two must stay equally long.
  std::copy(std::begin(scene.storyFlags), std::end(scene.storyFlags), image.savedStoryFlags);
}

void ApplySaveSlotImage(const SaveSlotImage& image, MapSceneEntity& scene, System& system) {
  for (int c = 0; c < kCharacterCount; ++c) {
    const SavedCharacter& s = image.savedCharacters[c];
    CharacterRecord& r = scene.characters[c];
    // A slot image that is all zeros yields level 1, not 0.
    r.level = std::clamp(s.level, 1, kMaxLevel);
    // Numbers are held to what the pages show, so that later additions cannot overflow.
    r.exp = std::clamp(s.exp, 0, kExpLimit);
    r.expToNext = std::clamp(s.expToNext, 0, kExpToNextLimit);
    // HP, EN and MP are held to one common ceiling, 4 * 255 * 99 = 100980, and not to this
    // character's own maximum.
    r.hp = std::clamp(s.hp, 0, kPointsLimit);
    r.en = std::clamp(s.en, 0, kPointsLimit);
    r.mp = std::clamp(s.mp, 0, kPointsLimit);
    r.powerGrowth = s.powerGrowth;
    r.speedGrowth = s.speedGrowth;
    r.vitalityGrowth = s.vitalityGrowth;
    r.magicGrowth = s.magicGrowth;
    r.accuracy = s.accuracy;
    r.evasion = s.evasion;
    r.magicAccuracy = s.magicAccuracy;
    r.magicEvasion = s.magicEvasion;
    r.criticalRate = s.criticalRate;
    for (int k = 0; k < 7; ++k) r.ailments[k] = s.ailments[k];
    for (int k = 0; k < 5; ++k) r.equipment[k] = IdOrZero(s.equipment[k], kItemsLoaded);
    r.backRow = s.backRow;
    // Index and offset stay within the 120-entry learning list, so the learning pass stays
    // inside the known-magic list.
    r.nextLearnIndex = std::clamp(s.nextLearnIndex, 0, kLearnListLength);
    // The upper bound is inclusive: kLearnListLength itself, one past the last entry, is accepted.
    r.learnSlotOffset = std::clamp(s.learnSlotOffset, 0, kLearnListLength);
    // All 120 ids are copied, including those beyond the learned count, which is clamped
    // separately below.
    for (int k = 0; k < kSavedLearnedMagic; ++k)
      scene.learnedMagic[c][k].magicId = IdOrZero(s.savedLearnedMagic[k], kMagicLoaded);
    scene.learnedMagicCounts[c] = std::clamp(s.savedLearnedCount, 0, kSavedLearnedMagic);
  }
  for (int k = 0; k < kSavedInventoryEntries; ++k) {
    scene.inventoryEntries[k].itemId = IdOrZero(image.savedItemIds[k], kItemsLoaded);
    scene.itemQuantities[k] = std::min<int32_t>(image.savedItemQuantities[k], kBagStack);
  }
  scene.inventoryCount = std::clamp(image.savedInventoryCount, 0, kSavedInventoryEntries);
  // Sets the number only; no map is loaded here.
  scene.currentMap = image.savedMap;
  // The clamp must come before the multiplication: the largest tile, 44739242, gives 2147483616,
  // which still fits. Only the map position is set; the player's screen and scroll fields are left
  // as they are.
  scene.mapObjects[0].mapX = std::clamp(image.savedTileX, -kTileLimit, kTileLimit) * kCellPixels;
  scene.mapObjects[0].mapY = std::clamp(image.savedTileY, -kTileLimit, kTileLimit) * kCellPixels;
  // A party byte of 48 or more, such as 200, turns into character 0.
  for (int p = 0; p < kPartySize; ++p) scene.partyMembers[p] = IdOrZero(image.savedParty[p], kCharacterCount);
  for (int c = 0; c < kCharacterCount; ++c) scene.characterAbsent[c] = image.savedParty[kPartySize + c];
  scene.gold = std::clamp(image.savedGold, 0, kGoldLimit);
  system.runtime.playFramesLow = image.playTimeFrames;
  system.runtime.playFramesHigh = image.playTimeHigh;
  std::copy(std::begin(image.savedStoryFlags), std::end(image.savedStoryFlags), scene.storyFlags);
}

// On failure the slot image keeps its previous contents. A file shorter than the layout still
// loads, with the absent fields decoded as zero.
bool CLoadFile::ReadSaveFile(std::u16string_view path, int slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return false;
  auto bytes = g_host->files->Read(path, SaveFile::kSize);
  if (!bytes) {
    ShowMissingFile(path);
    return false;
  }
  DecodeSaveFile(*bytes, mapScene_->saveSlots[slot]);
  return true;
}

bool CLoadFile::WriteSaveFile(std::u16string_view path, int slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return false;
  // The slot's image changes only once the file is safely in place.
  auto image = std::make_unique<SaveSlotImage>(mapScene_->saveSlots[slot]);
  CaptureSaveSlot(*mapScene_, *system_, *image);
  std::vector<uint8_t> file(SaveFile::kSize);
  // A span of fixed extent requires exactly kSize bytes behind the pointer, so the vector's size
  // must not differ from it.
  EncodeSaveFile(*image, std::span<uint8_t, SaveFile::kSize>(file.data(), SaveFile::kSize));
  if (!g_host->files->WriteAtomic(path, file)) {
    ShowMessage(u"書き込みに失敗しました。", u"Error");
    return false;
  }
  // Brings the slot up to date with the file, so ApplySaveSlot can restore this save without
  // reading it again.
  mapScene_->saveSlots[slot] = *image;
  return true;
}

// Uses whatever the slot image holds, so ReadSaveFile or WriteSaveFile must have filled that slot
// before. A slot outside the range is ignored.
void CLoadFile::ApplySaveSlot(int slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return;
  ApplySaveSlotImage(mapScene_->saveSlots[slot], *mapScene_, *system_);
}

// Tests by opening, so a file that is present but cannot be opened for reading counts as absent.
// Unlike ReadSaveFile it shows no message, and the handle is closed at once.
bool CLoadFile::FileExists(std::u16string_view path) {
  FILE* f = g_host->files->OpenRead(path);
  if (!f) return false;
  std::fclose(f);
  return true;
}
