// Shop pieces shared with the story events and the tests.
#pragma once
#include <cstdint>

#include "game/inventory.h"
#include "game/state_records.h"
#include "menu/item_icon.h"

inline constexpr int32_t kShopPaneEntered = 5;      // shopState: a pane was just entered
inline constexpr int32_t kShopInventorySlots = 303;  // the item slots the lists offer

// The price rule: ten cost the price of nine, and an item sells for half its price, rounded down
// over the whole count sold. Both are held to the range of int32_t.
int32_t BuyPrice(const ItemRecord& item, bool ten);
int32_t SellPrice(const ItemRecord& item, int32_t count);
