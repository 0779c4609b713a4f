/*
 * Prepares a battle once, from the map scene's records. It picks the formation, clears the battle
 * scene, copies party characters and monsters into battler records, and places both sides on the
 * screen. The order matters: the clear wipes whatever was written to the battle scene before it,
 * and the done flag goes up last to turn later calls into no-ops.
 */
#include "battle/battle_setup.h"

#include "battle/battle_rules.h"
#include "game/game.h"
#include "game/state_records.h"

CObjectVoDXBtl::CObjectVoDXBtl()
    : system_(g_game->system), map_(g_game->mapScene), battle_(g_game->battleScene) {}

namespace {

// Formation bases of the random encounters by map; -1 = the map picks none.
int32_t EncounterBase(int32_t map) {
  switch (map) {
    case 900: case 906: case 917: return 0;
    case 910: return 16;
    case 911: return 32;
    case 912: case 914: return 48;
    case 913: case 915: case 916: return 64;
    default: return -1;
  }
}

// Where the enemies stand: the left base, the vertical step between them, and which of the two
// tables of horizontal offsets applies.
struct EnemyLayout {
  int32_t column;   // L
  int32_t spacing;  // M
  bool mirrored;    // F
};

EnemyLayout LayoutOf(int32_t formation) {
  switch (formation) {
    case 1: case 3: return {132, 282, false};
    case 2: case 18: case 34: case 50: case 65: return {231, 282, false};
    case 17: case 32: case 33: case 48: case 49: return {231, 81, true};
    default: return {231, 81, false};  // 0, 16, 64, 66, 80, 81 and any other formation
  }
}

bool StoryFormation(int32_t formation) { return formation == 80 || formation == 81; }

}  // namespace

void CObjectVoDXBtl::SetUpBattle() {
  MapSceneEntity& m = *map_;
  BattleSceneEntity& b = *battle_;
  // The view is rebuilt every frame, so the guard has to live in the map scene.
  if (m.battleSetUpDone != 0) return;

  if (m.randomEncounter == 1) {
    const int32_t base = EncounterBase(m.currentMap);
    // On a map without a base, the formation already in currentFormation is kept.
    if (base >= 0) {
      // 33 draws in 100 give base + 2; the other 67 split evenly between base + 1 and base. Map
      // 910 thus gets 18 at 33 percent, and 17 or 16 at 33.5 percent each.
      if (GameRandom(0, 99) <= 32) {
        m.currentFormation = base + 2;
      } else {
        m.currentFormation = GameRandom(0, 99) < 50 ? base + 1 : base;
      }
    }
  }
  const int32_t formation = m.currentFormation;
  // Guards the formation tables below. An unknown formation reads as empty slots, so all its
  // enemies end up absent.
  const bool knownFormation = formation >= 0 && formation < kFormationCount;

  b.Reset();
  for (BattlePartyMember& p : b.party) {
    // Reset left speed at 0; slots that no character or monster fills keep this 1.
    p.speed = 1;
    p.bodyColor = 0xFFFFFFFFu;
  }
  for (BattleEnemy& e : b.enemies) {
    e.speed = 1;
    e.bodyColor = 0xFFFFFFFFu;
  }
  m.menuState = MenuState{};
  b.popupBounce = 1;
  b.actorIndex = 0;

  const int32_t partyCount = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  const int32_t enemyCount = m.enemyCount < kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;
  for (int32_t k = 0; k < partyCount; ++k) {
    const int32_t id = m.partyMembers[k];
    const CharacterRecord* c = m.Character(id);
    // An unknown id leaves the slot cleared, and its hp of 0 then marks it knocked out in the next
    // loop.
    if (!c) continue;
    BattlePartyMember& p = b.party[k];
    p.maxHp = c->maxHp;
    p.hp = c->hp;
    p.maxEn = c->maxEn;
    p.en = c->en;
    p.maxMp = c->maxMp;
    p.mp = c->mp;
    p.speed = p.speedBase = c->speed != 0 ? c->speed : 1;
    CopyCharacterCombatValues(p, *c);
    // Relies on the character's ailments having the same order as AilmentFlag.
    for (int a = 0; a < kAilmentKinds; ++a) *AilmentFlag(p, a) = c->ailments[a];
    p.weaponItem = c->equipment[0];
    for (int i = 0; i < 4; ++i) p.armourItems[i] = c->equipment[1 + i];
    p.backRow = c->backRow;
    p.absent = m.characterAbsent[id];
  }
  for (int32_t k = 0; k < partyCount; ++k) {
    BattlePartyMember& p = b.party[k];
    m.battlerTurnFlags[k] = 0;
    // The counter is 0 after Reset, so each member starts 0 to 22 counts in and they do not move
    // in step.
    p.animCounter += GameRandom(0, 22);
    p.offsetX = p.backRow != 0 ? 16 : 0;
    // Integer division: with a maxHp of 50, an hp of 12 or less counts as low.
    p.lowHp = p.hp <= p.maxHp / 4 ? 1 : 0;
    p.knockedOut = p.hp <= 0 ? 1 : 0;
  }

  // Turn flags use the battler numbering, enemies after the party; the second test keeps the index
  // inside the array.
  for (int32_t i = 0; i < enemyCount && partyCount + i < kBattlers; ++i)
    m.battlerTurnFlags[partyCount + i] = 0;
  // In the story formations only the first enemy gets an extra action.
  const int32_t storyExtra[kBattleEnemySlots] = {1, 0, 0, 0, 0, 0};
  const int32_t flags = knownFormation ? m.formationFlags[formation] : 0;
  for (int32_t i = 0; i < enemyCount; ++i) {
    BattleEnemy& e = b.enemies[i];
    e.extraActions = StoryFormation(formation) ? storyExtra[i] : 0;
    // Slots hold monster numbers counted from 1, with 0 for empty, hence the v - 1 in the lookups
    // below.
    const int32_t v = knownFormation ? m.formations[formation].slots[i] : 0;
    if (v <= 0 || v > kMonsterCount) {
      e.maxHp = e.hp = 1;
      e.absent = 1;
      // Zero alpha in the top byte makes the body transparent; the absent flag keeps it out of
      // InFight.
      e.bodyColor = 0x00FFFFFFu;
      continue;
    }
    const MonsterRecord& r = m.monsters[v - 1];
    e.maxHp = r.maxHp;
    e.hp = r.hp;
    e.maxMp = r.maxMp;
    e.mp = r.mp;
    e.maxEn = r.maxEn;
    e.en = r.en;
    e.speed = e.speedBase = r.speed;
    CopyMonsterCombatValues(e, r);
    e.bodyColor = 0xFFFFFFFFu;
    e.absent = 0;
    if (flags == 1) {
      e.weaponItem = 21;
      e.bodyFlip = 1;
      e.downImmune = 1;
    } else if (flags == 2) {
      e.downImmune = 1;
    }
    for (int k = 0; k < kEnemyActionCount; ++k) b.enemyAi[i][k] = m.monsterActions[v - 1].actions[k];
  }

  const EnemyLayout layout = LayoutOf(formation);
  for (int32_t k = 0; k < kBattlePartySize; ++k) {
    // Odd positions are pushed 137 further right, giving two staggered columns: member 0 at (741,
    // 18), member 1 at (920, 99), member 2 at (825, 180).
    b.party[k].screenX = 741 + 42 * k + (k % 2 == 1 ? 137 : 0);
    b.party[k].screenY = 18 + 81 * k;
  }
  const int32_t plainX[5] = {0, 159, -96, 63, -192};
  const int32_t mirroredX[5] = {207, -48, 111, -144, 15};
  for (int32_t k = 0; k < 5; ++k) {
    b.enemies[k].screenY = k * layout.spacing;
    // Formation 17, for example, has column 231 and is mirrored, so enemy 1 stands at 231 - 48 =
    // 183, with a screenY of 81.
    b.enemies[k].screenX = layout.column + (layout.mirrored ? mirroredX[k] : plainX[k]);
  }
  m.battleSetUpDone = 1;
}
