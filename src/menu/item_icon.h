// The item icon: a 16 x 16 cell of texture 120 (row y 16) chosen by the item's effect type and
// sub-kind. Drawn by the item lists, the equipment screen, the shop and the battle lists.
#pragma once
#include <cstdint>

struct ItemRecord;

inline constexpr int32_t kItemIconTexture = 120;

// Source x of an item's icon.
int32_t ItemIconX(const ItemRecord& item);
