// The items screen: the list, the action window (use, discard one, discard all), the discard
// confirm window and the target on the party window.
#include <algorithm>
#include <string>

#include "menu/field_menu_frame.h"
#include "platform/sound.h"

using namespace field_menu;

namespace {

// Runs the items screen in two passes per frame: the Step functions move window states and cursors
// from input, then the Run and Draw functions act on confirm presses and paint. Both passes meet
// in MenuState, where window slots 3 to 6 are the list, target, action and discard confirm
// windows, and cursor pairs 2 to 5 belong to them in the same order. Using an item only lowers its
// quantity; RemoveEmptiedEntry, run after RunItemWindows in the same frame, takes the spent entry
// out. A discard removes its entry at once through RemoveInventoryEntry. The windows must
// therefore cope with the entry under the cursor changing or becoming empty while they are open.
constexpr int32_t kItemListTopMax = 216;

bool UsableItemType(int32_t t) { return InRange(t, 2, 13) || t == 19 || t == 20; }

// One target of a field item (effect types 2..13); true when it took effect.
bool ApplyItem(const ItemRecord& item, CharacterRecord& t) {
  const bool living = t.hp >= 1;
  const bool stone = Stone(t);
  // Shared by the single-ailment cures: the target must be living, have that ailment and not be
  // stone, otherwise nothing changes and the item is kept.
  auto cure = [&](int32_t a) {
    if (!living || !t.ailments[a] || stone) return false;
    t.ailments[a] = 0;
    return true;
  };
  switch (item.effectType) {
    case 2:
      if (!living || t.hp == t.maxHp || stone) return false;
      t.hp += item.effectPower;
      return true;
    case 4:
      if (!living || t.mp == t.maxMp || stone) return false;
      t.mp += item.effectPower;
      return true;
    case 5: return cure(kAilmentPoison);
    case 6: return cure(kAilmentSleep);
    case 7: return cure(kAilmentParalysis);
    case 8:
      if (!living || !stone) return false;
      t.ailments[kAilmentStone] = 0;
      return true;
    case 9: return cure(kAilmentConfusion);
    case 10: return cure(kAilmentSilence);
    case 11:
      if (!living || stone || !AnyOfSix(t)) return false;
      ClearAilments(t, 6);
      return true;
    case 12:
      // The only test is hp 0, so a living target refuses the item. Ailments are cleared before hp
      // is set from Revive.
      if (t.hp != 0) return false;
      ClearAilments(t, 7);
      t.hp = Revive();
      return true;
    case 13:
      // Refused only when there is nothing at all to restore. There is no living or stone test, so
      // a target at hp 0 or in stone is brought to full as well.
      if (!AnyAilment(t) && t.hp == t.maxHp && t.mp == t.maxMp && t.en == t.maxEn) return false;
      ClearAilments(t, 7);
      t.hp = t.maxHp;
      t.mp = t.maxMp;
      t.en = t.maxEn;
      return true;
    default: return false;
  }
}

// Works in two passes so the item is either refused as a whole or applied to the whole party. The
// first pass only asks whether some present member would gain, by the rules of type 20 (living,
// not stone, hp not full) or type 19 (any ailment or any value below full). The caller spends one
// item per use, not one per member.
bool ApplyItemToParty(FieldMenuFrame& f, const ItemRecord& item) {
  bool any = false;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    const CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (item.effectType == 20 && r.hp >= 1 && !Stone(r) && r.hp != r.maxHp) any = true;
    if (item.effectType == 19 && (AnyAilment(r) || r.hp != r.maxHp || r.mp != r.maxMp || r.en != r.maxEn)) any = true;
  }
  if (!any) return false;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (item.effectType == 20) {
      if (r.hp >= 1 && !Stone(r)) r.hp += item.effectPower;
    } else {
      ClearAilments(r, 7);
      r.hp = r.maxHp;
      r.mp = r.maxMp;
      r.en = r.maxEn;
    }
  }
  return true;
}

}  // namespace

namespace field_menu {

int32_t g_itemTargetAll = 0;

// Advances slots 4, 5 and 6 in that order, once per frame. One press cannot run through two
// windows: StepRest turns a window from Open to Active only after confirm is released, and the
// next window needs the one before it Active.
void StepItemWindows(FieldMenuFrame& f) {
  const int32_t e = f.ListEntry();
  const int32_t type = f.ItemAt(e).effectType;
  MenuState& ms = f.ms;
  // Effect type 0 marks an empty entry, as when the last stack of the list was used up and nothing
  // moved into its place.
  const bool empty = type == 0;

  // The entry under the cursor emptied while the windows were open: they close on confirm.
  if (empty && ms.windowState[6] == 0 && Shown(ms.windowState[4]) && Shown(ms.windowState[5])) {
    // Target and action windows close together on the same press, without a sound, and cancel
    // works too. The return keeps the normal steps below from handling these slots a second time
    // in the frame.
    if (StepClosingOnConfirm(f, 4, false, true)) FinishTarget(f);
    if (StepClosingOnConfirm(f, 5, false, true)) ms.cursorY[4] = ms.cursorX[4] = 0;
    return;
  }
  // The same case after a discard: the action and confirm windows are up and the target window is
  // closed.
  if (empty && ms.windowState[4] == 0 && Shown(ms.windowState[5]) && Shown(ms.windowState[6])) {
    if (StepClosingOnConfirm(f, 5, true)) ms.cursorY[4] = ms.cursorX[4] = 0;
    if (StepClosingOnConfirm(f, 6, true)) ms.cursorY[5] = ms.cursorX[5] = 0;
    return;
  }

  // Target window (slot 4). Cancel always closes it, whatever now lies under the list cursor.
  const bool targetOpens = ms.windowState[3] == kWindowActive && ms.windowState[5] == kWindowActive &&
                           ms.cursorX[4] == kItemUse && UsableItemType(type);
  if (StepOpens(f, 4, targetOpens)) {
    // Called on each frame of the opening, but it places the cursor once; FinishTarget re-arms it
    // for the next opening.
    PlaceTargetCursor(f);
  } else if (StepRest(f, 4, true)) {
    FinishTarget(f);
  }

  // Action window (slot 5); it closes on cancel once the target and confirm windows are closed.
  const bool actionOpens = ms.windowState[3] == kWindowActive && ms.windowState[4] == 0 && !empty;
  if (!StepOpens(f, 5, actionOpens)) {
    // StepRest is true only on the frame the window finishes, so the choice stays put during the
    // closing animation and returns to the first one afterwards.
    if (StepRest(f, 5, ms.windowState[6] == 0 && ms.windowState[4] == 0)) ms.cursorY[4] = ms.cursorX[4] = 0;
  }

  // Confirm window (slot 6) of the two discards.
  const bool confirmOpens = ms.windowState[3] == kWindowActive && ms.windowState[4] == 0 &&
                            ms.windowState[5] == kWindowActive && InRange(ms.cursorX[4], 1, 2) && !empty;
  if (!StepOpens(f, 6, confirmOpens)) {
    if (StepRest(f, 6, true)) ms.cursorY[5] = ms.cursorX[5] = 0;
  }
}

void StepItemCursors(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  // The list cursor is locked while the target or action window is in use, since those windows act
  // on whatever entry it points at.
  if (f.State(4) == 0 && f.State(5) == 0) {
    // Paging moves the top by 87 entries, 29 rows of 3. The limit 129 keeps it within range: a top
    // of 126 goes to 213, while 129 or more goes straight to 216.
    StepListCursor(f, ms.cursorY[2], ms.cursorX[2], view.mapScene->itemListTop, ms.repeatY[2], ms.repeatX[2],
                   kItemListRows,
                   kItemListTopMax, 87, 129, kItemListTopMax);
  }
  if (f.State(3) == kWindowActive && f.State(4) == 0 && f.State(6) == 0 && Shown(f.State(5))) {
    const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[4], held, kDirLeft, kDirRight);
    if (h) ms.cursorX[4] = Wrap(ms.cursorX[4] + (h == kDirLeft ? -1 : 1), 3);
  }
  if (f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 && ms.cursorX[4] > 0 &&
      Shown(f.State(6))) {
    const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[5], held, kDirLeft, kDirRight);
    // With two answers, left and right both just swap them.
    if (h) ms.cursorX[5] = ms.cursorX[5] == 0 ? 1 : 0;
  }
  if (f.State(3) == kWindowActive && Shown(f.State(4)) && f.State(5) == kWindowActive && ms.cursorX[4] == 0) {
    const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[3], held, kDirUp, kDirDown);
    if (v) ms.cursorY[3] = StepPresent(f, ms.cursorY[3], v == kDirUp);
  }
}

// The discard decision of the item confirm window.
void RunItemDiscardAnswer(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  const int32_t e = f.ListEntry();
  if (f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 &&
      Shown(f.State(6))) {
    // Forced back to answer 0 on each frame before the press is read, so an item with this lock
    // value cannot reach the discard branch whatever StepItemCursors did.
    if (f.ItemAt(e).discardLock == 2) ms.cursorX[5] = 0;
    if (f.Pressed() && ms.cursorX[5] == 1) {
      if (int32_t* qty = f.QuantityAt(e)) {
        if (ms.cursorX[4] == kItemDiscardOne && *qty > 0) --*qty;
        if (ms.cursorX[4] == kItemDiscardAll) *qty = 0;
        // Discarding one from a stack of 1 ends here too, and the entries after it move up under
        // the cursor.
        if (*qty == 0 && f.ItemIdAt(e) != 0) RemoveInventoryEntry(m, e);
      }
      // The sound is played here because StepRest plays it only when it starts the closing itself;
      // it finds the window already closing and just carries on the animation.
      if (f.State(6) == kWindowActive) view.audio->PlaySe(0);
      f.Take();
      f.State(6) = kWindowClosing;
    } else if (f.Pressed() && ms.cursorX[5] == 0 && f.State(6) == kWindowActive) {
      view.audio->PlaySe(0);
      f.Take();
      f.State(6) = kWindowClosing;
    }
  }
}

void DrawItemListFrames(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  view.DrawWindowFrameGrowing(304, 0, 879, 76, &ms.openStep[2]);
  view.DrawWindowFrameGrowing(304, 76, 879, 604, &ms.openStep[2]);
  // The cells are 288 by 20 pixels: column 2, row 3 puts the cursor at x 888, y 146.
  view.DrawCursorFrameOpening(288 * ms.cursorX[2] + 312, 20 * ms.cursorY[2] + 86, 272, 20, &ms.openStep[2]);
}

// The action and confirm windows, the target cursor and the item's use.
void RunItemWindows(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  const int32_t e = f.ListEntry();
  const ItemRecord& item = f.ItemAt(e);
  const bool emptied = item.effectType == 0;
  // The second condition keeps the action window drawn while it closes after the last item was
  // used, when the entry no longer has a type to go by.
  if ((f.State(3) == kWindowActive && Shown(f.State(5)) && !emptied) ||
      (emptied && Shown(f.State(4)) && Shown(f.State(5)) && f.State(6) == 0)) {
    view.DrawWindowFrameGrowing(304, 680, 527, 40, &ms.openStep[4]);
    view.DrawCursorFrameOpening(150 * ms.cursorX[4] + 347, 690, 120, 20, &ms.openStep[4]);
  }
  if (f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 && Shown(f.State(6)) &&
      !emptied) {
    view.DrawWindowFrameGrowing(831, 680, 351, 40, &ms.openStep[5]);
    view.DrawCursorFrameOpening(150 * ms.cursorX[5] + 881, 690, 80, 20, &ms.openStep[5]);
  }
  const bool using_ = f.State(3) == kWindowActive && f.State(5) == kWindowActive && ms.cursorX[4] == kItemUse &&
                      Shown(f.State(4)) && UsableItemType(item.effectType);
  // Remembered while the item is still there, because an emptied entry can no longer tell whether
  // one member or the whole party was the target.
  if (using_) g_itemTargetAll = item.effectType >= 19 ? 1 : 0;
  if (using_ || (emptied && Shown(f.State(4)) && Shown(f.State(5)) && f.State(6) == 0)) {
    if (g_itemTargetAll) {
      for (int32_t p = 0; p < kPartySize; ++p)
        if (f.Present(p)) view.DrawPartyCursorOpening(28, 96 * p + 218, 158, 88, &ms.openStep[3]);
    } else {
      view.DrawPartyCursorOpening(28, 96 * ms.cursorY[3] + 218, 158, 88, &ms.openStep[3]);
    }
  }
  if (using_ && f.State(4) == kWindowActive && f.Pressed()) {
    int32_t* qty = f.QuantityAt(e);
    const bool party = item.effectType >= 19;
    // A party item needs a quantity above 0; a single-target item needs a member at the cursor's
    // position.
    const bool usable = party ? (qty && *qty > 0) : f.Present(ms.cursorY[3]);
    if (usable) {
      const bool took =
          party ? ApplyItemToParty(f, item) : ApplyItem(item, m.characters[f.CharacterAt(ms.cursorY[3])]);
      // One is spent only if the item took effect and is consumable. Other items still apply, but
      // without a charge or this sound.
      if (item.consumable == 1 && took && qty && *qty > 0) {
        --*qty;
        view.audio->PlaySe(15);
      }
      f.Take();
    }
  }
}

// An entry whose stack has run out leaves the list, whatever screen is open.
void RemoveEmptiedEntry(FieldMenuFrame& f) {
  MapSceneEntity& m = f.m;
  const int32_t under = f.ListEntry();
  int32_t* qty = f.QuantityAt(under);
  if (qty && *qty == 0 && f.ItemIdAt(under) != 0 && under < m.inventoryCount) RemoveInventoryEntry(m, under);
}

void DrawItemTexts(FieldMenuFrame& f, Painter& paint) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  const int32_t e = f.ListEntry();
  // The labels wait for step 8, the fully open window, so no text stands outside a frame that is
  // still growing.
  if (f.State(3) == kWindowActive && Shown(f.State(5)) && ms.openStep[4] == 8 && f.ItemAt(e).effectType != 0) {
    paint.SystemString(20, 387, 688);
    paint.SystemString(21, 507, 688);
    paint.SystemString(22, 657, 688);
    if (f.State(5) == kWindowActive && f.State(4) == 0 && Shown(f.State(6)) && ms.openStep[5] == 8) {
      paint.SystemString(14, 891, 688);
      paint.SystemString(15, 1051, 688);
    }
  }
  if (!f.ScreenText()) return;
  // At most 29 rows of 3. With 100 entries and a top of 30, 70 are shown; a top past the count
  // gives a negative number and the loops do not run.
  const int32_t shown = std::min(m.inventoryCount - m.itemListTop, 87);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t k = m.itemListTop + i;
    const int32_t id = f.ItemIdAt(k);
    const uint32_t colour = m.itemQuantities[k] != 0 ? 0xFFFFFFFF : 0x00FFFFFF;
    const int32_t x = 288 * (i % 3), y = 20 * (i / 3);
    paint.ItemIcon(id, x + 318, y + 87, colour);
    paint.ItemName(id, x + 338, y + 84, colour);
  }
  view.DrawDescription(0, 0, 0);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t k = m.itemListTop + i;
    // Ids from 300 up, and quantities of 0, get two spaces instead of a number.
    const bool counted = f.ItemIdAt(k) < 300 && m.itemQuantities[k] != 0;
    paint.Ascii(counted ? Format("%2d", m.itemQuantities[k]) : std::u16string(u"  "), 288 * (i % 3) + 554,
                20 * (i / 3) + 83);
  }
}

}  // namespace field_menu

// Closes the gap by moving later entries down one place, keeping ids and quantities in step. With
// 5 entries and e = 2, slots 3, 4 and 5 are copied to 2, 3 and 4, so the slot just past the count
// must already be blank. An index outside the list changes nothing.
void RemoveInventoryEntry(MapSceneEntity& m, int32_t e) {
  const int32_t n = std::clamp<int32_t>(m.inventoryCount, 0, kInventoryCapacity);
  if (!InRange(e, 0, n - 1)) return;
  for (int32_t k = e; k < n; ++k) {
    // With a full inventory the last slot has no neighbour to copy from, so it is blanked
    // directly.
    if (k + 1 < kInventoryCapacity) {
      m.inventoryEntries[k] = m.inventoryEntries[k + 1];
      m.itemQuantities[k] = m.itemQuantities[k + 1];
    } else {
      m.inventoryEntries[k] = InventoryEntry{0, 0};
      m.itemQuantities[k] = 0;
    }
  }
  m.inventoryCount = n - 1;
}
