// The frame of CObjectVoDXBtl20::ResolveAction and its four physical attack steps.
#include "battle/action_resolver.h"

#include "battle/resolver_effects.h"
#include "battle/resolver_steps.h"
#include "game/game.h"
#include "game/state_records.h"
#include "platform/sound.h"

using namespace battle;

CObjectVoDXBtl20::CObjectVoDXBtl20()
    : audio_(g_game->audio), system_(g_game->system), map_(g_game->mapScene), battle_(g_game->battleScene) {}

// Silent when the game was built without an audio object.
void CObjectVoDXBtl20::PlaySound(int n) {
  if (audio_) audio_->PlaySe(n);
}
void CObjectVoDXBtl20::PlayHitSound() { PlaySound(4); }
void CObjectVoDXBtl20::PlayItemSound() { PlaySound(15); }

namespace {

// When a landed hit puts the target into its hit pose. kOnRetarget does so only in a pass that
// found the old target out of the fight.
enum class HitPose { kNever, kOnRetarget, kAlways };

// Critical, accuracy and evasion rolls, then the damage into the fixed cell of the target's side.
template <class Attacker, class Battler>
void RollAttack(Attacker& a, Battler* side, int32_t target) {
  Battler& t = side[target];
  // The amount goes into element 0 of the side, whichever battler is the target; wasHit is what
  // marks the target itself.
  int32_t& cell = side[0].damage;
  if (PercentRoll() < a.criticalRate) {
    a.criticalHit = 1;
    a.connected = 1;
    t.wasHit = 1;
    // A critical skips the accuracy and evasion rolls and ignores defence. With power 50 the
    // spread of 100 gives 99 to 102.
    cell = SpreadAmount(2 * a.power);
    if (cell <= 0) cell = 1;
    return;
  }
  // Both rolls are drawn even when the first one misses, so a non-critical attack uses up two
  // draws here.
  a.connected = PercentRoll() < a.accuracy ? 1 : 0;
  t.wasHit = PercentRoll() < t.evasion ? 0 : 1;
  if (a.connected == 1 && t.wasHit == 1) {
    const int32_t d = a.power - t.defence;
    if (d >= 1) cell = SpreadAmount(d);
    // A landed hit leaves at least 1: with power 10 against defence 10 the spread is skipped and a
    // cell of 0 becomes 1.
    if (cell <= 0) cell = 1;
  }
}

// One frame of a physical attack step (steps 1, 6, 11 and 16).
template <class Attacker, class Battler>
void AttackStep(CObjectVoDXBtl20& view, BattleSceneEntity& b, Attacker& a, Battler* side, int32_t count,
                int32_t& target, int32_t& frames, int32_t& allyCount, bool allyAttack, HitPose pose) {
  // The body runs on every fourth call. The counter lives in the battle record, since the locals
  // do not last from frame to frame.
  if (++frames < 4) return;
  frames = 0;
  const bool inFight = InFight(side[target]);
  bool rolled = false;
  if (inFight) {
    // attackRolled holds the swing to one roll here; later passes reuse connected and wasHit to go
    // on shaking the target.
    if (allyCount == 0 && b.attackRolled == 0) {
      RollAttack(a, side, target);
      if (a.connected == 1 && side[target].wasHit == 1) view.PlayHitSound();
      b.attackRolled = 1;
      rolled = true;
    }
  } else if (allyCount == 0 && b.retargetAttackRolled == 0) {
    rolled = true;
    // The chosen target has left the fight, so another is drawn from those still in it. With none
    // left, target keeps its value. The result flags are cleared first because RollAttack sets
    // criticalHit only on a critical and never clears it.
    ChooseCandidate(side, count, CandidateList::kInFight, target);
    a.criticalHit = 0;
    a.connected = 0;
    side[target].wasHit = 0;
    RollAttack(a, side, target);
    if (a.connected == 1 && side[target].wasHit == 1) view.PlayHitSound();
    // Both latches are set: the new target is in the fight, so the next pass takes the first
    // branch and would otherwise roll a second time.
    b.attackRolled = 1;
    b.retargetAttackRolled = 1;
  }
  // Looked up again because the branch above may have changed target.
  Battler& t = side[target];
  if (a.connected == 1 && t.wasHit == 1) {
    // The hit wakes the target in the block that rolls it; the later blocks of the same swing
    // leave a Sleep that the hit itself inflicted.
    if (rolled) t.asleep = 0;
    // ResolveAction zeroes every shake at its start, so this offset lasts for one frame of each
    // four.
    t.shakeX += a.criticalHit == 1 ? 9 : 6;
    if (pose == HitPose::kAlways || (pose == HitPose::kOnRetarget && !inFight)) t.hitPose = 1;
  }
  // Attacks on the actor's own side count their passes. Rolls need a count of 0, which returns
  // after eight passes, or 32 calls.
  if (allyAttack) allyCount = (allyCount + 1) % 8;
}

// An index out of range becomes 0, not the nearest end: Clamp(7, 5) is 0. A count of 0 also gives
// 0, so the result alone does not prove that a battler exists.
int32_t Clamp(int32_t i, int32_t count) { return i >= 0 && i < count ? i : 0; }

}  // namespace

// Acts on a single frame, the seventh of the second impact phase. The all-members case passes over
// the knocked out and the stoned, who keep their pose.
void CObjectVoDXBtl20::ClearHitPoses() {
  BattleSceneEntity& b = *battle_;
  if (b.actionPhase != kPhaseImpact2 || b.phaseFrame != 7) return;
  if (b.poseResetPartyOne == 1 || b.poseResetEnemyOne == 1) b.party[workMember_].hitPose = 0;
  if (b.poseResetPartyAll == 1 || b.poseResetEnemyAll == 1) {
    for (int32_t k = 0; k < PartyCount(*map_); ++k)
      if (b.party[k].knockedOut == 0 && b.party[k].stoned == 0) b.party[k].hitPose = 0;
  }
}

// Runs the steps for a party actor. ResolveAction has already checked that actor is a party
// position and loaded the working targets, which the steps may change through their reference
// parameters.
void CObjectVoDXBtl20::RunPartySteps() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCount(m);
  const int32_t enemyCount = EnemyCount(m);
  BattlePartyMember& p = b.party[b.actor];
  const int32_t s = Slot(b.partySlot);
  const int32_t command = m.partyCommands[b.actor];
  // The range test relies on the phases from first strike to second impact being consecutive
  // values.
  const bool attackPhase = b.actionPhase >= kPhaseStrike1 && b.actionPhase <= kPhaseImpact2;
  // Magic and items resolve on this one frame, so their effects are applied once per action, while
  // an attack is spread over its phases.
  const bool oncePhase = b.actionPhase == kPhaseStart && b.phaseFrame == 1;
  const bool attack = command == kCommandAttack && attackPhase;
  const bool magic = command == kCommandMagic && oncePhase && p.silenced == 0;
  const bool item = command == kCommandItem && oncePhase;
  // The two flags of the actor's current slot pick one of four target groups: one or all, of the
  // other side or its own.
  auto group = [&](int own, int all) { return p.targetOwnSide[s] == own && p.targetAll[s] == all; };
  StepContext c{*this, m, b};

  if (attack && group(0, 0))
    AttackStep(*this, b, p, b.enemies, enemyCount, workEnemy_, b.partyAttackFrames, b.partyAllyAttackCount,
               false, HitPose::kOnRetarget);
  if (magic && group(0, 0)) PartyMagicOneEnemy(c, workEnemy_, workMember_);
  if (item && group(0, 0)) PartyItemOneEnemy(c, workEnemy_);
  if (magic && group(0, 1)) PartyMagicAllEnemies(c, workMember_);
  if (item && group(0, 1)) PartyItemAllEnemies(c);
  if (attack && group(1, 0)) {
    AttackStep(*this, b, p, b.party, partyCount, workMember_, b.partyAttackFrames, b.partyAllyAttackCount,
               true, HitPose::kAlways);
    // Comes after AttackStep so that a pose set in this same frame is cleared too.
    if (b.actionPhase == kPhaseImpact2 && b.phaseFrame == 7) b.party[workMember_].hitPose = 0;
  }
  if (magic && group(1, 0)) PartyMagicOneMember(c, workMember_);
  if (item && group(1, 0)) PartyItemOneMember(c, workMember_);
  if (magic && group(1, 1)) PartyMagicAllMembers(c);
  if (item && group(1, 1)) PartyItemAllMembers(c);
}

// The enemy counterpart of RunPartySteps. The kind of action comes from flags of the current slot
// instead of a menu command, and the target lists swap sides: own side means enemies here.
void CObjectVoDXBtl20::RunEnemySteps() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCount(m);
  const int32_t enemyCount = EnemyCount(m);
  BattleEnemy& e = b.enemies[b.actorEnemy];
  const int32_t s = Slot(b.enemySlot);
  const bool attackPhase = b.actionPhase >= kPhaseStrike1 && b.actionPhase <= kPhaseImpact2;
  const bool oncePhase = b.actionPhase == kPhaseStart && b.phaseFrame == 1;
  const bool attack = e.attackFlags[s] == 1 && attackPhase;
  // Silence stops only magic; attacks and items go ahead.
  const bool magic = e.magicFlags[s] == 1 && oncePhase && e.silenced == 0;
  const bool item = e.itemFlags[s] == 1 && oncePhase;
  auto group = [&](int own, int all) { return e.targetOwnSide[s] == own && e.targetAll[s] == all; };
  StepContext c{*this, m, b};

  if (attack && group(0, 0)) {
    AttackStep(*this, b, e, b.party, partyCount, workMember_, b.enemyAttackFrames, b.enemyAllyAttackCount,
               false, HitPose::kAlways);
    if (b.actionPhase == kPhaseImpact2 && b.phaseFrame == 7) b.party[workMember_].hitPose = 0;
  }
  if (magic && group(0, 0)) EnemyMagicOneMember(c, workMember_, workEnemy_);
  if (item && group(0, 0)) EnemyItemOneMember(c, workMember_);
  if (magic && group(0, 1)) EnemyMagicAllMembers(c, workEnemy_);
  if (item && group(0, 1)) EnemyItemAllMembers(c);
  if (attack && group(1, 0))
    AttackStep(*this, b, e, b.enemies, enemyCount, workEnemy_, b.enemyAttackFrames, b.enemyAllyAttackCount,
               true, HitPose::kNever);
  if (magic && group(1, 0)) EnemyMagicOneEnemy(c, workEnemy_);
  if (item && group(1, 0)) EnemyItemOneEnemy(c, workEnemy_);
  if (magic && group(1, 1)) EnemyMagicAllEnemies(c);
  if (item && group(1, 1)) EnemyItemAllEnemies(c);
}

// One frame of resolution: clear the shakes, find the actor, load its targets, run the steps of
// its side, clear poses and store the targets. Returns 0 when the turn order names no existing
// battler, with the shakes already cleared.
int CObjectVoDXBtl20::ResolveAction() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCount(m);
  const int32_t enemyCount = EnemyCount(m);
  for (int32_t k = 0; k < partyCount; ++k) b.party[k].shakeX = 0;
  for (int32_t k = 0; k < enemyCount; ++k) b.enemies[k].shakeX = 0;

  const int32_t turnIndex = Clamp(b.turnIndex, kBattlers);
  b.actor = b.turnOrder[turnIndex].battler;
  // Battlers are numbered with the party first: with a party of 4, battler 6 is enemy 2.
  if (b.actor >= partyCount) b.actorEnemy = b.actor - partyCount;
  const bool partyActor = b.actor >= 0 && b.actor < partyCount;
  const bool enemyActor = b.actor >= partyCount && b.actor - partyCount < enemyCount;
  if (!partyActor && !enemyActor) return 0;

  // Working targets of the actor's slot.
  int32_t* enemyField;
  // Pointers to the actor's own target fields, kept so that the end of the call writes back to the
  // same slot the targets were read from.
  int32_t* memberField;
  if (partyActor) {
    BattlePartyMember& p = b.party[b.actor];
    enemyField = &p.targetEnemy[Slot(b.partySlot)];
    memberField = &p.targetMember[Slot(b.partySlot)];
  } else {
    BattleEnemy& e = b.enemies[b.actorEnemy];
    enemyField = &e.targetEnemy[Slot(b.enemySlot)];
    memberField = &e.targetMember[Slot(b.enemySlot)];
  }
  // The clamped values are stored back even when no step runs, so a stale index in the record is
  // put right here.
  workEnemy_ = Clamp(*enemyField, enemyCount);
  workMember_ = Clamp(*memberField, partyCount);

  const bool running = m.battleTurnRunning == 1 && b.endCounter == 0;
  // A knocked out actor takes no steps, but its poses and targets are still handled below.
  if (running && partyActor && b.turnIndex < partyCount + enemyCount && b.party[b.actor].knockedOut == 0)
    RunPartySteps();
  if (running && enemyActor && b.roundFinished == 0 && b.enemies[b.actorEnemy].knockedOut == 0)
    RunEnemySteps();
  // Runs after the steps because they may have moved workMember_ to another member.
  ClearHitPoses();

  *enemyField = workEnemy_;
  *memberField = workMember_;
  return 1;
}
