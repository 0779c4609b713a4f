// CObjectVoDXBtl20: the action resolver. Each battle frame it runs twenty guarded steps (one per
// acting side, action kind and target group) that roll, choose targets, run the effect handlers
// and leave the amounts for the damage application.
#pragma once
#include <cstdint>

class CXa2;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CObjectVoDXBtl20 {
 public:
  CObjectVoDXBtl20();
  virtual ~CObjectVoDXBtl20() = default;

  int ResolveAction();
  void PlayHitSound();   // sound effect 4
  void PlayItemSound();  // sound effect 15

  // Effect handlers: one target index each (a party position or an enemy slot); 1 when the
  // effect type is one the handler knows.
  int ApplyItemEnemyToEnemy(int32_t target);
  int ApplyMagicEnemyToEnemyAll(int32_t target);
  int ApplyMagicEnemyToEnemyOne(int32_t target);
  int ApplyItemEnemyToParty(int32_t target);
  int ApplyMagicEnemyToPartyAll(int32_t target);
  int ApplyMagicEnemyToPartyOne(int32_t target);
  int ApplyItemPartyToParty(int32_t target);
  int ApplyMagicPartyToPartyAll(int32_t target);
  int ApplyMagicPartyToPartyOne(int32_t target);
  int ApplyItemPartyToEnemy(int32_t target);
  int ApplyMagicPartyToEnemyAll(int32_t target);
  int ApplyMagicPartyToEnemyOne(int32_t target);

  void PlaySound(int n);

 private:
  void RunPartySteps();
  void RunEnemySteps();
  void ClearHitPoses();

  CXa2* audio_;
  System* system_;
  MapSceneEntity* map_;
  BattleSceneEntity* battle_;
  // The working targets of the actor's current slot, loaded and written back by each call.
  int32_t workEnemy_ = 0;
  int32_t workMember_ = 0;
};
