// CMenuVoDXBtl: the battle command menu (commands, lists, targets, result paging) and the drawing
// of the battle's lower windows with the upkeep of the party lists.
#pragma once
#include <cstdint>

#include "menu/glyph_cell.h"
#include "menu/menu.h"

class System;
class BattleSceneEntity;
class CXa2;

// Battle menu states (windowState[1] in battle).
enum BattleMenuState : int32_t {
  kBtlOpening = 1,
  kBtlOpen = 2,
  kBtlChooseTarget = 4,
  kBtlChooseCommand = 5,
  kBtlCommandChosen = 6,
  kBtlPreviousMember = 7,
  kBtlMemberDone = 8,
  kBtlOpenList = 9,
  kBtlChooseFromList = 10,
  kBtlListCancelled = 11,
  kBtlListChosen = 15,
  kBtlClosed = 16,
};

// TargetMode (cursorX[0]).
enum TargetMode : int32_t {
  kTargetAllEnemies = 0,
  kTargetOneEnemy = 1,
  kTargetOneMember = 2,
  kTargetWholeParty = 3,
  kTargetEveryone = 4,
};

// The initial target mode of a magic of `targetKind`.
int32_t MagicTargetMode(int32_t targetKind);

class CMenuVoDXBtl : public Menu {
 public:
  CMenuVoDXBtl();
  ~CMenuVoDXBtl() override = default;

  void UpdateBattleMenu();
  void DrawBattleMenu();

  void ResetTextProgress();
  void DrawDescription(int32_t unused, int32_t kind);
  void DrawTypewriterText(int32_t x, int32_t y, int32_t kind, bool queue = true);  // queue false: reveals only
  void DrawPagePrompt(int32_t type);
  void DrawMessagePrompt();
  int32_t GetGlyphCell(GlyphCell* cell);

  CDx_Gr* graphics = nullptr;
  CXa2* audio = nullptr;
  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  BattleSceneEntity* battleScene = nullptr;

 private:
  void OpenMemberWindow();
  void ChooseCommand();
  void RunList();
  void ChooseTarget();
  void FinishMember();
  void StepClosing();
  void PreviousMember();
  void RunDescription();
  void PageResults();
  void HandOver();
  bool MagicAccepted();
  bool ItemAccepted();

  void DrawWindowText(const char16_t* text, int32_t length, int32_t x, int32_t y, uint32_t color = 0xFFFFFFFF);
  void DrawSystemString(int32_t k, int32_t x, int32_t y, uint32_t color = 0xFFFFFFFF);
  void DrawAsciiText(const char* text, int32_t x, int32_t y, uint32_t color = 0xFFFFFFFF);
  void UpkeepLists();
  void DrawLists();
  void DrawResults();

  bool cancelHeld_ = false;
};

// Known-magic upkeep of one character: sorted by magic id, duplicates removed over a few frames.
void SortKnownMagic(MapSceneEntity& m, int32_t character);
// A revival aims at the side that has someone down: false when neither has; with one side down
// the target mode becomes one battler of that side, with both it stays.
bool ReviveTargetMode(const MapSceneEntity& m, int32_t& mode);
