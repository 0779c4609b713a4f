/*
 * Settles one battler's action by turning the amounts in the damage cells into HP changes.
 * ApplyDamage finds the actor, then picks one section from the action phase, the command and the
 * two target flags. A single-target section calls ApplyToTarget once, while WholeSide calls it for
 * each fighter on a side. Amounts are subtracted from HP, so a negative one heals. The resolver
 * must have set connected, wasHit, the amounts and the drain and reflect flags beforehand, because
 * they are only read here.
 */
#include "battle/damage_application.h"

#include "battle/resolver_effects.h"
#include "game/game.h"
#include "game/state_records.h"

using namespace battle;

CObjectVoDXBtl21::CObjectVoDXBtl21()
    : system_(g_game->system), map_(g_game->mapScene), battle_(g_game->battleScene) {}

namespace {

// Rows, guard and the whole-side cost reach Scale as a count of halvings. This value decides the
// remaining differences: the minimum of 1, the halved ailment chances and whether reflection
// spares the target.
enum class Scaling { kPhysical, kOneTargetSpell, kWholeSideSpell };

// Element relation and halvings in one step: doubled, kept, or divided by 2, 4, 8 or 16.
int32_t Scale(int32_t amount, uint32_t attack, const BattleAttributes& target, int halvings) {
  const uint32_t element = attack & kElementBits;
  // Immunity wins over resistance and weakness. The 0 returned here still becomes 1 in
  // ApplyToTarget for physical hits and magic of effect type 13.
  if (element & target.immuneBits) return 0;
  int shift = halvings;
  // Resistance is tested before weakness, so a target with both counts as resistant. For 100 with
  // one halving, resistance gives shift 2 and 25, and weakness gives shift 0 and 100.
  if (element & target.resistBits) shift += 1;
  else if (element & target.weakBits) shift -= 1;
  // Only a weak target with no halvings gets here: shift is -1 and 100 becomes 200.
  if (shift < 0) return amount * 2;
  // Division rounds toward zero. The largest count passed in is 3, and resistance makes it 4,
  // hence the divisor of 16.
  return amount / (1 << shift);
}

struct SectionContext {
  MapSceneEntity& m;
  BattleSceneEntity& b;
  int32_t base;  // B: 40, or -100 in flagged formations
};

// The ailment rolls of one hit on t.
template <class Battler>
void RollAilments(SectionContext& c, Battler& t, uint32_t attack, const BattleAttributes& target, bool wholeSide,
                  bool downImmune) {
  const uint32_t ailments = attack & kAilmentBits;
  // One immune bit among the carried ailments cancels all the rolls, not just the roll for that
  // ailment.
  if (ailments == 0 || (ailments & target.immuneBits)) return;
  uint32_t rolled = ailments;
  int32_t chance = c.base;
  // Sleep has its own chance that does not start from base, so it can still land in flagged
  // formations, where base is -100.
  int32_t sleepChance = 40;
  if (ailments & target.resistBits) {
    // Once any carried ailment is resisted, only the resisted ones are rolled and the others are
    // dropped. The weak branch narrows the set in the same way.
    rolled = ailments & target.resistBits;
    chance = c.base - 20;
    sleepChance = 20;
  } else if (ailments & target.weakBits) {
    rolled = ailments & target.weakBits;
    chance = c.base + 26;
    sleepChance = 66;
  }
  if (wholeSide) {
    // With base 40, a weak target has a chance of 66, or 33 from a whole-side spell. A resistant
    // one has 20, or 10.
    chance /= 2;
    sleepChance /= 2;
  }
  for (int k = 0; k < kAilmentKinds; ++k) {
    if (!(rolled & AilmentBit(k))) continue;
    if (PercentRoll() >= (k == kAilmentSleep ? sleepChance : chance)) continue;
    if (k == kAilmentDown) {
      // HP drops to 0 even for a battler with downImmune set; the immunity only withholds the down
      // flag.
      t.hp = 0;
      if (!downImmune) t.down = 1;
      continue;
    }
    *AilmentFlag(t, k) = 1;
    if (k == kAilmentSilence) c.b.silenceInflicted = 1;
  }
}

// The two overloads let the ApplyToTarget template ask the same question of both battler types.
// Only enemies carry such a flag.
bool DownImmune(const BattlePartyMember&) { return false; }
bool DownImmune(const BattleEnemy& e) { return e.downImmune == 1; }

// What the acting battler's slot holds, for the spell sections.
struct ActionInfo {
  bool attackMagic;     // itemId 0, an attack spell, cast as magic
  bool magicType13;     // the slot's magic has effect type 13
  bool keepsHp;         // an MP item or a drain: the amount is not taken from HP
  uint32_t attackBits;
};

// One target of a section: `halvings` already counts the rows, the guard and the whole side.
template <class Actor, class Battler>
void ApplyToTarget(SectionContext& c, Actor& actor, Battler& t, int32_t& cell, const BattleAttributes& targetSet,
                   const ActionInfo& info, Scaling scaling, int halvings) {
  const bool physical = scaling == Scaling::kPhysical;
  // The caster must have connected and this target must have been hit. A miss leaves both the cell
  // and HP alone, apart from the clamp at the end.
  if (actor.connected == 1 && t.wasHit == 1) {
    if (physical || info.attackMagic) {
      // The scaled amount goes back into the cell, so code that reads the cell later, such as the
      // copy in WholeSide, sees the final number.
      cell = Scale(cell, info.attackBits, targetSet, halvings);
      RollAilments(c, t, info.attackBits, targetSet, scaling == Scaling::kWholeSideSpell, DownImmune(t));
    }
    // Healing amounts are negative and must not be raised to 1, so the minimum covers only
    // physical hits and effect type 13.
    if (cell < 1 && (physical || info.magicType13)) cell = 1;
    // A reflecting target keeps its HP in a whole-side spell. ApplyDamage charges the caster
    // instead when the matching reflect flag is set.
    const bool reflected = scaling == Scaling::kWholeSideSpell && t.magicReflect == 1;
    // An amount of -50 adds 50 HP, and no maximum is applied here. Drains are left out because
    // MagicEffect has already moved the points.
    if (physical || (!info.keepsHp && !reflected)) t.hp -= cell;
  }
  if (t.hp < 1) t.hp = 0;
}

bool EnemyGuards(const BattleSceneEntity& b, const BattleEnemy& e) { return e.guardFlags[Slot(b.enemySlot)] == 1; }
bool MemberDefends(const MapSceneEntity& m, int32_t member) { return m.partyCommands[member] == kCommandDefend; }

// A whole-side section over side[0..count): every battler in the fight; the lowest-index target
// hit copies its amount into `actorCell`.
template <class Actor, class Battler, class Guards>
void WholeSide(SectionContext& c, Actor& actor, Battler* side, int32_t count, const BattleAttributes* sets,
               const ActionInfo& info, int32_t& actorCell, Guards guards) {
  bool copied = false;
  for (int32_t t = 0; t < count; ++t) {
    Battler& x = side[t];
    if (!InFight(x)) continue;
    const bool hit = actor.connected == 1 && x.wasHit == 1;
    // Hitting the whole side costs one halving and a guard adds a second, so 100 becomes 50 or 25.
    // Only attack magic is scaled; heals pass unchanged.
    ApplyToTarget(c, actor, x, x.damage, sets[t], info, Scaling::kWholeSideSpell, 1 + (guards(t) ? 1 : 0));
    if (hit && !copied) {
      // actorCell may be the cell of side[0] itself. That is harmless to HP, because index 0 has
      // been settled by the time a copy is made.
      actorCell = x.damage;
      copied = true;
    }
  }
}

template <class Actor>
ActionInfo InfoOf(const MapSceneEntity& m, const Actor& a, int32_t slot, bool castAsMagic, uint32_t attackBits,
                  const BattleSceneEntity& b) {
  ActionInfo info{};
  const int32_t magicId = a.magicId[slot];
  const int32_t itemId = a.itemId[slot];
  info.magicType13 = MagicOf(m, magicId).effectType == 13;
  info.attackMagic = itemId == 0 && magicId != 0 && info.magicType13 && castAsMagic;
  // The drain flags belong to the scene and not to the slot. MagicEffect sets them when a drain
  // lands.
  info.keepsHp = ItemOf(m, itemId).effectType == 4 || b.hpDrained || b.mpDrained || b.enDrained;
  info.attackBits = attackBits;
  return info;
}

// An out-of-range target falls back to index 0, so the array accesses that follow stay in bounds.
int32_t Target(int32_t i, int32_t count) { return i >= 0 && i < count ? i : 0; }

}  // namespace

int CObjectVoDXBtl21::ApplyDamage() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCount(m);
  const int32_t enemyCount = EnemyCount(m);
  const int32_t formation = m.currentFormation;
  const int32_t flags = formation >= 0 && formation < kFormationCount ? m.formationFlags[formation] : 0;
  SectionContext c{m, b, flags < 1 ? 40 : -100};

  // Only the first frame of a phase passes, which keeps one action from being subtracted again on
  // later frames.
  if (b.phaseFrame != 1 || b.endCounter != 0 || b.roundFinished != 0) return 0;
  const bool physicalPhase = b.actionPhase == kPhaseStrike2;
  const bool spellPhase = b.actionPhase == kPhaseStart;
  if (!physicalPhase && !spellPhase) return 0;
  BattlePartyMember* party = b.party;
  BattleEnemy* enemies = b.enemies;

  // Actor indices run through the party first and then the enemies. With four members, actor 5 is
  // enemy 1.
  if (b.actor >= 0 && b.actor < partyCount) {
    BattlePartyMember& a = party[b.actor];
    if (a.knockedOut) return 0;
    const int32_t s = Slot(b.partySlot);
    const int32_t command = m.partyCommands[b.actor];
    const int32_t own = a.targetOwnSide[s];
    const int32_t all = a.targetAll[s];
    const uint32_t bits = b.partyAttributes[b.actor].attackBits;
    const ActionInfo info = InfoOf(m, a, s, command == kCommandMagic, bits, b);
    // Silence stops magic but not items. Both kinds share the spell sections.
    const bool spell = (command == kCommandMagic && a.silenced == 0) || command == kCommandItem;
    const int32_t e = Target(a.targetEnemy[s], enemyCount);
    const int32_t t = Target(a.targetMember[s], partyCount);
    if (physicalPhase && command == kCommandAttack && own == 0 && all == 0) {
      // The attacker's back row and the enemy's guard each halve the hit, so 80 can fall to 20. A
      // critical hit ignores the guard but not the row.
      const int h = (a.backRow ? 1 : 0) + (EnemyGuards(b, enemies[e]) && a.criticalHit != 1 ? 1 : 0);
      ApplyToTarget(c, a, enemies[e], enemies[0].damage, b.enemyAttributes[e], info, Scaling::kPhysical, h);
    } else if (spellPhase && spell && own == 0 && all == 0) {
      const int h = EnemyGuards(b, enemies[e]) ? 1 : 0;
      ApplyToTarget(c, a, enemies[e], enemies[0].damage, b.enemyAttributes[e], info, Scaling::kOneTargetSpell, h);
    } else if (spellPhase && spell && own == 0 && all == 1) {
      WholeSide(c, a, enemies, enemyCount, b.enemyAttributes, info, party[0].damage,
                [&](int32_t x) { return EnemyGuards(b, enemies[x]); });
      // WholeSide has put the amount of the lowest-index target hit into party[0].damage. The
      // caster loses that once, however many enemies reflected.
      if (b.reflectToPartyCaster == 1) {
        a.hp -= party[0].damage;
        if (a.hp < 0) a.hp = 0;
      }
    } else if (physicalPhase && command == kCommandAttack && own == 1 && all == 0) {
      // Both rows and defend can stack here to three halvings, turning 80 into 10. A critical hit
      // does not cancel defend in this section.
      const int h = (a.backRow ? 1 : 0) + (party[t].backRow ? 1 : 0) + (MemberDefends(m, t) ? 1 : 0);
      ApplyToTarget(c, a, party[t], party[0].damage, b.partyAttributes[t], info, Scaling::kPhysical, h);
    } else if (spellPhase && spell && own == 1 && all == 0) {
      const int h = MemberDefends(m, t) ? 1 : 0;
      ApplyToTarget(c, a, party[t], party[0].damage, b.partyAttributes[t], info, Scaling::kOneTargetSpell, h);
    } else if (spellPhase && spell && own == 1 && all == 1) {
      WholeSide(c, a, party, partyCount, b.partyAttributes, info, party[0].damage,
                [&](int32_t x) { return MemberDefends(m, x); });
    }
    // The result is 1 once a living actor was found in the right phase, even if no section
    // matched.
    return 1;
  }

  // The first test also rejects a negative actor index, since the party branch above did not take
  // it.
  if (b.actor < partyCount || b.actor - partyCount >= enemyCount) return 0;
  const int32_t self = b.actor - partyCount;
  BattleEnemy& a = enemies[self];
  if (a.knockedOut) return 0;
  const int32_t s = Slot(b.enemySlot);
  const int32_t own = a.targetOwnSide[s];
  const int32_t all = a.targetAll[s];
  const uint32_t bits = b.enemyAttributes[self].attackBits;
  const ActionInfo info = InfoOf(m, a, s, a.magicFlags[s] == 1, bits, b);
  const bool attack = a.attackFlags[s] == 1;
  const bool spell = (a.magicFlags[s] == 1 && a.silenced == 0) || a.itemFlags[s] == 1;
  const int32_t e = Target(a.targetEnemy[s], enemyCount);
  const int32_t t = Target(a.targetMember[s], partyCount);
  if (physicalPhase && attack && own == 0 && all == 0) {
    // Enemies have no row of their own in this calculation, so only the member's row and defend
    // count.
    const int h = (party[t].backRow ? 1 : 0) + (MemberDefends(m, t) && a.criticalHit != 1 ? 1 : 0);
    ApplyToTarget(c, a, party[t], party[0].damage, b.partyAttributes[t], info, Scaling::kPhysical, h);
  } else if (spellPhase && spell && own == 0 && all == 0) {
    const int h = MemberDefends(m, t) ? 1 : 0;
    ApplyToTarget(c, a, party[t], party[0].damage, b.partyAttributes[t], info, Scaling::kOneTargetSpell, h);
  } else if (spellPhase && spell && own == 0 && all == 1) {
    WholeSide(c, a, party, partyCount, b.partyAttributes, info, enemies[0].damage,
              [&](int32_t x) { return MemberDefends(m, x); });
    // This mirrors the party case, with enemies[0].damage as the cell that holds the copied
    // amount.
    if (b.reflectToEnemyCaster == 1) {
      a.hp -= enemies[0].damage;
      if (a.hp < 0) a.hp = 0;
    }
  } else if (physicalPhase && attack && own == 1 && all == 0) {
    const int h = EnemyGuards(b, enemies[e]) && a.criticalHit != 1 ? 1 : 0;
    ApplyToTarget(c, a, enemies[e], enemies[0].damage, b.enemyAttributes[e], info, Scaling::kPhysical, h);
  } else if (spellPhase && spell && own == 1 && all == 0) {
    const int h = EnemyGuards(b, enemies[e]) ? 1 : 0;
    ApplyToTarget(c, a, enemies[e], enemies[0].damage, b.enemyAttributes[e], info, Scaling::kOneTargetSpell, h);
  } else if (spellPhase && spell && own == 1 && all == 1) {
    WholeSide(c, a, enemies, enemyCount, b.enemyAttributes, info, enemies[0].damage,
              [&](int32_t x) { return EnemyGuards(b, enemies[x]); });
  }
  return 1;
}
