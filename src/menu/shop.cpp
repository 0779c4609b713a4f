// The shop: Buy and Sell tabs, a quantity pane, the goods or inventory list and a yes/no
// confirm pane. UpdateShop runs the states and cursors, DrawShop the deals and the drawing.
#include "menu/shop.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "game/game.h"
#include "game/saved_numbers.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

// One repeater can serve four cursors because a call steps at most one of them, the one the focus
// selects. Their timers stay separate in ms.repeatX.
KeyRepeat g_shopRepeatX;  // the four horizontal cursors
KeyRepeat g_shopRepeatY;  // the list row
int32_t g_shopPulseFalling = 0;

// The values are not the order of travel: Z leads from the tabs to quantity, list and confirm, and
// X leads back the same way. DrawLabels relies on the tabs having the lowest value.
enum ShopFocus : int32_t { kFocusTabs = 0, kFocusQuantity = 1, kFocusConfirm = 2, kFocusList = 3 };
enum ShopTab : int32_t { kTabBuy = 0, kTabSell = 1 };
// A page is 66 entries, 22 rows of three. 237 is a multiple of three, as are the scroll steps of 3
// and 66, so a top that starts at 0 stays at the start of a row.
constexpr int32_t kSellListTopLast = kShopInventorySlots - 66;  // 237

// An id outside the table yields record 0, so callers can pass ids from the inventory or the goods
// without a range check.
const ItemRecord& Item(const MapSceneEntity& m, int32_t id) {
  return m.items[id >= 0 && id < kItemTableSize ? id : 0];
}

// Quantity held of an item id (0 when it has no entry).
int32_t HeldCount(const MapSceneEntity& m, int32_t id) {
  for (int32_t k = 0; k < m.inventoryCount && k < kInventoryCapacity; ++k)
    if (m.inventoryEntries[k].itemId == id) return m.itemQuantities[k];
  return 0;
}

// Differs from HeldCount() != 0: an entry may exist with quantity 0, and buying that item again
// needs no free entry.
bool HasEntry(const MapSceneEntity& m, int32_t id) {
  for (int32_t k = 0; k < m.inventoryCount && k < kInventoryCapacity; ++k)
    if (m.inventoryEntries[k].itemId == id) return true;
  return false;
}

// Index of the entry under the sell cursor: with top 66, row 2 and column 1 it is 2 * 3 + 66 + 1 =
// 73. The cursor can stand on slots past inventoryCount, so the result needs ValidEntry before it
// is trusted as an entry.
int32_t SellEntry(const MapSceneEntity& m) {
  const MenuState& ms = m.menuState;
  return ms.cursorY[3] * 3 + m.itemListTop + ms.cursorX[3];
}

bool ValidEntry(const MapSceneEntity& m, int32_t e) { return e >= 0 && e < m.inventoryCount && e < kInventoryCapacity; }

// A row outside the goods array gives item 0. The row is not compared with shopItemCount here;
// MoveGoodsCursor keeps it below that count.
int32_t GoodsItem(const MapSceneEntity& m) {
  const int32_t row = m.menuState.cursorY[3];
  return row >= 0 && row < kShopItemCapacity ? m.shopItems[row] : 0;
}

// Why a purchase cannot be made: 0 none, 19 the party holds too many (or has no free entry),
// 18 too little gold.
int32_t BuyRefusal(const MapSceneEntity& m, int32_t g, bool ten) {
  const int32_t held = HeldCount(m, g);
  // The limit is 99 of one item: 89 held plus 10 makes 99 and passes, 90 plus 10 does not.
  if (ten ? held > 89 : held >= 99) return 19;
  // An item already listed joins its entry, so a full inventory refuses new items only. Both tests
  // for 19 come before the gold test, so 19 wins when both reasons apply.
  if (!HasEntry(m, g) && m.inventoryCount >= kShopInventorySlots) return 19;
  if (m.gold < BuyPrice(Item(m, g), ten)) return 18;
  return 0;
}

// Why a sale cannot be made: 0 none, 17 not for sale (also an empty stack or no entry).
int32_t SellRefusal(const MapSceneEntity& m, int32_t e) {
  // Must come first, because the two tests below index the inventory with e.
  if (!ValidEntry(m, e)) return 17;
  if (Item(m, m.inventoryEntries[e].itemId).sellFlag == 2) return 17;
  if (m.itemQuantities[e] <= 0) return 17;
  return 0;
}

std::string Format8(int32_t v) {
  // Sixteen bytes hold the longest int32_t, eleven characters with its sign, and the terminator.
  // Shorter numbers are padded to eight places so that they line up on the right.
  char text[16];
  std::snprintf(text, sizeof text, "%8d", v);
  return text;
}

// Clamps instead of wrapping, so a very large price cannot turn negative and pass the gold test in
// BuyRefusal.
int32_t WithinInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Widened to 64 bits before the multiplication, since nine times a large price can exceed int32_t.
// At a price of 120, ten cost 1080.
int32_t BuyPrice(const ItemRecord& item, bool ten) { return WithinInt32(int64_t{item.price} * (ten ? 9 : 1)); }

// The product is halved last, so odd prices lose at most one half over the whole stack: three at
// 25 give 75 / 2 = 37, not 3 * 12 = 36.
int32_t SellPrice(const ItemRecord& item, int32_t count) { return WithinInt32(int64_t{count} * item.price / 2); }

namespace {

// The shop's working set for one call: the view, the scene, the menu block and the buttons.
struct ShopFrame {
  CMenuVoDX& view;
  MapSceneEntity& m;
  // ms, s and focus are references into the scene, so assigning to them changes the state kept
  // between frames. z and x are copies taken at construction and stay fixed for the call.
  MenuState& ms;
  int32_t& s;
  int32_t& focus;
  const bool z, x;

  explicit ShopFrame(CMenuVoDX& v)
      : view(v),
        m(*v.mapScene),
        ms(v.mapScene->menuState),
        s(v.mapScene->menuState.shopState),
        focus(v.mapScene->shopFocus),
        z((v.system->input.buttonBits & kButtonZ) != 0),
        x((v.system->input.buttonBits & kButtonX) != 0) {}

  void RestartDescription() {
    m.textProgress.descriptionIndex = 1;
    m.textProgress.lastDescriptionIndex = 0;
  }
  // The pane of a focus: its state and open counter.
  int32_t* PaneState(int32_t f) {
    switch (f) {
      case kFocusQuantity: return &ms.shopPaneState[0];
      case kFocusConfirm: return &ms.shopPaneState[1];
      case kFocusList: return &ms.shopPaneState[2];
      default: return nullptr;
    }
  }
  int32_t* PaneCounter(int32_t f) {
    switch (f) {
      case kFocusQuantity: return &ms.openStep[1];
      case kFocusConfirm: return &ms.openStep[2];
      case kFocusList: return &ms.openStep[3];
      default: return nullptr;
    }
  }

  // Opening and closing of the shop window.
  void StepShopWindow() {
    // Reads shopRequest without clearing it. If the request is still 1 when the state is back at
    // closed, the shop opens again.
    if (s == kWindowClosed && m.shopRequest == 1) {
      view.audio->PlaySe(0);
      s = kWindowOpening;
    }
    // A separate if rather than an else, so the first opening step happens in the same call as the
    // request. The talk and command windows stay blocked until the closing below has finished.
    if (s == kWindowOpening) {
      ms.windowState[kMenuSlotTalk] = kWindowBlocked;
      ms.windowState[kMenuSlotCommand] = kWindowBlocked;
      StepWindowOpening(s, ms.openStep[0]);
    } else if (s == kWindowOpen) {
      // Waits until both buttons are up, so the press that brought the shop up does not also act
      // on the tabs.
      if (!z && !x) s = kWindowActive;
    } else if (s == kShopPaneEntered) {
      // After a change of focus, input is taken again once the buttons are released and the pane
      // is no longer opening. The tabs have no pane to wait for.
      const int32_t* pane = PaneState(focus);
      if (!z && !x && (!pane || *pane != kWindowOpening)) s = kWindowActive;
    } else if (s == kWindowActive && x && focus == kFocusTabs && ms.shopPaneState[0] == kWindowClosed) {
      StepWindowClosing(s, ms.openStep[0]);  // closes without a sound
    } else if (s == kWindowClosing) {
      StepWindowClosing(s, ms.openStep[0]);
      if (s == kWindowFinished) {
        // Unblocks the other two windows and puts tabs, quantity, confirm and scroll position back
        // to their start, so the next visit begins on Buy with a quantity of one.
        ms.windowState[kMenuSlotTalk] = kWindowClosed;
        ms.windowState[kMenuSlotCommand] = kWindowClosed;
        ms.cursorY[0] = 0;
        ms.cursorX[1] = 0;
        ms.cursorX[2] = 0;
        ms.cursorX[0] = kTabBuy;
        m.itemListTop = 0;
      }
    } else if (s == kWindowFinished) {
      // Holds the finished state until X is released, so one long press is not carried past the
      // closing.
      if (!x) {
        s = kWindowClosed;
        RestartDescription();
      }
    }
  }

  // Focus moves on Z, and X back out of a pane.
  void MoveFocus() {
    // Z advances one pane per press: the next pane must still be closed and the present one fully
    // open, which is step 8. Setting the state to kShopPaneEntered below ends the active state, so
    // a held Z cannot advance twice.
    if (s == kWindowActive && z) {
      bool moved = false;
      if (focus == kFocusTabs && ms.shopPaneState[0] == kWindowClosed) {
        focus = kFocusQuantity;
        moved = true;
      } else if (focus == kFocusQuantity && ms.shopPaneState[2] == kWindowClosed && ms.openStep[1] >= 8) {
        focus = kFocusList;
        moved = true;
      } else if (focus == kFocusList && ms.shopPaneState[1] == kWindowClosed && ms.openStep[3] >= 8) {
        // On the Sell tab an entry whose effectType is 0 does not open the confirm pane. The Buy
        // tab goes on without a check, and the confirm pane then shows the reason if the purchase
        // is refused.
        bool item = true;
        if (ms.cursorX[0] == kTabSell) {
          const int32_t e = SellEntry(m);
          item = e >= 0 && e < kInventoryCapacity && Item(m, m.inventoryEntries[e].itemId).effectType != 0;
        }
        if (item) {
          focus = kFocusConfirm;
          moved = true;
        }
      }
      if (moved) {
        view.audio->PlaySe(0);
        s = kShopPaneEntered;
      }
    }
    // The focus stays where it is; StepFocusedPane closes the pane in this same call and moves the
    // focus back when the closing is done.
    if (s == kWindowActive && x && focus != kFocusTabs) {
      view.audio->PlaySe(0);
      s = kShopPaneEntered;
    }
  }

  // The pane of the current focus.
  void StepFocusedPane() {
    int32_t* pane = PaneState(focus);
    // kShopPaneEntered is let through because MoveFocus has just set it: the Z that moved the
    // focus must also open the new pane.
    if (!pane || !(s == kWindowOpen || s == kWindowActive || s == kShopPaneEntered)) return;
    int32_t& ps = *pane;
    int32_t& pc = *PaneCounter(focus);
    if (ps == kWindowClosed && z) {
      view.audio->PlaySe(0);
      StepWindowOpening(ps, pc);
    } else if (ps == kWindowOpening) {
      StepWindowOpening(ps, pc);
    } else if (ps == kWindowOpen) {
      // The pane becomes active after Z is released. StrikeDeal depends on this to tell the
      // opening press from an answer.
      if (!z) ps = kWindowActive;
    } else if (ps == kWindowActive && x) {
      view.audio->PlaySe(0);
      StepWindowClosing(ps, pc);
    } else if (ps == kWindowClosing) {
      StepWindowClosing(ps, pc);
      // Leaving the quantity pane returns the choice to one, so the prices and labels drawn next
      // do not keep the larger quantity.
      if (ps == kWindowFinished && focus == kFocusQuantity) ms.cursorX[1] = 0;
    } else if (ps == kWindowFinished && !z && !x) {
      // The focus steps back when both buttons are up, otherwise the Z that answered the confirm
      // pane would open it again from the list. Cursors of the pane left behind go to 0, so
      // confirm starts on its first choice, which makes no deal.
      ps = kWindowClosed;
      if (focus == kFocusQuantity) {
        focus = kFocusTabs;
      } else if (focus == kFocusConfirm) {
        focus = kFocusList;
        ms.cursorX[2] = 0;
      } else {
        focus = kFocusQuantity;
        ms.cursorY[3] = 0;
        ms.cursorX[3] = 0;
      }
      RestartDescription();
    }
  }

  // The goods list: one row up or down, wrapping.
  void MoveGoodsCursor(int32_t dirs) {
    // With no goods the cursor stays put. With five, up from row 0 goes to row 4 and down from row
    // 4 to row 0.
    const int32_t n = m.shopItemCount;
    const int32_t step = g_shopRepeatY.Step(ms.repeatY[3], dirs, kDirUp, kDirDown);
    if (n > 0 && step == kDirUp) ms.cursorY[3] = ms.cursorY[3] <= 0 ? n - 1 : ms.cursorY[3] - 1;
    if (n > 0 && step == kDirDown) ms.cursorY[3] = ms.cursorY[3] >= n - 1 ? 0 : ms.cursorY[3] + 1;
  }

  // The inventory list: rows scroll by three entries, S with left or right turns a page.
  void MoveSellCursor(int32_t dirs) {
    // The cursor travels over all 303 slots, filled or not, in a window of 22 rows. It moves
    // inside the window first, and the window scrolls once the cursor is on its edge row.
    int32_t& row = ms.cursorY[3];
    int32_t& top = m.itemListTop;
    const int32_t step = g_shopRepeatY.Step(ms.repeatY[3], dirs, kDirUp, kDirDown);
    if (step == kDirUp) {
      if (row == 0) {
        if (top == 0) {
          // Up from the first slot row shows the last page: top 237 with row 21 covers entries 300
          // to 302.
          top = kSellListTopLast;
          row = 21;
        } else if (top >= 3) {
          top -= 3;
        }
      } else {
        --row;
      }
    } else if (step == kDirDown) {
      if (row == 21) {
        // True from top 237 on, when the last page is showing, so down wraps to the start instead
        // of scrolling.
        if (kShopInventorySlots - top <= 66) {
          top = 0;
          row = 0;
        } else {
          top += 3;
        }
      } else {
        ++row;
      }
    }
    const int32_t side = g_shopRepeatX.Step(ms.repeatX[3], dirs, kDirLeft, kDirRight);
    if (side != 0 && (view.system->input.buttonBits & kButtonS) != 0) {
      // A page turn stops at the ends instead of wrapping, and row and column stay. From top 168 a
      // turn right gives 234, from 171 it gives 237, and from anything higher it is held at 237.
      if (side == kDirLeft) top = top < 66 ? 0 : top - 66;
      else top = top > 170 ? kSellListTopLast : top + 66;
    } else if (side == kDirLeft) {
      ms.cursorX[3] = ms.cursorX[3] <= 0 ? 2 : ms.cursorX[3] - 1;
    } else if (side == kDirRight) {
      ms.cursorX[3] = ms.cursorX[3] >= 2 ? 0 : ms.cursorX[3] + 1;
    }
  }

  // Cursors of the active window: the tabs, or the active pane's.
  void MoveCursors() {
    const int32_t dirs = view.system->input.dirBits;
    const bool selling = ms.cursorX[0] == kTabSell;
    // With two choices, left and right do the same thing: each switches to the other one.
    auto toggle = [&](int32_t& cursor, int32_t& timer) {
      if (g_shopRepeatX.Step(timer, dirs, kDirLeft, kDirRight) != 0) cursor = cursor == 0 ? 1 : 0;
    };
    const int32_t* pane = PaneState(focus);
    if (focus == kFocusTabs) {
      // The tabs need no pane state, because UpdateShop calls this while the shop window is
      // active. The other cursors stand still until their pane is active.
      toggle(ms.cursorX[0], ms.repeatX[0]);
    } else if (!pane || *pane != kWindowActive) {
      return;
    } else if (focus == kFocusQuantity) {
      toggle(ms.cursorX[1], ms.repeatX[1]);
    } else if (focus == kFocusConfirm) {
      toggle(ms.cursorX[2], ms.repeatX[2]);
    } else if (!selling) {
      MoveGoodsCursor(dirs);
    } else {
      MoveSellCursor(dirs);
    }
  }

  // The deal: a press of Z in the active confirm pane buys or sells.
  void StrikeDeal(bool selling, bool ten) {
    InputState& in = view.system->input;
    bool press = false;
    // The latch turns a held Z into a single press. It is kept up to date in every focus, so a Z
    // held since an earlier pane does not count as new here.
    if ((in.buttonBits & kButtonZ) == 0) {
      in.buttonLatch &= ~1;
    } else if ((in.buttonLatch & 1) == 0) {
      in.buttonLatch |= 1;
      press = true;
    }
    int32_t& paneState = ms.shopPaneState[1];
    // While a deal is refused, the cursor is forced to the first choice on every call. Buy and
    // Sell rely on it: they repeat neither the gold test nor the entry check, since cursorX[2] can
    // be 1 below only for a deal that passed.
    if (focus == kFocusConfirm) {
      if (selling) {
        if (SellRefusal(m, SellEntry(m)) != 0) ms.cursorX[2] = 0;
      } else if (BuyRefusal(m, GoodsItem(m), ten) != 0) {
        ms.cursorX[2] = 0;
      }
    }
    // A deal is struck only in an active confirm pane, so the press that opened it is not one.
    if (press && focus == kFocusConfirm && paneState == kWindowActive) {
      if (ms.cursorX[2] == 1) {
        if (!selling) Buy(ten);
        else Sell(ten);
      }
      // Either answer closes the pane. The focus returns to the list later, in StepFocusedPane,
      // once Z is up.
      view.audio->PlaySe(0);
      StepWindowClosing(paneState, ms.openStep[2]);
    }
  }
  void Buy(bool ten) {
    const int32_t g = GoodsItem(m);
    // Gold is taken only if InventoryAdd reports success, so a failed add costs nothing.
    if (InventoryAdd(m, g, ten ? 10 : 1)) m.gold -= BuyPrice(Item(m, g), ten);
  }
  // Sells one or the whole stack; an emptied entry leaves the inventory.
  void Sell(bool ten) {
    const int32_t e = SellEntry(m);
    int32_t& q = m.itemQuantities[e];
    // On the Sell tab ten means the whole stack. The price has to be worked out before q is
    // changed, as it depends on the full quantity.
    m.gold = AddWithin(m.gold, SellPrice(Item(m, m.inventoryEntries[e].itemId), ten ? q : 1), kGoldLimit);
    if (ten) q = 0;
    else if (q > 0) --q;
    if (q == 0 && m.inventoryEntries[e].itemId != 0) {
      // Closes the gap so that the entries stay contiguous, which DrawSellList needs because it
      // stops at the first invalid one. With five entries and e = 2, entries 3 and 4 move down and
      // slot 4 is cleared. After the shift q refers to the following item's quantity and must not
      // be used.
      for (int32_t k = e; k + 1 < m.inventoryCount; ++k) {
        m.inventoryEntries[k] = m.inventoryEntries[k + 1];
        m.itemQuantities[k] = m.itemQuantities[k + 1];
      }
      --m.inventoryCount;
      m.inventoryEntries[m.inventoryCount] = {};
      m.itemQuantities[m.inventoryCount] = 0;
    }
  }

  // Windows and cursors.
  void DrawWindows(bool selling, bool shown) {
    auto window = [&](int32_t x, int32_t y, int32_t unit, int32_t c) {
      // The frame grows with its counter: at step 4 it is 439 wide, at step 8 the full 879. A unit
      // of 12 ends at a height of 96, a unit of 5 at 40.
      if (c > 0) view.DrawWindowFrame(x, y, c * 879 / 8, c * unit);
    };
    const int32_t c0 = ms.openStep[0];
    if (shown) {
      window(200, 24, 12, c0);
      window(200, 120, 5, c0);
    }
    if (c0 > 0) view.DrawCursorFrameOpening(308 + 80 * ms.cursorX[0], 130, 60, 20, &ms.openStep[0]);
    auto paneShown = [](int32_t state) { return state >= kWindowOpening && state <= kWindowFinished; };
    if (paneShown(ms.shopPaneState[0]))
      view.DrawCursorFrameOpening(558 + 80 * ms.cursorX[1], 130, 40, 20, &ms.openStep[1]);
    // The confirm pane sits directly below what is above it: the sell list ends at 160 + 460 =
    // 620, the goods list at 160 + 354 = 514, and the member bar adds 40, giving 554.
    const int32_t confirmY = selling ? 620 : 554;
    // Selling the last of a stack removes its entry while this pane is still closing, so the
    // cursor may now point past the inventory. The entry is therefore checked again before
    // drawing.
    const bool confirmShown = paneShown(ms.shopPaneState[1]) &&
                              (!selling || (ValidEntry(m, SellEntry(m)) &&
                                            Item(m, m.inventoryEntries[SellEntry(m)].itemId).effectType != 0));
    if (confirmShown) {
      window(200, confirmY, 5, ms.openStep[2]);
      view.DrawCursorFrameOpening(708 + 80 * ms.cursorX[2], confirmY + 10, 80, 20, &ms.openStep[2]);
    }
    const int32_t c3 = ms.openStep[3];
    if (paneShown(ms.shopPaneState[2])) {
      if (c3 > 0) view.DrawWindowFrame(200, 160, c3 * 879 / 8, c3 * (selling ? 460 : 354) / 8);
      if (!selling) {
        window(200, 514, 5, c3);
        view.DrawCursorFrameOpening(208, 170 + 20 * ms.cursorY[3], 863, 20, &ms.openStep[3]);
      } else {
        view.DrawCursorFrameOpening(208 + 288 * ms.cursorX[3], 170 + 20 * ms.cursorY[3], 272, 20,
                                    &ms.openStep[3]);
      }
    }
  }

  // The inventory in three columns with the quantities, and the description.
  void DrawSellList() {
    for (int32_t i = 0; i < 66; ++i) {
      const int32_t e = m.itemListTop + i;
      // Entries are contiguous, so the first invalid one ends the list.
      if (!ValidEntry(m, e)) break;
      const int32_t col = i % 3, row = i / 3;
      const int32_t id = m.inventoryEntries[e].itemId;
      const uint32_t colour = m.itemQuantities[e] == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu;
      QueueQuad(kItemIconTexture, 214 + 288 * col, 171 + 20 * row, 16, 16, ItemIconX(Item(m, id)), 16, 16, 16,
                colour);
      DrawWindowText(ItemName(m, id), 234 + 288 * col, 168 + 20 * row, colour);
      char count[16];
      // Ids above 299 show blanks in place of a quantity.
      if (id > 299) std::snprintf(count, sizeof count, "  ");
      else std::snprintf(count, sizeof count, "%2d", m.itemQuantities[e]);
      DrawAsciiText(count, 450 + 288 * col, 168 + 20 * row);
    }
    view.DrawDescription(0, 0, 2);
  }

  // The goods with their prices, and the description.
  void DrawGoodsList(bool ten) {
    for (int32_t i = 0; i < m.shopItemCount && i < kShopItemCapacity; ++i) {
      const int32_t id = m.shopItems[i];
      const ItemRecord& item = Item(m, id);
      QueueQuad(kItemIconTexture, 278, 173 + 20 * i, 16, 16, ItemIconX(item), 16, 16, 16);
      DrawWindowText(ItemName(m, id), 298, 170 + 20 * i);
      DrawAsciiText(Format8(BuyPrice(item, ten)), 798, 170 + 20 * i);
    }
    view.DrawDescription(0, 0, 1);
  }

  // Each present member, greyed when the goods are equipment the member cannot wear, and how the
  // goods compare with what the member wears.
  void DrawMemberBar() {
    const int32_t g = GoodsItem(m);
    const ItemRecord& goods = Item(m, g);
    // Effect types 14 to 18 correspond to equipment slots 0 to 4, so type 16 is compared with what
    // is worn in slot 2.
    const bool equipment = goods.effectType >= 14 && goods.effectType <= 18;
    for (int32_t k = 0; k < m.partyCount && k < kPartySize; ++k) {
      const int32_t c = m.partyMembers[k];
      // A skipped member leaves a gap, because the position follows k and not the number of
      // members drawn.
      if (c < 0 || c >= kCharacterCount || m.characterAbsent[c] != 0) continue;
      const bool cannot = equipment && goods.equipRestriction[c] == 1;
      DrawWindowText(CharacterName(m, c), 216 + 176 * k, 522, cannot ? 0xFF9F9F9Fu : 0xFFFFFFFFu);
      // Label 25 remains when a different item of equal power is worn. Weaker worn gear gives 23,
      // stronger 24 and the same item 26; effectPower alone decides between 23 and 24.
      int32_t label = 25;
      if (equipment) {
        const int32_t worn = m.characters[c].equipment[goods.effectType - 14];
        const int32_t power = Item(m, worn).effectPower;
        if (worn == g) label = 26;
        else if (power < goods.effectPower) label = 23;
        else if (power > goods.effectPower) label = 24;
      }
      DrawWindowText(SystemString(m, label), 326 + 176 * k, 522,
                     (!equipment || cannot) ? 0x00FFFFFFu : 0xFFFFFFFFu);
    }
  }

  // The lists and the member bar.
  void DrawLists(bool selling, bool ten) {
    // The contents wait for the list pane's full size at step 8 and disappear as soon as it starts
    // to shrink.
    if (!((focus == kFocusConfirm || focus == kFocusList) && ms.openStep[3] > 7)) return;
    if (selling) {
      DrawSellList();
    } else {
      DrawGoodsList(ten);
      DrawMemberBar();
    }
  }

  // The confirm pane's question: the price, or why the deal cannot be made.
  void DrawConfirmMessage(bool selling, bool ten) {
    const int32_t y = selling ? 628 : 562;
    DrawWindowText(SystemString(m, 14), 718, y);
    DrawWindowText(SystemString(m, 15), 808, y);
    // Message 0 and amount -1 mean nothing to draw. A price of 0 is still shown, which is why the
    // amount is tested with >= 0.
    int32_t message = 0, amount = -1;
    if (selling) {
      const int32_t e = SellEntry(m);
      if (ValidEntry(m, e)) {
        const ItemRecord& item = Item(m, m.inventoryEntries[e].itemId);
        if (item.sellFlag == 2 || m.itemQuantities[e] <= 0) {
          message = 17;
        } else if (item.sellFlag == 1) {
          message = 16;
          amount = SellPrice(item, ten ? m.itemQuantities[e] : 1);
        }
      }
    } else {
      const int32_t g = GoodsItem(m);
      // The refusal code is itself the SystemString index, so the codes in BuyRefusal cannot be
      // renumbered without changing the text shown here.
      message = BuyRefusal(m, g, ten);
      if (message == 0) {
        message = 16;
        amount = BuyPrice(Item(m, g), ten);
      }
    }
    if (message != 0) DrawWindowText(SystemString(m, message), 358, y);
    if (amount >= 0) DrawAsciiText(Format8(amount), 278, y);
  }

  // Labels.
  void DrawLabels(bool selling, bool ten) {
    if (ms.openStep[0] > 7) {
      DrawWindowText(SystemString(m, 12), 313, 128);
      DrawWindowText(SystemString(m, 13), 393, 128);
      DrawWindowText(SystemString(m, 10), 878, 128);
      DrawAsciiText(Format8(m.gold), 798, 128);
    }
    if (focus >= kFocusQuantity && ms.openStep[1] >= 8) {
      DrawAsciiText(" 1", 563, 128);
      DrawAsciiText(selling ? "ALL" : "10", 643, 128);
    }
    if (focus == kFocusConfirm && ms.openStep[2] > 7) DrawConfirmMessage(selling, ten);
  }
};

}  // namespace

// The order matters: MoveFocus picks the pane that StepFocusedPane then opens or closes on the
// same press. f.s refers to the live state, so the test sees their changes, and cursors rest while
// Z is held.
void CMenuVoDX::UpdateShop() {
  ShopFrame f(*this);
  f.StepShopWindow();
  f.MoveFocus();
  f.StepFocusedPane();
  if (f.s != kWindowActive || f.z) return;
  f.MoveCursors();
}

void CMenuVoDX::DrawShop() {
  MapSceneEntity& m = *mapScene;
  MenuState& ms = m.menuState;
  // Sorting comes before everything else because SellEntry is a position: the deal and the drawing
  // must see the same order. It runs even when the shop is not shown.
  SortInventoryById(m);
  StepCursorPulse(m.cursorPulse, g_shopPulseFalling);

  ShopFrame f(*this);
  const int32_t s = ms.shopState;
  const bool selling = ms.cursorX[0] == kTabSell;
  const bool ten = ms.cursorX[1] == 1;
  const bool shown = s >= kWindowOpening && s <= kWindowFinished;
  // The deal is struck inside the drawing call and ahead of the windows and labels, so the gold
  // and quantities drawn already include it. Both flags are read beforehand and hold for the whole
  // call.
  if (shown) f.StrikeDeal(selling, ten);
  f.DrawWindows(selling, shown);
  f.DrawLists(selling, ten);
  f.DrawLabels(selling, ten);
}
