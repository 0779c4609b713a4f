// The party's item list kept in item-id order (the shop, the field menu and the battle menu
// sort it every frame they run).
#pragma once
#include <cstdint>

#include "game/save_slot_image.h"

class MapSceneEntity;

// What the bag holds, as a save keeps it: 303 entries of at most 99 each.
inline constexpr int32_t kBagEntries = kSavedInventoryEntries;
inline constexpr int32_t kBagStack = 99;

// Whether count more of item id fit: its entry stays within 99, or a new entry is free.
bool InventoryFits(const MapSceneEntity& m, int32_t id, int32_t count);
// Adds count of item id: to its entry, or as a new entry at the end. False, with nothing
// added, when it does not fit.
bool InventoryAdd(MapSceneEntity& m, int32_t id, int32_t count);

// Sorts the used entries by item id, their quantities with them; each entry's sortIndex is set
// to its place before the sort.
void SortInventoryById(MapSceneEntity& m);
