/*
 * Keeps the bag as two parallel arrays, entries and quantities, that share one index. InventoryAdd
 * asks InventoryFits first, so a refused addition changes nothing.
 */
#include "game/inventory.h"

#include "game/state_records.h"

namespace {

// The entry of item id, or -1.
int32_t EntryOf(const MapSceneEntity& m, int32_t id) {
  for (int32_t k = 0; k < m.inventoryCount && k < kInventoryCapacity; ++k)
    if (m.inventoryEntries[k].itemId == id) return k;
  return -1;
}

}  // namespace

bool InventoryFits(const MapSceneEntity& m, int32_t id, int32_t count) {
  const int32_t k = EntryOf(m, id);
  // An item already held needs only room in its stack, even when the bag has no free entry.
  if (k >= 0) return m.itemQuantities[k] + count <= kBagStack;
  return m.inventoryCount >= 0 && m.inventoryCount < kBagEntries && count <= kBagStack;
}

bool InventoryAdd(MapSceneEntity& m, int32_t id, int32_t count) {
  if (!InventoryFits(m, id, count)) return false;
  const int32_t found = EntryOf(m, id);
  if (found >= 0) {
    m.itemQuantities[found] += count;
    return true;
  }
  const int32_t k = m.inventoryCount++;
  m.inventoryEntries[k].sortIndex = k;
  m.inventoryEntries[k].itemId = id;
  m.itemQuantities[k] = count;
  return true;
}

void SortInventoryById(MapSceneEntity& m) {
  const int32_t n = m.inventoryCount < 0 ? 0 : (m.inventoryCount > kInventoryCapacity ? kInventoryCapacity : m.inventoryCount);
  // Records each entry's place before sorting: ids 7, 3 become 3, 7 with sortIndex 1, 0.
  for (int32_t k = 0; k < n; ++k) m.inventoryEntries[k].sortIndex = k;
  int32_t gap = 1;
  while (gap < n / 3) gap = 3 * gap + 1;  // 1, 4, 13, 40, ...
  // Shell sort with shrinking gaps: 20 entries use 13, 4 and 1.
  for (; gap > 0; gap /= 3) {
    for (int32_t i = gap; i < n; ++i) {
      const InventoryEntry e = m.inventoryEntries[i];
      const int32_t q = m.itemQuantities[i];
      int32_t j = i;
      while (j >= gap && m.inventoryEntries[j - gap].itemId > e.itemId) {
        m.inventoryEntries[j] = m.inventoryEntries[j - gap];
        // Quantities must move with their entries, or items would swap counts.
        m.itemQuantities[j] = m.itemQuantities[j - gap];
        j -= gap;
      }
      m.inventoryEntries[j] = e;
      m.itemQuantities[j] = q;
    }
  }
}
