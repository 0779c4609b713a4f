// CMenuVoDX: the view every field window is a method of (talk window, descriptions, save slots,
// the way back to the title). Built on the stack each frame; holds only pointers into Game.
#pragma once
#include <cstdint>
#include <string>

#include "menu/glyph_cell.h"
#include "menu/menu.h"

class System;
class BattleSceneEntity;
class CXi;
class CXa2;

class CMenuVoDX : public Menu {
 public:
  CMenuVoDX();
  ~CMenuVoDX() override = default;

  int32_t GetGlyphCell(GlyphCell* cell);

  // Back to the title (flag 0) or to the ending picture, once the screen is fully covered.
  void ReturnToTitle(int32_t flag);

  // The save slot list, true to the files on every frame it is drawn: each draw compares every
  // file's stamp with the one last read and reads again only a changed file (SyncSaveSlots; 0
  // when a file that exists fails to read, its slot in failedSlot). RefreshSaveSlots finds the
  // files again (in any case of their names) and reads them, as when a list opens and after a
  // save.
  int32_t SyncSaveSlots(int32_t* failedSlot);
  int32_t RefreshSaveSlots();
  void DrawSaveSlotTimes();
  int32_t DrawSaveSlotSummaries();

  // Typewriter text (typewriter.cpp). Mode 0 talk message, 1 description (descriptionKind 0
  // item, 1 magic): reveals one unit a frame and draws the page (queue false: reveals only).
  void DrawTypewriterText(int32_t mode, int32_t x, int32_t y, int32_t descriptionKind, bool queue = true);
  // DrawTypewriterText, or the whole page at once after a device re-creation (redrawPage).
  void DrawTypewriterPage(int32_t mode, int32_t x, int32_t y, int32_t descriptionKind);
  // The blinking end-of-page prompt at placement 0 (talk window), 1, 2 or 3.
  void DrawPagePrompt(int32_t placement);
  // The description of the highlighted item or magic: kind 1 shop goods, 2 shop inventory,
  // 0 the field lists (b = 1 magic; b = 0 items, a = 1 in the target step). Returns 1.
  int32_t DrawDescription(int32_t a, int32_t b, int32_t kind);
  void ResetTextProgress();

  // Talk window (talk_window.cpp): one frame of its states, called by the events while their
  // talk runs; its drawing, called by the field driver while windowState[0] is 1..16; the
  // player and the person talked to turning toward each other.
  void UpdateTalkWindow(int32_t messageIndex, int32_t pageCount, int32_t hasChoice, int32_t closeAtOnce);
  void DrawTalkWindow();
  void FaceTalkPartner();

  // Yes/no window (yes_no.cpp): updates and draws; called by the field driver while
  // choiceRequest, pageDone and pagesLeft are all 1.
  void RunChoiceWindow();

  // Shop (shop.cpp): called by the field driver, in this order, while shopRequest is set.
  void UpdateShop();
  void DrawShop();

  // The field menu: the input step (before the player's input is read) and the draw-and-act step
  // (after the map characters are queued). RunFieldMenu returns 0 when an Order swap cannot reload
  // the leader's figure or a save cannot be written, 1 otherwise.
  void UpdateFieldMenu();
  int32_t RunFieldMenu();

  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  BattleSceneEntity* battleScene = nullptr;
  CDx_Gr* graphics = nullptr;
  CXi* input = nullptr;
  CXa2* audio = nullptr;
};

// "save0001.dat" .. "save0016.dat" for slot 0..15.
std::u16string SaveFileName(int32_t slot);
// A play time as "%4d:%2d:%2d" (ten units), capped at 9999:59:59.
std::u16string FormatPlayTime(uint32_t frames, uint32_t high);
