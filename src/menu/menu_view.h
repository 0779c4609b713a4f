// CMenuVoDX: the field's window view (talk, menus, shop, save slots). (Placeholder until the
// windows land; only the return to the title is here.)
#pragma once
#include <cstdint>

class CMenuVoDX {
 public:
  CMenuVoDX() = default;
  virtual ~CMenuVoDX() = default;

  // Only once the screen is covered: empties the game state and enters the title (flag 0) or
  // the ending picture (flag 1), covered and uncovering.
  void ReturnToTitle(int32_t flag);

  // Field windows, called by the field driver.
  void UpdateFieldMenu();
  int32_t RunFieldMenu();
  void DrawTalkWindow();
  void FaceTalkPartner();
  void RunChoiceWindow();
  void UpdateShop();
  void DrawShop();
};
