// The equipment screen: the member's five slots, the figures and the candidate list.
#include <algorithm>
#include <string>

#include "game/inventory.h"
#include "menu/field_menu_frame.h"

using namespace field_menu;

namespace {

// Lets a member exchange the item in one of five slots for one from the inventory.
// StepCandidateList opens the list, StepEquipmentCursors moves through the slots until it is open
// and through the candidates afterwards, and RunEquipmentChange makes the exchange on a press. The
// change touches only the slot and the inventory; power and defence are worked out again when
// DrawEquipmentTexts runs.
constexpr int32_t kCandidateRows = 19;
// The last top that still fills the page: 19 rows of 3 from entry 246 end at entry 302, the last
// of 303.
constexpr int32_t kCandidateTopMax = 246;

// Starts from the level and vitality values each time, so repeated calls do not add up. With 20
// from the level and a weapon of 15, power is 35. An id outside the table counts as item 0.
void UpdateEquipmentStatistics(MapSceneEntity& m, CharacterRecord& r) {
  auto power = [&](int32_t id) { return m.items[InRange(id, 0, kItemTableSize - 1) ? id : 0].effectPower; };
  r.power = r.powerFromLevel + power(r.equipment[0]);
  r.defence = r.vitality;
  for (int32_t s = 1; s < 5; ++s) r.defence += power(r.equipment[s]);
}

// Puts the candidate into the member's slot or takes the slot's item off. The inventory never
// grows past its 303 entries, a stack of 0 is not a candidate and a full stack takes no more.
void ChangeEquipment(FieldMenuFrame& f) {
  MapSceneEntity& m = f.m;
  const int32_t c = f.Member();
  CharacterRecord* r = m.Character(c);
  if (!r) return;
  const int32_t s = std::clamp(f.ms.cursorY[2], 0, 4);
  if (s == 0 && c == 6) return;  // that character's weapon is fixed
  const int32_t old = r->equipment[s];
  const int32_t e = f.CandidateEntry();
  const int32_t candidate = f.ItemIdAt(e);
  const ItemRecord& item = m.items[candidate];
  const int32_t n = std::clamp<int32_t>(m.inventoryCount, 0, kBagEntries);
  // For the weapon slot the first entry holding the old item is used, for the other slots the last
  // one.
  int32_t found = -1;
  for (int32_t k = 0; k < n; ++k)
    if (m.inventoryEntries[k].itemId == old && (s != 0 || found < 0)) found = k;
  auto giveBack = [&]() {
    if (found >= 0) {
      ++m.itemQuantities[found];
    } else {
      m.inventoryEntries[n] = InventoryEntry{0, old};
      m.itemQuantities[n] = 1;
      m.inventoryCount = n + 1;
    }
  };
  // Settled before anything is changed: if the old item cannot go back, the whole exchange is
  // refused and nothing is lost.
  const bool roomForOld = found >= 0 ? m.itemQuantities[found] < kBagStack : n < kBagEntries;
  // A candidate of effect type 0 means taking the item off, and does nothing when the slot is
  // already empty.
  if (item.effectType == 0 && old != 0) {
    if (!roomForOld) return;
    giveBack();
    r->equipment[s] = 0;
  } else if (item.effectType == 14 + s && item.equipRestriction[InRange(c, 0, kCharacterCount - 1) ? c : 0] == 0) {
    // Slot s takes only effect type 14 + s, so slot 4 needs 18, and the item's restriction for
    // this character must be 0.
    int32_t* qty = f.QuantityAt(e);
    if (!qty || *qty <= 0) return;
    if (old != 0) {
      if (!roomForOld) return;
      giveBack();
    }
    // Choosing the item already worn from its own stack leaves the count unchanged: 4 becomes 5,
    // then 4 again.
    --*qty;
    r->equipment[s] = candidate;
    // Removal comes last because `found`, `n` and `e` all refer to the inventory as it stood at
    // the start.
    if (*qty == 0) RemoveInventoryEntry(m, e);
  }
}

}  // namespace

namespace field_menu {

void StepCandidateList(FieldMenuFrame& f) {
  const bool opens = f.State(2) == kWindowActive && f.State(3) == kWindowActive && f.MemberPresent();
  if (!StepOpens(f, 4, opens)) StepRest(f, 4, true);
}

void StepEquipmentCursors(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  const CharacterRecord* member = f.MemberRecord();
  if (!f.MemberPresent() || !member) return;
  if (f.State(4) == 0) {
    const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
    // The slots wrap: up from slot 0 leads to slot 4.
    if (v) ms.cursorY[2] = Wrap(ms.cursorY[2] + (v == kDirUp ? -1 : 1), 5);
  } else if (Shown(f.State(4))) {
    StepListCursor(f, ms.cursorY[3], ms.cursorX[3], view.mapScene->itemListTop, ms.repeatY[3], ms.repeatX[3],
                   kCandidateRows,
                   kCandidateTopMax, 66, 171, 237);
  }
}

void DrawEquipmentFrames(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  if (!f.MemberPresent()) return;
  view.DrawWindowFrameGrowing(304, 0, 879, 240, &ms.openStep[2]);
  view.DrawWindowFrameGrowing(304, 240, 879, 76, &ms.openStep[2]);
  view.DrawWindowFrameGrowing(304, 316, 879, 404, &ms.openStep[2]);
  view.DrawCursorFrameOpening(888, 40 * ms.cursorY[2] + 38, 272, 20, &ms.openStep[2]);
  if (Shown(f.State(4)))
    view.DrawCursorFrameOpening(288 * ms.cursorX[3] + 312, 20 * ms.cursorY[3] + 324, 272, 20, &ms.openStep[3]);
}

void RunEquipmentChange(FieldMenuFrame& f) {
  if (f.State(4) == kWindowActive && f.State(2) == kWindowActive &&
      f.State(3) == kWindowActive && f.MemberPresent() && f.Pressed()) {
    ChangeEquipment(f);
    // Runs even when the change was refused.
    f.Take();
  }
}

void DrawEquipmentTexts(FieldMenuFrame& f, Painter& paint) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  CharacterRecord* member = f.MemberRecord();
  if (!f.ScreenText() || !f.MemberPresent() || !member) return;
  const int32_t c = f.Member();
  paint.CharacterName(c, 320, 8);
  for (int32_t k = 0; k <= 10; ++k) paint.SystemString(44 + k, 586, 6 + 20 * k);
  for (int32_t s = 0; s < 5; ++s) {
    paint.SystemString(55 + s, 850, 16 + 40 * s);
    paint.ItemIcon(member->equipment[s], 894, 39 + 40 * s);
    paint.ItemName(member->equipment[s], 914, 36 + 40 * s, 0xFFFFFFFF);
  }
  // At most one page of 57. A top beyond the count makes this negative, and both loops then draw
  // nothing.
  const int32_t shown = std::min(m.inventoryCount - m.itemListTop, 57);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t k = m.itemListTop + i;
    const int32_t id = f.ItemIdAt(k);
    // Zero alpha hides an entry whose quantity is 0; grey marks an item this character may not
    // wear.
    const uint32_t colour = m.itemQuantities[k] == 0            ? 0x00FFFFFF
                            : m.items[id].equipRestriction[c] == 1 ? 0xFF9F9F9F
                                                                   : 0xFFFFFFFF;
    paint.ItemIcon(id, 288 * (i % 3) + 318, 20 * (i / 3) + 325, colour);
    paint.ItemName(id, 288 * (i % 3) + 338, 20 * (i / 3) + 322, colour);
  }
  view.DrawDescription(1, 0, 0);
  paint.Figures(*member, 362, 44);
  // Needed before the statistics are drawn, as they would otherwise still show the equipment from
  // before a change.
  UpdateEquipmentStatistics(m, *member);
  paint.Statistics(*member, 706, 6);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t k = m.itemListTop + i;
    const int32_t id = f.ItemIdAt(k);
    paint.Ascii(id < 300 ? Format("%2d", m.itemQuantities[k]) : std::u16string(u"  "), 288 * (i % 3) + 554,
                20 * (i / 3) + 322, m.items[id].equipRestriction[c] == 1 ? 0xFF9F9F9F : 0xFFFFFFFF);
  }
  paint.Ailments(*member, 358, 198);
}

}  // namespace field_menu
