// The ranges of the numbers a save keeps, as the menus and pages can show them, and the
// addition that stays inside them.
#pragma once
#include <algorithm>
#include <cstdint>

#include "game/character_records.h"

// Gold: the eight digits of the field menu and the shop.
inline constexpr int32_t kGoldLimit = 99'999'999;
// Experience: the field menu's own cap (the status page has twelve digits for it).
inline constexpr int32_t kExpLimit = 999'999'999;
// Experience still needed: the status page's eight digits.
inline constexpr int32_t kExpToNextLimit = 99'999'999;
// HP, EN and MP: the highest maximum a saved character reaches (one-byte growth, level 99).
inline constexpr int32_t kPointsLimit = 4 * 255 * kMaxLevel;

// value + amount, held to 0..limit, without overflow on the way.
constexpr int32_t AddWithin(int32_t value, int32_t amount, int32_t limit) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount, 0, limit));
}
