// The upkeep the battle menu's drawing does every frame: known-magic lists sorted and freed of
// duplicates over a few frames, the inventory in id order with its quantities capped.
#include <gtest/gtest.h>

#include <vector>

#include "battle_view_support.h"
#include "menu/battle_menu.h"

namespace {

std::vector<int32_t> Known(const MapSceneEntity& m, int c) {
  std::vector<int32_t> v;
  for (int i = 0; i < m.learnedMagicCounts[c]; ++i) v.push_back(m.learnedMagic[c][i].magicId);
  return v;
}

TEST(BattleMenuUpkeep, KnownMagicSortedAndDuplicatesRemovedOverFrames) {
  struct Case {
    std::vector<int32_t> start, afterOne, afterTwo;
  };
  const Case cases[] = {
      {{7, 3, 7}, {3, 7}, {3, 7}},
      {{7, 7, 3}, {7, 3}, {3, 7}},
      {{5, 5, 5}, {5, 5}, {5}},
      {{9, 4, 12, 1, 4, 30, 2}, {1, 4, 2, 9, 12, 30}, {1, 2, 4, 9, 12, 30}},  // a pair skipped after a removal
  };
  for (const Case& c : cases) {
    battle_view_test::BattleFixture f;
    f.m.learnedMagicCounts[40] = static_cast<int32_t>(c.start.size());
    for (size_t i = 0; i < c.start.size(); ++i) f.m.learnedMagic[40][i].magicId = c.start[i];
    CMenuVoDXBtl().DrawBattleMenu();
    EXPECT_EQ(Known(f.m, 40), c.afterOne);
    CMenuVoDXBtl().DrawBattleMenu();
    EXPECT_EQ(Known(f.m, 40), c.afterTwo);
  }
}

TEST(BattleMenuUpkeep, InventoryInIdOrderWithQuantitiesCapped) {
  battle_view_test::BattleFixture f;
  const int32_t ids[] = {30, 4, 300, 12, 4};
  const int32_t quantities[] = {1, 150, 2, 99, 3};
  f.m.inventoryCount = 5;
  for (int i = 0; i < 5; ++i) {
    f.m.inventoryEntries[i].itemId = ids[i];
    f.m.itemQuantities[i] = quantities[i];
  }
  CMenuVoDXBtl().DrawBattleMenu();
  const int32_t sortedIds[] = {4, 4, 12, 30, 300};
  const int32_t sortedQuantities[] = {99, 3, 99, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(f.m.inventoryEntries[i].itemId, sortedIds[i]) << i;
    EXPECT_EQ(f.m.itemQuantities[i], sortedQuantities[i]) << i;
  }
}

}  // namespace
