/*
 * Draws one frame of the battle field and advances the state its pictures depend on.
 * DrawBattleField first settles fades, knock-outs and value limits, then queues the party, the
 * enemies, the hit sprite and the spell effect in that order. An acting battler goes through
 * DrawSwing, which also moves the swing clock that the hit sprite reads afterwards. Effect trails
 * live in the battle record, while their colours and homing position are globals here. Fades,
 * clocks and trails step once per call, so a second call in the same frame would speed the
 * animation up.
 */
#include "battle_view/battle_field.h"

#include <cmath>

#include "battle_view/battle_common.h"
#include "battle_view/effect_params.h"
#include "game/game.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/sprite_params.h"
#include "platform/system_record.h"

namespace {

// Program-wide effect state (not saved).
uint32_t g_effectColor1 = 0x7EFFFFFFu;
// The top byte starts at 0x7E, which is 126, and fades by 6 a frame from phase 9 on. After 21
// steps the colour is exactly 0x00FFFFFF, where the test stops it before it can wrap round.
uint32_t g_effectColor2 = 0x7EFFFFFFu;
int32_t g_effectRenderFlag2 = 0;
int32_t g_effectBobCounter = 0;
// The homing position is summed as doubles because a slanted 32-pixel step has fractions. Summing
// the truncated emitter centre instead would bend the path away from the target.
double g_effectHomingX = 0.0;
double g_effectHomingY = 0.0;

constexpr int32_t kTextureSlots = 1568;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// These classes take their weapon place from motion tables 2 and 3 and are queued before the body.
// Class 35 lies between the two ranges and is handled as an ordinary weapon.
bool SwingClass(int32_t c) { return (c >= 32 && c <= 34) || (c >= 36 && c <= 39); }
bool BladeClass(int32_t c) { return c >= 48 && c <= 68; }

// The 256-pixel quarter of a sheet number.
void Quarter(int32_t sheet, int32_t& qx, int32_t& qy) {
  qx = (sheet == 1 || sheet == 3) ? 256 : 0;
  qy = (sheet == 2 || sheet == 3) ? 256 : 0;
}

// Turns the weapon class into a column, row and sheet of eight columns by three rows, and the
// item's subKind into a second set used by the hit sprite. Class 37 gives column 5, row 4, which
// becomes row 1 of sheet 1; class 50 gives column 2, row 0 of sheet 2. An item number outside the
// table is treated as item 0.
template <typename B>
void SetWeaponCells(B& b, const MapSceneEntity& m) {
  const int32_t w = b.weaponItem >= 0 && b.weaponItem < kItemTableSize ? b.weaponItem : 0;
  const ItemRecord& r = m.items[w];
  const int32_t c = r.weaponClass;
  b.weaponCellColumn = c % 8;
  b.weaponCellRow = c / 8;
  if (c >= 48) {
    b.weaponCellRow -= 6;
    b.weaponSheet = 2;
  } else if (b.weaponCellRow >= 3) {
    b.weaponCellRow -= 3;
    b.weaponSheet = 1;
  } else {
    b.weaponSheet = 0;
  }
  const int32_t s = r.subKind;
  // Item 0 has a fixed hit picture, the first cell of sheet 2, whatever its subKind says.
  if (w == 0) {
    b.weaponSubCellColumn = 0;
    b.weaponSubCellRow = 0;
    b.weaponSubSheet = 2;
    return;
  }
  b.weaponSubCellColumn = s % 2;
  b.weaponSubCellRow = s / 2;
  // Two kinds share a row, so kinds 6 to 11 fall in rows 3 to 5 and move to sheet 1, and kinds
  // from 12 on move to sheet 2. Kind 7 becomes column 1, row 0 of sheet 1.
  if (b.weaponSubCellRow >= 3 && b.weaponSubCellRow <= 5) {
    b.weaponSubCellRow -= 3;
    b.weaponSubSheet = 1;
  } else if (s >= 12) {
    b.weaponSubCellRow -= 6;
    b.weaponSubSheet = 2;
  } else {
    b.weaponSubSheet = 0;
  }
}

// srcX selects a 16-pixel picture in the top row of texture 120, shown at three times its size.
// The callers pass 64 for a chosen target and 80 for the member whose command is being entered.
SpriteParams Cursor(int32_t x, int32_t y, int32_t srcX, float pivotX, float pivotY, uint32_t color) {
  SpriteParams p = BattleSprite(120, x, y, 48, 48, srcX, 0, 16, 16, color);
  p.pivotX = pivotX;
  p.pivotY = pivotY;
  return p;
}

// A number outside the item table yields class 0, which DrawSwing treats as an ordinary weapon.
int32_t WeaponClassOf(const MapSceneEntity& m, int32_t item) {
  return item >= 0 && item < kItemTableSize ? m.items[item].weaponClass : 0;
}

}  // namespace

CObjectVoDXBtl30::CObjectVoDXBtl30()
    : system_(g_game->system), map_(g_game->mapScene), battle_(g_game->battleScene) {}

void CObjectVoDXBtl30::DrawBattleField() {
  BattleSceneEntity& b = *battle_;
  Upkeep();
  // The party's weapon cells must be worked out before DrawParty, and the enemies' before
  // DrawEnemies, because the swing copies them from the battler records.
  WeaponCells(true);
  const int32_t phase = b.actionPhase;
  // Phases 4 and 5 give poses 1 and 2, phases 6 and 7 share pose 3, and the rest give 0. DrawSwing
  // adds this number to the weapon column for blade classes.
  const int32_t pose = phase == 4 ? 1 : (phase == 5 ? 2 : (phase == 6 || phase == 7 ? 3 : 0));
  DrawParty(pose);
  WeaponCells(false);
  DrawEnemies(pose);
  DrawHitSprites();
  const EffectParams p = ChooseEffectParams(*map_, b);
  UpdateEffects(p);
  DrawEffects(p);
}

// Applies the results of an action to the battlers before they are drawn. Most changes wait for
// phase 11, so the pictures keep their old state while the action is still playing. The order
// matters: escapes and knock-outs are decided first, values are limited next, and revivals come
// last.
void CObjectVoDXBtl30::Upkeep() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t ec = Clamp(m.enemyCount, 0, kBattleEnemySlots);
  const bool phase11 = b.actionPhase == 11;
  // An enemy running away fades out, then has escaped.
  if (b.actor >= m.partyCount && b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots) {
    BattleEnemy& e = b.enemies[b.actorEnemy];
    if (e.escapeFlags[b.enemySlot & 7] == 1 && e.absent == 0) {
      // The top byte drops by 0x11 a call, so a full 0xFFFFFFFF reaches 0x00FFFFFF after 15 calls.
      // The enemy counts as escaped once that has happened and phase 11 is running.
      if (e.bodyColor > 0x00FFFFFFu) e.bodyColor -= 0x11000000u;
      else if (phase11) e.escaped = 1;
    }
  }
  // Party members at 0 HP fall at phase 11.
  for (int32_t k = 0; k < pc; ++k) {
    BattlePartyMember& p = b.party[k];
    // A member turned to stone is passed over, so 0 HP does not also mark them as knocked out.
    if (p.knockedOut || p.stoned || p.hp > 0 || !phase11) continue;
    p.knockedOut = 1;
    // Falling ends the other conditions, and the combat values are then taken again from the
    // character record. Without a record the member still falls but keeps the values they had.
    p.poisoned = p.paralysed = p.asleep = p.confused = p.stoned = p.silenced = 0;
    const CharacterRecord* c = m.Character(m.partyMembers[k]);
    if (!c) continue;
    CopyCharacterCombatValues(p, *c);
  }
  // Defeated enemies fade out from phase 10 and then count as knocked out.
  for (int32_t e = 0; e < ec; ++e) {
    BattleEnemy& en = b.enemies[e];
    if (en.knockedOut || en.hp > 0) continue;
    // The knock-out comes one call after the last fade step, and needs the colour to be exactly
    // 0x00FFFFFF. A body tinted in its lower three bytes would fade but not match this test.
    if (en.bodyColor > 0x00FFFFFFu) {
      if (b.actionPhase >= 10) en.bodyColor -= 0x11000000u;
    } else if (en.bodyColor == 0x00FFFFFFu) {
      en.knockedOut = 1;
      en.poisoned = en.paralysed = en.asleep = en.confused = en.stoned = en.silenced = 0;
      const int32_t mon = FormationMonster(m, e);
      // With no valid monster record the enemy stays knocked out, and just the reset of its combat
      // values is skipped.
      if (mon < 0) continue;
      const MonsterRecord& r = m.monsters[mon];
      CopyMonsterCombatValues(en, r);
    }
  }
  // Each upper limit is applied before the lower one, so the result is 0 even if a maximum were
  // negative.
  auto clampPools = [](auto& x) {
    if (x.hp > x.maxHp) x.hp = x.maxHp;
    if (x.hp < 0) x.hp = 0;
    if (x.mp > x.maxMp) x.mp = x.maxMp;
    if (x.mp < 0) x.mp = 0;
    if (x.en > x.maxEn) x.en = x.maxEn;
    if (x.en < 0) x.en = 0;
  };
  for (int32_t k = 0; k < pc; ++k) {
    BattlePartyMember& p = b.party[k];
    if (p.knockedOut) continue;
    // Low means a quarter of the maximum or less, with the quarter rounded down: of 103 HP, 25 is
    // low and 26 is not.
    p.lowHp = p.hp <= p.maxHp / 4 ? 1 : 0;
    clampPools(p);
  }
  for (int32_t k = 0; k < pc; ++k) {
    BattlePartyMember& p = b.party[k];
    // HP above 0 at phase 11 lifts a knock-out, which is how a revived member stands up again.
    // This runs after the limiting loop, so that loop still skipped the member in this call.
    if (p.hp > 0 && !p.escaped && !p.absent && phase11) p.knockedOut = 0;
  }
  for (int32_t e = 0; e < ec; ++e)
    if (!b.enemies[e].knockedOut) clampPools(b.enemies[e]);
  for (int32_t e = 0; e < ec; ++e) {
    BattleEnemy& en = b.enemies[e];
    // A revived enemy also needs its colour back, since its defeat faded it out. The escape test
    // above has already run, so an enemy that has just got away is left out and stays invisible.
    if (en.hp > 0 && !en.escaped && !en.absent && phase11) {
      en.knockedOut = 0;
      en.bodyColor = 0xFFFFFFFFu;
    }
  }
}

void CObjectVoDXBtl30::WeaponCells(bool party) {
  BattleSceneEntity& b = *battle_;
  if (party) {
    for (auto& p : b.party) SetWeaponCells(p, *map_);
  } else {
    for (auto& e : b.enemies) SetWeaponCells(e, *map_);
  }
}

// Draws the acting member at three times the source size, 64 by 80 becoming 192 by 240, with the
// pivot at the middle of that. A knocked-out figure uses a cell 16 pixels wider, which relies on
// the flag being 0 or 1.
void CObjectVoDXBtl30::DrawActingMemberBody() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  if (b.actor < 0 || b.actor >= kBattlePartySize) return;
  const BattlePartyMember& p = b.party[b.actor];
  if (p.absent) return;
  const int32_t w = 64 + 16 * p.knockedOut;
  SpriteParams s = BattleSprite(72 + m.partyMembers[b.actor], 3 * p.offsetX + p.screenX + p.shakeX, p.screenY, 3 * w,
                                240, b.poseCellX[b.actor], b.poseCellY[b.actor], w, 80, p.bodyColor);
  s.pivotX = 96;
  s.pivotY = 120;
  s.flip = p.bodyFlip;
  QueueBattleSprite(s);
}

// Two indexes are in play: actorEnemy finds the enemy record, while actor, which numbers party and
// enemies together, finds the pose cell. Both are checked before use.
void CObjectVoDXBtl30::DrawActingEnemyBody() {
  BattleSceneEntity& b = *battle_;
  if (b.actorEnemy < 0 || b.actorEnemy >= kBattleEnemySlots || b.actor < 0 || b.actor >= kBattlers) return;
  const BattleEnemy& e = b.enemies[b.actorEnemy];
  if (e.absent) return;
  const int32_t w = 64 + 16 * e.knockedOut;
  SpriteParams s = BattleSprite(301, 3 * e.offsetX + e.drawOffsetX + e.screenX, e.screenY, 3 * w, 240,
                                b.poseCellX[b.actor], b.poseCellY[b.actor], w, 80, e.bodyColor);
  s.pivotX = 96;
  s.pivotY = 120;
  s.flip = e.bodyFlip;
  QueueBattleSprite(s);
}

// The swing of an acting battler, party member or enemy: the swing clock of phases 4..7, then
// the body and the weapon in the order its weapon class draws them.
void CObjectVoDXBtl30::DrawSwing(const SwingActor& a, int32_t pose) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t phase = b.actionPhase;
  if (phase >= 4 && phase <= 7) {
    // Four calls make one swing frame. Phases 6 and 7 set both counters back to 0, so the next
    // swing starts from its first frame.
    if (++b.swingTick == 4) {
      ++b.swingFrame;
      b.swingTick = 0;
    }
    if (phase >= 6) b.swingFrame = b.swingTick = 0;
  }
  // Past this test the phase lies between 0 and 7, which is what keeps the motion table lookups
  // below within those columns. Frame 0 of phase 0 still shows the body alone.
  const bool withWeapon = (phase >= 1 && phase <= 7) || (phase == 0 && b.phaseFrame >= 1);
  if (!withWeapon) {
    (this->*a.drawBody)();
    return;
  }
  const BattleMotionGroup& g = *a.motion;
  const int32_t c = WeaponClassOf(m, a.weaponItem);
  int32_t qx, qy;
  Quarter(a.weaponSheet, qx, qy);
  auto weapon = [&](int32_t column, int32_t xt, int32_t yt, int32_t rot) {
    // The tables hold places in source pixels relative to the battler, hence the factor of 3 to
    // reach screen size. A table value of 10 with an offset of 2 moves the weapon 36 pixels from
    // screenX.
    const int32_t tx = g.tables[xt][a.xRow][phase], ty = g.tables[yt][a.yRow][phase];
    SpriteParams sp = BattleSprite(121, 3 * (tx + a.offsetX) + a.screenX, 3 * ty + a.screenY, 96, 240,
                                   32 * column + qx, 80 * a.weaponCellRow + qy, 32, 80, 0xFFFFFFFFu);
    sp.pivotX = 48;
    sp.pivotY = 120;
    sp.flip = a.flip;
    sp.rotZ = rot;
    QueueBattleSprite(sp);
  };
  if (SwingClass(c)) {
    weapon(a.weaponCellColumn, 2, 3, a.swingRotation);
    (this->*a.drawBody)();
  } else if (BladeClass(c)) {
    // Blade classes show the swing by stepping through neighbouring cells rather than by turning
    // the sprite, so the rotation is 0.
    weapon(a.weaponCellColumn + pose, 4, 5, 0);
    (this->*a.drawBody)();
  } else {
    (this->*a.drawBody)();
    // Item 0 stands for bare hands in this branch: the body is drawn and no weapon follows it.
    if (a.weaponItem != 0) weapon(a.weaponCellColumn, 0, 1, g.rotation[phase]);
  }
}

// Returns false when the member makes no swing, which tells DrawParty that nothing was queued and
// the plain body is still due. Besides the attack command, spells numbered 87 and above swing too.
// The caller must have checked b.actor, because it indexes the party before any test.
bool CObjectVoDXBtl30::DrawMemberSwing(int32_t pose) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t k = b.actor;
  BattlePartyMember& p = b.party[k];
  const int32_t cmd = m.partyCommands[k];
  const int32_t slot = b.partySlot & 7;
  if (p.knockedOut || b.endCounter != 0 || !(cmd == kCommandAttack || (cmd == kCommandMagic && p.magicId[slot] >= 87)))
    return false;
  const BattleMotionGroup& g = m.battleMotionTables[0];
  // The motion tables are indexed by both the party position and the member number, each held
  // within 0 to 47.
  SwingActor actor{p.weaponItem, p.weaponSheet, p.weaponCellColumn, p.weaponCellRow, p.offsetX, p.screenX,
                   p.screenY, 0, Clamp(k, 0, 47), Clamp(m.partyMembers[k], 0, 47), 192, &g,
                   &CObjectVoDXBtl30::DrawActingMemberBody};
  DrawSwing(actor, pose);
  return true;
}

// Queues all the shadows first, then the bodies, so a shadow does not come after a neighbour's
// body. During a running turn the acting member is replaced by the swing at its usual place in the
// order.
void CObjectVoDXBtl30::DrawParty(int32_t pose) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const bool running = m.battleTurnRunning == 1;
  const bool cursors = m.menuState.openStep[0] >= 8 && m.targetCursorsShown != 0;
  for (int32_t k = 0; k < pc; ++k) {
    const BattlePartyMember& p = b.party[k];
    if (p.absent) continue;
    const bool down = p.knockedOut != 0;
    // A fallen figure casts a wider shadow, 80 source pixels instead of 64, taken from the next
    // row of the texture.
    SpriteParams s = BattleSprite(120, 3 * p.offsetX + p.screenX, p.screenY + 204, down ? 240 : 192, 48, 0,
                                  down ? 48 : 32, down ? 80 : 64, 16, 0x7FFFFFFFu);
    QueueBattleSprite(s);
  }
  auto body = [&](int32_t k) {
    const BattlePartyMember& p = b.party[k];
    if (p.absent) return;
    const int32_t w = b.poseCellWidth[k] + 16 * p.knockedOut;
    // A 32-pixel cell is 96 pixels wide on screen, half of the usual 192, so it is shifted by 48
    // to stay centred.
    SpriteParams s = BattleSprite(72 + m.partyMembers[k], 3 * p.offsetX + p.screenX + p.shakeX + (b.poseCellWidth[k] == 32 ? 48 : 0),
                                  p.screenY, 3 * w, 240, b.poseCellX[k], b.poseCellY[k], w, 80, p.bodyColor);
    s.pivotX = 96;
    s.pivotY = 120;
    s.flip = p.bodyFlip;
    QueueBattleSprite(s);
  };
  if (running && b.actor >= 0 && b.actor < m.partyCount && b.actor < kBattlePartySize && b.roundFinished == 0) {
    for (int32_t k = 0; k < b.actor; ++k) body(k);
    // The absent test has to come first, since DrawMemberSwing does not make it. If no swing was
    // drawn, the following loop starts at the actor itself and gives it an ordinary body.
    const bool drawn = !b.party[b.actor].absent && DrawMemberSwing(pose);
    for (int32_t k = drawn ? b.actor + 1 : b.actor; k < pc; ++k) body(k);
  } else {
    for (int32_t k = 0; k < pc; ++k) {
      body(k);
      const BattlePartyMember& p = b.party[k];
      if (!p.absent && cursors && p.targetCursor == 1)
        QueueBattleSprite(Cursor(3 * (p.offsetX + 24) + p.shakeX + p.screenX, p.screenY, 64, 96, 120, b.cursorColor));
    }
  }
  // This marker shows whose command is being chosen, so it disappears once the turn is running.
  if (m.menuState.openStep[0] >= 8 && !running && b.commandMember >= 0 && b.commandMember < kBattlePartySize) {
    const BattlePartyMember& p = b.party[b.commandMember];
    QueueBattleSprite(Cursor(3 * (p.offsetX + 22) + p.screenX + p.shakeX, p.screenY, 80, 96, 120, b.cursorColor));
  }
}

// Mirrors DrawMemberSwing for enemies, with the action read from the flags of the current slot.
// False again leaves the plain body to the caller, which must have checked actorEnemy.
bool CObjectVoDXBtl30::DrawEnemySwing(int32_t pose) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t e = b.actorEnemy;
  BattleEnemy& en = b.enemies[e];
  const int32_t s = b.enemySlot & 7;
  const bool attack = en.attackFlags[s] == 1;
  // Spells from 87 on swing here just when they are aimed at the party; one cast on the enemy's
  // own side shows the plain body.
  const bool swingMagic = en.magicFlags[s] == 1 && en.magicId[s] >= 87 && en.targetOwnSide[s] == 0;
  if (en.knockedOut || b.endCounter != 0 || !(attack || swingMagic)) return false;
  const BattleMotionGroup& g = m.battleMotionTables[1];
  const int32_t row = Clamp(e, 0, 47);
  SwingActor actor{en.weaponItem, en.weaponSheet, en.weaponCellColumn, en.weaponCellRow, en.offsetX, en.screenX,
                   en.screenY, en.bodyFlip, row, row, 64, &g, &CObjectVoDXBtl30::DrawActingEnemyBody};
  DrawSwing(actor, pose);
  return true;
}

void CObjectVoDXBtl30::DrawEnemies(int32_t pose) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t ec = Clamp(m.enemyCount, 0, kBattleEnemySlots);
  const int32_t f = Clamp(m.currentFormation, 0, kFormationCount - 1);
  const bool running = m.battleTurnRunning == 1;
  const bool cursors = m.menuState.openStep[0] >= 8 && m.targetCursorsShown != 0;
  const bool enemyActor = b.actor >= m.partyCount && b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots;
  // Shadows, absent and defeated slots included.
  for (int32_t e = 0; e < ec; ++e) {
    const BattleEnemy& en = b.enemies[e];
    int32_t sw = 0, sh = 0, sy = 0, dy = 0;
    switch (m.formationSpriteSizes[f][e]) {
      case 0: sw = 64, sh = 16, sy = 32, dy = 64; break;
      case 1: sw = 128, sh = 32, sy = 80, dy = 56; break;
      case 2: sw = 64, sh = 16, sy = 32, dy = 144; break;
      case 3: sw = 128, sh = 32, sy = 80, dy = 136; break;
      default: break;
    }
    // Shifting the colour right by one halves its top byte, so 0xFFFFFFFF gives 0x7FFFFFFF and the
    // shadow fades together with the body. An unknown size class leaves a sprite of zero width and
    // height.
    QueueBattleSprite(BattleSprite(120, en.screenX, en.screenY + 3 * (dy + 4), 3 * sw, 3 * sh, 0, sy, sw, sh, en.bodyColor >> 1));
  }
  const int32_t flag = m.formationFlags[f];
  if (flag == 1) {
    auto sheet = [&](int32_t e, bool withCursor) {
      const BattleEnemy& en = b.enemies[e];
      if (en.absent) return;
      // Pose cells are stored for party and enemies in one list, so slot 2 behind a party of 4
      // uses entry 6.
      const int32_t bi = pc + e;
      const int32_t w = b.poseCellWidth[bi] + 16 * en.knockedOut;
      SpriteParams s = BattleSprite(301, 3 * en.offsetX + en.drawOffsetX + en.screenX + (b.poseCellWidth[bi] == 32 ? 48 : 0),
                                    en.screenY, 3 * w, 240, b.poseCellX[bi], b.poseCellY[bi], w, 80, en.bodyColor);
      s.pivotX = 96;
      s.pivotY = 120;
      s.flip = en.bodyFlip;
      QueueBattleSprite(s);
      if (withCursor && cursors && en.targetCursor == 1)
        QueueBattleSprite(Cursor(en.screenX + en.shakeX + 72, en.screenY + 48, 64, 48, 24, b.cursorColor));
    };
    if (running && enemyActor && b.roundFinished == 0) {
      for (int32_t e = 0; e < b.actorEnemy; ++e) sheet(e, false);
      // As with the party, an absent actor is not asked to swing, and an actor without a swing is
      // drawn by the loop that follows.
      const bool drawn = !b.enemies[b.actorEnemy].absent && DrawEnemySwing(pose);
      for (int32_t e = drawn ? b.actorEnemy + 1 : b.actorEnemy; e < ec; ++e) sheet(e, false);
    } else {
      for (int32_t bi = pc; bi <= b.actor && bi - pc < ec; ++bi) sheet(bi - pc, true);
    }
  }
  // Enemy pictures.
  if (enemyActor && ((flag == 1 && running) || flag < 0 || flag > 2)) return;
  // The return above skips this pass during a flag 1 enemy turn, because the bodies have already
  // been queued from the sheet.
  for (int32_t e = 0; e < ec; ++e) {
    const BattleEnemy& en = b.enemies[e];
    const int32_t bi = pc + e;
    int32_t w = 64, h = 80, cc = 32;
    // Start points of the extra cells inside a 256-pixel quarter, with -1 where a size class has
    // no such cell. The two larger classes have fewer of them, as their pictures fill more of the
    // quarter.
    int32_t cells[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    bool quarter = true;
    switch (m.formationSpriteSizes[f][e]) {
      case 0: cells[0][0] = 128, cells[0][1] = 0, cells[1][0] = 0, cells[1][1] = 80, cells[2][0] = 128, cells[2][1] = 160; break;
      case 1: w = 128, cc = 64, cells[0][0] = 0, cells[0][1] = 80, cells[1][0] = 0, cells[1][1] = 160; break;
      case 2: h = 160, cells[0][0] = 128, cells[0][1] = 0; break;
      case 3: w = 128, h = 160, cc = 64; break;
      default: quarter = false; break;
    }
    int32_t qx = 0, qy = 0, cx = 0, cy = 0;
    if (quarter) {
      switch (m.formationSheetQuadrants[f][e]) {
        case 1: qx = 256; break;
        case 2: qy = 256; break;
        case 3: qx = qy = 256; break;
        default: break;
      }
      const int32_t cell = m.formationSheetCells[f][e];
      // Cell numbers start at 1, and 0 or an unavailable cell keeps the quarter's own corner. Size
      // class 0 with quarter 1 and cell 2 adds 256 across and 80 down to the pose cell.
      if (cell >= 1 && cell <= 3 && cells[cell - 1][0] >= 0) cx = cells[cell - 1][0], cy = cells[cell - 1][1];
    }
    // Flag 1 formations ignore the quarter and cell tables, so the pose cell alone selects the
    // source.
    if (flag == 1) qx = qy = cx = cy = 0;
    const int32_t texture = m.formationTextures[f][e];
    // A bad texture number suppresses the picture, but the target cursor below is still drawn.
    if (texture >= 0 && texture < kTextureSlots) {
      SpriteParams s = BattleSprite(texture, en.screenX + en.shakeX, en.screenY, 3 * w, 3 * h, b.poseCellX[bi] + qx + cx,
                                    b.poseCellY[bi] + qy + cy, w, h, en.bodyColor);
      s.pivotX = 96;
      s.pivotY = 120;
      s.flip = en.bodyFlip;
      QueueBattleSprite(s);
    }
    if (cursors && en.targetCursor == 1) {
      // cc is half the picture width and 8 is half the cursor's, so the cursor sits over the
      // middle: 72 pixels in for a narrow picture and 168 for a wide one.
      SpriteParams s = Cursor(3 * (cc - 8) + en.shakeX + en.screenX, en.screenY + 48, 64, 48, 24, b.cursorColor);
      s.flip = en.bodyFlip;
      QueueBattleSprite(s);
    }
  }
}

// Draws the mark of a party member's attack on its target; enemy attacks and spells leave at the
// early tests. It depends on the swing frame already advanced by DrawParty.
void CObjectVoDXBtl30::DrawHitSprites() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  if (m.battleTurnRunning != 1 || b.actor < 0 || b.actor >= m.partyCount || b.actor >= kBattlePartySize ||
      b.roundFinished != 0 || b.endCounter != 0)
    return;
  const BattlePartyMember& a = b.party[b.actor];
  if (a.knockedOut || m.partyCommands[b.actor] != kCommandAttack) return;
  const int32_t slot = b.partySlot & 7;
  const int32_t c = WeaponClassOf(m, a.weaponItem);
  const bool special = SwingClass(c) || BladeClass(c);
  int32_t qx, qy;
  Quarter(a.weaponSubSheet, qx, qy);
  const int32_t t = a.targetOwnSide[slot] == 0 ? Clamp(a.targetEnemy[slot], 0, kBattleEnemySlots - 1)
                                               : Clamp(a.targetMember[slot], 0, kBattlePartySize - 1);
  // A kind owns four cells of 32 pixels, and the final -32 makes swing frame 1 show the first of
  // them. With kind column 1, frame 1 and the other terms 0, the source starts at 128.
  const int32_t srcX = 32 * (b.swingFrame + 4 * a.weaponSubCellColumn) + b.poseCellX[5 + t] + qx - 32;
  const int32_t srcY = 80 * a.weaponSubCellRow + b.poseCellY[5 + t] + qy;
  SpriteParams s;
  if (a.targetOwnSide[slot] == 0) {
    const BattleEnemy& en = b.enemies[t];
    // Larger enemies have their mark moved towards the middle of the picture, by 96 pixels across,
    // 120 down, or both.
    int32_t dx = 0, dy = 0;
    switch (FormationSizeClass(m, t)) {
      case 1: dx = 32; break;
      case 2: dy = 40; break;
      case 3: dx = 32, dy = 40; break;
      default: break;
    }
    s = BattleSprite(125, en.screenX + 39 + 3 * dx, en.screenY + 39 + 3 * dy, 96, 240, srcX, srcY, 32, 80, 0xFFFFFFFFu);
    s.rotZ = special ? 64 : 32;
  } else {
    const BattlePartyMember& p = b.party[t];
    s = BattleSprite(125, 3 * (p.offsetX + 13) + p.screenX, p.screenY + 39, 96, 240, srcX, srcY, 32, 80, 0xFFFFFFFFu);
    s.flip = 1;
    s.rotZ = special ? 192 : 224;
  }
  s.pivotX = 48;
  s.pivotY = 120;
  QueueBattleSprite(s);
}

namespace {

int32_t Trunc(double v) { return static_cast<int32_t>(v); }

// Turns (x, y, z) by the three angles of a particle.
void Turn(const MapSceneEntity& m, int32_t a0, int32_t a1, int32_t a2, bool third, int32_t& x, int32_t& y, int32_t& z) {
  const double* cs = m.cosTable;
  const double* sn = m.sinTable;
  a0 &= 255, a1 &= 255, a2 &= 255;
  // The turns are applied one after another, about z, then y, then optionally x, and each result
  // is truncated to whole pixels. Changing the order would change where the particle lands.
  const int32_t x1 = Trunc(x * cs[a0] - y * sn[a0]);
  const int32_t y1 = Trunc(x * sn[a0] + y * cs[a0]);
  const int32_t x2 = Trunc(x1 * cs[a1] + z * sn[a1]);
  const int32_t z1 = Trunc(z * cs[a1] - x1 * sn[a1]);
  int32_t y2 = y1, z2 = z1;
  if (third) {
    y2 = Trunc(y1 * cs[a2] - z1 * sn[a2]);
    z2 = Trunc(z1 * cs[a2] + y1 * sn[a2]);
  }
  x = x2, y = y2, z = z2;
}

// Corrects by one full turn of 256 at most, so 260 becomes 4, while a negative angle is set to 0
// rather than wrapped. Angles therefore have to grow by less than a turn between calls.
void NormaliseAngles(EffectEmitter& e, int32_t n) {
  for (int32_t p = 0; p < n; ++p)
    for (int32_t k = 0; k < 6; ++k) {
      int32_t& a = e.particleParams[k][p];
      if (a >= 256) a -= 256;
      if (a < 0) a = 0;
    }
}

// Spreads the four particles a quarter turn apart. Rows 0 to 2 are the angles that place a
// particle, and rows 3 to 5 turn its sprite about z, y and x.
void RestartAngles(EffectEmitter& e) {
  for (int32_t p = 0; p < 4; ++p) {
    e.particleParams[0][p] = 0;
    e.particleParams[1][p] = 64 * p;
    e.particleParams[2][p] = 20;
    e.particleParams[3][p] = 0;
    e.particleParams[4][p] = 64 * p;
    e.particleParams[5][p] = 20;
  }
}

}  // namespace

// Writes the new head of each trail at index L and then moves the older points down towards index
// 1. Orbit, line and homing movement are tried in that order. When none applies the head stays put
// and the trail gathers onto it.
void CObjectVoDXBtl30::UpdateEffects(const EffectParams& p) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  EffectEmitter& e1 = b.effectEmitters[0];
  EffectEmitter& e2 = b.effectEmitters[1];
  const int32_t n = Clamp(p.particleCount, 0, 4);
  // Index L itself is written, so a length of 96 needs room for 97 entries.
  const int32_t L = Clamp(p.trailLength, 1, 96);
  const bool partyActor = b.actor < m.partyCount;
  int32_t magicId = 0;
  if (partyActor && b.actor >= 0 && b.actor < kBattlePartySize) magicId = b.party[b.actor].magicId[b.partySlot & 7];
  else if (!partyActor && b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots)
    magicId = b.enemies[b.actorEnemy].magicId[b.enemySlot & 7];

  NormaliseAngles(e1, n);
  if (p.orbitMode == 1) {
    const int32_t a = e1.orbitAngle & 255;
    // Both old coordinates are kept, because the second formula still needs x after centreX has
    // been replaced.
    const int32_t x = e1.centreX, y = e1.centreY;
    e1.centreX = Trunc(x * m.cosTable[a] - y * m.sinTable[a]);
    e1.centreY = Trunc(y * m.cosTable[a] + x * m.sinTable[a]);
    for (int32_t q = 0; q < n; ++q) {
      e1.trailX[q][L] = e1.centreX;
      e1.trailY[q][L] = e1.centreY;
      e1.trailZ[q][L] = 0;
    }
  } else if (p.lineMode == 1) {
    for (int32_t q = 0; q < n; ++q) {
      e1.trailX[q][L] = e1.centreX;
      e1.trailY[q][L] = p.headRadius;
      e1.trailZ[q][L] = 0;
    }
    // The centre moves after the head was placed, so a step takes effect in the next frame for x,
    // but already in this one for y, which is subtracted further down.
    e1.centreX += p.stepX;
    e1.centreY += p.stepY;
  } else if ((b.actionPhase >= 5 && magicId <= 102) || magicId >= 104) {
    // Homing: from the caster toward its target.
    int32_t d = 128;
    int32_t own = 0, all = 0, te = 0, tm = 0, ax = 0, ay = 0;
    if (partyActor && b.actor >= 0 && b.actor < kBattlePartySize) {
      const BattlePartyMember& a = b.party[b.actor];
      const int32_t s = b.partySlot & 7;
      own = a.targetOwnSide[s], all = a.targetAll[s], te = a.targetEnemy[s], tm = a.targetMember[s];
      ax = a.screenX, ay = a.screenY;
    } else if (b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots) {
      const BattleEnemy& a = b.enemies[b.actorEnemy];
      const int32_t s = b.enemySlot & 7;
      own = a.targetOwnSide[s], all = a.targetAll[s], te = a.targetEnemy[s], tm = a.targetMember[s];
      ax = a.screenX, ay = a.screenY;
    }
    te = Clamp(te, 0, kBattleEnemySlots - 1);
    tm = Clamp(tm, 0, kBattlePartySize - 1);
    if (p.fixedDirection == 1) {
      // A fixed direction flies right, 0, when the whole party is the target, and left, 128, in
      // the other cases.
      d = (all == 1 && ((partyActor && own == 1) || (!partyActor && own == 0))) ? 0 : 128;
    } else if (all == 0) {
      const bool targetIsEnemy = partyActor ? own == 0 : own == 1;
      const int32_t tx = targetIsEnemy ? b.enemies[te].screenX : b.party[tm].screenX;
      const int32_t ty = targetIsEnemy ? b.enemies[te].screenY : b.party[tm].screenY;
      const double dx = tx - ax, dy = ty - ay;
      // Converts the direction to 256ths of a turn, with y negated because screen y grows
      // downwards. A target straight above gives 64 + 256 = 320, and the remainder is 64. Adding
      // 256 keeps the value positive before the remainder is taken.
      d = Trunc(std::atan2(-dy, dx) / M_PI * 128.0 + 256.0) % 256;
    }
    // Spells up to 102 start flying at phase 5 and those from 104 on at phase 0, so the path is
    // cleared at a different moment for each group. Number 103 belongs to neither and does not
    // home.
    if ((b.actionPhase == 5 && b.phaseFrame == 0 && magicId <= 102) ||
        (b.actionPhase == 0 && b.phaseFrame == 1 && magicId >= 104)) {
      g_effectBobCounter = 0;
      g_effectHomingX = g_effectHomingY = 0.0;
    }
    g_effectHomingX += 32 * m.cosTable[d & 255];
    e1.centreX = Trunc(g_effectHomingX);
    g_effectHomingY -= 32 * m.sinTable[d & 255];
    e1.centreY = Trunc(g_effectHomingY);
    if (p.bob == 1) {
      // The bob changes just the centre, not the summed path, so it does not build up. At counter
      // 3 the sine of 1 times -120 truncates to -100, which puts the centre 100 pixels lower.
      e1.centreY -= Trunc(std::sin(static_cast<float>(g_effectBobCounter / 3.0)) * -120.0f);
      ++g_effectBobCounter;
    }
    for (int32_t q = 0; q < n; ++q) {
      e1.trailX[q][L] = e1.centreX;
      e1.trailY[q][L] = e1.centreY;
      e1.trailZ[q][L] = 0;
    }
  }
  for (int32_t q = 0; q < n; ++q) {
    // Line mode has just written a fresh head in one of the branches above, so the turn does not
    // pile up from frame to frame.
    if (p.lineMode == 1) {
      int32_t x = e1.trailX[q][L], y = e1.trailY[q][L], z = e1.trailZ[q][L];
      Turn(m, e1.particleParams[0][q], e1.particleParams[1][q], e1.particleParams[2][q], p.skipThirdTurn != 1, x, y, z);
      e1.trailX[q][L] = x, e1.trailY[q][L] = y, e1.trailZ[q][L] = z;
    }
    if (p.orbitMode == 0 && p.lineMode == 1) e1.trailY[q][L] -= e1.centreY;
    // Runs upwards so that each point is copied before it is overwritten. Going down instead would
    // fill the whole trail with the head.
    for (int32_t k = 1; k < L; ++k) {
      e1.trailX[q][k] = e1.trailX[q][k + 1];
      e1.trailY[q][k] = e1.trailY[q][k + 1];
      e1.trailZ[q][k] = e1.trailZ[q][k + 1];
    }
  }
  // The restart comes after the movement and overwrites its result. Old points are parked far up
  // and to the left, where they stay out of sight until new ones replace them.
  const bool restart = b.actionPhase == 0 && b.phaseFrame == 1;
  if (restart) {
    RestartAngles(e1);
    for (int32_t q = 0; q < n; ++q)
      for (int32_t k = 1; k <= L; ++k) e1.trailX[q][k] = -2048, e1.trailY[q][k] = -1536, e1.trailZ[q][k] = 0;
    e1.centreX = p.startX;
    e1.centreY = 0;
    e1.orbitAngle = 192;
    g_effectColor1 = 0x7EFFFFFFu;
  }
  // Starting from 192 the angle runs 65, 23, 9, 4, 2 and then stays at 2, so an orbit begins with
  // wide turns and settles into small steady ones.
  e1.orbitAngle = (e1.orbitAngle + 4) / 3;
  if (e1.orbitAngle >= 256) e1.orbitAngle -= 256;
  if (e1.orbitAngle < 0) e1.orbitAngle += 256;
  if (b.actionPhase >= 9 && g_effectColor1 > 0x00FFFFFFu) g_effectColor1 -= 0x06000000u;

  // Emitter 2: the reflect ring.
  for (int32_t q = 0; q < 4; ++q) {
    e2.particleParams[2][q] = 0;
    // This angle spins the ring's sprites, 16 of 256 a frame, so a full turn takes 16 frames. The
    // wrap that follows keeps it below 256.
    e2.particleParams[4][q] += 16;
    e2.particleParams[5][q] = 20;
  }
  g_effectRenderFlag2 = 0;
  NormaliseAngles(e2, 4);
  for (int32_t q = 0; q < 4; ++q) {
    int32_t x = e2.centreX, y = 0, z = 0;
    Turn(m, e2.particleParams[0][q], e2.particleParams[1][q], e2.particleParams[2][q], true, x, y, z);
    // The ring has no trail, so slot 1 alone holds its place.
    e2.trailX[q][1] = x, e2.trailY[q][1] = y - e2.centreY, e2.trailZ[q][1] = z;
  }
  if (restart) {
    RestartAngles(e2);
    for (int32_t q = 0; q < 4; ++q) e2.trailX[q][1] = -2048, e2.trailY[q][1] = -1536, e2.trailZ[q][1] = 0;
    e2.centreX = e2.centreY = 0;
    g_effectColor2 = 0x7EFFFFFFu;
  }
  if (b.actionPhase >= 9 && g_effectColor2 > 0x00FFFFFFu) g_effectColor2 -= 0x06000000u;
}

namespace {

// The acting battler's spell or item as the effect sees it.
struct EffectAction {
  bool partyActor = false;
  int32_t own = 0, all = 0, te = 0, tm = 0, magicId = 0;
};

// False when the actor is out of range, knocked out or does not cast this action.
bool ReadEffectAction(const BattleSceneEntity& b, const MapSceneEntity& m, EffectAction& c) {
  c.partyActor = b.actor < m.partyCount;
  int32_t slot = 0;
  if (c.partyActor) {
    if (b.actor < 0 || b.actor >= kBattlePartySize) return false;
    const BattlePartyMember& a = b.party[b.actor];
    const int32_t cmd = m.partyCommands[b.actor];
    if (a.knockedOut) return false;
    // A silenced caster shows no effect unless b.silenceInflicted is 1. Items are not affected by
    // silence.
    if (!(cmd == kCommandItem || (cmd == kCommandMagic && (a.silenced == 0 || b.silenceInflicted == 1)))) return false;
    slot = b.partySlot & 7;
    c.own = a.targetOwnSide[slot], c.all = a.targetAll[slot], c.te = a.targetEnemy[slot], c.tm = a.targetMember[slot];
    // An item reports spell number 0, so DrawEffects takes its effect type from the first magic
    // record.
    c.magicId = cmd == kCommandItem ? 0 : a.magicId[slot];
  } else {
    if (b.actorEnemy < 0 || b.actorEnemy >= kBattleEnemySlots) return false;
    const BattleEnemy& a = b.enemies[b.actorEnemy];
    slot = b.enemySlot & 7;
    if (a.knockedOut) return false;
    if (!(a.itemFlags[slot] == 1 || (a.magicFlags[slot] == 1 && (a.silenced == 0 || b.silenceInflicted == 1))))
      return false;
    c.own = a.targetOwnSide[slot], c.all = a.targetAll[slot], c.te = a.targetEnemy[slot], c.tm = a.targetMember[slot];
    c.magicId = a.itemFlags[slot] == 1 ? 0 : a.magicId[slot];
  }
  // The targets are limited here so that the painter can index the battler arrays without checking
  // again.
  c.te = Clamp(c.te, 0, kBattleEnemySlots - 1);
  c.tm = Clamp(c.tm, 0, kBattlePartySize - 1);
  return true;
}

// Queues one frame of the action's effect: the particles and reflect rings at their places.
struct EffectPainter {
  // The painter keeps references, so the parameters and the action have to outlive it. Its x and y
  // are working values: an anchor method sets them and the next draw uses them.
  const BattleSceneEntity& b;
  const MapSceneEntity& m;
  const System& system;
  const EffectParams& p;
  const EffectAction& c;
  const int32_t pc, ec;
  const EffectEmitter& e1;
  const EffectEmitter& e2;
  const int32_t n, L;
  const bool fixedPlace, atTarget;
  int32_t x = 0, y = 0;

  EffectPainter(const BattleSceneEntity& battle, const MapSceneEntity& map, const System& s,
                const EffectParams& params, const EffectAction& action)
      : b(battle),
        m(map),
        system(s),
        p(params),
        c(action),
        pc(Clamp(map.partyCount, 0, kBattlePartySize)),
        ec(Clamp(map.enemyCount, 0, kBattleEnemySlots)),
        e1(battle.effectEmitters[0]),
        e2(battle.effectEmitters[1]),
        n(Clamp(params.particleCount, 0, 4)),
        L(Clamp(params.trailLength, 1, 96)),
        fixedPlace(battle.effectTargetMode == 1 || battle.effectTargetMode == 2),
        atTarget(params.lineMode == 1 || params.fixedDirection == 1) {}

  void Particles(int32_t X, int32_t Y) const {
    // Points are queued from the oldest to the newest, so a particle's head comes last. The total
    // is n times L sprites for each place, up to 384.
    for (int32_t q = 0; q < n; ++q)
      for (int32_t k = 1; k <= L; ++k) {
        SpriteParams s = BattleSprite(129, X + e1.trailX[q][k], Y + e1.trailY[q][k], 96, 96, 32 * p.cellColumn,
                                      32 * p.cellRow, 32, 32, g_effectColor1);
        // Scales are stored in quarters, so a value of 6 enlarges the sprite by 1.5.
        s.scaleX = p.scaleX4 / 4.0f;
        s.scaleY = p.scaleY4 / 4.0f;
        s.pivotX = 48;
        s.pivotY = 48;
        s.flip = p.flip;
        s.rotX = e1.particleParams[5][q];
        s.rotY = e1.particleParams[4][q];
        s.rotZ = e1.particleParams[3][q];
        s.blend = g_effectRenderFlag1;
        s.spare2 = e1.trailZ[q][k];
        QueueBattleSprite(s);
      }
  }
  void Ring(int32_t X, int32_t Y) const {
    for (int32_t q = 0; q < 4; ++q) {
      SpriteParams s = BattleSprite(129, X + e2.trailX[q][1], Y + e2.trailY[q][1], 96, 96, 64, 160, 32, 32, g_effectColor2);
      s.scaleX = 1.0f;
      s.scaleY = 2.5f;
      s.pivotX = 48;
      s.pivotY = 48;
      s.rotX = e2.particleParams[5][q];
      s.rotY = e2.particleParams[4][q];
      s.rotZ = e2.particleParams[3][q];
      s.blend = g_effectRenderFlag2;
      QueueBattleSprite(s);
    }
  }
  // Places a 96-pixel particle over the centre line of a body 192 pixels wide: 48 is half of the
  // difference.
  void MemberAnchor(int32_t k) {
    x = 3 * b.party[k].offsetX + b.party[k].screenX + 48;
    y = b.party[k].screenY + 96;
  }
  // A plain enemy gets the same 48 and 96 pixels as a party member, while wide ones use 144 across
  // and tall ones 216 down.
  void EnemyAnchor(int32_t e) {
    int32_t bx = 16, by = 32;
    switch (FormationSizeClass(m, e)) {
      case 1: bx = 48, by = 32; break;
      case 2: bx = 16, by = 72; break;
      case 3: bx = 48, by = 72; break;
      default: break;
    }
    x = b.enemies[e].screenX + 3 * bx;
    y = b.enemies[e].screenY + 3 * by;
  }
  // The fixed place: the middle of the screen or its foot.
  void Fixed() const {
    Particles(system.display.viewWidth / 2 - 64,
              b.effectTargetMode == 1 ? system.display.viewHeight / 2 - 48 : system.display.viewHeight - 48);
  }
  // Used when a group spell also comes back at its caster. A caster who has fallen, turned to
  // stone, escaped or gone absent gets no effect.
  void AtCaster() {
    if (c.partyActor) {
      if (!StandsInFight(b.party[b.actor])) return;
      MemberAnchor(b.actor);
    } else {
      if (!StandsInFight(b.enemies[b.actorEnemy])) return;
      EnemyAnchor(b.actorEnemy);
    }
    Particles(x, y);
  }
  // Homing trails are measured from the caster, so they are anchored there and travel to the
  // target by themselves. Line and fixed-direction effects do not do that, so they are anchored at
  // the target.
  void Single(bool targetIsEnemy) {
    if (fixedPlace) return Fixed();
    if (atTarget) {
      if (targetIsEnemy) EnemyAnchor(c.te);
      else MemberAnchor(c.tm);
    } else if (c.partyActor) {
      MemberAnchor(b.actor);
    } else {
      EnemyAnchor(b.actorEnemy);
    }
    Particles(x, y);
  }
  void ReflectRing(bool modeOneIsEnemy) {
    const int32_t mode = b.reflectMode[0];
    if (mode != 1 && mode != 2) return;
    const int32_t r = b.reflectTarget;
    // The meaning of modes 1 and 2 swaps with the caster's side. For a party cast mode 1 is an
    // enemy, and for an enemy cast mode 1 is a party member.
    const bool enemy = (mode == 1) == modeOneIsEnemy;
    if (enemy) {
      EnemyAnchor(Clamp(r, 0, kBattleEnemySlots - 1));
    } else {
      const int32_t k = Clamp(r, 0, kBattlePartySize - 1);
      if (modeOneIsEnemy) x = b.party[k].screenX + 48, y = b.party[k].screenY + 96;
      else MemberAnchor(k);
    }
    Ring(x, y);
  }
  // With rings on, a battler that reflects magic shows the ring in place of the particles.
  // memberPlace uses the plain body offset for all enemies, whatever their size class.
  void EveryEnemy(bool rings, bool memberPlace) {
    for (int32_t e = 0; e < ec; ++e) {
      if (!StandsInFight(b.enemies[e])) continue;
      if (memberPlace) x = b.enemies[e].screenX + 48, y = b.enemies[e].screenY + 96;
      else EnemyAnchor(e);
      if (rings && b.enemies[e].magicReflect == 1) Ring(x, y);
      else Particles(x, y);
    }
  }
  void EveryMember(bool rings) {
    for (int32_t k = 0; k < pc; ++k) {
      if (!StandsInFight(b.party[k])) continue;
      MemberAnchor(k);
      if (rings && b.party[k].magicReflect == 1) Ring(x, y);
      else Particles(x, y);
    }
  }

  // A party member's spell or item, by its target group.
  void MemberCast(bool release) {
    // own is relative to the caster, so 0 means the opposing side: enemies here, but the party in
    // EnemyCast.
    if (c.own == 0 && c.all == 0) {
      Single(true);
    } else if (c.own == 0) {
      // An effect with a fixed place is drawn once for the whole group instead of once per target.
      if (fixedPlace) return Fixed();
      EveryEnemy(true, false);
      if (release) EveryMember(false);
      if (b.reflectToPartyCaster == 1) AtCaster();
    } else if (c.all == 0) {
      ReflectRing(true);
      Single(false);
    } else {
      if (fixedPlace) return Fixed();
      EveryMember(true);
      if (release) EveryEnemy(false, true);
      if (b.reflectInPartyAllySpell == 1) AtCaster();
    }
  }

  // An enemy's spell or item, by its target group.
  void EnemyCast(bool release) {
    if (c.own == 0 && c.all == 0) {
      Single(false);
    } else if (c.own == 0) {
      if (fixedPlace) return Fixed();
      EveryMember(true);
      if (release) EveryEnemy(false, false);
      if (b.reflectToEnemyCaster == 1) AtCaster();
    } else if (c.all == 0) {
      ReflectRing(false);
      Single(true);
    } else {
      if (fixedPlace) return Fixed();
      EveryEnemy(true, false);
      if (release) EveryMember(false);
      if (b.reflectInEnemyAllySpell == 1) AtCaster();
    }
  }
};

}  // namespace

void CObjectVoDXBtl30::DrawEffects(const EffectParams& p) {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  if (m.battleTurnRunning != 1 || b.roundFinished != 0 || b.endCounter != 0) return;
  // The trails are restarted at frame 1, so at frame 0 they would still show points of the action
  // before.
  if (b.actionPhase == 0 && b.phaseFrame == 0) return;
  EffectAction action;
  if (!ReadEffectAction(b, m, action)) return;
  const int32_t magicId = action.magicId;
  // A spell number outside the table falls back to record 0 instead of reading past the array.
  const int32_t effectType = magicId > 0 && magicId < kMagicTableSize ? m.magic[magicId].effectType : m.magic[0].effectType;
  EffectPainter painter(b, m, *system_, p, action);
  const bool release = effectType == 20;
  if (action.partyActor) painter.MemberCast(release);
  else painter.EnemyCast(release);
}

// Covers the whole screen with one white-tinted sprite when a critical attack lands.
// DrawBattleField does not call it, so the caller decides what it is drawn over.
void CObjectVoDXBtl30::DrawCriticalFlash() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  if (m.battleTurnRunning != 1 || b.roundFinished != 0 || b.endCounter != 0) return;
  // The flash lasts for a single frame, the first of phase 6.
  if (b.actionPhase != 6 || b.phaseFrame != 0) return;
  bool flash = false;
  if (b.actor < m.partyCount) {
    if (b.actor < 0 || b.actor >= kBattlePartySize) return;
    const BattlePartyMember& a = b.party[b.actor];
    const int32_t s = b.partySlot & 7;
    const int32_t te = Clamp(a.targetEnemy[s], 0, kBattleEnemySlots - 1), tm = Clamp(a.targetMember[s], 0, kBattlePartySize - 1);
    // The critical flag alone is not enough: the attack must have connected and the chosen target
    // must be marked as hit. targetOwnSide selects which target record is asked.
    flash = m.partyCommands[b.actor] == kCommandAttack && a.criticalHit == 1 && a.connected == 1 &&
            (a.targetOwnSide[s] == 0 ? b.enemies[te].wasHit == 1 : b.party[tm].wasHit == 1);
  } else {
    if (b.actorEnemy < 0 || b.actorEnemy >= kBattleEnemySlots) return;
    const BattleEnemy& a = b.enemies[b.actorEnemy];
    const int32_t s = b.enemySlot & 7;
    const int32_t te = Clamp(a.targetEnemy[s], 0, kBattleEnemySlots - 1), tm = Clamp(a.targetMember[s], 0, kBattlePartySize - 1);
    flash = a.attackFlags[s] == 1 && a.connected == 1 && a.criticalHit == 1 &&
            (a.targetOwnSide[s] == 0 ? b.party[tm].wasHit == 1 : b.enemies[te].wasHit == 1);
  }
  if (!flash) return;
  QueueBattleSprite(BattleSprite(120, 0, 0, system_->display.screenWidth, system_->display.screenHeight, 48, 0, 16, 16,
                                 0xFFFFFFFFu));
}
