// The yes/no window under a question's last page: two rows, a pulsing cursor, the highlighted
// row left in choiceResult.
#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {
KeyRepeat g_choiceRepeat;
// The pulse direction, kept between calls for StepCursorPulse.
int32_t g_choicePulseFalling = 0;
}  // namespace

// Steps the window only while the talk window is shown, but draws on every call from the opening
// counter.
void CMenuVoDX::RunChoiceWindow() {
  MapSceneEntity& m = *mapScene;
  MenuState& ms = m.menuState;
  TextProgress& t = m.textProgress;
  StepCursorPulse(m.cursorPulse, g_choicePulseFalling);

  int32_t& s = ms.windowState[kMenuSlot2];
  int32_t& c = ms.openStep[1];
  const int32_t talk = ms.windowState[kMenuSlotTalk];
  const bool talkShown = talk >= kWindowOpening && talk <= kWindowFinished;
  const int32_t buttons = system->input.buttonBits;
  if (talkShown) {
    // The window waits until the question is fully typed; the sound plays only on the first step,
    // while the counter is 0.
    if (s == kWindowOpening && t.pageDone == 1) {
      if (c == 0) audio->PlaySe(0);
      StepWindowOpening(s, c);
    } else if ((buttons & kButtonZ) == 0 && s == kWindowOpen && t.pageDone == 1) {
      s = kWindowActive;
    } else if ((buttons & (kButtonZ | kButtonX)) != 0 && s == kWindowActive) {
      audio->PlaySe(0);
      StepWindowClosing(s, c);
    } else if (s == kWindowClosing) {
      StepWindowClosing(s, c);
      if (s == kWindowFinished) {
        ms.windowState[kMenuSlotCommand] = kWindowClosed;
        ms.cursorY[1] = 0;
        ms.cursorX[1] = 0;
        t.descriptionIndex = 1;
        t.lastDescriptionIndex = 0;
        ResetTextProgress();
      }
    } else if ((buttons & (kButtonZ | kButtonX)) == 0 && s == kWindowFinished) {
      s = kWindowClosed;
    }
  }

  if (s == kWindowActive && ms.cursorY[0] != 7) {
    // Two rows: up and down both move to the other row.
    if (g_choiceRepeat.Step(ms.repeatY[1], system->input.dirBits, kDirUp, kDirDown) != 0)
      ms.cursorY[1] = ms.cursorY[1] == 0 ? 1 : 0;
  }

  const int32_t vh = system->display.viewHeight;
  DrawWindowFrameOpening(851, vh - 224, 200, 50, &c);
  DrawCursorFrameOpening(855, vh - 220 + 20 * ms.cursorY[1], 190, 20, &c);
  // Written on every call, so it follows the cursor and returns to 0 when the closing finishes and
  // resets the row; the answer must be read before that.
  m.choiceResult = ms.cursorY[1];

  // The labels disappear as soon as closing starts. They sit 20 pixels apart, matching the
  // cursor's step.
  if (talkShown && (s == kWindowOpen || s == kWindowActive) && t.pageDone == 1) {
    DrawWindowText(SystemString(m, 14), 855, vh - 220);
    DrawWindowText(SystemString(m, 15), 855, vh - 200);
  }
}
