// The twelve effect handlers of CObjectVoDXBtl20: one magic or item effect on one target.
#include <type_traits>

#include "battle/action_resolver.h"
#include "battle/resolver_effects.h"
#include "game/game.h"
#include "game/state_records.h"

using namespace battle;

namespace {

// Returns -1 for an element without a sound, and the caller then plays nothing.
int AttackMagicSound(int32_t element) {
  switch (element) {
    case 2: return 6;
    case 3: return 7;
    case 4: return 5;
    case 5: return 9;
    case 6: return 8;
    case 9: return 13;
    case 10: return 10;
    default: return -1;
  }
}

// A raise (lower = false) or a lowering of BoostStat `stat` on t.
template <class Caster, class Battler>
void ChangeStat(Caster& a, Battler& t, const MagicRecord& m, int stat, bool lower) {
  // The reference points at the live stat, so the assignments below change the battler directly.
  int32_t& value = BoostStatValue(t, stat);
  if (lower) {
    // A lowering can be evaded and also needs the caster's earlier accuracy roll. A raise skips
    // both checks.
    t.wasHit = PercentRoll() >= t.magicEvasion ? 1 : 0;
    if (a.connected != 1 || t.wasHit != 1) return;
    if (m.effectPower == 0) {  // no divisor: the lowering has no effect
      t.wasHit = 0;
      return;
    }
    // Lowering divides the current value: 60 with effectPower 2 gives 30, which SpreadAmount then
    // varies.
    const int32_t q = value / m.effectPower;
    // A lowering on a raised stat only cancels the raise and returns it to base. A second cast is
    // needed to go below base.
    if (t.raisedStats[stat] == 1) {
      value = BoostStatBase(t, stat);
      // Changes do not stack: a stat already lowered, or a quotient of 0, falls through to the
      // branch that reports a miss.
      t.raisedStats[stat] = t.loweredStats[stat] = 0;
    } else if (q >= 1 && t.loweredStats[stat] == 0) {
      value = SpreadAmount(q);
      t.loweredStats[stat] = 1;
    } else {
      t.wasHit = 0;
    }
    return;
  }
  // Overrides a failed accuracy roll, so a raise connects whenever this function is reached.
  a.connected = 1;
  t.wasHit = 1;
  // Raising multiplies: 30 with effectPower 2 gives 60 before the spread. The product is unused
  // when an earlier lowering is merely cancelled.
  const int32_t raised = m.effectPower * value;
  if (t.loweredStats[stat] == 1) {
    value = BoostStatBase(t, stat);
    t.raisedStats[stat] = t.loweredStats[stat] = 0;
  } else if (raised >= 1 && t.raisedStats[stat] == 0) {
    value = SpreadAmount(raised);
    t.raisedStats[stat] = 1;
  } else {
    t.wasHit = 0;
  }
}

// One magic effect of caster a (index `self` on its side) on target t (index `target`).
template <class Caster, class Battler>
int MagicEffect(CObjectVoDXBtl20& view, MapSceneEntity& m, BattleSceneEntity& b, Caster& a,
                int32_t self, Battler* side, int32_t target, bool sameSide, bool allTarget) {
  Battler& t = side[target];
  // Whole-side spells keep one amount per target. Single-target spells use the cell of side[0]
  // whatever the target index, and ApplyDamage reads it from there.
  int32_t& cell = allTarget ? t.damage : side[0].damage;
  const MagicRecord& spell = MagicOf(m, a.magicId[SlotOf(b, a)]);
  // The result tells the magic steps whether the effect type was handled and the price is due. An
  // evaded spell still returns 1 and is paid for.
  switch (spell.effectType) {
    case 1: {
      a.connected = 1;
      t.wasHit = 1;
      const int32_t d = spell.effectPower * a.magicPower;
      // Healing is stored as a negative amount because ApplyDamage subtracts it. With effectPower
      // 3 and magicPower 20, the cell gets minus the spread of 60.
      if (d >= 1) cell = -SpreadAmount(d);
      view.PlaySound(14);
      return 1;
    }
    // These numbers differ from the item effect types: magic type 4 cures poison and 5 paralysis,
    // while in ItemEffect 5 cures poison and 7 paralysis.
    case 4: case 5: case 6: case 7: case 9: case 10: {
      a.connected = 1;
      t.wasHit = 1;
      switch (spell.effectType) {
        case 4: t.poisoned = 0; break;
        case 5: t.paralysed = 0; break;
        case 6: t.asleep = 0; break;
        case 7: t.confused = 0; break;
        case 9: t.silenced = 0; break;
        default: ClearAilments(t, 6); break;
      }
      return 1;
    }
    case 13: {
      t.wasHit = PercentRoll() >= t.magicEvasion ? 1 : 0;
      if (a.connected == 1 && t.wasHit == 1) {
        // With effectPower 3, magicPower 20 and magicDefence 25, the base amount is 60 - 25 = 35.
        // Element and guard are left to ApplyDamage.
        const int32_t d = spell.effectPower * a.magicPower - t.magicDefence;
        if (d >= 1) cell = SpreadAmount(d);
        if (cell < 1) cell = 1;
        const int sound = AttackMagicSound(spell.element);
        if (sound >= 0) view.PlaySound(sound);
      }
      return 1;
    }
    case 14: ChangeStat(a, t, spell, kBoostPower, false); return 1;
    case 15: ChangeStat(a, t, spell, kBoostDefence, false); return 1;
    case 16: ChangeStat(a, t, spell, kBoostSpeed, false); return 1;
    case 28: ChangeStat(a, t, spell, kBoostMagicPower, false); return 1;
    case 29: ChangeStat(a, t, spell, kBoostMagicDefence, false); return 1;
    case 32:
      // The barrier is set first and stays even if the defence raise is refused because the stat
      // is already raised.
      t.magicBarrier = 1;
      ChangeStat(a, t, spell, kBoostDefence, false);
      return 1;
    case 17: ChangeStat(a, t, spell, kBoostPower, true); return 1;
    case 18: ChangeStat(a, t, spell, kBoostDefence, true); return 1;
    case 19: ChangeStat(a, t, spell, kBoostSpeed, true); return 1;
    case 30: ChangeStat(a, t, spell, kBoostMagicPower, true); return 1;
    case 31: ChangeStat(a, t, spell, kBoostMagicDefence, true); return 1;
    case 20:
      Release(a, t);
      return 1;
    case 21:
      a.connected = 1;
      t.wasHit = 1;
      // BarrierPasses later reads this flag and stops spells with an id below 88, except type 20.
      t.magicBarrier = 1;
      return 1;
    case 22:
      a.connected = 1;
      t.wasHit = 1;
      // The steps test this flag after the handler has run, which is why Reflects makes an
      // exception for type 22.
      t.magicReflect = 1;
      return 1;
    case 23: case 24: case 25: {
      t.wasHit = PercentRoll() >= t.magicEvasion ? 1 : 0;
      if (a.connected != 1 || t.wasHit != 1) return 1;
      int32_t k;
      if (spell.effectType == 23) {
        // A caster without magic power still drains 1.
        k = a.magicPower >= 1 ? 1 + GameRandom(0, a.magicPower - 1) : 1;
      } else {
        // EN and MP drains use a fixed range, so the caster's magic power has no influence on
        // them.
        k = 1 + GameRandom(0, 29);
      }
      // A pointer to member lets one block of code drain HP, EN or MP. Caster and Battler can be
      // different types, so each needs its own pointer.
      int32_t Battler::*pool = spell.effectType == 23 ? &Battler::hp
                               : spell.effectType == 24 ? &Battler::en
                                                         : &Battler::mp;
      int32_t Caster::*own = spell.effectType == 23 ? &Caster::hp
                             : spell.effectType == 24 ? &Caster::en
                                                       : &Caster::mp;
      // A caster that targets itself moves no points, but the amounts and the drain flag below are
      // still written.
      if (!(sameSide && target == self)) {
        if (t.*pool - k > 0) {
          t.*pool -= k;
          a.*own += k;
        } else {
          // The drain cannot take more than is there. With 5 left and k at 8, the caster gains 5,
          // k becomes 5 and the pool ends at 0.
          a.*own += t.*pool;
          k = t.*pool;
          t.*pool = 0;
        }
      }
      if (allTarget) {
        t.damage = k;
        // The caster's gain adds up over the targets: from 0, drains of 4 and 6 leave -10. The
        // single-target case overwrites it instead.
        a.damage -= k;
      } else {
        cell = k;
        a.damage = -cell;
      }
      // The flag makes ApplyDamage keep its hands off HP, which would otherwise lose the drained
      // amount a second time.
      if (spell.effectType == 23) b.hpDrained = 1;
      else if (spell.effectType == 24) b.enDrained = 1;
      else b.mpDrained = 1;
      return 1;
    }
    default:
      // Types 8, 11 and 12 also end here; the magic steps apply those themselves and mark them as
      // applied.
      return 0;
  }
}

// One item effect of actor a on target t; the amount goes to the fixed cell of t's side.
template <class Actor, class Battler>
int ItemEffect(MapSceneEntity& m, BattleSceneEntity& b, Actor& a, Battler* side, int32_t target) {
  Battler& t = side[target];
  int32_t& cell = side[0].damage;
  const ItemRecord& item = ItemOf(m, a.itemId[SlotOf(b, a)]);
  const int32_t power = item.effectPower;
  switch (item.effectType) {
    case 2:
      a.connected = 1;
      t.wasHit = 1;
      // Items use their power as it is, without a spread or the user's stats: power 50 stores -50,
      // and ApplyDamage turns that into 50 HP.
      cell = power >= 1 ? -power : 0;
      break;
    case 4:
      a.connected = 1;
      t.wasHit = 1;
      if (power >= 1) {
        // MP is added here at once. The cell only records the amount, because ApplyDamage takes no
        // HP for item effect type 4.
        t.mp += power;
        cell = -power;
      } else {
        cell = 0;
      }
      break;
    case 5: case 6: case 7: case 9: case 10: case 11:
      a.connected = 1;
      t.wasHit = 1;
      switch (item.effectType) {
        case 5: t.poisoned = 0; break;
        case 6: t.asleep = 0; break;
        case 7: t.paralysed = 0; break;
        case 9: t.confused = 0; break;
        case 10: t.silenced = 0; break;
        default: ClearAilments(t, 6); break;
      }
      break;
    // Other types change nothing here, and the function still returns 1. SingleItem deals with
    // types 8, 12 and 13 without calling this handler.
    default:
      break;
  }
  return 1;
}

// The limit is the size of the array, not the number of enemies present, so a valid index may
// still name an unused slot.
int32_t ValidEnemy(int32_t i) { return i >= 0 && i < kBattleEnemySlots ? i : 0; }
int32_t ValidMember(int32_t i) { return i >= 0 && i < kBattlePartySize ? i : 0; }

}  // namespace

// The enemy handlers take the actor from actorEnemy, which is already an index into enemies. The
// party handlers use actor.
int CObjectVoDXBtl20::ApplyItemEnemyToEnemy(int32_t target) {
  BattleSceneEntity& b = *battle_;
  return ItemEffect(*map_, b, b.enemies[ValidEnemy(b.actorEnemy)], b.enemies, ValidEnemy(target));
}
int CObjectVoDXBtl20::ApplyMagicEnemyToEnemyAll(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidEnemy(b.actorEnemy);
  // The last two arguments are sameSide, which guards against self-drain, and allTarget, which
  // selects the amount cell.
  return MagicEffect(*this, *map_, b, b.enemies[self], self, b.enemies, ValidEnemy(target), true, true);
}
int CObjectVoDXBtl20::ApplyMagicEnemyToEnemyOne(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidEnemy(b.actorEnemy);
  return MagicEffect(*this, *map_, b, b.enemies[self], self, b.enemies, ValidEnemy(target), true, false);
}
int CObjectVoDXBtl20::ApplyItemEnemyToParty(int32_t target) {
  BattleSceneEntity& b = *battle_;
  return ItemEffect(*map_, b, b.enemies[ValidEnemy(b.actorEnemy)], b.party, ValidMember(target));
}
int CObjectVoDXBtl20::ApplyMagicEnemyToPartyAll(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidEnemy(b.actorEnemy);
  return MagicEffect(*this, *map_, b, b.enemies[self], self, b.party, ValidMember(target), false, true);
}
int CObjectVoDXBtl20::ApplyMagicEnemyToPartyOne(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidEnemy(b.actorEnemy);
  return MagicEffect(*this, *map_, b, b.enemies[self], self, b.party, ValidMember(target), false, false);
}
int CObjectVoDXBtl20::ApplyItemPartyToParty(int32_t target) {
  BattleSceneEntity& b = *battle_;
  return ItemEffect(*map_, b, b.party[ValidMember(b.actor)], b.party, ValidMember(target));
}
int CObjectVoDXBtl20::ApplyMagicPartyToPartyAll(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidMember(b.actor);
  return MagicEffect(*this, *map_, b, b.party[self], self, b.party, ValidMember(target), true, true);
}
int CObjectVoDXBtl20::ApplyMagicPartyToPartyOne(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidMember(b.actor);
  return MagicEffect(*this, *map_, b, b.party[self], self, b.party, ValidMember(target), true, false);
}
int CObjectVoDXBtl20::ApplyItemPartyToEnemy(int32_t target) {
  BattleSceneEntity& b = *battle_;
  return ItemEffect(*map_, b, b.party[ValidMember(b.actor)], b.enemies, ValidEnemy(target));
}
int CObjectVoDXBtl20::ApplyMagicPartyToEnemyAll(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidMember(b.actor);
  return MagicEffect(*this, *map_, b, b.party[self], self, b.enemies, ValidEnemy(target), false, true);
}
int CObjectVoDXBtl20::ApplyMagicPartyToEnemyOne(int32_t target) {
  BattleSceneEntity& b = *battle_;
  const int32_t self = ValidMember(b.actor);
  return MagicEffect(*this, *map_, b, b.party[self], self, b.enemies, ValidEnemy(target), false, false);
}
