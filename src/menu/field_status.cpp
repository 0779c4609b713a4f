// The status screen of the whole party, the order swap and the formation toggle.
#include <utility>

#include "menu/field_menu_frame.h"
#include "platform/messages.h"
#include "platform/sound.h"
#include "platform/texture_set.h"

using namespace field_menu;

namespace {

constexpr int32_t kStatusPortraitTexture = 131;

}  // namespace

namespace field_menu {

bool g_leaderFailureShown = false;

void StepOrderCursor(FieldMenuFrame& f) {
  MenuState& ms = f.ms;
  const int32_t held = f.Held();
  const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
  if (v) ms.cursorY[2] = Wrap(ms.cursorY[2] + (v == kDirUp ? -1 : 1), kPartySize);
}

// Formation: confirm on a present member moves them between the front and the back row.
void RunFormationToggle(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  if (f.State(2) == kWindowActive && f.MemberPresent() && f.Pressed()) {
    view.audio->PlaySe(0);
    CharacterRecord* r = f.MemberRecord();
    r->backRow = r->backRow ? 0 : 1;
    f.Take();
  }
}

void DrawStatusFrames(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MenuState& ms = f.ms;
  for (int32_t j = 0; j < 5; ++j) view.DrawWindowFrameGrowing(304 + 176 * j, 0, 176, 720, &ms.openStep[2]);
}

// Order: the party cursor and the swap of two positions, which reloads the leader's figure.
bool RunOrderSwap(FieldMenuFrame& f) {
  CMenuVoDX& view = f.view;
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  view.DrawPartyCursorOpening(28, 96 * ms.cursorY[2] + 218, 158, 88, &ms.openStep[2]);
  if (f.State(3) == kWindowActive && f.Pressed() && ms.cursorY[1] != ms.cursorY[2] &&
      InRange(ms.cursorY[1], 0, 4) && InRange(ms.cursorY[2], 0, 4)) {
    std::swap(m.partyMembers[ms.cursorY[1]], m.partyMembers[ms.cursorY[2]]);
    if (!CReSur(view.system, view.mapScene).LoadLeaderFigure()) {
      // The loader has told the player; the game then ends in its normal order, once.
      if (!g_leaderFailureShown) {
        g_leaderFailureShown = true;
        EndAfterFailure();
      }
      return false;
    }
    f.State(2) = kWindowClosing;
    f.State(3) = kWindowClosing;
    f.Take();
  }
  return true;
}

void DrawStatusTexts(FieldMenuFrame& f, Painter& paint) {
  MapSceneEntity& m = f.m;
  if (!f.ScreenText()) return;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    const int32_t c = f.CharacterAt(p);
    const CharacterRecord& r = m.characters[c];
    paint.CharacterName(c, 320 + 176 * p, 8);
    for (int32_t j = 0; j <= 10; ++j) paint.SystemString(44 + j, 320 + 176 * p, 468 + 20 * j);
    QueueQuad(kStatusPortraitTexture, 348 + 174 * p, 228, 96, 240, (c % 8) * 32, (c / 8) * 80, 32, 80);
    paint.Figures(r, 312 + 176 * p, 64);
    paint.Statistics(r, 388 + 176 * p, 468);
    paint.Ailments(r, 306 + 176 * p, 262);
  }
}

}  // namespace field_menu
