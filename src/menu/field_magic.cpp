// The magic screen: the member's list of learned magic and the target on the party window.
#include <algorithm>
#include <string>

#include "menu/field_menu_frame.h"
#include "platform/sound.h"

using namespace field_menu;

// Runs the magic screen of the field menu: browsing a member's learned magic, choosing a target
// and casting. UpdateFieldMenu calls the Step functions, which open and close the target window
// (slot 4) and move the cursors; RunFieldMenu then calls RunMagicTarget, which applies the spell
// and takes its cost, and the Draw functions. Both sides share the menu state: cursorY[2] and
// cursorX[2] select the spell, cursorY[3] is the party position aimed at, and cursorX[3] is 0 for
// one target or 1 for the whole party.
bool field_menu::CastableMagicType(int32_t t) { return InRange(t, 1, 12) || t == 26 || t == 27; }

bool field_menu::WholePartyMagic(int32_t id) {
  return id == 4 || id == 5 || id == 6 || id == 77 || id == 78 || id == 109;
}

namespace {

// The top moves in steps of 3, so this stays a multiple of 3. With 29 rows of 3 on screen, top 33
// reaches entries 33 to 119.
constexpr int32_t kMagicListTopMax = 33;

// Gives -1 for types that do not cure exactly one of these ailments; callers test for >= 0, so
// index 0 still counts as an ailment. Type 8 is left out because its target must be stone, which
// the shared branch refuses.
int32_t MagicAilment(int32_t type) {
  switch (type) {
    case 4: return kAilmentPoison;
    case 5: return kAilmentParalysis;
    case 6: return kAilmentSleep;
    case 7: return kAilmentSilence;
    case 9: return kAilmentConfusion;
    default: return -1;
  }
}

// Returns false when the target does not qualify, and the caller then charges nothing.
bool CastOn(const MagicRecord& magic, int32_t amount, CharacterRecord& t) {
  const bool living = t.hp >= 1;
  const bool stone = Stone(t);
  const int32_t type = magic.effectType;
  if (type == 1) {
    if (t.hp == t.maxHp || !living || stone) return false;
    // The sum is not limited here: 90 of 100 HP plus 30 gives 120 until RunPartyUpkeep, which
    // RunFieldMenu calls after the cast.
    t.hp += amount;
    return true;
  }
  if (type == 3) {
    if (t.mp == t.maxMp || !living || stone) return false;
    t.mp += amount;
    return true;
  }
  if (const int32_t a = MagicAilment(type); a >= 0) {
    if (!t.ailments[a] || !living || stone) return false;
    t.ailments[a] = 0;
    return true;
  }
  if (type == 8) {
    if (!stone || !living) return false;
    t.ailments[kAilmentStone] = 0;
    return true;
  }
  if (type == 10) {
    // Checks and clears the first six ailment flags only, while types 11 and 12 clear all seven.
    if (!living || !AnyOfSix(t)) return false;
    ClearAilments(t, 6);
    return true;
  }
  if (type == 11) {
    if (!t.ailments[kAilmentDown] || t.hp != 0) return false;
    ClearAilments(t, 7);
    t.hp = Revive();
    return true;
  }
  if (type == 12) {
    // There is no test for living or stone here, so a member at 0 HP is also restored to full.
    if (!AnyAilment(t) && t.hp == t.maxHp) return false;
    ClearAilments(t, 7);
    t.hp = t.maxHp;
    return true;
  }
  return false;
}

bool CastOnParty(FieldMenuFrame& f, const MagicRecord& magic, int32_t amount) {
  bool changed = false;
  const int32_t type = magic.effectType;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (type == 1 || type == 3 || MagicAilment(type) >= 0 || type == 8 || type == 10) {
      // HP and MP amounts are halved with integer division, so 35 gives 17 to each member. The |=
      // still calls CastOn for every present member after one has succeeded.
      changed |= CastOn(magic, type == 1 || type == 3 ? amount / 2 : amount, r);
    } else if ((type == 11 && r.hp == 0 && r.ailments[kAilmentDown]) || (type == 12 && r.ailments[kAilmentDown])) {
      ClearAilments(r, 7);
      r.hp = Revive();
      changed = true;
    }
  }
  return changed;
}

}  // namespace

namespace field_menu {

void StepMagicTarget(FieldMenuFrame& f) {
  const CharacterRecord* caster = f.MemberRecord();
  const MagicRecord& magic = f.m.magic[f.MagicIdUnderCursor()];
  const bool pays = caster && caster->mp >= magic.mpCost && caster->en >= magic.enCost;
  const bool castable = f.State(3) == kWindowActive && CastableMagicType(magic.effectType) && pays;
  // A cast can leave too little MP or EN for another. Confirm, not cancel, then closes the target
  // window, and the return keeps the normal steps from running on it as well.
  if (!pays && Shown(f.State(4))) {
    if (StepClosingOnConfirm(f, 4, true)) FinishTarget(f);
    return;
  }
  if (StepOpens(f, 4, castable)) {
    PlaceTargetCursor(f);
  } else if (StepRest(f, 4, castable || f.State(4) != kWindowActive)) {
    FinishTarget(f);
  }
}

void StepMagicCursors(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  const int32_t c = f.Member();
  // The list cursor stands still while a target window is in use, so the spell cannot change under
  // the target. The range check guards the index into magicListTop.
  if (f.State(4) == 0 && f.State(5) == 0 && f.MemberPresent() && InRange(c, 0, kMagicListTops - 1)) {
    StepListCursor(f, ms.cursorY[2], ms.cursorX[2], view.mapScene->magicListTop[c], ms.repeatY[2], ms.repeatX[2],
                   kItemListRows, kMagicListTopMax, 0, 0, kMagicListTopMax);
  }
  if (f.State(3) == kWindowActive && Shown(f.State(4))) {
    const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[3], held, kDirUp, kDirDown);
    if (v) ms.cursorY[3] = StepPresent(f, ms.cursorY[3], v == kDirUp);
  }
}

// The list sits in the frames of the item list.
void DrawMagicListFrames(FieldMenuFrame& f) {
  if (f.MemberPresent()) DrawItemListFrames(f);
}

// The target cursor and the cast.
void RunMagicTarget(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  CharacterRecord* member = f.MemberRecord();
  if (member && f.State(3) == kWindowActive && Shown(f.State(4))) {
    const int32_t magicId = f.MagicIdUnderCursor();
    const MagicRecord& magic = m.magic[magicId];
    const bool pays = member->mp >= magic.mpCost && member->en >= magic.enCost;
    if (CastableMagicType(magic.effectType) && pays) {
      const int32_t sideways = f.dirs & (kDirLeft | kDirRight);
      // The latch makes one sideways press toggle once; it clears only when both left and right
      // are released.
      if (!sideways) view.system->input.dirLatch &= ~(kDirLeft | kDirRight);
      if (magic.effectType == 1 && sideways && !(view.system->input.dirLatch & sideways)) {
        ms.cursorX[3] = ms.cursorX[3] ? 0 : 1;
        view.system->input.dirLatch |= sideways;
      }
      if (InRange(magic.effectType, 3, 12)) ms.cursorX[3] = 0;
      // Comes after the reset to a single target, so these ids aim at the whole party whatever
      // their type.
      if (WholePartyMagic(magicId)) ms.cursorX[3] = 1;
    }
    if (CastableMagicType(magic.effectType) || !pays) {
      if (ms.cursorX[3] == 0) {
        view.DrawPartyCursorOpening(28, 96 * ms.cursorY[3] + 218, 158, 88, &ms.openStep[3]);
      } else {
        for (int32_t p = 0; p < kPartySize; ++p)
          if (f.Present(p)) view.DrawPartyCursorOpening(28, 96 * p + 218, 158, 88, &ms.openStep[3]);
      }
    }
    // Pressed needs a clear latch, so holding confirm does not cast again. A single target must
    // also be a present member.
    if (CastableMagicType(magic.effectType) && pays && f.State(4) == kWindowActive && f.Pressed() &&
        (ms.cursorX[3] == 1 || f.Present(ms.cursorY[3]))) {
      const int32_t amount = member->magicFromLevel * magic.effectPower;
      const bool took = ms.cursorX[3] == 1 ? CastOnParty(f, magic, amount)
                                           : CastOn(magic, amount, m.characters[f.CharacterAt(ms.cursorY[3])]);
      // The press is used up even when the cast is refused, otherwise a held button would retry on
      // each call.
      f.Take();
      if (took) {
        // The cost is taken once, however many members were affected; the pays test keeps both
        // pools from going below zero.
        member->mp -= magic.mpCost;
        member->en -= magic.enCost;
        view.audio->StopSe(16);
        view.audio->StopSe(14);
        if (InRange(magic.effectType, 4, 12)) view.audio->PlaySe(16);
        if (magic.effectType == 1 || magic.effectType == 3) view.audio->PlaySe(14);
      }
    }
  }
}

void DrawMagicTexts(FieldMenuFrame& f, Painter& paint) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  CharacterRecord* member = f.MemberRecord();
  if (!f.ScreenText() || !f.MemberPresent() || !member) return;
  const int32_t c = f.Member();
  const int32_t top = m.magicListTop[c];
  // 87 is 29 rows of 3. With 100 spells and top 33, 67 are drawn; a top beyond the count gives a
  // negative number and the loops do not run.
  const int32_t shown = std::min(m.learnedMagicCounts[c] - top, 87);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t id = m.learnedMagic[c][top + i].magicId;
    const MagicRecord& magic = m.magic[InRange(id, 0, kMagicTableSize - 1) ? id : 0];
    const uint32_t colour = magic.mpCost <= member->mp ? 0xFFFFFFFF : 0xFF9F9F9F;
    // Entries fill rows first: i = 4 is column 1, row 1, which puts its icon at 606, 108.
    const int32_t x = 288 * (i % 3), y = 20 * (i / 3);
    QueueQuad(kItemIconTexture, x + 318, y + 88, 16, 16, 16 * (MagicIconNumber(magic) + 1), 64, 16, 16, colour);
    paint.MagicName(id, x + 338, y + 84, colour);
  }
  view.DrawDescription(0, 1, 0);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t id = m.learnedMagic[c][top + i].magicId;
    const MagicRecord& magic = m.magic[InRange(id, 0, kMagicTableSize - 1) ? id : 0];
    const bool pays = member->mp >= magic.mpCost && member->en >= magic.enCost;
    paint.Ascii(magic.mpCost != 0 ? Format("%2d", magic.mpCost) : std::u16string(u"  "), 288 * (i % 3) + 554,
                20 * (i / 3) + 83, pays ? 0xFFFFFFFF : 0xFF9F9F9F);
  }
}

}  // namespace field_menu

// Type 13 takes its icon from the element, for example element 4 gives 5 and element 8 gives 12.
// An unmatched type or element falls through to -1.
int32_t MagicIconNumber(const MagicRecord& magic) {
  const int32_t t = magic.effectType, el = magic.element;
  if (InRange(t, 1, 3)) return 0;
  if (InRange(t, 4, 12) || InRange(t, 14, 16) || t == 28 || t == 29) return 1;
  if (InRange(t, 17, 19) || t == 30 || t == 31) return 2;
  if (InRange(t, 20, 27) || t == 32) return 10;
  if (t == 13) {
    if (InRange(el, 14, 20)) return 2;
    if (InRange(el, 2, 5)) return el + 1;
    if (el == 10) return 7;
    if (el == 9) return 8;
    if (el == 6) return 9;
    if (el == 7 || el == 8) return el + 4;
    if (el == 1) return 13;
  }
  return -1;
}
