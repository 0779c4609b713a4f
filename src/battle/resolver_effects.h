// Pieces shared by the action resolver's steps and its effect handlers.
#pragma once
#include <cstdint>

#include "battle/battle_rules.h"
#include "game/battle_records.h"
#include "game/state_records.h"

namespace battle {

inline int32_t PartyCount(const MapSceneEntity& m) {
  return m.partyCount >= 0 && m.partyCount <= kBattlePartySize ? m.partyCount : kBattlePartySize;
}
inline int32_t EnemyCount(const MapSceneEntity& m) {
  return m.enemyCount >= 0 && m.enemyCount <= kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;
}
inline int32_t Slot(int32_t slot) { return slot >= 0 && slot < kActionSlots ? slot : 0; }
inline const MagicRecord& MagicOf(const MapSceneEntity& m, int32_t id) {
  return m.magic[id >= 0 && id < kMagicTableSize ? id : 0];
}
inline const ItemRecord& ItemOf(const MapSceneEntity& m, int32_t id) {
  return m.items[id >= 0 && id < kItemTableSize ? id : 0];
}

// The action slot of a battler record: partySlot for party members, enemySlot for enemies.
inline int32_t SlotOf(const BattleSceneEntity& b, const BattlePartyMember&) { return Slot(b.partySlot); }
inline int32_t SlotOf(const BattleSceneEntity& b, const BattleEnemy&) { return Slot(b.enemySlot); }

// Stoned, and otherwise in the fight.
template <class Battler>
bool StonedInFight(const Battler& t) {
  return t.stoned == 1 && t.knockedOut == 0 && t.escaped == 0 && t.absent == 0;
}

template <class Battler>
void ClearAilments(Battler& t, int count) {
  for (int k = 0; k < count; ++k) *AilmentFlag(t, k) = 0;
}

template <class Caster, class Battler>
void StoneCure(Caster& caster, Battler& t) {
  caster.connected = 1;
  t.wasHit = 1;
  t.stoned = 0;
}

template <class Caster, class Battler>
void CureAll(Caster& caster, Battler& t) {
  caster.connected = 1;
  t.wasHit = 1;
  ClearAilments(t, 6);
}

// Revive with 1..9 HP, or in full (the amount -maxHp).
template <class Caster, class Battler>
void Revive(Caster& caster, Battler& t, int32_t& cell, bool full) {
  caster.connected = 1;
  t.wasHit = 1;
  ClearAilments(t, 7);
  t.knockedOut = 0;
  cell = full ? -t.maxHp : -(1 + GameRandom(0, 8));
}

template <class Caster, class Battler>
void Release(Caster& caster, Battler& t) {
  caster.connected = 1;
  t.wasHit = 1;
  t.power = t.powerBase;
  t.defence = t.defenceBase;
  t.magicPower = t.magicPowerBase;
  t.magicDefence = t.magicDefenceBase;
  t.speed = t.speedBase;
  for (int k = 0; k < 5; ++k) t.raisedStats[k] = t.loweredStats[k] = 0;
  t.magicBarrier = 0;
  t.magicReflect = 0;
}

// effectTargetMode by the magic id (other ids leave it as it is).
inline void SetEffectTargetMode(BattleSceneEntity& b, int32_t id) {
  switch (id) {
    case 67: case 68: case 69: case 71: case 73: case 84: case 85: case 86: case 88:
      b.effectTargetMode = 1;
      break;
    case 70: case 80:
      b.effectTargetMode = 2;
      break;
    default:
      break;
  }
}

}  // namespace battle
