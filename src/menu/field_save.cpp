// The save screen: sixteen slots in two columns, written on confirm.
#include <algorithm>
#include <string>

#include "menu/field_menu_frame.h"
#include "platform/load_file.h"
#include "platform/sound.h"

namespace field_menu {

void StepSaveCursor(FieldMenuFrame& f) {
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
  if (v == kDirUp) ms.cursorY[2] = ms.cursorY[2] == 0 ? 7 : ms.cursorY[2] - 1;
  if (v == kDirDown) ms.cursorY[2] = ms.cursorY[2] >= 7 ? 0 : ms.cursorY[2] + 1;
  const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[2], held, kDirLeft, kDirRight);
  if (h) ms.cursorX[2] = ms.cursorX[2] == 0 ? 1 : 0;
}

// The slot frames and the write of the chosen slot.
bool RunSaveScreen(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  for (int32_t r = 0; r < 8; ++r) {
    view.DrawWindowFrameGrowing(304, 90 * r, 440, 90, &ms.openStep[2]);
    view.DrawWindowFrameGrowing(744, 90 * r, 440, 90, &ms.openStep[2]);
  }
  view.DrawCursorFrameOpening(440 * ms.cursorX[2] + 308, 90 * ms.cursorY[2] + 5, 430, 80, &ms.openStep[2]);
  if (f.State(3) == kWindowActive && f.Pressed()) {
    view.audio->PlaySe(0);
    const int32_t slot = std::clamp(2 * ms.cursorY[2] + ms.cursorX[2], 0, 15);
    const std::u16string path = view.system->runtime.exeFolder + SaveFileName(slot);
    // Taken either way: a failed write has shown its message once and kept the old file.
    f.Take();
    if (!CLoadFile(view.system, view.mapScene).WriteSaveFile(path, slot)) return false;
    view.RefreshSaveSlots();
  }
  return true;
}

void DrawSaveTexts(FieldMenuFrame& f) {
  if (f.ScreenText()) {
    f.view.DrawSaveSlotSummaries();
    f.view.DrawSaveSlotTimes();
  }
}

}  // namespace field_menu
