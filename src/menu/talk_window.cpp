// The talk window: the story's messages page by page in a window across the bottom (or the top)
// of the view, and the turn of the player and the person talked to toward each other.
#include "menu/talk_window.h"

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "platform/system_record.h"

// Kept outside the view because ShowEventMessage builds a new CMenuVoDX on each call, while the
// count has to last for the whole talk.
int32_t g_talkPressCount = 0;

void ShowEventMessage(int32_t messageIndex, int32_t pageCount, int32_t hasChoice, int32_t closeAtOnce) {
  CMenuVoDX view;
  view.UpdateTalkWindow(messageIndex, pageCount, hasChoice, closeAtOnce);
}

// Takes one step per call, so the caller repeats the call with the same arguments. With three
// pages lastPress is 4: the presses at counts 0 and 2 turn the page, the releases between them
// make the count even again, and the press at 4 ends the talk. With one page lastPress is 0, so
// the first press ends it.
void CMenuVoDX::UpdateTalkWindow(int32_t messageIndex, int32_t pageCount, int32_t hasChoice,
                                 int32_t closeAtOnce) {
  MapSceneEntity& m = *mapScene;
  MenuState& ms = m.menuState;
  TextProgress& t = m.textProgress;
  int32_t& s = ms.windowState[kMenuSlotTalk];
  int32_t& counter = ms.openStep[0];
  int32_t& n = g_talkPressCount;
  const bool held = (system->input.buttonBits & (kButtonZ | kButtonX)) != 0;

  auto finishingReset = [&] {
    ms.shopState = 0;
    ms.cursorY[0] = 0;
    // The two indexes are left unequal so that the next DrawDescription call starts its text from
    // the first unit.
    t.descriptionIndex = 1;
    t.lastDescriptionIndex = 0;
    n = 0;
    ResetTextProgress();
  };

  if (s == kWindowOpening) {
    t.talking = 1;
    ms.windowState[kMenuSlotCommand] = kWindowBlocked;
    ms.shopState = kWindowBlocked;
    ResetTextProgress();
    // The message is taken only while the window opens; a different messageIndex passed in a later
    // state has no effect.
    t.messageIndex = messageIndex;
    t.pagesLeft = pageCount;
    n = 0;
    StepWindowOpening(s, counter);
    FaceTalkPartner();
  } else if (s == kWindowOpen) {
    // Z must be up once before the window listens, so a press still held from before the talk does
    // not turn the first page.
    if ((system->input.buttonBits & kButtonZ) == 0) s = kWindowActive;
  } else if (s == kWindowActive) {
    const int32_t lastPress = 2 * pageCount - 2;
    // A button pressed during typing and kept down turns the page as soon as the page is done,
    // since the level is tested and not the edge.
    if (held && n % 2 == 0 && n < lastPress && t.pageDone == 1) {
      ++t.messageIndex;
      --t.pagesLeft;
      ResetTextProgress();
      ++n;
    } else if (!held && n % 2 == 1 && t.pageDone == 1) {
      ++n;
    } else if (held && n >= lastPress && t.pageDone == 1) {
      const int32_t choice = ms.windowState[kMenuSlot2];
      if (hasChoice == 0 && closeAtOnce == 0) {
        StepWindowClosing(s, counter);
      } else if (hasChoice == 1 && closeAtOnce == 0) {
        // The talk can close only once the yes/no window in slot 2 has become active, so an early
        // press does not skip the question.
        if (choice >= kWindowActive && choice <= kWindowFinished) StepWindowClosing(s, counter);
      } else if (hasChoice == 0 && closeAtOnce == 1) {
        s = kWindowClosing;
        counter = 0;
        finishingReset();
      }
    }
  } else if (s == kWindowClosing) {
    StepWindowClosing(s, counter);
    if (s == kWindowFinished) {
      t.talking = 0;
      ms.windowState[kMenuSlotCommand] = kWindowClosed;
      finishingReset();
    }
  } else if (s == kWindowFinished) {
    if (!held && closeAtOnce == 0) {
      s = kWindowClosed;
      ReleaseTypewriterGlyphs();
    }
  }
}

void CMenuVoDX::DrawTalkWindow() {
  MapSceneEntity& m = *mapScene;
  const int32_t y = TalkWindowAtTop(m, *system) ? 0 : system->display.viewHeight - 144;
  DrawWindowFrameOpening(16, y, system->display.viewWidth, 144, &m.menuState.openStep[0]);
  // Typing advances only by being drawn, so the text starts once the frame is fully open at step
  // 8.
  if (m.menuState.openStep[0] < 8) return;
  DrawTypewriterPage(0, 0, 0, 0);
  if (m.textProgress.pageDone == 1) DrawPagePrompt(0);
}

// Picks the facings from the signs of the distance, with y growing downward: dx = 48 and dy = -48
// turn the player up-right and the partner down-left. When both stand on the same spot neither
// turns, and the partner turns only if its current page asks for it.
void CMenuVoDX::FaceTalkPartner() {
  MapSceneEntity& m = *mapScene;
  const int32_t partner = m.textProgress.talkPartner;
  if (partner < 0 || partner >= kMapObjectCount) return;
  MapObject& p = m.mapObjects[0];
  MapObject& o = m.mapObjects[partner];
  const int32_t dx = o.mapX - p.mapX, dy = o.mapY - p.mapY;
  int32_t player = -1, other = -1;
  if (dx > 0 && dy > 0) player = kFacingDownRight, other = kFacingUpLeft;
  else if (dx < 0 && dy < 0) player = kFacingUpLeft, other = kFacingDownRight;
  else if (dx > 0 && dy < 0) player = kFacingUpRight, other = kFacingDownLeft;
  else if (dx < 0 && dy > 0) player = kFacingDownLeft, other = kFacingUpRight;
  else if (dx == 0 && dy > 0) player = kFacingDown, other = kFacingUp;
  else if (dx == 0 && dy < 0) player = kFacingUp, other = kFacingDown;
  else if (dy == 0 && dx > 0) player = kFacingRight, other = kFacingLeft;
  else if (dy == 0 && dx < 0) player = kFacingLeft, other = kFacingRight;
  if (player < 0) return;
  p.facing = player;
  const int32_t page = m.objectPage >= 0 && m.objectPage < kObjectPageCount ? m.objectPage : 0;
  if (o.pages[page].turnsToPlayer == 1) o.facing = other;
}
