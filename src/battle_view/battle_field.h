// CObjectVoDXBtl30: the battle field. Each frame it keeps the battlers' display state (fades,
// knock-outs and revivals at phase 11, clamps, low HP, weapon cells) and queues the battlers,
// weapons, cursors, hit sprites and the action effect particles; later the critical flash.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;
class BattleSceneEntity;
struct EffectParams;

struct BattleMotionGroup;

class CObjectVoDXBtl30 {
 public:
  CObjectVoDXBtl30();
  virtual ~CObjectVoDXBtl30() = default;

  void DrawBattleField();
  void DrawActingMemberBody();
  void DrawActingEnemyBody();
  void DrawCriticalFlash();

 private:
  // What the swing of an acting battler needs of it.
  struct SwingActor {
    int32_t weaponItem, weaponSheet, weaponCellColumn, weaponCellRow;
    int32_t offsetX, screenX, screenY, flip;
    int32_t xRow, yRow;     // rows of the x and y motion tables
    int32_t swingRotation;  // rotation of a swung weapon
    const BattleMotionGroup* motion;
    void (CObjectVoDXBtl30::*drawBody)();
  };
  void DrawSwing(const SwingActor& actor, int32_t pose);
  void Upkeep();
  void WeaponCells(bool party);
  void DrawParty(int32_t pose);
  bool DrawMemberSwing(int32_t pose);
  void DrawEnemies(int32_t pose);
  bool DrawEnemySwing(int32_t pose);
  void DrawHitSprites();
  void UpdateEffects(const EffectParams& p);
  void DrawEffects(const EffectParams& p);

  System* system_;
  MapSceneEntity* map_;
  BattleSceneEntity* battle_;
};
