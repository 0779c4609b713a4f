// Save files "save0001.dat" .. "save0016.dat": a fixed 65,536-byte little-endian layout, encoded
// and decoded field by field (several offsets are unaligned), and the in-memory slot images.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/save_slot_image.h"

class MapSceneEntity;
class System;

// One character in the file (608 bytes).
struct SaveFileCharacter {
  static constexpr size_t kSize = 608;
  static constexpr size_t kLevel = 0x00;         // 1 byte (low byte)
  static constexpr size_t kExp = 0x01;
  static constexpr size_t kExpToNext = 0x05;
  static constexpr size_t kHp = 0x09;
  static constexpr size_t kEn = 0x0D;
  static constexpr size_t kMp = 0x11;
  static constexpr size_t kGrowths = 0x15;       // power, speed, vitality, magic: 1 byte each
  static constexpr size_t kRates = 0x19;         // accuracy, evasion, magic accuracy, magic evasion, critical
  static constexpr size_t kAilments = 0x1E;      // 7 bytes
  static constexpr size_t kEquipment = 0x25;     // 5 x int32
  static constexpr size_t kBackRow = 0x39;       // 1 byte
  static constexpr size_t kNextLearnIndex = 0x3A;
  static constexpr size_t kLearnSlotOffset = 0x3E;
  static constexpr size_t kLearnedCount = 0x42;
  static constexpr size_t kLearnedMagic = 0x46;  // 120 x int32
  static constexpr size_t kPadding = 0x226;      // 58 zero bytes to the end
};

// The whole file.
struct SaveFile {
  static constexpr size_t kSize = 0x10000;
  static constexpr size_t kCharacters = 0x0000;      // 48 SaveFileCharacter
  static constexpr size_t kItemIds = 0x7200;         // 303 x int32
  static constexpr size_t kItemQuantities = 0x76BC;  // 303 x uint8
  static constexpr size_t kInventoryCount = 0x77EB;
  static constexpr size_t kMap = 0x77EF;
  static constexpr size_t kTileX = 0x77F3;
  static constexpr size_t kTileY = 0x77F7;
  static constexpr size_t kParty = 0x77FB;           // 5 party ids, then 48 absent flags (uint8)
  static constexpr size_t kGold = 0x7830;
  static constexpr size_t kPlayTimeLow = 0x7834;
  static constexpr size_t kPlayTimeHigh = 0x7838;    // its top byte is story flag 0's low byte
  static constexpr size_t kStoryFlags = 0x783B;      // 2048 x int32
  static constexpr size_t kEnd = 0x983B;             // zeros from here to the end
};
static_assert(SaveFile::kItemIds == 48 * SaveFileCharacter::kSize);

// File bytes -> image. A short buffer reads as if padded with zeros. The level goes into the low
// byte of its field only; the rest of that field keeps what the image held.
void DecodeSaveFile(std::span<const uint8_t> file, SaveSlotImage& image);
// Image -> file bytes (exactly SaveFile::kSize); the story flags are written last.
void EncodeSaveFile(const SaveSlotImage& image, std::span<uint8_t, SaveFile::kSize> file);

// Live state -> image.
void CaptureSaveSlot(const MapSceneEntity& scene, const System& system, SaveSlotImage& image);
// Image -> live state. Every value that indexes a table is checked: counts clamped, unknown
// ids 0, learning offsets kept inside their lists, levels 1..99; gold, experience, HP, EN, MP
// and item counts are held to their ranges (saved_numbers.h, kBagStack).
void ApplySaveSlotImage(const SaveSlotImage& image, MapSceneEntity& scene, System& system);
