// Shop pieces shared with the story events and the tests.
#pragma once
#include <cstdint>

#include "game/state_records.h"

inline constexpr int32_t kShopPaneEntered = 5;      // shopState: a pane was just entered
inline constexpr int32_t kShopInventorySlots = 303;  // the item slots the lists offer
inline constexpr int32_t kItemIconTexture = 120;

// Source x of an item's 16 x 16 icon in texture 120 (row y 16).
int32_t ItemIconSourceX(const ItemRecord& item);
// Adds count of item id: to its entry, or as a new entry at the end. False when no entry is
// left in the inventory array.
bool InventoryAdd(MapSceneEntity& m, int32_t id, int32_t count);
// Sorts the inventory entries by item id (a Shell sort with the gaps 1, 4, 13, 40, ...),
// the quantities moving with their entries.
void SortInventoryById(MapSceneEntity& m);
