// The turn sequencer of CObjectVoDXBtl: who acts, when, and with which body cell.
#include "battle/battle_rules.h"
#include "battle/battle_setup.h"
#include "game/game.h"
#include "game/state_records.h"

namespace {

// UpdateBodyCells uses this threshold for members and enemies alike to choose the weapon cells
// over the casting cells. StepPhaseClock uses it to shorten a member's strike phases.
constexpr int32_t kNoStanceMagic = 87;  // magic ids from here on swing like a weapon

// A count outside its range, negative ones included, falls back to the full party size and not to
// zero, so loops bounded by it stay inside the party array.
int32_t PartyCountOf(const MapSceneEntity& m) {
  return m.partyCount >= 0 && m.partyCount <= kBattlePartySize ? m.partyCount : kBattlePartySize;
}
int32_t EnemyCountOf(const MapSceneEntity& m) {
  return m.enemyCount >= 0 && m.enemyCount <= kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;
}
// The last action slot an enemy uses this round (extraActions kept inside the slot arrays).
int32_t LastSlot(const BattleEnemy& e) {
  // A negative extraActions comes back unchanged, so a loop up to and including this slot runs no
  // pass. A value of 0 means slot 0 alone.
  return e.extraActions < kActionSlots ? e.extraActions : kActionSlots - 1;
}
int32_t SlotIndex(int32_t slot) { return slot >= 0 && slot < kActionSlots ? slot : 0; }

// An id outside the table reads record 0, so callers can index with an unchecked id.
const MagicRecord& MagicOf(const MapSceneEntity& m, int32_t id) {
  return m.magic[id >= 0 && id < kMagicTableSize ? id : 0];
}
const ItemRecord& ItemOf(const MapSceneEntity& m, int32_t id) {
  return m.items[id >= 0 && id < kItemTableSize ? id : 0];
}

// A confused member who draws one of these ids takes no action instead of casting it.
bool ConfusedMagicRefused(int32_t id) {
  return id == 0 || id == 8 || id == 9 || id == 10 || id == 26 || id == 74 || id > 120;
}

template <class Battler>
int32_t CountInFight(const Battler* side, int32_t count) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) n += InFight(side[i]) ? 1 : 0;
  return n;
}
template <class Battler>
int32_t CountStanding(const Battler* side, int32_t count) {
  // Tests knockedOut alone, so a battler who has escaped or is absent still counts here.
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) n += side[i].knockedOut == 0 ? 1 : 0;
  return n;
}

}  // namespace

bool CObjectVoDXBtl::RoundRunning() const {
  return map_->battleTurnRunning == 1 && battle_->endCounter == 0 && battle_->roundFinished == 0;
}

// A member who has escaped counts as incapacitated. StepPhaseClock therefore has to handle the
// escape command before it asks this, or a successful run-off would end at once.
bool CObjectVoDXBtl::PartyActorIncapacitated(const BattlePartyMember& p) const {
  return p.asleep || p.paralysed || p.stoned || p.knockedOut || p.escaped || p.absent;
}

bool CObjectVoDXBtl::EnemyActorIncapacitated(const BattleEnemy& e) const {
  return e.knockedOut || e.asleep || e.paralysed || e.stoned || e.escaped || e.absent;
}

// Rewrites the whole slot from one kind, so at most one action flag stays set and nothing of the
// previous action survives. `value` is stored as a magic id or an item id depending on the kind. A
// bad index or kind leaves the slot untouched. The range test relies on kEnemyAttack being the
// lowest kind and kEnemyNoAction the highest.
void CObjectVoDXBtl::SetEnemyActionSlot(int32_t enemy, int32_t slot, int32_t kind, int32_t value,
                                        int32_t ownSide) {
  if (enemy < 0 || enemy >= kBattleEnemySlots || slot < 0 || slot >= kActionSlots) return;
  if (kind < kEnemyAttack || kind > kEnemyNoAction) return;
  BattleEnemy& e = battle_->enemies[enemy];
  e.targetOwnSide[slot] = kind == kEnemyNoAction ? 0 : ownSide;
  e.attackFlags[slot] = kind == kEnemyAttack;
  e.magicFlags[slot] = kind == kEnemyMagicOne || kind == kEnemyMagicAll;
  e.itemFlags[slot] = kind == kEnemyItemOne || kind == kEnemyItemAll;
  e.guardFlags[slot] = kind == kEnemyGuard;
  e.escapeFlags[slot] = kind == kEnemyEscape;
  e.noActionFlags[slot] = kind == kEnemyNoAction;
  e.magicId[slot] = e.magicFlags[slot] ? value : 0;
  e.itemId[slot] = e.itemFlags[slot] ? value : 0;
  e.targetAll[slot] = kind == kEnemyMagicAll || kind == kEnemyItemAll;
}

// One draw over the enemy's eight entries: entry k is taken when U(0..R-1) < its percent, else R
// loses that percent. Once R is used up (percents past 100) no entry is drawn: the last one.
void CObjectVoDXBtl::DrawEnemyAction(int32_t enemy, int32_t slot) {
  const EnemyActionEntry* table = battle_->enemyAi[enemy];
  int32_t taken = kEnemyActionCount - 1;
  int32_t range = 100;
  // The last entry is never tested: it takes whatever chance the others leave.
  for (int32_t k = 0; k < kEnemyActionCount - 1; ++k) {
    if (range < 1) break;
    // Shrinking the range gives an entry its own percent overall. With percents 30 and 50, the
    // first is taken on 0..29 of 0..99; the second is then tested as below 50 in 0..69, which is
    // 70% times 50/70, or 50%.
    if (GameRandom(0, range - 1) < table[k].percent) {
      taken = k;
      break;
    }
    range -= table[k].percent;
  }
  const EnemyActionEntry& entry = table[taken];
  SetEnemyActionSlot(enemy, slot, entry.kind, entry.value, entry.ownSide);
}

// Prepares one round: restores EN, clears the round's state, draws the enemies' actions, sorts the
// turn order and draws the enemies' targets. UpdateTurn calls it while turnSetUpDone is 0, and the
// flag set inside keeps the next call from doing it again.
void CObjectVoDXBtl::SetUpRound() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);
  const int32_t enemyCount = EnemyCountOf(m);

  for (int32_t k = 0; k < partyCount; ++k) {
    BattlePartyMember& p = b.party[k];
    if (!InFight(p)) continue;
    // Members in the fight regain 3 EN per round, capped at the maximum: 48 of 50 becomes 50.
    p.en += 3;
    if (p.en > p.maxEn) p.en = p.maxEn;
  }

  m.menuState.cursorY[kMenuSlotCommand] = 0;
  b.popupStep = 0;
  b.popupTick = 0;
  b.partySlot = 0;
  b.enemySlot = 0;
  for (int32_t i = 0; i < kBattlers; ++i) b.poseCellX[i] = b.poseCellY[i] = 0;
  for (BattlePartyMember& p : b.party) p.poisonApplied = 0;
  for (BattleEnemy& e : b.enemies) e.poisonApplied = 0;

  // Slots are emptied for enemies in and out of the fight, while the next loop draws actions just
  // for those still in it. An enemy that has dropped out thus keeps no action from the round
  // before.
  for (int32_t i = 0; i < enemyCount; ++i) {
    if (b.enemies[i].extraActions < 0) continue;
    for (int32_t s = 0; s <= LastSlot(b.enemies[i]); ++s) SetEnemyActionSlot(i, s, kEnemyNoAction, 0, 0);
  }
  for (int32_t i = 0; i < enemyCount; ++i) {
    if (!InFight(b.enemies[i])) continue;
    for (int32_t s = 0; s <= LastSlot(b.enemies[i]); ++s) DrawEnemyAction(i, s);
  }

  for (int32_t& slot : b.emptiedSlot) slot = 0;
  b.silenceInflicted = 0;
  b.turnSetUpDone = 1;

  // Initiative of all eleven battlers, then a Shell sort over the gaps 4 and 1 (highest first;
  // equal initiatives never swap within a pass).
  for (int32_t k = 0; k < kBattlers; ++k) {
    const int32_t speed = k < kBattlePartySize ? b.party[k].speed : b.enemies[k - kBattlePartySize].speed;
    b.turnOrder[k].battler = k;
    // The initiative varies by about 1/64 of the speed either way: speed 320 gives 320 - 5 +
    // 0..10, so 315..325. Below 32 both divisions give 0 and the initiative equals the speed.
    b.turnOrder[k].initiative = speed - speed / 64 + GameRandom(0, speed / 32);
  }
  // The pass with gap 1 is a plain insertion sort, so the result is fully ordered whatever the gap
  // 4 pass left behind; the first pass just shortens the moves.
  for (int32_t gap : {4, 1}) {
    for (int32_t i = gap; i < kBattlers; ++i) {
      const TurnOrderEntry moving = b.turnOrder[i];
      int32_t j = i;
      while (j >= gap && b.turnOrder[j - gap].initiative < moving.initiative) {
        b.turnOrder[j] = b.turnOrder[j - gap];
        j -= gap;
      }
      b.turnOrder[j] = moving;
    }
  }

  for (int32_t i = 0; i < enemyCount; ++i) {
    BattleEnemy& e = b.enemies[i];
    if (e.extraActions < 0) continue;
    for (int32_t s = 0; s <= LastSlot(e); ++s) {
      // A target is drawn on both sides for each slot, because targetOwnSide decides which of the
      // two applies and confusion can still flip it before the enemy acts.
      DrawInFight(b.party, partyCount, e.targetMember[s]);
      DrawInFight(b.enemies, enemyCount, e.targetEnemy[s]);
    }
  }
}

// Turns an all-target action into a single-target one when exactly one battler is left in the
// fight on the side it aims at. It looks at the current actor's current slot, and does nothing if
// the actor index fits neither side.
void CObjectVoDXBtl::ReduceAllTargetAction() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);
  const int32_t enemyCount = EnemyCountOf(m);
  int32_t* all = nullptr;
  bool enemySide = false;
  if (b.actor >= 0 && b.actor < partyCount) {
    BattlePartyMember& p = b.party[b.actor];
    const int32_t s = SlotIndex(b.partySlot);
    all = &p.targetAll[s];
    // targetOwnSide is relative to the actor: 0 means the enemies for a member, while for an enemy
    // it is 1 that means the enemies.
    enemySide = p.targetOwnSide[s] == 0;
  } else if (b.actor >= partyCount && b.actor - partyCount < enemyCount) {
    BattleEnemy& e = b.enemies[b.actor - partyCount];
    const int32_t s = SlotIndex(b.enemySlot);
    all = &e.targetAll[s];
    enemySide = e.targetOwnSide[s] == 1;
  }
  if (!all || *all != 1) return;
  const int32_t left = enemySide ? CountInFight(b.enemies, enemyCount) : CountInFight(b.party, partyCount);
  if (left == 1) *all = 0;
}

// Replaces the chosen command of a confused member and redraws its target. Each branch makes a
// fresh draw, so the chances multiply: attack 20%, magic 80% x 95% = 76%, and the remaining 4%
// splits into about 1.3% each for no action, defend and escape. Magic can still end up as no
// action further down.
void CObjectVoDXBtl::ConfusePartyActor(int32_t member) {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  BattlePartyMember& p = b.party[member];
  const int32_t s = SlotIndex(b.partySlot);
  int32_t command;
  if (GameRandom(0, 9999) < 2000) {
    command = kCommandAttack;
    p.targetAll[s] = 0;
  } else if (GameRandom(0, 9999) < 9500) {
    command = kCommandMagic;
    const int32_t c = m.partyMembers[member];
    const int32_t known = c >= 0 && c < kCharacterCount ? m.learnedMagicCounts[c] : 0;
    if (known < 1) {
      command = kCommandNone;
    } else {
      // The last index is held inside the learned list's capacity, so a count larger than the
      // array cannot lead the draw past its end.
      const int32_t last = known <= kLearnedMagicCapacity ? known - 1 : kLearnedMagicCapacity - 1;
      const int32_t id = m.learnedMagic[c][GameRandom(0, last)].magicId;
      p.magicId[s] = id;
      if (ConfusedMagicRefused(id)) {
        command = kCommandNone;
      } else {
        const int32_t kind = MagicOf(m, id).targetKind;
        // The target kind of the spell settles its reach: this group hits the whole side, the next
        // group does so on half of the draws, and the remaining kinds take a single target.
        if (kind == 3 || kind == 8 || kind == 9 || kind == 14) {
          p.targetAll[s] = 1;
        } else if (kind == 4 || kind == 5 || (kind >= 10 && kind <= 13)) {
          p.targetAll[s] = GameRandom(0, 99) >= 50 ? 1 : 0;
        } else {
          p.targetAll[s] = 0;
        }
      }
    }
  } else if (GameRandom(0, 9999) < 3333) {
    command = kCommandNone;
  } else if (GameRandom(0, 9999) < 5000) {
    command = kCommandDefend;
  } else {
    command = p.escaped ? kCommandNone : kCommandEscape;
  }
  // Attack and magic start from the enemy side, so the flip below, taken on 67 of 100 draws, turns
  // them on the party. The other 33 keep them on a newly drawn enemy.
  if (command == kCommandAttack || command == kCommandMagic) p.targetOwnSide[s] = 0;
  if (GameRandom(0, 99) >= 33) {
    p.targetOwnSide[s] = p.targetOwnSide[s] == 0 ? 1 : 0;
    DrawInFight(b.party, PartyCountOf(m), p.targetMember[s]);
  } else {
    DrawInFight(b.enemies, EnemyCountOf(m), p.targetEnemy[s]);
  }
  m.partyCommands[member] = command;
}

void CObjectVoDXBtl::ConfuseEnemyActor(int32_t enemy) {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  BattleEnemy& e = b.enemies[enemy];
  for (int32_t s = 0; s < LastSlot(e); ++s) DrawEnemyAction(enemy, s);
  const int32_t s = SlotIndex(b.enemySlot);
  // On 33 of 100 draws the side stays as it is and a new party target is drawn. Otherwise the side
  // flips, so an action meant for the party turns on the enemy's own side with a new target there.
  if (GameRandom(0, 99) < 33) {
    DrawInFight(b.party, PartyCountOf(m), e.targetMember[s]);
  } else {
    e.targetOwnSide[s] = e.targetOwnSide[s] == 0 ? 1 : 0;
    DrawInFight(b.enemies, EnemyCountOf(m), e.targetEnemy[s]);
  }
}

// Runs once per action, before the first phase step: recounts both sides, applies confusion and
// wipes the results of the action before. PassOn and EndAction clear actionSetUpDone to have it
// run again.
void CObjectVoDXBtl::SetUpAction() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  b.actionSetUpDone = 1;
  const int32_t partyCount = PartyCountOf(m);
  const int32_t enemyCount = EnemyCountOf(m);
  m.livingPartyCount = CountInFight(b.party, partyCount);
  m.partyActiveCount = CountStanding(b.party, partyCount);
  m.livingEnemyCount = CountInFight(b.enemies, enemyCount);
  m.enemyActiveCount = CountStanding(b.enemies, enemyCount);

  ReduceAllTargetAction();
  if (b.actor >= 0 && b.actor < partyCount) {
    if (b.party[b.actor].confused == 1) ConfusePartyActor(b.actor);
  } else if (b.actor >= partyCount && b.actor - partyCount < enemyCount) {
    if (b.enemies[b.actor - partyCount].confused == 1) ConfuseEnemyActor(b.actor - partyCount);
  }
  // Repeated because confusion may have chosen an all-target spell or switched sides, and the side
  // now aimed at may have a single battler left.
  ReduceAllTargetAction();

  // Generic so that one body serves both record types, which share these field names.
  auto clear = [](auto& r) {
    r.damage = 0;
    r.wasHit = 0;
    r.connected = 0;
    r.criticalHit = 0;
  };
  for (BattlePartyMember& p : b.party) clear(p);
  for (BattleEnemy& e : b.enemies) clear(e);
  b.hpDrained = b.mpDrained = b.enDrained = 0;
  b.effectTargetMode = 0;
  b.itemRanOut = 0;
  b.notEnoughPower = 0;
  b.silenceInflicted = 0;
  b.reflectTarget = 0;
  for (int32_t& r : b.reflectMode) r = 0;
  b.poseResetPartyOne = b.poseResetPartyAll = b.poseResetEnemyOne = b.poseResetEnemyAll = 0;
  b.reflectToPartyCaster = b.reflectInPartyAllySpell = 0;
  b.reflectToEnemyCaster = b.reflectInEnemyAllySpell = 0;
  b.enemyAttackFrames = b.partyAttackFrames = 0;
  b.enemyAllyAttackCount = b.partyAllyAttackCount = 0;
}

// Makes one escape roll per action. UpdateBodyCells calls this on each update of a running round,
// so escapeRolled must block further rolls until PassOn clears it.
void CObjectVoDXBtl::RollEscape() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  if (b.escapeRolled != 0) return;
  if (b.actor < 0 || b.actor >= PartyCountOf(m)) return;
  if (m.partyCommands[b.actor] != kCommandEscape) return;
  BattlePartyMember& p = b.party[b.actor];
  if (p.knockedOut || p.absent) return;
  b.escapeRolled = 1;
  // Draws 0..39 of 0..99 succeed, a 40% chance. A failure writes 0, and StepPhaseClock then ends
  // the action.
  p.escaped = GameRandom(0, 99) < 40 ? 1 : 0;
}

void CObjectVoDXBtl::SetCell(int32_t battler, int32_t width, int32_t x, int32_t y) {
  if (battler < 0 || battler >= kBattlers) return;
  // A width of 0 keeps the stored width and moves only the cell's position; the enemy step in
  // UpdateBodyCells relies on this.
  if (width > 0) battle_->poseCellWidth[battler] = width;
  battle_->poseCellX[battler] = x;
  battle_->poseCellY[battler] = y;
}

// Chooses the swing cell: the weapon class gives the row and the phase gives the column, which
// moves left as the swing goes on. Class 50 in phase 5 gives x 320, y 160. Item 0 means bare hands
// and has two cells of its own.
void CObjectVoDXBtl::WeaponGroupCell(int32_t battler, int32_t weaponItem) {
  const int32_t phase = battle_->actionPhase;
  if (phase > 7) return;  // phases 8..11 keep the last cell
  const int32_t cls = ItemOf(*map_, weaponItem).weaponClass;
  int32_t y = 0;
  bool bare = weaponItem == 0;
  if ((cls >= 32 && cls <= 34) || (cls >= 36 && cls <= 39)) y = 80;
  else if (cls >= 48 && cls <= 68) y = 160;
  if (bare) {
    SetCell(battler, 64, phase <= 3 ? 384 : 448, 336);
    return;
  }
  const int32_t x = phase <= 3 ? 448 : phase == 4 ? 384 : phase == 5 ? 320 : 256;
  SetCell(battler, 64, x, y);
}

// The cell alternates between x 0 and 64 through phases 0..3, then holds one cell in phase 4 and
// another in phases 5..7.
void CObjectVoDXBtl::CastingCell(int32_t battler) {
  const int32_t phase = battle_->actionPhase;
  if (phase > 7) return;
  if (phase <= 3) SetCell(battler, 64, phase % 2 == 0 ? 0 : 64, 160);
  else if (phase == 4) SetCell(battler, 64, 448, 416);
  else SetCell(battler, 64, 384, 416);
}

// Picks the cell of each body for this update. Later SetCell calls overwrite earlier ones, so the
// order of the tests is the priority: base pose, low HP or poison, end-of-battle animation,
// ailments, and last the current actor's action.
void CObjectVoDXBtl::UpdateBodyCells() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);
  const int32_t enemyCount = EnemyCountOf(m);

  for (int32_t k = 0; k < partyCount; ++k) {
    BattlePartyMember& p = b.party[k];
    if (p.knockedOut) {
      SetCell(k, 64, 128, 0);
      continue;
    }
    if (p.hitPose == 1) SetCell(k, 64, 128, 80);
    else if (m.battlerTurnFlags[k] == 1) SetCell(k, 64, 192, 80);
    else if (m.battlerTurnFlags[k] == 2) SetCell(k, 64, 0, 160);
    else SetCell(k, 64, 0, 0);
    if (p.lowHp == 1 || p.poisoned == 1) SetCell(k, 64, 64, 80);
    const int32_t end = b.endCounter;
    // Eight cells of three counts each: endCounter 10 gives index 9 / 3 = 3, the cell at 480, 256.
    // From 25 on, the pose swaps every 24 updates instead.
    if (end >= 1 && end <= 24) {
      static constexpr int32_t kDance[8][2] = {{320, 256}, {416, 256}, {448, 256}, {480, 256},
                                               {256, 336}, {288, 336}, {320, 336}, {352, 336}};
      const int32_t* cell = kDance[(end - 1) / 3];
      SetCell(k, 32, cell[0], cell[1]);
    } else if (end >= 25) {
      p.animCounter = (p.animCounter + 1) % 16000000;
      if ((p.animCounter / 24) % 2 == 0) SetCell(k, 64, 448, 416);
      else SetCell(k, 64, 0, 0);
    }
    // These come after the end-of-battle cells, so a sleeping, paralysed or stoned member does not
    // dance. Stone is tested last and wins over the other two.
    if (p.asleep) SetCell(k, 64, 0, 80);
    if (p.paralysed) SetCell(k, 64, 64, 80);
    if (p.stoned) SetCell(k, 64, 128, 160);
  }

  if (!RoundRunning()) return;
  // Must come before the actor's cells: the switch skips an escaped member and the run-off needs
  // one, so the roll's result has to be known in this same update.
  RollEscape();

  if (b.actor >= 0 && b.actor < partyCount) {
    BattlePartyMember& p = b.party[b.actor];
    // While this is set, the ailment cell chosen above is not replaced by an attack, magic or item
    // cell.
    const bool held = p.asleep || p.paralysed || p.stoned;
    const int32_t s = SlotIndex(b.partySlot);
    if (!p.knockedOut && !p.escaped && !p.absent) {
      switch (m.partyCommands[b.actor]) {
        case kCommandAttack:
          if (!held) WeaponGroupCell(b.actor, p.weaponItem);
          break;
        case kCommandMagic:
          // Leaves the slot with a magic id only, even for a member who is held. The item case
          // below does the reverse.
          p.itemId[s] = 0;
          if (!held) {
            if (p.magicId[s] >= kNoStanceMagic) WeaponGroupCell(b.actor, p.weaponItem);
            else CastingCell(b.actor);
          }
          break;
        case kCommandItem:
          p.magicId[s] = 0;
          if (!held && b.actionPhase <= 7) {
            if (b.actionPhase <= 3) SetCell(b.actor, 64, 0, 0);
            else SetCell(b.actor, 64, 448, 416);
          }
          break;
        case kCommandChangeRow: {
          const int32_t f = b.rowChangeFrames;
          if (f >= 0 && f < 10) {
            static constexpr int32_t kRowX[5] = {320, 288, 256, 288, 320};
            SetCell(b.actor, 32, kRowX[f / 2], 256);
            // The body slides 16 pixels between the rows, 2 per count, and stands at the far end
            // from count 8. At count 3 the step is 6, so a back-row member is at 10 and a
            // front-row one at 6. The backRow flag itself changes later, in EndAction.
            const int32_t step = f < 8 ? 2 * f : 16;
            p.offsetX = p.backRow ? 16 - step : step;
          }
          break;
        }
        default:
          break;
      }
    }
    // The run-off of a successful escape (the member counts as escaped from the roll on).
    if (m.partyCommands[b.actor] == kCommandEscape && p.escaped && !p.knockedOut && !p.absent &&
        !held && b.escapeRolled) {
      const int32_t f = b.escapeFrames;
      if (f >= 0 && f <= 43) {
        static constexpr int32_t kRunX[8] = {320, 288, 256, 288, 320, 352, 384, 352};
        SetCell(b.actor, 32, kRunX[(f / 2) % 8], 256);
        // The run moves 4 pixels per count, starting 16 further on from the back row: count 10
        // gives 40, or 56 from the back row. Past 43 the offset stays put while EndAction waits
        // for count 48.
        p.offsetX = 4 * f + (p.backRow ? 16 : 0);
        p.bodyFlip = 1;
      }
    }
  }

  const int32_t formation = m.currentFormation;
  const int32_t flags = formation >= 0 && formation < kFormationCount ? m.formationFlags[formation] : 0;
  // In formations flagged 1 the enemies use the same cell positions as the party, for standing,
  // being hit and acting.
  if (flags == 1) {
    for (int32_t e = 0; e < enemyCount; ++e) {
      const BattleEnemy& en = b.enemies[e];
      if (en.knockedOut) continue;
      if (en.hitPose == 1) SetCell(partyCount + e, 64, 128, 80);
      else SetCell(partyCount + e, 64, 0, 0);
    }
  }

  if (b.actor >= partyCount && b.actor - partyCount < enemyCount) {
    const int32_t e = b.actor - partyCount;
    BattleEnemy& en = b.enemies[e];
    const int32_t s = SlotIndex(b.enemySlot);
    const bool acting = en.attackFlags[s] || en.magicFlags[s] || en.itemFlags[s];
    if (acting && !EnemyActorIncapacitated(en)) {
      const int32_t phase = b.actionPhase;
      if (phase <= 3) {
        const int32_t size = formation >= 0 && formation < kFormationCount ? m.formationSpriteSizes[formation][e] : 0;
        // The enemy steps between two neighbouring cells, one change per phase. Sprite sizes 1 and
        // 3 have cells 128 wide, the others 64, and x must move by that same width.
        const int32_t w = size == 1 || size == 3 ? 128 : 64;
        SetCell(b.actor, 0, phase % 2 == 0 ? w : 0, 0);
      }
      // For these formations the two-cell step just set is replaced by the weapon, casting or item
      // cell.
      if (flags == 1) {
        if (en.attackFlags[s]) {
          WeaponGroupCell(b.actor, en.weaponItem);
        } else if (en.magicFlags[s]) {
          en.itemId[s] = 0;
          if (en.magicId[s] >= kNoStanceMagic) WeaponGroupCell(b.actor, en.weaponItem);
          else CastingCell(b.actor);
        } else {
          en.magicId[s] = 0;
          if (phase <= 3) SetCell(b.actor, 64, 0, 0);
          else if (phase <= 7) SetCell(b.actor, 64, 448, 416);
        }
      }
    }
  }
}

// Counts the frames of the current action and moves it through its phases. Escape and row change
// run on counters of their own and return early, leaving actionPhase alone; EndAction watches
// those counters instead.
void CObjectVoDXBtl::StepPhaseClock() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);
  if (b.actionPhase >= kPhaseOver) return;
  ++b.phaseFrame;

  // Lengths of phases 0-3, 4-5 and 6-11; 0 = the action ends at once.
  int32_t lead = 8, strike = 8, impact = 8;
  bool endNow = false;
  if (b.actor >= 0 && b.actor < partyCount) {
    BattlePartyMember& p = b.party[b.actor];
    const int32_t command = m.partyCommands[b.actor];
    if (command == kCommandEscape) {
      const bool held = p.asleep || p.paralysed || p.stoned || p.knockedOut || p.absent;
      if (held || !p.escaped) {
        endNow = true;
      } else {
        // The escape counter rises on every second update, so the 48 counts EndAction waits for
        // take 96 updates. The row change below runs at the same pace.
        if (b.phaseFrame >= 2) {
          ++b.escapeFrames;
          b.phaseFrame = 0;
        }
        return;
      }
    } else if (PartyActorIncapacitated(p)) {
      endNow = true;
    } else if (command == kCommandChangeRow) {
      if (b.phaseFrame >= 2) {
        ++b.rowChangeFrames;
        b.phaseFrame = 0;
      }
      return;
    } else if (command == kCommandAttack ||
               (command == kCommandMagic && p.magicId[SlotIndex(b.partySlot)] >= kNoStanceMagic)) {
      strike = 4;
    } else if (command == kCommandMagic || command == kCommandItem) {
      // eight frames each
    } else {
      endNow = true;  // defend, no action
    }
  } else if (b.actor >= partyCount && b.actor < kBattlers) {
    if (EnemyActorIncapacitated(b.enemies[b.actor - partyCount])) endNow = true;
  } else {
    endNow = true;
  }
  // Jumping to the final phase lets EndAction, called right after this in the same update, hand
  // the turn on without delay.
  if (endNow) {
    b.actionPhase = kPhaseOver;
    b.phaseFrame = 0;
    return;
  }
  const int32_t length = b.actionPhase <= 3 ? lead : b.actionPhase <= 5 ? strike : impact;
  if (b.phaseFrame >= length) {
    ++b.actionPhase;
    b.phaseFrame = 0;
  }
}

// Ends the current action and moves to the next entry of the turn order, or marks the round
// finished after the last one, which makes RoundRunning false. Clearing actionSetUpDone makes
// UpdateTurn set up the next action.
void CObjectVoDXBtl::PassOn(bool keepPhase) {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  if (b.turnIndex < PartyCountOf(m) + EnemyCountOf(m) - 1) {
    ++b.turnIndex;
    ++b.actorIndex;
  } else {
    b.roundFinished = 1;
  }
  // Row change and escape pass true when their counters run out: StepPhaseClock never advanced the
  // phase for them, so there is nothing to rewind.
  if (!keepPhase) b.actionPhase = kPhaseStart;
  b.phaseFrame = 0;
  b.attackRolled = b.retargetAttackRolled = b.escapeRolled = 0;
  b.actionSetUpDone = 0;
  b.popupBounce = 0;
}

// Decides whether the current action is over, and does what must wait for its end. It must follow
// StepPhaseClock, which moves the phase and the counters tested here.
void CObjectVoDXBtl::EndAction() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);
  if (b.actor >= 0 && b.actor < partyCount) {
    const int32_t command = m.partyCommands[b.actor];
    BattlePartyMember& p = b.party[b.actor];
    if (command == kCommandChangeRow && b.rowChangeFrames >= 48) {
      // The row flips only now, when the slide has long finished; flipping it earlier would
      // reverse the offset formula in UpdateBodyCells halfway.
      p.backRow = p.backRow ? 0 : 1;
      m.battlerTurnFlags[b.actor] = 0;
      PassOn(true);
      b.rowChangeFrames = 0;
    } else if (command == kCommandEscape && b.escapeFrames >= 48) {
      m.battlerTurnFlags[b.actor] = 0;
      PassOn(true);
      b.rowChangeFrames = b.escapeFrames = 0;
    } else if (b.actionPhase >= kPhaseOver) {
      // Other commands keep the member's turn flag, from which UpdateBodyCells takes the base
      // pose.
      if (command == kCommandAttack || command == kCommandMagic || command == kCommandItem)
        m.battlerTurnFlags[b.actor] = 0;
      PassOn(false);
    }
    return;
  }
  if (b.actionPhase < kPhaseOver) return;
  const int32_t e = b.actor - partyCount;
  // In these two formations an enemy uses up its extra slots one after another within its turn.
  // With extraActions 2 it acts with slots 0, 1 and 2 before the turn passes on.
  const bool story = m.currentFormation == 80 || m.currentFormation == 81;
  if (story && e >= 0 && e < kBattleEnemySlots && b.enemySlot < b.enemies[e].extraActions &&
      b.enemySlot < kActionSlots - 1) {
    ++b.enemySlot;  // the same enemy acts again with its next slot
    b.actionPhase = kPhaseStart;
    b.phaseFrame = 0;
    // The same resets as in PassOn but without moving the turn index, so SetUpAction runs again
    // for the same enemy and its new slot.
    b.attackRolled = b.retargetAttackRolled = b.escapeRolled = 0;
    b.actionSetUpDone = 0;
    b.popupBounce = 0;
    return;
  }
  PassOn(false);
  // The next enemy has to start from its first slot.
  b.enemySlot = 0;
}

// Rebuilds the attack, weak, resist and immune sets of both sides on each update, so a command or
// drawn action changed by confusion shows up here in the same call.
void CObjectVoDXBtl::UpdateAttributeSets() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  for (int32_t k = 0; k < PartyCountOf(m); ++k) {
    BattlePartyMember& p = b.party[k];
    BattleAttributes& a = b.partyAttributes[k];
    const int32_t command = m.partyCommands[k];
    if (command == kCommandAttack) p.actionAttribute = ItemOf(m, p.weaponItem).attackAttribute;
    else if (command == kCommandMagic) p.actionAttribute = MagicOf(m, p.magicId[0]).element;
    else p.actionAttribute = 0;
    // Cleared first because the four armour pieces are OR-ed in: a member has an attribute as soon
    // as one piece carries it. Enemies have a single attribute of each sort, assigned directly.
    a.weakBits = a.resistBits = a.immuneBits = 0;
    for (int i = 0; i < 4; ++i) {
      const ItemRecord& piece = ItemOf(m, p.armourItems[i]);
      p.armourAttributes[i][0] = piece.weakAttribute;
      p.armourAttributes[i][1] = piece.resistAttribute;
      p.armourAttributes[i][2] = piece.immuneAttribute;
      a.weakBits |= AttributeBits(piece.weakAttribute);
      a.resistBits |= AttributeBits(piece.resistAttribute);
      a.immuneBits |= AttributeBits(piece.immuneAttribute);
    }
    AttackAttributeBits(p.actionAttribute, &a.attackBits);
  }
  for (int32_t e = 0; e < EnemyCountOf(m); ++e) {
    BattleEnemy& en = b.enemies[e];
    BattleAttributes& a = b.enemyAttributes[e];
    if (en.attackFlags[0] == 1) en.actionAttribute = en.attackAttribute;
    else if (en.magicFlags[0] == 1) en.actionAttribute = MagicOf(m, en.magicId[0]).element;
    else en.actionAttribute = 0;
    AttackAttributeBits(en.actionAttribute, &a.attackBits);
    a.weakBits = AttributeBits(en.weakAttribute);
    a.resistBits = AttributeBits(en.resistAttribute);
    a.immuneBits = AttributeBits(en.immuneAttribute);
  }
}

// Advances the battle by one update. The order matters: the round setup fills turnOrder before the
// actor is read from it, the action setup may change the command the body cells depend on, and the
// clock runs before EndAction. The actor is read once at the top, so after PassOn the new one
// takes over on the next call.
int CObjectVoDXBtl::UpdateTurn() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  const int32_t partyCount = PartyCountOf(m);

  if (m.battleTurnRunning == 1 && b.turnSetUpDone == 0) SetUpRound();

  const int32_t turnIndex = b.turnIndex >= 0 && b.turnIndex < kBattlers ? b.turnIndex : 0;
  const int32_t actorIndex = b.actorIndex >= 0 && b.actorIndex < kBattlers ? b.actorIndex : 0;
  b.turnBattler = b.turnOrder[turnIndex].battler;
  b.actor = b.turnOrder[actorIndex].battler;
  if (b.turnBattler >= partyCount) b.turnEnemy = b.turnBattler - partyCount;
  if (b.actor >= partyCount) b.actorEnemy = b.actor - partyCount;

  // The pulse goes into the top byte over white: a pulse of 36 gives 100, or 0x64FFFFFF.
  b.cursorColor = (static_cast<uint32_t>(m.cursorPulse + 64) << 24) | 0xFFFFFFu;
  // Reset to white first, so the tint below disappears once the member is no longer the one
  // choosing a command.
  for (BattlePartyMember& p : b.party) p.bodyColor = 0xFFFFFFFFu;
  if (m.menuState.openStep[0] >= 8 && b.commandMember >= 0 && b.commandMember < kBattlePartySize &&
      b.party[b.commandMember].commandCursor == 1) {
    // The pulse drives the second-lowest byte and the other three stay full: a pulse of 32 gives
    // 128, or 0xFFFF80FF.
    b.party[b.commandMember].bodyColor = (static_cast<uint32_t>(m.cursorPulse + 96) << 8) | 0xFFFF00FFu;
  }

  if (RoundRunning() && b.actionSetUpDone == 0) SetUpAction();
  UpdateBodyCells();
  if (RoundRunning()) {
    StepPhaseClock();
    EndAction();
  }
  UpdateAttributeSets();
  return 1;
}
