// The eight magic steps of the action resolver: cost, accuracy, barrier and reflection, the
// effects the steps apply themselves (stone cure, revivals, release) and the price.
#include "battle/action_resolver.h"
#include "battle/resolver_effects.h"
#include "battle/resolver_steps.h"

namespace battle {
namespace {

// Ids from 88 up and type 20 ignore a barrier. For example, id 87 of type 13 is stopped and id 88
// is not.
bool BarrierPasses(int32_t id, int32_t type, int32_t barrier) { return id >= 88 || barrier == 0 || type == 20; }
// Type 22 is exempt because its handler has just set magicReflect on the target, and the spell
// would otherwise bounce off its own effect.
bool Reflects(int32_t id, int32_t type, int32_t reflect) { return id <= 87 && reflect == 1 && type != 22; }

// Both MP and EN must cover the cost. The check comes before any roll, and the price is taken only
// at the end of the step.
template <class Caster>
bool CanPay(const Caster& caster, const MagicRecord& spell) {
  return caster.mp >= spell.mpCost && caster.en >= spell.enCost;
}
template <class Caster>
void Pay(Caster& caster, const MagicRecord& spell) {
  caster.mp -= spell.mpCost;
  caster.en -= spell.enCost;
}

// kCrossSide turns the spell back to the caster's side. The other two keep the side and differ
// only in when the caster's evasion is rolled.
enum class Reflection { kCrossSide, kOwnSideRollWhenInFight, kOwnSideRollWhenRetargeted };

// A single-target spell (steps 2, 7, 12, 17) of caster (index `self` on its side) on
// side[target]; `own` is the caster's own-side working target.
template <class Caster, class Battler, class Handler>
void SingleMagic(StepContext& c, Caster& caster, int32_t self, Battler* side, int32_t count, int32_t& target,
                 int32_t& own, Reflection reflection, bool partyTargets, int32_t* poseFlag, Handler handler) {
  BattleSceneEntity& b = c.b;
  const int32_t slot = SlotOf(b, caster);
  const int32_t id = caster.magicId[slot];
  const MagicRecord& spell = MagicOf(c.m, id);
  const int32_t type = spell.effectType;
  if (!CanPay(caster, spell)) {
    b.notEnoughPower = 1;
    // The target is still moved to a battler in the fight, although the spell is not cast.
    ChooseCandidate(side, count, CandidateList::kInFight, target);
    return;
  }
  // One accuracy roll per cast. Effects that cannot miss set connected back to 1 in their handler.
  caster.connected = PercentRoll() < caster.magicAccuracy ? 1 : 0;

  bool applied = false;
  const bool stepEffect = type == 8 || type == 11 || type == 12;
  // Remembered before any retargeting, because both the handler condition and the reflection roll
  // need the original state.
  const bool wasInFight = InFight(side[target]);
  if (!wasInFight && !stepEffect) ChooseCandidate(side, count, CandidateList::kInFight, target);
  // A spell stopped by the barrier leaves applied false, so it costs nothing unless one of the
  // step effects below applies.
  if (!(wasInFight && stepEffect) && BarrierPasses(id, type, side[target].magicBarrier))
    applied = handler(target) != 0;
  if (Reflects(id, type, side[target].magicReflect)) {
    // Must be saved before own is assigned: in the own-side steps own and target are the same
    // variable, and the reflecting battler's index would be lost.
    b.reflectTarget = target;
    if (reflection == Reflection::kCrossSide) {
      // ApplyDamage reads this flag and will use its own-side section, so the amount lands on the
      // caster's side.
      caster.targetOwnSide[slot] = 1;
      own = self;
      b.reflectMode[0] = 1;
    } else {
      own = self;  // the same working target: the rest of the step works on the caster
      b.reflectMode[0] = 2;
      const bool roll = reflection == Reflection::kOwnSideRollWhenInFight ? wasInFight : !wasInFight;
      if (roll) caster.wasHit = PercentRoll() >= caster.magicEvasion ? 1 : 0;
    }
  }
  SetEffectTargetMode(b, id);

  int32_t& cell = side[0].damage;
  // Type 10 has gone through the handler for ordinary ailments, and CureAll then works on a stoned
  // battler. Type 8 does only the stone cure.
  if (type == 8 || type == 10) {
    if (!StonedInFight(side[target])) ChooseCandidate(side, count, CandidateList::kStoned, target);
    if (type == 8) StoneCure(caster, side[target]);
    else CureAll(caster, side[target]);
    applied = true;
  } else if (type == 11) {
    const Battler& t = side[target];
    if (t.knockedOut == 1 && t.escaped == 0 && t.absent == 0) {
      Revive(caster, side[target], cell, false);
    } else {
      ChooseCandidate(side, count, CandidateList::kKnockedOut, target);
      // Checked again because the search may not find a knocked-out battler. The spell is paid for
      // in either case.
      if (side[target].knockedOut == 1) Revive(caster, side[target], cell, false);
      else side[target].wasHit = 0;
    }
    applied = true;
  } else if (type == 12) {
    if (side[target].escaped != 0 || side[target].absent != 0)
      ChooseCandidate(side, count, CandidateList::kPresent, target);
    Revive(caster, side[target], cell, true);
    applied = true;
  }

  if (partyTargets) {
    // Only attack magic that landed on a party member triggers the hit pose.
    if (caster.connected == 1 && side[target].wasHit == 1 && type == 13) side[target].hitPose = 1;
    *poseFlag = 1;
  }
  if (applied) Pay(caster, spell);
}

// A whole-side spell (steps 4, 9, 14, 19); onReflect(t) records a reflecting target t.
template <class Caster, class Battler, class Handler, class OnReflect>
void AllMagic(StepContext& c, Caster& caster, Battler* side, int32_t count, bool partyTargets, int32_t* poseFlag,
              Handler handler, OnReflect onReflect) {
  BattleSceneEntity& b = c.b;
  const int32_t id = caster.magicId[SlotOf(b, caster)];
  const MagicRecord& spell = MagicOf(c.m, id);
  const int32_t type = spell.effectType;
  if (!CanPay(caster, spell)) {
    b.notEnoughPower = 1;
    return;
  }
  // Rolled once for the whole side. Evasion, where an effect allows it, is rolled per target in
  // the handler.
  caster.connected = PercentRoll() < caster.magicAccuracy ? 1 : 0;

  bool applied = false;
  for (int32_t t = 0; t < count; ++t) {
    Battler& x = side[t];
    if (InFight(x)) {
      if (BarrierPasses(id, type, x.magicBarrier)) applied = handler(t) != 0;
      // Tested after the handler, and for blocked targets too, so a battler with both barrier and
      // reflection still records the reflection.
      if (Reflects(id, type, x.magicReflect)) onReflect(t);
      SetEffectTargetMode(b, id);
    }
    if (StonedInFight(x) && (type == 8 || type == 10)) {
      if (type == 8) StoneCure(caster, x);
      else CureAll(caster, x);
      applied = true;
    }
    if (x.knockedOut == 1) {
      // An escaped battler is skipped at once; the full revival below would refuse it as well.
      if (x.escaped != 0) continue;
      if (x.absent == 0 && type == 11) {
        Revive(caster, x, x.damage, false);
        applied = true;
      }
    }
    // Type 12 takes any battler who is present, whether fighting or knocked out, while type 11
    // needs knockedOut.
    if (x.escaped == 0 && x.absent == 0 && type == 12) {
      Revive(caster, x, x.damage, true);
      applied = true;
    }
  }

  // Release sweeps both sides.
  const int32_t partyCount = PartyCount(c.m);
  // Both sweeps set applied for each fighter whatever the spell type, so the price is due as long
  // as someone on either side is in the fight.
  const int32_t enemyCount = EnemyCount(c.m);
  for (int32_t k = 0; k < partyCount; ++k) {
    if (!InFight(b.party[k])) continue;
    if (type == 20) Release(caster, b.party[k]);
    applied = true;
  }
  for (int32_t k = 0; k < enemyCount; ++k) {
    if (!InFight(b.enemies[k])) continue;
    if (type == 20) Release(caster, b.enemies[k]);
    applied = true;
  }

  if (partyTargets) {
    for (int32_t k = 0; k < partyCount; ++k) {
      BattlePartyMember& p = b.party[k];
      if (InFight(p) && p.wasHit == 1 && caster.connected == 1 && type == 13) p.hitPose = 1;
    }
    *poseFlag = 1;
  }
  if (applied) Pay(caster, spell);
}

}  // namespace

void PartyMagicOneEnemy(StepContext& c, int32_t& target, int32_t& own) {
  BattleSceneEntity& b = c.b;
  SingleMagic(c, b.party[b.actor], b.actor, b.enemies, EnemyCount(c.m), target, own, Reflection::kCrossSide,
              false, nullptr, [&](int32_t t) { return c.view.ApplyMagicPartyToEnemyOne(t); });
}

void PartyMagicAllEnemies(StepContext& c, int32_t& workMember) {
  BattleSceneEntity& b = c.b;
  AllMagic(c, b.party[b.actor], b.enemies, EnemyCount(c.m), false, nullptr,
           [&](int32_t t) { return c.view.ApplyMagicPartyToEnemyAll(t); },
           [&](int32_t t) {
             // ApplyDamage checks this flag after the whole-side section and takes the copied
             // amount from the caster's HP.
             b.reflectToPartyCaster = 1;
             // In the whole-side steps reflectMode is indexed by target: 1 marks a reflection
             // across sides, 2 one within the same side.
             b.reflectMode[t] = 1;
             workMember = b.actor;
           });
}

void PartyMagicOneMember(StepContext& c, int32_t& target) {
  BattleSceneEntity& b = c.b;
  // Target is passed twice on purpose: a reflection then redirects the rest of the step to the
  // caster.
  SingleMagic(c, b.party[b.actor], b.actor, b.party, PartyCount(c.m), target, target,
              Reflection::kOwnSideRollWhenInFight, true, &b.poseResetPartyOne,
              [&](int32_t t) { return c.view.ApplyMagicPartyToPartyOne(t); });
}

void PartyMagicAllMembers(StepContext& c) {
  BattleSceneEntity& b = c.b;
  AllMagic(c, b.party[b.actor], b.party, PartyCount(c.m), true, &b.poseResetPartyAll,
           [&](int32_t t) { return c.view.ApplyMagicPartyToPartyAll(t); },
           [&](int32_t t) {
             b.reflectInPartyAllySpell = 1;
             b.reflectMode[t] = 2;
             // The caster's index goes into the reflecting member's own target entry, not into the
             // caster's.
             b.party[t].targetMember[Slot(b.partySlot)] = b.actor;
           });
}

void EnemyMagicOneMember(StepContext& c, int32_t& target, int32_t& own) {
  BattleSceneEntity& b = c.b;
  SingleMagic(c, b.enemies[b.actorEnemy], b.actorEnemy, b.party, PartyCount(c.m), target, own,
              Reflection::kCrossSide, true, &b.poseResetEnemyOne,
              [&](int32_t t) { return c.view.ApplyMagicEnemyToPartyOne(t); });
}

void EnemyMagicAllMembers(StepContext& c, int32_t& workEnemy) {
  BattleSceneEntity& b = c.b;
  AllMagic(c, b.enemies[b.actorEnemy], b.party, PartyCount(c.m), true, &b.poseResetEnemyAll,
           [&](int32_t t) { return c.view.ApplyMagicEnemyToPartyAll(t); },
           [&](int32_t t) {
             // The enemy counterpart of reflectToPartyCaster, which ApplyDamage settles from
             // enemies[0].damage.
             b.reflectToEnemyCaster = 1;
             b.reflectMode[t] = 1;
             workEnemy = b.actorEnemy;
           });
}

void EnemyMagicOneEnemy(StepContext& c, int32_t& target) {
  BattleSceneEntity& b = c.b;
  // Unlike the party's own-side step, this one rolls the caster's evasion only when the original
  // target was out of the fight.
  SingleMagic(c, b.enemies[b.actorEnemy], b.actorEnemy, b.enemies, EnemyCount(c.m), target, target,
              Reflection::kOwnSideRollWhenRetargeted, false, nullptr,
              [&](int32_t t) { return c.view.ApplyMagicEnemyToEnemyOne(t); });
}

void EnemyMagicAllEnemies(StepContext& c) {
  BattleSceneEntity& b = c.b;
  AllMagic(c, b.enemies[b.actorEnemy], b.enemies, EnemyCount(c.m), false, nullptr,
           [&](int32_t t) { return c.view.ApplyMagicEnemyToEnemyAll(t); },
           [&](int32_t t) {
             b.reflectInEnemyAllySpell = 1;
             b.reflectMode[t] = 2;
             // As on the party side, the reflecting enemy's own target entry is pointed at the
             // caster.
             b.enemies[t].targetEnemy[Slot(b.enemySlot)] = b.actorEnemy;
           });
}

}  // namespace battle
