// The quit box on the party window: the question, the answer and the way back to the title once
// the screen is covered.
#include "menu/field_menu_frame.h"
#include "platform/load_file.h"

using namespace field_menu;

namespace field_menu {

int32_t g_quitToTitlePending = 0;

bool CompleteQuit(CMenuVoDX& view) {
  MapSceneEntity& m = *view.mapScene;
  if (g_quitToTitlePending != 1 || m.fadeAlpha != 255) return false;
  CLoadFile(view.system, view.mapScene).FreeMapPlanes();
  view.system->runtime.bgmTrack = 0;
  view.system->runtime.bgmRestartRequest = 0;
  g_quitToTitlePending = 0;
  view.battleScene->Reset();
  m.ResetGameState();
  m.ClearMenuState();
  m.UncoverFromFullCover();
  m.sceneId = kSceneTitle;
  return true;
}

void DrawQuitBoxFrames(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  const int32_t viewHeight = view.system->display.viewHeight;
  if (Shown(f.State(2))) {
    view.DrawWindowFrameOpening(851, viewHeight - 224, 200, 50, &ms.openStep[1]);
    view.DrawCursorFrameOpening(855, viewHeight - 220 + 20 * ms.cursorY[1], 190, 20, &ms.openStep[1]);
  }
}

// The question's text and the answer: yes covers the screen and asks for the quit.
void RunQuitBox(FieldMenuFrame& f, Painter& paint) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  const int32_t viewHeight = view.system->display.viewHeight;
  if (OpenOrActive(f.State(2))) {
    paint.SystemString(14, 855, viewHeight - 220);
    paint.SystemString(15, 855, viewHeight - 200);
  }
  // The quit answer.
  if (f.State(2) == kWindowActive) m.choiceResult = ms.cursorY[1];
  if (f.Confirm() && ms.cursorY[1] == 1) {
    m.choiceResult = 1;
    g_quitToTitlePending = 1;
    m.fadeCover = 1;
    m.fadeUncover = 0;
  }
}

}  // namespace field_menu

int32_t FieldMenuQuitPending() { return g_quitToTitlePending; }
