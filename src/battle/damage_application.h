// CObjectVoDXBtl21: the damage application. Scales the amounts the resolver left in the amount
// cells by elements, rows, guard and defend, rolls the ailments an attack carries and applies the
// amounts to HP.
#pragma once
#include <cstdint>

class System;
class MapSceneEntity;
class BattleSceneEntity;
struct BattleAttributes;

class CObjectVoDXBtl21 {
 public:
  CObjectVoDXBtl21();
  virtual ~CObjectVoDXBtl21() = default;

  int ApplyDamage();

 private:
  System* system_;
  MapSceneEntity* map_;
  BattleSceneEntity* battle_;
};
