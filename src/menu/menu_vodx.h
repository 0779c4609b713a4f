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

  // The save slot list. The slots are read from their files when a list opens and after a save
  // (RefreshSaveSlots; 0 when a file that exists fails to read); the draws show what was read.
  int32_t RefreshSaveSlots();
  void DrawSaveSlotTimes();
  int32_t DrawSaveSlotSummaries();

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
