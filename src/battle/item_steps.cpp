// The eight item steps of the action resolver: using up the party's item, the item handlers and
// the effects the steps apply themselves.
#include "battle/action_resolver.h"
#include "battle/resolver_effects.h"
#include "battle/resolver_steps.h"

namespace battle {
namespace {

// Counts the acting member's item down; false when the entry had run out (nothing happens).
bool UseUpItem(StepContext& c) {
  MapSceneEntity& m = c.m;
  BattleSceneEntity& b = c.b;
  const BattlePartyMember& p = b.party[b.actor];
  const int32_t slot = p.inventorySlot;
  // An item that is not consumable, or a slot out of range, skips the count and is usable unless
  // itemRanOut was already set.
  if (slot >= 0 && slot < kInventoryCapacity && ItemOf(m, m.inventoryEntries[slot].itemId).consumable == 1) {
    int32_t& quantity = m.itemQuantities[slot];
    // A count of 0 on entry means there is nothing to use. A count of 1 drops to 0, which is still
    // a valid use.
    if (quantity == 0) b.itemRanOut = 1;
    else if (quantity > 0) --quantity;
    if (quantity == 0) {
      if (b.itemRanOut == 1) return false;
      // Records the slot whose last piece was just used. A count that was 0 beforehand has
      // returned above.
      b.emptiedSlot[b.actor] = slot;
    }
  }
  return b.itemRanOut == 0;
}

// Revive handles HP and the hit flags through its last argument; MP and EN are then filled to
// their maximum.
template <class Actor, class Battler>
void FullRefill(Actor& a, Battler& t, int32_t& cell) {
  Revive(a, t, cell, true);
  t.mp = t.maxMp;
  t.en = t.maxEn;
}

// A single-target item (steps 3, 8, 13, 18) of actor a on side[target].
template <class Actor, class Battler, class Handler>
void SingleItem(StepContext& c, Actor& a, Battler* side, int32_t count, int32_t& target, int32_t* poseFlag,
                Handler handler) {
  const int32_t type = ItemOf(c.m, a.itemId[SlotOf(c.b, a)]).effectType;
  // Types 8, 12 and 13 aim at battlers that may be out of the fight, so they skip both the search
  // for a fighter and the handler.
  if (type != 8 && type != 12 && type != 13) {
    if (!InFight(side[target])) ChooseCandidate(side, count, CandidateList::kInFight, target);
    handler(target);
  }
  int32_t& cell = side[0].damage;
  // Type 11 has already gone through the handler, which clears ailments. It then looks for a
  // stoned battler as well, and target may change a second time.
  if (type == 8 || type == 11) {
    if (!StonedInFight(side[target])) ChooseCandidate(side, count, CandidateList::kStoned, target);
    if (type == 8) StoneCure(a, side[target]);
    else CureAll(a, side[target]);
  } else if (type == 12) {
    const Battler& t = side[target];
    if (t.knockedOut == 1 && t.escaped == 0 && t.absent == 0) {
      Revive(a, side[target], cell, false);
    } else {
      ChooseCandidate(side, count, CandidateList::kKnockedOut, target);
      // The search may find nobody knocked out, so the result is checked again before reviving.
      // Otherwise the item counts as a miss.
      if (side[target].knockedOut == 1) Revive(a, side[target], cell, false);
      else side[target].wasHit = 0;
    }
  } else if (type == 13) {
    // A full refill accepts fighting and knocked-out battlers alike; only escaped or absent ones
    // force a new target.
    if (side[target].escaped != 0 || side[target].absent != 0)
      ChooseCandidate(side, count, CandidateList::kPresent, target);
    FullRefill(a, side[target], cell);
  }
  if (a.connected == 1 && side[target].wasHit == 1) c.view.PlayItemSound();
  // The flag pointer is null when the targets are enemies.
  if (poseFlag) *poseFlag = 1;
}

// A whole-side item (steps 5, 10, 15, 20), applied inline to every battler of the side.
template <class Actor, class Battler>
void AllItem(StepContext& c, Actor& a, Battler* side, int32_t count, int32_t* poseFlag) {
  const ItemRecord& item = ItemOf(c.m, a.itemId[SlotOf(c.b, a)]);
  const int32_t type = item.effectType;
  const int32_t power = item.effectPower;
  for (int32_t t = 0; t < count; ++t) {
    Battler& x = side[t];
    if (InFight(x)) {
      // Stays true only for types this switch knows, so other types do not mark the battler as hit
      // here.
      bool listed = true;
      switch (type) {
        case 4:
          if (power < 1) {
            x.damage = 0;
          } else {
            x.mp += power;
            x.damage = -power;
          }
          break;
        case 5: x.poisoned = 0; break;
        case 6: x.asleep = 0; break;
        case 7: x.paralysed = 0; break;
        case 9: x.confused = 0; break;
        case 10: x.silenced = 0; break;
        case 11: ClearAilments(x, 6); break;
        // The whole-side heal is type 20, while the single-target handler heals on type 2. Each
        // amount goes to the battler's own cell.
        case 20: x.damage = power >= 1 ? -power : 0; break;
        default: listed = false; break;
      }
      if (listed) {
        a.connected = 1;
        x.wasHit = 1;
      }
    }
    // Stoned battlers get a check of their own, so types 8 and 11 can reach them apart from the
    // switch above.
    if (StonedInFight(x)) {
      if (type == 8) StoneCure(a, x);
      else if (type == 11) CureAll(a, x);
    }
    if (x.knockedOut == 1) {
      if (x.escaped != 0) continue;
      if (x.absent == 0 && type == 12) Revive(a, x, x.damage, false);
    }
    // Type 19 is the whole-side counterpart of type 13. A knocked-out battler who is present also
    // gets here and is refilled.
    if (x.escaped == 0 && x.absent == 0 && type == 19) FullRefill(a, x, x.damage);
  }
  // Played once for the whole side, on connected alone, whereas SingleItem also asks for wasHit.
  if (a.connected == 1) c.view.PlayItemSound();
  if (poseFlag) *poseFlag = 1;
}

}  // namespace

void PartyItemOneEnemy(StepContext& c, int32_t& target) {
  // When the item has run out, the step ends before any effect, sound or pose flag.
  if (!UseUpItem(c)) return;
  BattleSceneEntity& b = c.b;
  SingleItem(c, b.party[b.actor], b.enemies, EnemyCount(c.m), target, nullptr,
             [&](int32_t t) { return c.view.ApplyItemPartyToEnemy(t); });
}

void PartyItemAllEnemies(StepContext& c) {
  if (!UseUpItem(c)) return;
  BattleSceneEntity& b = c.b;
  AllItem(c, b.party[b.actor], b.enemies, EnemyCount(c.m), nullptr);
}

void PartyItemOneMember(StepContext& c, int32_t& target) {
  if (!UseUpItem(c)) return;
  BattleSceneEntity& b = c.b;
  // Passing the pose flag's address lets the shared code raise the one that belongs to this step.
  SingleItem(c, b.party[b.actor], b.party, PartyCount(c.m), target, &b.poseResetPartyOne,
             [&](int32_t t) { return c.view.ApplyItemPartyToParty(t); });
}

void PartyItemAllMembers(StepContext& c) {
  if (!UseUpItem(c)) return;
  BattleSceneEntity& b = c.b;
  AllItem(c, b.party[b.actor], b.party, PartyCount(c.m), &b.poseResetPartyAll);
}

// Enemy items do not go through UseUpItem, so they leave the party's inventory counts alone.
void EnemyItemOneMember(StepContext& c, int32_t& target) {
  BattleSceneEntity& b = c.b;
  SingleItem(c, b.enemies[b.actorEnemy], b.party, PartyCount(c.m), target, &b.poseResetEnemyOne,
             [&](int32_t t) { return c.view.ApplyItemEnemyToParty(t); });
}

void EnemyItemAllMembers(StepContext& c) {
  BattleSceneEntity& b = c.b;
  AllItem(c, b.enemies[b.actorEnemy], b.party, PartyCount(c.m), &b.poseResetEnemyAll);
}

void EnemyItemOneEnemy(StepContext& c, int32_t& target) {
  BattleSceneEntity& b = c.b;
  SingleItem(c, b.enemies[b.actorEnemy], b.enemies, EnemyCount(c.m), target, nullptr,
             [&](int32_t t) { return c.view.ApplyItemEnemyToEnemy(t); });
}

void EnemyItemAllEnemies(StepContext& c) {
  BattleSceneEntity& b = c.b;
  AllItem(c, b.enemies[b.actorEnemy], b.enemies, EnemyCount(c.m), nullptr);
}

}  // namespace battle
