// CObjectVoDXBtl40: result pop-ups, the end of the round, the decision of the battle, rewards and
// the way out of the battle, the party's status lines and the ailment icons.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;
class BattleSceneEntity;

// Colour of the action's amounts and words (kept between frames).
extern uint32_t g_popupColor;

class CObjectVoDXBtl40 {
 public:
  CObjectVoDXBtl40();
  virtual ~CObjectVoDXBtl40() = default;

  // One battle frame: pop-ups, character records, end of the round and decision, rewards and
  // leaving, status lines.
  int32_t UpdateResults();
  // The ailment icons of the party window.
  int32_t DrawAilmentMarks();

 private:
  void UpdatePopupColours();
  void DrawActionPopups();
  void CopyToCharacters();
  void EndRound();
  void CheckDecision();
  void GrantRewards();
  void LeaveBattle();
  void WriteStatusLines();

  System* system_;
  MapSceneEntity* map_;
  BattleSceneEntity* battle_;
};
