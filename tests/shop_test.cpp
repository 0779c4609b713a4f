#include <gtest/gtest.h>

#include <vector>

#include "menu/shop.h"
#include "support/game_fixture.h"
#include "support/played_effects.h"
#include "support/talk_frame.h"

namespace {

using talk_test::FieldFrame;
using talk_test::FieldFrames;
using talk_test::Tap;

struct ShopFixture : ::testing::Test {
  fake::GameFixture fixture;
  MapSceneEntity& m = fixture.scene();
  MenuState& ms = m.menuState;

  void SetUp() override {
    ResetStoryEventLatches();
    for (int id = 1; id <= 30; ++id) {
      m.items[id].id = id;
      m.items[id].effectType = 2;
      m.items[id].price = 25;
      m.items[id].sellFlag = 1;
    }
    m.items[9].sellFlag = 2;
    m.gold = 1000;
    m.inventoryCount = 0;
    m.shopItems[0] = 5;
    m.shopItems[1] = 6;
    m.shopItemCount = 2;
    m.shopRequest = 1;
  }
  int32_t Held(int32_t id) const {
    for (int k = 0; k < m.inventoryCount; ++k)
      if (m.inventoryEntries[k].itemId == id) return m.itemQuantities[k];
    return 0;
  }
  void Give(int32_t id, int32_t count) { InventoryAdd(m, id, count); }
  // Opens the shop and waits until it takes input.
  void Open() {
    FieldFrames(12, 0);
    ASSERT_EQ(ms.shopState, kWindowActive);
  }
  // From the tabs to the confirm pane: tab (0 Buy, 1 Sell), quantity (0 one, 1 ten / all), and
  // the list row and column.
  void ToConfirm(int32_t tab, int32_t quantity, int32_t row, int32_t column = 0) {
    if (tab == 1) Tap(0, 2, kDirRight);
    ASSERT_EQ(ms.cursorX[0], tab);
    Tap(kButtonZ);
    ASSERT_EQ(m.shopFocus, 1);
    if (quantity == 1) Tap(0, 2, kDirRight);
    ASSERT_EQ(ms.cursorX[1], quantity);
    Tap(kButtonZ);
    ASSERT_EQ(m.shopFocus, 3);
    for (int i = 0; i < row; ++i) Tap(0, 2, kDirDown);
    for (int i = 0; i < column; ++i) Tap(0, 2, kDirRight);
    Tap(kButtonZ);
    ASSERT_EQ(m.shopFocus, 2);
    ASSERT_EQ(ms.shopPaneState[1], kWindowActive);
  }
  // Yes (the row of string 15) and Z: the deal, then the pane closes back to the list.
  void Confirm() {
    Tap(0, 2, kDirRight);
    Tap(kButtonZ);
  }
};

// Ten for the price of nine; a sale pays half, rounded down over the whole count; a price that
// would overflow stops at the largest int32_t.
TEST(ShopPrice, BuyAndSellFromTheItemsPrice) {
  constexpr int32_t kMost = 2'147'483'647;
  struct Case {
    int32_t price;
    int32_t buyOne, buyTen;
    int32_t count, sell;
  } cases[] = {
      {25, 25, 225, 1, 12},
      {25, 25, 225, 6, 75},
      {25, 25, 225, 7, 87},
      {1, 1, 9, 1, 0},
      {0, 0, 0, 99, 0},
      {99'999'999, 99'999'999, 899'999'991, 1, 49'999'999},
      {300'000'000, 300'000'000, kMost, 99, kMost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    ItemRecord item{};
    item.price = c.price;
    EXPECT_EQ(BuyPrice(item, false), c.buyOne);
    EXPECT_EQ(BuyPrice(item, true), c.buyTen);
    EXPECT_EQ(SellPrice(item, c.count), c.sell) << c.count << " sold";
  }
}

TEST_F(ShopFixture, BuyingOneOrTenForThePriceOfNine) {
  Open();
  ToConfirm(0, 0, 1);  // item 6, one
  EXPECT_EQ(m.textProgress.descriptionIndex, 7) << "the highlighted goods' description: its id + 1";
  Confirm();
  EXPECT_EQ(Held(6), 1);
  EXPECT_EQ(m.gold, 1000 - 25);
  EXPECT_EQ(m.shopFocus, 3) << "the confirm pane closed back to the list";

  Tap(kButtonX);  // back to the quantity pane
  ASSERT_EQ(m.shopFocus, 1);
  Tap(0, 2, kDirRight);
  Tap(kButtonZ);
  Tap(kButtonZ);  // ten of item 5
  ASSERT_EQ(m.shopFocus, 2);
  Confirm();
  EXPECT_EQ(Held(5), 10);
  EXPECT_EQ(m.gold, 1000 - 25 - 9 * 25);
}

TEST_F(ShopFixture, PurchasesThatCannotBeMadeAreRefused) {
  struct Case {
    const char* what;
    int32_t held5;        // quantity of item 5 already held (0 = no entry)
    int32_t fillEntries;  // other distinct items added first
    int32_t gold;
    int32_t quantity;
  };
  const Case cases[] = {
      {"holding 99, buying one", 99, 0, 1000, 0},
      {"holding 90, buying ten", 90, 0, 1000, 1},
      {"too little gold for ten", 0, 0, 9 * 25 - 1, 1},
      {"every one of the 303 entries in use", 0, kShopInventorySlots, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.inventoryCount = 0;
    ms = MenuState{};
    m.shopFocus = 0;
    m.itemListTop = 0;
    for (int k = 0; k < c.fillEntries; ++k) Give(100 + k, 1);
    if (c.held5 > 0) Give(5, c.held5);
    m.gold = c.gold;
    m.shopRequest = 1;
    const int32_t count = m.inventoryCount;
    Open();
    ToConfirm(0, c.quantity, 0);
    Confirm();
    EXPECT_EQ(ms.cursorX[2], 0) << "the cursor is held on the other row";
    EXPECT_EQ(m.gold, c.gold);
    EXPECT_EQ(Held(5), c.held5);
    EXPECT_EQ(m.inventoryCount, count);
  }

}

TEST_F(ShopFixture, WithEveryEntryInUseMoreOfAHeldItemCanStillBeBought) {
  for (int k = 0; k < kShopInventorySlots - 1; ++k) Give(100 + k, 1);
  Give(5, 1);
  Open();
  ToConfirm(0, 0, 0);
  Confirm();
  EXPECT_EQ(Held(5), 2);
  EXPECT_EQ(m.inventoryCount, kShopInventorySlots);
}

TEST_F(ShopFixture, SellingOneAllAndTheRefusals) {
  Give(3, 7);
  Give(4, 0);  // an empty stack
  Give(9, 5);  // cannot be sold
  Give(12, 1);
  Open();

  ToConfirm(1, 0, 0, 0);  // one of item 3
  Confirm();
  EXPECT_EQ(Held(3), 6);
  EXPECT_EQ(m.gold, 1000 + 12);

  Tap(kButtonX);  // list -> quantity
  Tap(0, 2, kDirRight);
  Tap(kButtonZ);
  Tap(kButtonZ);  // all of item 3
  Confirm();
  EXPECT_EQ(m.gold, 1000 + 12 + 6 * 25 / 2);
  EXPECT_EQ(Held(3), 0);
  EXPECT_EQ(m.inventoryCount, 3) << "the emptied entry is removed";
  EXPECT_EQ(m.inventoryEntries[0].itemId, 4) << "and the list closes up";

  // The empty stack (now the first entry) and the unsellable item: refused.
  for (int32_t column : {0, 1}) {
    SCOPED_TRACE(column);
    const int32_t gold = m.gold;
    ms.cursorX[3] = column;
    Tap(kButtonZ);
    ASSERT_EQ(m.shopFocus, 2);
    Confirm();
    EXPECT_EQ(m.gold, gold);
    EXPECT_EQ(m.inventoryCount, 3);
    ASSERT_EQ(m.shopFocus, 3) << "the press on the other row closed the pane";
  }
}

// Gold stops at the eight digits the shop and the field menu show.
TEST_F(ShopFixture, SellingFillsThePurseUpToItsLimit) {
  Give(3, 7);
  m.gold = 99'999'990;
  Open();
  ToConfirm(1, 0, 0, 0);  // one for 12
  Confirm();
  EXPECT_EQ(m.gold, 99'999'999);
  EXPECT_EQ(Held(3), 6);

  Tap(kButtonX);
  Tap(0, 2, kDirRight);
  Tap(kButtonZ);
  Tap(kButtonZ);  // the other six
  Confirm();
  EXPECT_EQ(m.gold, 99'999'999);
  EXPECT_EQ(Held(3), 0);
}

TEST_F(ShopFixture, SellListScrollsAroundAndTheShopClosesOnlyFromTheTabs) {
  for (int id = 1; id <= 30; ++id) Give(id, 1);
  Open();
  Tap(0, 2, kDirRight);
  Tap(kButtonZ);
  Tap(kButtonZ);
  ASSERT_EQ(m.shopFocus, 3);
  Tap(0, 2, kDirUp);
  EXPECT_EQ(m.itemListTop, 237);
  EXPECT_EQ(ms.cursorY[3], 21);
  Tap(0, 2, kDirDown);
  EXPECT_EQ(m.itemListTop, 0);
  EXPECT_EQ(ms.cursorY[3], 0);
  Tap(0, 2, kDirLeft);
  EXPECT_EQ(ms.cursorX[3], 2) << "the column wraps";

  Tap(kButtonX);
  Tap(kButtonX);
  EXPECT_EQ(m.shopFocus, 0);
  EXPECT_EQ(ms.shopState, kWindowActive);
  FieldFrame(kButtonX);
  EXPECT_EQ(ms.shopState, kWindowClosing);
  FieldFrames(8, kButtonX);
  EXPECT_EQ(ms.shopState, kWindowFinished);
  EXPECT_EQ(ms.cursorX[0], 0);
  EXPECT_EQ(m.itemListTop, 0);
  FieldFrame(0);
  EXPECT_EQ(ms.shopState, kWindowClosed);
}

// Every way into the bag holds it to what a save keeps: 303 entries, 99 of each.
TEST(ShopInventory, TheBagHoldsThreeHundredThreeEntriesOfNinetyNine) {
  struct Case {
    const char* what;
    int32_t entries;   // other items held, one each
    int32_t held;      // quantity of item 7 already held (0: no entry)
    int32_t count;     // how many are added
    bool fits;
  };
  const Case cases[] = {
      {"an empty bag", 0, 0, 1, true},
      {"the last free entry", 302, 0, 1, true},
      {"every entry in use", 303, 0, 1, false},
      {"more of a held item, every entry in use", 302, 98, 1, true},
      {"a full stack", 10, 99, 1, false},
      {"ten onto 89", 10, 89, 10, true},
      {"ten onto 90", 10, 90, 10, false},
      {"a hundred at once", 0, 0, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::GameFixture fixture;
    MapSceneEntity& m = fixture.scene();
    m.inventoryCount = 0;
    for (int32_t k = 0; k < c.entries; ++k) ASSERT_TRUE(InventoryAdd(m, 1000 + k, 1));
    if (c.held > 0) {
      ASSERT_TRUE(InventoryAdd(m, 7, c.held));
    }
    const int32_t before = m.inventoryCount;
    EXPECT_EQ(InventoryFits(m, 7, c.count), c.fits);
    EXPECT_EQ(InventoryAdd(m, 7, c.count), c.fits);
    int32_t quantity = 0;
    for (int32_t k = 0; k < m.inventoryCount; ++k)
      if (m.inventoryEntries[k].itemId == 7) quantity = m.itemQuantities[k];
    EXPECT_EQ(quantity, c.fits ? c.held + c.count : c.held) << "nothing added when refused";
    EXPECT_EQ(m.inventoryCount, before + (c.fits && c.held == 0 ? 1 : 0));
    EXPECT_LE(m.inventoryCount, 303);
  }
}

// The shop's sounds, step by step from the opening to the closing on the tabs.
TEST_F(ShopFixture, SoundsOfEachStep) {
  fake::PlayedEffects played;
  ASSERT_TRUE(played.Ready());
  const fake::SoundStep steps[] = {
      {"the shop opens", [&] { FieldFrames(12, 0); }, {0}},
      {"the tab moves", [&] { Tap(0, 2, kDirRight); }, {}},
      {"buying one of item 5 and closing the confirm pane with the deal",
       [&] {
         Tap(0, 2, kDirLeft);
         ToConfirm(0, 0, 0);
         played.Mark();
         Confirm();
       },
       {0}},
      {"the confirm pane closed on the row without the deal",
       [&] {
         Tap(kButtonZ);
         played.Mark();
         Tap(kButtonZ);
       },
       {0}},
      {"back out to the tabs",
       [&] {
         Tap(kButtonX);
         Tap(kButtonX);
         played.Mark();
       },
       {}},
      {"X on the tabs closes the shop without a sound",
       [&] {
         FieldFrame(kButtonX);
         FieldFrames(8, kButtonX);  // held: the shop waits, Finished
       },
       {}},
  };
  played.Expect(steps);
  EXPECT_EQ(Held(5), 1);
  EXPECT_EQ(ms.shopState, kWindowFinished);
}

TEST(ShopInventory, SortsByItemIdWithTheQuantities) {
  fake::GameFixture fixture;
  MapSceneEntity& m = fixture.scene();
  const int32_t ids[] = {40, 3, 17, 3000, 1, 22, 9};
  m.inventoryCount = 0;
  for (int32_t id : ids) InventoryAdd(m, id, id % 50);
  SortInventoryById(m);
  ASSERT_EQ(m.inventoryCount, 7);
  for (int k = 0; k < 7; ++k) {
    if (k > 0) {
      EXPECT_LT(m.inventoryEntries[k - 1].itemId, m.inventoryEntries[k].itemId);
    }
    EXPECT_EQ(m.itemQuantities[k], m.inventoryEntries[k].itemId % 50);
    EXPECT_EQ(m.inventoryEntries[k].sortIndex, [&] {
      for (int j = 0; j < 7; ++j)
        if (ids[j] == m.inventoryEntries[k].itemId) return j;
      return -1;
    }());
  }
}

}  // namespace
