#include "game/inventory.h"

#include "game/state_records.h"

void SortInventoryById(MapSceneEntity& m) {
  const int32_t n = m.inventoryCount < 0 ? 0 : (m.inventoryCount > kInventoryCapacity ? kInventoryCapacity : m.inventoryCount);
  for (int32_t k = 0; k < n; ++k) m.inventoryEntries[k].sortIndex = k;
  int32_t gap = 1;
  while (gap < n / 3) gap = 3 * gap + 1;  // 1, 4, 13, 40, ...
  for (; gap > 0; gap /= 3) {
    for (int32_t i = gap; i < n; ++i) {
      const InventoryEntry e = m.inventoryEntries[i];
      const int32_t q = m.itemQuantities[i];
      int32_t j = i;
      while (j >= gap && m.inventoryEntries[j - gap].itemId > e.itemId) {
        m.inventoryEntries[j] = m.inventoryEntries[j - gap];
        m.itemQuantities[j] = m.itemQuantities[j - gap];
        j -= gap;
      }
      m.inventoryEntries[j] = e;
      m.itemQuantities[j] = q;
    }
  }
}
