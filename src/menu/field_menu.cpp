// The field menu's command window, party window and member chooser, the steps the windows share,
// and the frame and dispatch of UpdateFieldMenu and RunFieldMenu (see field_menu.h). Each
// command's screen has its file: field_items, field_magic, field_equipment, field_status,
// field_config, field_quit and field_save.
#include "menu/field_menu.h"

#include <algorithm>
#include <iterator>

#include "menu/field_menu_frame.h"
#include "platform/sound.h"

using namespace field_menu;

namespace {

int32_t g_fieldMenuPulseDown = 0;
int32_t g_memberCursorPlaced = 0;
int32_t g_targetCursorPlaced = 0;

}  // namespace

namespace field_menu {

KeyRepeat g_fieldMenuKeyRepeat;
KeyRepeat g_fieldListKeyRepeat;

// ---------------------------------------------------------------------------------------------
// Window steps of UpdateFieldMenu.

// Opening on confirm (or an opening in progress). Returns true when it ran.
bool StepOpens(FieldMenuFrame& f, int32_t slot, bool allowed, bool sound) {
  int32_t& st = f.State(slot);
  if ((st == kWindowClosed && f.Confirm() && allowed) || st == kWindowOpening) {
    if (st == kWindowClosed && sound) f.view.audio->PlaySe(0);
    StepWindowOpening(st, f.Counter(slot));
    return true;
  }
  return false;
}

// Open to Active, closing on cancel (or a closing in progress) and finishing. Returns true on the
// frame the window finishes.
bool StepRest(FieldMenuFrame& f, int32_t slot, bool closeAllowed, bool closeOnConfirm) {
  int32_t& st = f.State(slot);
  if (st == kWindowOpen) {
    if (!f.Confirm()) st = kWindowActive;
  } else if ((st == kWindowActive && ((f.Cancel() && closeAllowed) || (f.Confirm() && closeOnConfirm))) ||
             st == kWindowClosing) {
    if (st == kWindowActive) f.view.audio->PlaySe(0);
    StepWindowClosing(st, f.Counter(slot));
  } else if (st == kWindowFinished && !f.Confirm() && !f.Cancel()) {
    st = kWindowClosed;
    return true;
  }
  return false;
}

// Closing started by a confirm press (or by cancel when `cancelToo`), or going on, with or without
// a sound; true on finishing.
bool StepClosingOnConfirm(FieldMenuFrame& f, int32_t slot, bool sound, bool cancelToo) {
  int32_t& st = f.State(slot);
  if ((st == kWindowActive && (f.Confirm() || (cancelToo && f.Cancel()))) || st == kWindowClosing) {
    if (st == kWindowActive && sound) f.view.audio->PlaySe(0);
    StepWindowClosing(st, f.Counter(slot));
  } else if (st == kWindowFinished && !f.Confirm() && !f.Cancel()) {
    st = kWindowClosed;
    return true;
  }
  return false;
}

void FinishTarget(FieldMenuFrame& f) {
  f.ms.cursorY[3] = 0;
  f.ms.cursorX[3] = 0;
  g_targetCursorPlaced = 0;
}

void PlaceTargetCursor(FieldMenuFrame& f) {
  if (g_targetCursorPlaced) return;
  const int32_t p = f.LowestPresent();
  if (p < 0) return;
  f.ms.cursorY[3] = p;
  g_targetCursorPlaced = 1;
}

// ---------------------------------------------------------------------------------------------
// Cursor steps of UpdateFieldMenu.

// Next present position above (up) or below (down), wrapping; stays when none is present.
int32_t StepPresent(const FieldMenuFrame& f, int32_t pos, bool up) {
  if (f.LowestPresent() < 0) return 0;
  for (int32_t k = 1; k <= kPartySize; ++k) {
    const int32_t p = ((up ? pos - k : pos + k) % kPartySize + kPartySize) % kPartySize;
    if (f.Present(p)) return p;
  }
  return pos;
}

void StepListCursor(FieldMenuFrame& f, int32_t& row, int32_t& column, int32_t& top, int32_t& rowTimer,
                    int32_t& columnTimer, int32_t rows, int32_t topMax, int32_t pageStep, int32_t pageLimit,
                    int32_t pageRightTop) {
  const int32_t held = f.Held();
  const int32_t v = g_fieldListKeyRepeat.Step(rowTimer, held, kDirUp, kDirDown);
  if (v == kDirDown) {
    if (row < rows - 1) {
      ++row;
    } else if (top <= topMax - 1) {
      top += 3;
    } else {
      row = 0;
      top = 0;
    }
  } else if (v == kDirUp) {
    if (row > 0) {
      --row;
    } else if (top >= 3) {
      top -= 3;
    } else {
      row = rows - 1;
      top = topMax;
    }
  }
  const bool page = (f.buttons & kPageButton) != 0;
  const int32_t h = g_fieldMenuKeyRepeat.Step(columnTimer, held, kDirLeft, kDirRight);
  if (h == 0) return;
  if (!page) {
    column = Wrap(column + (h == kDirLeft ? -1 : 1), 3);
  } else if (pageStep == 0) {  // the magic list: the two ends
    top = h == kDirLeft ? 0 : pageRightTop;
  } else if (h == kDirLeft) {
    top = top < pageStep ? 0 : top - pageStep;
  } else {
    top = top < pageLimit ? top + pageStep : pageRightTop;
  }
}

}  // namespace field_menu

namespace {

void RestartDescription(FieldMenuFrame& f) {
  f.m.textProgress.descriptionIndex = 1;
  f.m.textProgress.lastDescriptionIndex = 0;
  f.view.ResetTextProgress();
}

void StepCommandWindow(FieldMenuFrame& f) {
  int32_t& st = f.State(kMenuSlotCommand);
  int32_t& ctr = f.Counter(kMenuSlotCommand);
  const bool menuButton = (f.buttons & kMenuButton) != 0;
  if ((st == kWindowClosed && menuButton) || st == kWindowOpening) {
    if (st == kWindowClosed) f.view.audio->PlaySe(0);
    f.State(kMenuSlotTalk) = kWindowBlocked;
    f.ms.shopState = kWindowBlocked;
    StepWindowOpening(st, ctr);
  } else if (st == kWindowOpen) {
    if (!menuButton) st = kWindowActive;
  } else if ((st == kWindowActive && f.Cancel() && f.State(2) == 0 && f.State(3) == 0) || st == kWindowClosing) {
    StepWindowClosingToZero(st, ctr);  // closes without a sound
    if (st == kWindowFinished) {
      f.State(kMenuSlotTalk) = 0;
      f.ms.shopState = 0;
      f.ms.cursorY[0] = f.ms.cursorY[1] = 0;
      f.ms.cursorX[0] = f.ms.cursorX[1] = 0;
      RestartDescription(f);
    }
  } else if (st == kWindowFinished && !f.Cancel()) {
    st = kWindowClosed;
  }
}

bool CommandScreenAllowed(FieldMenuFrame& f) {
  const int32_t member = f.State(2);
  const bool chosen = InRange(member, kWindowActive, kWindowFinished);
  const CharacterRecord* r = f.MemberRecord();
  switch (f.Command()) {
    case kFieldItems: return f.State(4) == 0;
    case kFieldStatus:
    case kFieldConfig:
    case kFieldSave: return true;
    case kFieldMagic:
      return chosen && f.MemberPresent() && r && r->hp >= 1 && !Stone(*r) && r->ailments[kAilmentSilence] == 0;
    case kFieldEquipment: return chosen && f.MemberPresent() && r && !Stone(*r);
    case kFieldOrder: return chosen;
    default: return false;
  }
}

void StepCommandScreen(FieldMenuFrame& f) {
  if (!CommandScreenAllowed(f)) return;
  const int32_t before = f.State(3);
  if (StepOpens(f, 3, true)) {
    if (before == kWindowClosed && f.Command() == kFieldSave) f.view.RefreshSaveSlots();
    return;
  }
  const bool padRow = f.Command() == kFieldConfig && InRange(f.ms.cursorY[2], 6, 9);
  const bool closeAllowed = f.State(4) == 0 && f.State(5) == 0 && !padRow;
  if (StepRest(f, 3, closeAllowed)) {
    const int32_t c = f.Member();
    f.m.itemListTop = 0;
    if (InRange(c, 0, kMagicListTops - 1)) f.m.magicListTop[c] = 0;
    f.ms.cursorY[2] = f.ms.cursorY[3] = 0;
    f.ms.cursorX[2] = f.ms.cursorX[3] = 0;
    f.ms.cursorX[4] = 0;
    RestartDescription(f);
  }
}

void StepMemberWindow(FieldMenuFrame& f) {
  const int32_t cmd = f.Command();
  if (cmd != kFieldMagic && cmd != kFieldEquipment && cmd != kFieldOrder && cmd != kFieldFormation &&
      cmd != kFieldQuit)
    return;
  if (StepOpens(f, 2, true)) {
    if (g_memberCursorPlaced == 0) {
      const int32_t p = f.LowestPresent();
      if (p >= 0) {
        f.ms.cursorY[1] = p;
        g_memberCursorPlaced = 1;
      }
    }
    if (cmd == kFieldQuit) f.ms.cursorY[1] = 0;  // the quit box opens on its first row
    return;
  }
  if (StepRest(f, 2, f.State(3) == 0, cmd == kFieldQuit)) {
    f.ms.cursorY[1] = 0;
    f.ms.cursorX[1] = 0;
    g_memberCursorPlaced = 0;
  }
}

// The command cursor, and the member cursor (or the quit box's) while the command screen is closed.
void StepCommandAndMemberCursors(FieldMenuFrame& f) {
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  const int32_t cmd = f.Command();
  const bool menuShown = OpenOrActive(f.State(1));
  if (menuShown && !Shown(f.State(2)) && !Shown(f.State(3))) {
    const int32_t v = g_fieldMenuKeyRepeat.Step(ms.repeatY[0], held, kDirUp, kDirDown);
    if (v == kDirUp) ms.cursorY[0] = ms.cursorY[0] == 0 ? 8 : ms.cursorY[0] - 1;
    if (v == kDirDown) ms.cursorY[0] = ms.cursorY[0] >= 8 ? 0 : ms.cursorY[0] + 1;
  }
  if (menuShown && f.State(3) == 0 && Shown(f.State(2))) {
    const int32_t v = g_fieldMenuKeyRepeat.Step(ms.repeatY[1], held, kDirUp, kDirDown);
    if (v != 0) {
      if (cmd == kFieldQuit) {
        ms.cursorY[1] = ms.cursorY[1] == 0 ? 1 : 0;
      } else if (cmd == kFieldOrder) {
        ms.cursorY[1] = Wrap(ms.cursorY[1] + (v == kDirUp ? -1 : 1), kPartySize);
      } else {
        ms.cursorY[1] = StepPresent(f, ms.cursorY[1], v == kDirUp);
      }
    }
  }
}

void StepScreenCursors(FieldMenuFrame& f) {
  switch (f.Command()) {
    case kFieldItems: StepItemCursors(f); break;
    case kFieldMagic: StepMagicCursors(f); break;
    case kFieldEquipment: StepEquipmentCursors(f); break;
    case kFieldOrder: StepOrderCursor(f); break;
    case kFieldConfig: StepConfigCursor(f); break;
    case kFieldSave: StepSaveCursor(f); break;
    default: break;
  }
}

// The command window and the party window with the member cursor.
void DrawCommandAndPartyFrames(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  const int32_t cmd = f.Command();
  view.DrawWindowFrameGrowing(16, 0, 176, 204, &ms.openStep[0]);
  if (Shown(f.State(1))) view.DrawCursorFrameOpening(24, 20 * ms.cursorY[0] + 10, 158, 20, &ms.openStep[0]);
  view.DrawWindowFrameGrowing(16, 204, 176, 516, &ms.openStep[0]);
  if (Shown(f.State(2)) && cmd != kFieldQuit)
    view.DrawPartyCursorOpening(28, 96 * ms.cursorY[1] + 214, 158, 88, &ms.openStep[1]);
}

// The open command's screen: its frames and the work of a confirm press.
bool RunCommandScreen(FieldMenuFrame& f) {
  switch (f.Command()) {
    case kFieldItems: DrawItemListFrames(f); return true;
    case kFieldMagic: DrawMagicListFrames(f); return true;
    case kFieldEquipment: DrawEquipmentFrames(f); return true;
    case kFieldStatus: DrawStatusFrames(f); return true;
    case kFieldOrder: return RunOrderSwap(f);
    case kFieldConfig: RunConfigScreen(f); return true;
    case kFieldSave: return RunSaveScreen(f);
    default: return true;
  }
}

// The commands, the party's names and status lines.
void DrawCommandAndPartyTexts(FieldMenuFrame& f, Painter& paint) {
  MapSceneEntity& m = f.m;
  for (int32_t k = 0; k <= 8; ++k) paint.SystemString(k, 52, 8 + 20 * k);
  WritePartyStatusLines(m);
  for (int32_t p = 0; p < kPartySize; ++p) {
    const int32_t c = f.CharacterAt(p);
    if (!InRange(c, 0, kCharacterCount - 1)) continue;
    if (f.Present(p)) {
      const int32_t len = std::clamp<int32_t>(m.characterNameLengths[c], 0, kCharacterNameWidth);
      for (int32_t i = 0; i < len; ++i)
        paint.WindowText(&m.characterNames[c * kCharacterNameWidth + i], 1, 34 + 20 * (m.characters[c].backRow + i),
                         216 + 96 * p);
    }
    for (int32_t k = 0; k < 3; ++k)
      paint.Ascii(std::u16string(m.partyStatusLines[3 * c + 1 + k], 14), 34, 236 + 20 * k + 96 * p);
  }
}

void DrawCommandScreenTexts(FieldMenuFrame& f, Painter& paint) {
  switch (f.Command()) {
    case kFieldItems: DrawItemTexts(f, paint); break;
    case kFieldMagic: DrawMagicTexts(f, paint); break;
    case kFieldEquipment: DrawEquipmentTexts(f, paint); break;
    case kFieldStatus: DrawStatusTexts(f, paint); break;
    case kFieldConfig: DrawConfigTexts(f, paint); break;
    case kFieldSave: DrawSaveTexts(f); break;
    default: break;
  }
}

}  // namespace

void ResetFieldMenuState() {
  g_fieldMenuKeyRepeat = g_fieldListKeyRepeat = KeyRepeat{};
  g_fieldMenuPulseDown = 0;
  g_memberCursorPlaced = g_targetCursorPlaced = 0;
  g_itemTargetAll = 0;
  g_quitToTitlePending = 0;
  std::fill(std::begin(g_configCursor), std::end(g_configCursor), 0);
  g_leaderFailureShown = false;
}

void CMenuVoDX::UpdateFieldMenu() {
  if (CompleteQuit(*this)) return;
  // Once the quit is asked the menu takes no more input: it only finishes its animations.
  const bool frozen = g_quitToTitlePending != 0;
  FieldMenuFrame f(*this, frozen ? 0 : system->input.buttonBits, frozen ? 0 : system->input.dirBits);

  // Window steps: slot 1, 3, 2, then the slots of the open command.
  StepCommandWindow(f);
  if (f.State(1) == kWindowActive) {
    StepCommandScreen(f);
    StepMemberWindow(f);
    switch (f.Command()) {
      case kFieldItems: StepItemWindows(f); break;
      case kFieldMagic: StepMagicTarget(f); break;
      case kFieldEquipment: StepCandidateList(f); break;
      default: break;
    }
  }

  // Cursor steps.
  StepCommandAndMemberCursors(f);
  if (!OpenOrActive(f.State(1)) || !Shown(f.State(3))) return;
  StepScreenCursors(f);
}

// ---------------------------------------------------------------------------------------------
// RunFieldMenu: drawing and the work of confirm presses.

int32_t CMenuVoDX::RunFieldMenu() {
  if (g_leaderFailureShown) return 0;  // the game is ending
  if (CompleteQuit(*this)) return 1;
  FieldMenuFrame f(*this, system->input.buttonBits, system->input.dirBits);
  Painter paint{f.m};
  if (!f.Confirm()) system->input.buttonLatch &= ~kConfirm;
  if (g_quitToTitlePending) f.buttons = 0;  // an asked quit takes no more presses
  const int32_t cmd = f.Command();

  // 1. The cursor pulse.
  StepCursorPulse(f.m.cursorPulse, g_fieldMenuPulseDown);

  // 2. The discard decision of the item confirm window.
  if (cmd == kFieldItems) RunItemDiscardAnswer(f);

  // 3. The two left-hand windows, the Formation toggle and the quit box.
  DrawCommandAndPartyFrames(f);
  if (cmd == kFieldFormation) RunFormationToggle(f);
  if (cmd == kFieldQuit) DrawQuitBoxFrames(f);

  // 4. The command screen's frames and its confirm work.
  if (Shown(f.State(3)) && !RunCommandScreen(f)) return 0;

  // 5. The item windows and item use, the removal of an emptied entry, magic and equipment.
  if (cmd == kFieldItems) RunItemWindows(f);
  RemoveEmptiedEntry(f);
  if (cmd == kFieldMagic) RunMagicTarget(f);
  if (cmd == kFieldEquipment) RunEquipmentChange(f);

  // 6. The party upkeep.
  RunPartyUpkeep(f.m);

  // 7. Text, once the command window is fully open.
  if (f.ms.openStep[0] != 8) return 1;
  DrawCommandAndPartyTexts(f, paint);
  if (cmd == kFieldQuit) RunQuitBox(f, paint);
  DrawCommandScreenTexts(f, paint);

  // The gold.
  paint.Ascii(Format("%8d", f.m.gold), 62, 692);
  paint.SystemString(10, 144, 692);
  return 1;
}
