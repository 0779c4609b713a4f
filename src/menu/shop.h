// Shop pieces shared with the story events and the tests.
#pragma once
#include <cstdint>

#include "game/inventory.h"
#include "game/state_records.h"
#include "menu/item_icon.h"

inline constexpr int32_t kShopPaneEntered = 5;      // shopState: a pane was just entered
inline constexpr int32_t kShopInventorySlots = 303;  // the item slots the lists offer

