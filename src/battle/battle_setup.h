// CObjectVoDXBtl: battle set-up and the turn sequencer. A view built on the stack every battle
// frame; it holds only pointers into the Game's records.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;
class BattleSceneEntity;
struct BattlePartyMember;
struct BattleEnemy;

class CObjectVoDXBtl {
 public:
  CObjectVoDXBtl();
  virtual ~CObjectVoDXBtl() = default;

  // Once per battle (guarded by battleSetUpDone): the formation, the battler records, positions.
  void SetUpBattle();
  // One frame of the turn sequencer: round and action set-up, the phase clock, the end of an
  // action, the body cells and the attribute sets.
  int UpdateTurn();
  // Stores one EnemyActionKind into action slot `slot` of enemy `enemy`.
  void SetEnemyActionSlot(int32_t enemy, int32_t slot, int32_t kind, int32_t value, int32_t ownSide);

 private:
  void SetUpRound();
  void SetUpAction();
  void DrawEnemyAction(int32_t enemy, int32_t slot);
  void ConfusePartyActor(int32_t member);
  void ConfuseEnemyActor(int32_t enemy);
  void ReduceAllTargetAction();
  void UpdateBodyCells();
  void RollEscape();
  void StepPhaseClock();
  void EndAction();
  void PassOn(bool keepPhase);
  void UpdateAttributeSets();
  void WeaponGroupCell(int32_t battler, int32_t weaponItem);
  void CastingCell(int32_t battler);
  void SetCell(int32_t battler, int32_t width, int32_t x, int32_t y);
  bool PartyActorIncapacitated(const BattlePartyMember& p) const;
  bool EnemyActorIncapacitated(const BattleEnemy& e) const;
  bool RoundRunning() const;

  System* system_;
  MapSceneEntity* map_;
  BattleSceneEntity* battle_;
};
