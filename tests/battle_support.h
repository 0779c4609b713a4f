// A battle on the game fixture: party and monster records made to measure, the commands the
// battle menu would leave, and one engine frame with stand-ins for the display's upkeep
// (knock-outs at phase 11, the HP clamp) and the end of the round (the hand-over).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "battle/action_resolver.h"
#include "battle/battle_setup.h"
#include "battle/damage_application.h"
#include "game/battle_records.h"
#include "game/characters.h"
#include "support/game_fixture.h"

namespace battle_test {

struct Stats {
  int32_t hp = 100, power = 10, defence = 0, speed = 10;
  int32_t accuracy = 100, evasion = 0, criticalRate = 0;
  int32_t magicPower = 10, magicDefence = 0, magicAccuracy = 100, magicEvasion = 0;
  int32_t mp = 50, en = 50;
};

constexpr int32_t kTestFormation = 5;

struct BattleFixture : fake::GameFixture {
  MapSceneEntity& m = *game->mapScene;
  BattleSceneEntity& b = *game->battleScene;

  BattleFixture() {
    host.random.Seed(2024);
    m.partyCount = kBattlePartySize;
    m.enemyCount = kBattleEnemySlots;
    for (int k = 0; k < kBattlePartySize; ++k) {
      m.partyMembers[k] = k;
      SetCharacter(k, Stats{});
    }
    m.randomEncounter = 0;
    m.currentFormation = kTestFormation;
    m.formationFlags[kTestFormation] = 0;
    m.formations[kTestFormation] = Formation{{0, 0, 0, 0, 0, 0}};
  }

  void SetCharacter(int32_t id, const Stats& s) {
    CharacterRecord& c = m.characters[id];
    c.maxHp = c.hp = s.hp;
    c.maxMp = c.mp = s.mp;
    c.maxEn = c.en = s.en;
    c.power = s.power;
    c.defence = s.defence;
    c.speed = s.speed;
    c.accuracy = s.accuracy;
    c.evasion = s.evasion;
    c.criticalRate = s.criticalRate;
    c.magicPower = s.magicPower;
    c.magicDefence = s.magicDefence;
    c.magicAccuracy = s.magicAccuracy;
    c.magicEvasion = s.magicEvasion;
  }

  // Monster record `number` - 1 into formation slot `slot`; every monster only attacks.
  void SetMonster(int32_t slot, int32_t number, const Stats& s) {
    MonsterRecord& r = m.monsters[number - 1];
    r.maxHp = r.hp = s.hp;
    r.maxMp = r.mp = s.mp;
    r.maxEn = r.en = s.en;
    r.power = s.power;
    r.defence = s.defence;
    r.speed = s.speed;
    r.accuracy = s.accuracy;
    r.evasion = s.evasion;
    r.criticalRate = s.criticalRate;
    r.magicPower = s.magicPower;
    r.magicDefence = s.magicDefence;
    r.magicAccuracy = s.magicAccuracy;
    r.magicEvasion = s.magicEvasion;
    MonsterActionRecord& a = m.monsterActions[number - 1];
    a = MonsterActionRecord{};
    a.actions[0] = {kEnemyAttack, 0, 0, 100};
    m.formations[kTestFormation].slots[slot] = number;
  }

  // Only members in `present` stay in the line-up.
  void Present(std::initializer_list<int> present) {
    for (int k = 0; k < kBattlePartySize; ++k) m.characterAbsent[k] = 1;
    for (int k : present) m.characterAbsent[k] = 0;
  }

  // The battle menu's result for member k: a command and its slot-0 target.
  void Command(int32_t k, int32_t command, int32_t ownSide = 0, int32_t target = 0, int32_t all = 0) {
    m.partyCommands[k] = command;
    BattlePartyMember& p = b.party[k];
    p.targetOwnSide[0] = ownSide;
    p.targetAll[0] = all;
    if (ownSide) p.targetMember[0] = target;
    else p.targetEnemy[0] = target;
  }
  void AllCommands(int32_t command) {
    for (int k = 0; k < kBattlePartySize; ++k) m.partyCommands[k] = command;
  }

  void SetUp() {
    CObjectVoDXBtl battle;
    battle.SetUpBattle();
  }

  // One engine frame; the round starts as soon as the commands stand.
  void Frame() {
    CObjectVoDXBtl battle;
    CObjectVoDXBtl20 resolver;
    CObjectVoDXBtl21 damage;
    battle.SetUpBattle();
    if (m.battleTurnRunning == 0 && b.endCounter == 0) m.battleTurnRunning = 1;
    battle.UpdateTurn();
    resolver.ResolveAction();
    damage.ApplyDamage();
    DisplayUpkeep();
    EndOfRound();
  }

  // Knock-outs and revivals at phase 11, defeated enemies from phase 10, HP kept in 0..max.
  void DisplayUpkeep() {
    for (BattlePartyMember& p : b.party) {
      if (p.knockedOut == 0 && p.stoned == 0 && p.hp <= 0 && b.actionPhase == kPhaseKnockOuts) p.knockedOut = 1;
      if (p.hp > p.maxHp) p.hp = p.maxHp;
      if (p.hp < 0) p.hp = 0;
      if (p.hp > 0 && p.escaped == 0 && p.absent == 0 && b.actionPhase == kPhaseKnockOuts) p.knockedOut = 0;
    }
    for (BattleEnemy& e : b.enemies) {
      if (e.knockedOut == 0 && e.hp <= 0 && b.actionPhase >= kPhaseEnemiesFade) e.knockedOut = 1;
      if (e.hp > e.maxHp) e.hp = e.maxHp;
      if (e.hp < 0) e.hp = 0;
    }
  }

  // The hand-over at the end of a round (no poison in these battles).
  void EndOfRound() {
    if (b.roundFinished != 1) return;
    b.turnIndex = b.actorIndex = 0;
    for (int32_t& f : m.battlerTurnFlags) f = 0;
    if (b.endCounter == 0) {
      b.turnSetUpDone = 0;
      m.battleTurnRunning = 0;
      b.roundFinished = 0;
    }
  }

  bool PartyOut() const {
    for (const BattlePartyMember& p : b.party)
      if (!(p.knockedOut || p.stoned || p.escaped || p.absent)) return false;
    return true;
  }
  bool EnemiesOut() const {
    for (const BattleEnemy& e : b.enemies)
      if (!(e.knockedOut || e.stoned || e.escaped || e.absent)) return false;
    return true;
  }

  // Frames until the running round has been handed back to the menu.
  int FinishRound(int limit = 3000) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (m.battleTurnRunning == 0) return n;
    }
    return -1;
  }

  // Frames until the action of the battler at turn position `index` has passed on (at most
  // `limit` frames); the number of frames it took.
  int RunUntilTurnPasses(int limit = 400) {
    const int32_t start = b.turnIndex;
    const int32_t round = m.battleTurnRunning;
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (b.turnIndex != start || b.roundFinished == 1 || (round == 1 && m.battleTurnRunning == 0)) return n;
    }
    return -1;
  }
};

}  // namespace battle_test
