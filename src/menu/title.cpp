/*
 * Runs the title screen from the first choice to the start of play. Update steps the title window
 * and, for a continued game, the slot choice and load window through one TitleFrame, whose
 * references write straight into the scene's menu state. A confirmed choice closes the title
 * window, which asks for the screen to be covered; once it is, the game is set up and its map
 * loaded. Draw paints the picture and depends on Update for titleChoice. A failed load returns 0
 * with the scene still unchanged, and ReopenTitleAfterFailedStart restores the windows.
 */
#include "menu/title.h"

#include "game/characters.h"
#include "game/game.h"
#include "game/map_loading.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "os/host.h"
#include "platform/load_file.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

// Title state that lives only in memory.
int32_t g_continueChosen = 0;
int32_t g_titlePulseDown = 0;
// Runs from 0 to 16 and back, one step per Draw, so a full swing takes 32 calls.
int32_t g_bounce = 0;
int32_t g_bounceFalling = 0;
int32_t g_scroll = 0;
KeyRepeat g_titleRepeat, g_rowRepeat, g_columnRepeat;

constexpr int32_t kConfirm = kButtonZ;
constexpr int32_t kCancel = kButtonX;
// A slot's opening counter is openStep[slot - 1], so state and counter use different indices
// throughout.
constexpr int32_t kTitleSlot = kMenuSlot2;  // the window with the two choices
constexpr int32_t kLoadSlot = kMenuSlot3;   // the sixteen-slot window

// The last step of starting or continuing: the field uncovers and its music fades in.
void UncoverIntoField(MapSceneEntity& m, System& s) {
  // Called after the map has loaded, so a failed load leaves the cover and the music requests
  // alone.
  m.UncoverFromFullCover();
  m.titleChoice = 0;
  s.runtime.bgmFadeOutRequest = 0;
  s.runtime.bgmFadeInRequest = 1;
}

}  // namespace

// Clears this file's variables only; the window states and cursors in the scene are not touched.
void ResetTitleState() {
  g_continueChosen = 0;
  g_titlePulseDown = 0;
  g_bounce = 0;
  g_bounceFalling = 0;
  g_scroll = 0;
  g_titleRepeat = g_rowRepeat = g_columnRepeat = KeyRepeat{};
}

void ReopenTitleAfterFailedStart(MapSceneEntity& m) {
  MenuState& ms = m.menuState;
  ms.windowState[kTitleSlot] = kWindowOpen;  // active again once confirm is released
  // The counter has to be restored with the state: closing ran it down, and DrawWindows draws no
  // title cursor at 0.
  ms.openStep[kTitleSlot - 1] = 8;
  ms.windowState[kLoadSlot] = kWindowClosed;
  ms.openStep[kLoadSlot - 1] = 0;
  // Without clearing these two, the old choice would still count: saveExists lets the title window
  // close again, and g_continueChosen keeps the load window from opening.
  m.saveExists = 0;
  g_continueChosen = 0;
  m.StartUncovering();
}

CTitleVoDX::CTitleVoDX() : audio(g_game->audio), system(g_game->system), mapScene(g_game->mapScene) {}

void CTitleVoDX::Draw() {
  if (g_bounceFalling) {
    if (--g_bounce <= 0) {
      g_bounce = 0;
      g_bounceFalling = 0;
    }
  } else if (++g_bounce >= 16) {
    g_bounce = 16;
    g_bounceFalling = 1;
  }
  const int32_t b = g_bounce;
  if (mapScene->texturesReloading == 0) {
    // Three pixels per call, so the picture repeats after 240 calls. The second copy, 720 higher,
    // fills the space the first one leaves as it moves down.
    g_scroll = (g_scroll + 3) % 720;
    QueueQuad(0, 16, g_scroll, 1536, 768, 0, 0, 512, 256);
    QueueQuad(0, 16, g_scroll - 720, 1536, 768, 0, 0, 512, 256);
    QueueQuad(2, 413, 144, 480, 144, 0, 0, 160, 48);
    const bool newGame = mapScene->titleChoice == kTitleNewGame;
    // The chosen entry swings between 457 and 473 while the other rests in the middle at 465. The
    // second entry does the same 96 lower.
    QueueQuad(2, 512, newGame ? 457 + b : 465, 288, 96, 160, 0, 96, 32);
    QueueQuad(2, 512, newGame ? 561 : 553 + b, 288, 96, 160, 32, 96, 32);
  } else {
    QueueQuad(2, 0, 0, 1536, 768, 0, 256, 512, 256);
    QueueQuad(2, 400, 241 + b, 768, 132, 256, 0, 256, 44);
  }
}

namespace {

// The title's working set for one call: the view, the scene, the buttons and the two windows.
struct TitleFrame {
  CTitleVoDX& view;
  MapSceneEntity& m;
  System& s;
  MenuState& ms;
  const bool confirm, cancel, loading;
  int32_t& title;
  int32_t& titleCounter;
  int32_t& load;
  int32_t& loadCounter;
  int32_t& cursor;
  int32_t& row;
  int32_t& column;
  // Taken once at construction, so it keeps its value when StepTitleWindow changes load. It must
  // stay declared after load, because members are initialized in declaration order.
  const bool loadOpen;

  explicit TitleFrame(CTitleVoDX& v)
      : view(v),
        m(*v.mapScene),
        s(*v.system),
        ms(v.mapScene->menuState),
        confirm((v.system->input.buttonBits & kConfirm) != 0),
        cancel((v.system->input.buttonBits & kCancel) != 0),
        loading(v.mapScene->texturesReloading != 0),
        title(ms.windowState[kTitleSlot]),
        titleCounter(ms.openStep[kTitleSlot - 1]),
        load(ms.windowState[kLoadSlot]),
        loadCounter(ms.openStep[kLoadSlot - 1]),
        cursor(ms.cursorY[1]),
        row(ms.cursorY[2]),
        column(ms.cursorX[2]),
        loadOpen(load >= kWindowActive && load <= kWindowFinished) {}

  // The title window: opens, takes the choice and covers the screen for it.
  void StepTitleWindow() {
    if (title == kWindowClosed || title == kWindowOpening) {
      StepWindowOpening(title, titleCounter);
    } else if (title == kWindowOpen && !confirm && !loading) {
      title = kWindowActive;
    } else if (((title == kWindowActive && confirm) || title == kWindowClosing) && !loading &&
               (cursor == kTitleNewGame || (loadOpen && m.saveExists == 1))) {
      if (title == kWindowActive) view.audio->PlaySe(0);
      // Sends the load window into closing too, so that both windows go together.
      if (cursor == kTitleContinue) load = kWindowClosing;
      StepWindowClosingToZero(title, titleCounter);
    } else if (title == kWindowFinished && !confirm && !loading) {
      if (cursor == kTitleNewGame) {
        m.fadeCover = 1;
        m.fadeUncover = 0;
      } else if (loadOpen && m.saveExists == 1) {
        g_continueChosen = 1;
        m.fadeCover = 1;
        m.fadeUncover = 0;
      }
    }
  }

  // The slot choice, once per press of confirm.
  void ChooseSaveSlot() {
    // One attempt per press: the latch is set below whether or not the file exists and cleared on
    // release.
    if (!confirm) s.input.buttonLatch &= ~kConfirm;
    if (confirm && !(s.input.buttonLatch & kConfirm) && load == kWindowActive && !loading) {
      // Eight rows of two give slots 0 to 15; row 3, column 1 is slot 7.
      const int32_t slot = 2 * row + column;
      const std::u16string path = s.runtime.exeFolder + SaveFileName(slot);
      if (!g_host->files->Exists(path)) {
        m.saveExists = 0;
      } else {
        m.saveExists = 1;
        // The save is applied at once, before the screen is covered; StartContinuedGame later
        // works from the scene as it then stands.
        CLoadFile(view.system, view.mapScene).ApplySaveSlot(slot);
      }
      s.input.buttonLatch |= kConfirm;
    }
  }

  // The load window.
  void StepLoadWindow() {
    if (((load == kWindowClosed && confirm && g_continueChosen == 0) || load == kWindowOpening) && !loading) {
      if (load == kWindowClosed) {
        view.audio->PlaySe(0);
        CMenuVoDX().RefreshSaveSlots();  // the list shows the files as they are now
      }
      StepWindowOpening(load, loadCounter);
    } else if (load == kWindowOpen && !confirm && !loading) {
      // Becoming active needs confirm released, so the press that opened the window cannot also
      // choose a slot.
      load = kWindowActive;
    } else if (((load == kWindowActive && cancel) || load == kWindowClosing) && !loading) {
      if (load == kWindowActive) view.audio->PlaySe(0);
      StepWindowClosingToZero(load, loadCounter);
    } else if (load == kWindowFinished && !confirm && !cancel && !loading) {
      load = kWindowClosed;
    }
  }

  // Both parts are needed: a full cover alone does not show that a choice was made.
  bool Covered() const { return m.fadeAlpha == 255 && title == kWindowFinished; }

  // The continued game starts; 0 when its map fails to load.
  int32_t StartContinuedGame() {
    m.objectsResetPending = 1;
    m.areaSettingsPending = 1;
    CLoadFile(view.system, view.mapScene).FreeMapPlanes();
    s.runtime.bgmRestartRequest = 0;
    g_continueChosen = 0;
    m.texturesReloading = 0;
    m.previousMap = m.currentMap;
    // On failure the function leaves before the menu state and sceneId change, so the title is
    // still the current scene.
    if (!LoadScenario(m.currentMap)) return 0;
    m.ClearMenuState();
    m.sceneId = kSceneField;
    RecalculateCharacters(m);
    UncoverIntoField(m, s);
    return 1;
  }

  // A new game starts on its first map; 0 when the map fails to load.
  int32_t StartNewGame() {
    // The reset comes first so that the flags, position and map set below are written on top of
    // it.
    m.ResetForNewGame();
    m.objectsResetPending = 1;
    m.areaSettingsPending = 1;
    CLoadFile(view.system, view.mapScene).FreeMapPlanes();
    s.runtime.playFramesLow = 0;
    s.runtime.playFramesHigh = 0;
    m.mapObjects[0].mapX = kNewGameX;
    m.mapObjects[0].mapY = kNewGameY;
    s.runtime.bgmRestartRequest = 0;
    m.texturesReloading = 0;
    m.currentMap = m.previousMap = kNewGameMap;
    if (!LoadScenario(kNewGameMap)) return 0;
    m.ClearMenuState();
    m.sceneId = kSceneField;
    LoadStartingCharacters(m, s);
    UncoverIntoField(m, s);
    return 1;
  }

  // The title cursor.
  void MoveTitleCursor(int32_t dirs) {
    // The title cursor is frozen while the load window is up, since both use the same up and down
    // keys.
    if (title == kWindowActive && load == kWindowClosed) {
      const int32_t held = confirm ? (dirs & ~kDirUp) : dirs;
      const int32_t step = g_titleRepeat.Step(ms.repeatY[1], held, kDirUp, kDirDown);
      if (step) cursor = cursor == kTitleNewGame ? kTitleContinue : kTitleNewGame;  // two items: both wrap
    }
  }

  // The load window's cursor.
  void MoveSlotCursor(int32_t dirs) {
    if (load >= kWindowOpening && load <= kWindowFinished) {
      // Directions are ignored while confirm is held, so the slot cannot change under the press
      // that chooses it.
      const int32_t held = confirm ? 0 : dirs;
      const int32_t v = g_rowRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
      if (v == kDirUp) row = row == 0 ? 7 : row - 1;
      if (v == kDirDown) row = row == 7 ? 0 : row + 1;
      const int32_t h = g_columnRepeat.Step(ms.repeatX[2], held, kDirLeft, kDirRight);
      if (h) column = column == 0 ? 1 : 0;
    }
  }

  // The windows.
  void DrawWindows() {
    if (titleCounter > 0)
      view.DrawCursorFrame(468, 518 + 96 * cursor + (8 - titleCounter) * 6 / 16, 384, titleCounter * 6 / 8);
    m.titleChoice = cursor;
    if (load >= kWindowOpening && load <= kWindowFinished) {
      // Eight rows in two columns make sixteen frames. At step 8 each is 440 by 90, so the columns
      // at 304 and 744 meet exactly.
      for (int32_t y = 0; y <= 630; y += 90) {
        view.DrawWindowFrame(304, y, 55 * loadCounter, 90 * loadCounter / 8);
        view.DrawWindowFrame(744, y, 55 * loadCounter, 90 * loadCounter / 8);
      }
      // The top edge and the height change together, so the cursor stays centred 45 below the
      // row's top: 25 plus half of 40 at step 4, 5 plus half of 80 at step 8.
      if (loadCounter > 0)
        view.DrawCursorFrame(308 + 440 * column, 90 * row + 5 * (9 - loadCounter), 430, 10 * loadCounter);
      if (loadCounter == 8) {
        CMenuVoDX slots;
        slots.DrawSaveSlotTimes();
        slots.DrawSaveSlotSummaries();
      }
    }
  }
};

}  // namespace

int32_t CTitleVoDX::Update() {
  // The title window is stepped first because Covered depends on its state. A start returns at
  // once, so the cursors and windows below do not run on the menu state it has just cleared.
  TitleFrame f(*this);
  f.StepTitleWindow();
  if (f.cursor == kTitleContinue) {
    f.ChooseSaveSlot();
    f.StepLoadWindow();
    // The continued game starts once the screen is covered.
    if (f.Covered()) return f.StartContinuedGame();
  }
  // A new game starts once the screen is covered.
  if (f.cursor == kTitleNewGame && f.Covered()) return f.StartNewGame();
  const int32_t dirs = system->input.dirBits;
  f.MoveTitleCursor(dirs);
  f.MoveSlotCursor(dirs);
  StepCursorPulse(mapScene->cursorPulse, g_titlePulseDown);
  f.DrawWindows();
  return 1;
}
