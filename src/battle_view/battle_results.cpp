/*
 * Turns the hit flags and amounts held in the battle scene into pop-ups, settles each finished
 * round, and pays out and leaves a decided battle. UpdateResults fixes signs and colours first,
 * then draws, copies party state to the characters, and only then ends the round and checks the
 * decision. Drawing reads the action once into an ActionView, from which PopupPainter picks texts
 * and places. The steps share counters in the scene: popupStep times the poison display,
 * endCounter counts frames since the decision, and window kMenuSlot4 opens for the results and
 * triggers leaving when it closes.
 */
#include "battle_view/battle_results.h"

#include <cstdio>
#include <cstring>

#include "battle_view/battle_common.h"
#include "game/game.h"
#include "game/game_random.h"
#include "game/inventory.h"
#include "game/saved_numbers.h"
#include "game/state_records.h"
#include "platform/load_file.h"
#include "platform/sound.h"
#include "platform/sprite_params.h"
#include "platform/system_record.h"

uint32_t g_popupColor = 0xFFFFFFFFu;

namespace {

// Colour of the actor's own line in a drain. It is written only when a drain flag is set, and
// DrainLine reads it under the same flags.
uint32_t g_popupColor2 = 0xFFFFFFFFu;
// Row order matters: rows 1 to 7 follow the ailment order of AilmentFlag, so ailment k has word 1
// + k. Leading spaces push the words right, in line with the "%9d" amounts.
const char16_t g_battlePopupWords[25][12] = {
    u"   miss!!", u"   Poison", u"Paralysis", u"    Sleep", u"Confusion", u"    Stone",
    u"  Silence", u"     Down", u"    PowUp", u"    DefUp", u"   SpdUp",  u" MgcPowUp",
    u" MgcDefUp", u"   PowDwn", u"   DefDwn", u"   SpdDwn", u" MgcPwDwn", u" MgcDfDwn",
    u" release!", u" invalid!", u" reflect!", u"  guard!!", u" escape!!", u" MgcNoPow",
    u" NoAction",
};

// Names only the rows picked directly; the others are reached by number in SpellText.
enum PopupWord : int32_t {
  kWordMiss = 0,
  kWordRelease = 18,
  kWordGuard = 21,
  kWordEscape = 22,
  kWordNoAction = 24,
  kWordSilence = 6,
};

using Text = char16_t[12];

// Copies all twelve units, so nothing of a longer earlier text stays behind the new word.
void SetWord(Text& t, int32_t word) { std::memcpy(t, g_battlePopupWords[word], sizeof(Text)); }

bool Has(const int32_t* v, int32_t n, int32_t x) {
  for (int32_t i = 0; i < n; ++i)
    if (v[i] == x) return true;
  return false;
}

// The ailment flag of ailment k (0 Poison .. 6 Down) of a battler.
template <typename B>
int32_t AilmentFlag(const B& b, int32_t k) {
  // This order is shared by the pop-up words, by magic elements 14 to 20 and by the icon cells of
  // DrawAilmentMarks. An index outside 0 to 6 reads as not afflicted.
  const int32_t flags[7] = {b.poisoned, b.paralysed, b.asleep, b.confused, b.stoned, b.silenced, b.down};
  return k >= 0 && k < 7 ? flags[k] : 0;
}

template <typename B>
void ClearAilments(B& b) {
  // Leaves `down` alone; for party members CopyToCharacters derives it from knockedOut.
  b.poisoned = b.paralysed = b.asleep = b.confused = b.stoned = b.silenced = 0;
}

// What the acting battler does this action, as the pop-ups see it.
struct ActionView {
  bool partyActor = false;
  int32_t actor = 0;  // party position or enemy slot
  int32_t slot = 0;
  bool attack = false;
  // Stays false for a silenced caster, so neither MemberCase nor EnemyCase draws a spell text
  // then.
  bool spell = false;  // magic that is cast, or an item
  bool item = false;
  int32_t ownSide = 0, all = 0, targetEnemy = 0, targetMember = 0;
  int32_t magicId = 0, itemId = 0;
  bool connected = false;
};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

CObjectVoDXBtl40::CObjectVoDXBtl40()
    : system_(g_game->system), map_(g_game->mapScene), battle_(g_game->battleScene) {}

// The order carries data. CheckDecision follows EndRound so that poison knock-outs count in the
// same frame, while HP lost in EndRound reaches the character records one frame later, because the
// copy has already run.
int32_t CObjectVoDXBtl40::UpdateResults() {
  UpdatePopupColours();
  DrawActionPopups();
  CopyToCharacters();
  if (battle_->roundFinished == 1) EndRound();
  CheckDecision();
  if (map_->menuState.windowState[kMenuSlot4] == kWindowClosing) LeaveBattle();
  WriteStatusLines();  // also on the frame the battle is left
  return 1;
}

void CObjectVoDXBtl40::UpdatePopupColours() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t ec = Clamp(m.enemyCount, 0, kBattleEnemySlots);
  if (b.actionPhase == 0 && b.phaseFrame == 1) g_popupColor = 0xFFFFFFFFu;
  // The sign changes below must happen once per action: a second pass would turn the amounts back.
  // Phase 5 comes before the pop-ups, which start at phase 6.
  if (b.actionPhase != 5 || b.phaseFrame != 1) return;
  const bool partyActor = b.actor < m.partyCount;
  // The drainer's own cell changes sign before the scan for negative amounts. A gain stored as -30
  // becomes 30 here, so it does not make the scan flip the whole field.
  if (b.mpDrained || b.enDrained || b.hpDrained) {
    if (partyActor) {
      if (b.actor >= 0 && b.actor < kBattlePartySize) b.party[b.actor].damage = -b.party[b.actor].damage;
    } else if (b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots) {
      b.enemies[b.actorEnemy].damage = -b.enemies[b.actorEnemy].damage;
    }
    // When several drain flags are set, MP wins over EN and EN over HP.
    g_popupColor2 = b.mpDrained ? 0xFF00FFFFu : (b.enDrained ? 0xFFFFFF00u : 0xFF00FF9Fu);
  }
  // A negative amount stands for a gain. One negative cell on either side is enough to flip the
  // amounts of both sides and colour the whole action, so -40 is shown as 40 in the gain colour.
  bool negative = false;
  for (const auto& p : b.party) negative |= p.damage < 0;
  for (const auto& e : b.enemies) negative |= e.damage < 0;
  if (!negative) {
    g_popupColor = 0xFFFFFFFFu;
    return;
  }
  for (int32_t k = 0; k < pc; ++k) b.party[k].damage = -b.party[k].damage;
  for (int32_t e = 0; e < ec; ++e) b.enemies[e].damage = -b.enemies[e].damage;
  int32_t item = 0;
  bool itemAction = false;
  if (partyActor && b.actor >= 0 && b.actor < kBattlePartySize) {
    // The mask keeps the action slot within 0 to 7.
    item = b.party[b.actor].itemId[b.partySlot & 7];
    itemAction = m.partyCommands[b.actor] == kCommandItem;
  } else if (!partyActor && b.actorEnemy >= 0 && b.actorEnemy < kBattleEnemySlots) {
    item = b.enemies[b.actorEnemy].itemId[b.enemySlot & 7];
    itemAction = b.enemies[b.actorEnemy].itemFlags[b.enemySlot & 7] == 1;
  }
  const bool mpItem = itemAction && item > 0 && item < kItemTableSize && m.items[item].effectType == 4;
  // Items with effectType 4 get the same colour as an MP drain; other gains, spells included, get
  // the HP drain colour.
  g_popupColor = mpItem ? 0xFF00FFFFu : 0xFF00FF9Fu;
}

namespace {

// The acting battler's action as the pop-ups see it; false when the actor is out of range.
bool ReadActionView(const BattleSceneEntity& b, const MapSceneEntity& m, ActionView& a) {
  // Actor numbers below partyCount are party positions. For any other number the enemy slot is
  // taken from actorEnemy, not computed from actor.
  a.partyActor = b.actor < m.partyCount;
  if (a.partyActor) {
    if (b.actor < 0 || b.actor >= kBattlePartySize) return false;
    const BattlePartyMember& p = b.party[b.actor];
    a.actor = b.actor;
    a.slot = b.partySlot & 7;
    const int32_t cmd = m.partyCommands[b.actor];
    a.attack = cmd == kCommandAttack;
    a.item = cmd == kCommandItem;
    // A silenced caster still counts as casting while silenceInflicted is 1. Items ignore silence.
    a.spell = (cmd == kCommandMagic && (p.silenced == 0 || b.silenceInflicted == 1)) || a.item;
    a.ownSide = p.targetOwnSide[a.slot];
    a.all = p.targetAll[a.slot];
    a.targetEnemy = p.targetEnemy[a.slot];
    a.targetMember = p.targetMember[a.slot];
    a.magicId = p.magicId[a.slot];
    a.itemId = p.itemId[a.slot];
    a.connected = p.connected == 1;
  } else {
    if (b.actorEnemy < 0 || b.actorEnemy >= kBattleEnemySlots) return false;
    const BattleEnemy& e = b.enemies[b.actorEnemy];
    a.actor = b.actorEnemy;
    a.slot = b.enemySlot & 7;
    a.attack = e.attackFlags[a.slot] == 1;
    a.item = e.itemFlags[a.slot] == 1;
    a.spell = (e.magicFlags[a.slot] == 1 && (e.silenced == 0 || b.silenceInflicted == 1)) || a.item;
    a.ownSide = e.targetOwnSide[a.slot];
    a.all = e.targetAll[a.slot];
    a.targetEnemy = e.targetEnemy[a.slot];
    a.targetMember = e.targetMember[a.slot];
    a.magicId = e.magicId[a.slot];
    a.itemId = e.itemId[a.slot];
    a.connected = e.connected == 1;
  }
  // The painter indexes the battler arrays with both targets, even the one the action does not
  // use, so a value such as -1 has to become a valid slot, here 0.
  a.targetEnemy = Clamp(a.targetEnemy, 0, kBattleEnemySlots - 1);
  a.targetMember = Clamp(a.targetMember, 0, kBattlePartySize - 1);
  return true;
}

// Draws one frame of the action's pop-ups: the texts, their places and the lines of each case.
struct PopupPainter {
  BattleSceneEntity& b;
  const MapSceneEntity& m;
  const ActionView& a;
  const int32_t pc, ec;
  const MagicRecord* magic;
  const ItemRecord* item;
  // Declared after `magic` because members are initialised in declaration order and this value is
  // read through that pointer. It is 0 for items and for magic ids outside the table.
  const int32_t effect;
  // Set by each line drawn, blank ones included; Bounce moves the height only on such frames.
  bool drawn = false;
  // Scratch text, not initialised; each case fills it before drawing.
  Text t;

  PopupPainter(BattleSceneEntity& battle, const MapSceneEntity& map, const ActionView& action)
      : b(battle),
        m(map),
        a(action),
        pc(Clamp(map.partyCount, 0, kBattlePartySize)),
        ec(Clamp(map.enemyCount, 0, kBattleEnemySlots)),
        magic((!action.item && action.magicId > 0 && action.magicId < kMagicTableSize) ? &map.magic[action.magicId]
                                                                                     : nullptr),
        item((action.item && action.itemId > 0 && action.itemId < kItemTableSize) ? &map.items[action.itemId]
                                                                                 : nullptr),
        effect(magic ? magic->effectType : 0) {}

  void OverMember(int32_t k, const Text& text, uint32_t color) {
    int32_t x, y;
    PopupPlaceMember(b, k, x, y);
    DrawPopupLine(text, x, y, color);
    drawn = true;
  }
  void OverEnemy(int32_t e, const Text& text, uint32_t color) {
    int32_t x, y;
    PopupPlaceEnemy(m, b, e, x, y);
    DrawPopupLine(text, x, y, color);
    drawn = true;
  }
  // The amount needs both the actor's `connected` and the target's wasHit; otherwise the word is a
  // miss. A hit for 0 therefore shows 0, not a miss.
  void AttackText(Text& out, bool targetHit, int32_t cell) const {
    std::memset(out, 0, sizeof(Text));
    if (a.connected && targetHit) FormatAmount(cell, out);
    else SetWord(out, kWordMiss);
  }
  // Spell text for a target with wasHit `hit`, ailments in `ailment(k)` and amount cell `cell`.
  template <typename Ailment>
  void SpellText(Text& out, bool hit, Ailment ailment, int32_t cell) const {
    // Cleared first because some paths write nothing, such as an item without an amount. The
    // caller still draws that text, as nine blank glyphs.
    std::memset(out, 0, sizeof(Text));
    if (!a.connected || !hit) {
      SetWord(out, kWordMiss);
      return;
    }
    bool number = false;
    if (magic) {
      // Effects whose result is an amount. They return before the word table below, so an effect
      // belongs in one place or the other.
      const int32_t shown[] = {1, 11, 12, 13, 23, 24, 25};
      number = Has(shown, 7, effect);
    } else if (item) {
      // Item effects 19 and 20 show an amount only when aimed at the whole side; 2 and 4 show one
      // for either kind of target.
      number = item->effectType == 2 || item->effectType == 4 ||
               (a.all == 1 && (item->effectType == 19 || item->effectType == 20));
    }
    if (number) {
      if (b.itemRanOut == 1) {
        SetWord(out, kWordMiss);
      } else if (magic && magic->element >= 14 && magic->element <= 20) {
        // Elements 14 to 20 report an ailment in place of an amount. Element 16 gives k = 2, so a
        // target that is asleep shows word 3, "Sleep", and one that is not shows a miss.
        const int32_t k = magic->element - 14;
        SetWord(out, ailment(k) == 1 ? 1 + k : kWordMiss);
      } else {
        FormatAmount(cell, out);
      }
      return;
    }
    if (!magic) return;
    // Effect numbers do not run in word order: the magic power and defence changes are 28 to 31,
    // apart from 14 to 19. Effect 28, for instance, gives word 11, "MgcPowUp". An unlisted effect
    // leaves the text blank.
    switch (effect) {
      case 14: SetWord(out, 8); break;
      case 15: SetWord(out, 9); break;
      case 16: SetWord(out, 10); break;
      case 28: SetWord(out, 11); break;
      case 29: SetWord(out, 12); break;
      case 17: SetWord(out, 13); break;
      case 18: SetWord(out, 14); break;
      case 19: SetWord(out, 15); break;
      case 30: SetWord(out, 16); break;
      case 31: SetWord(out, 17); break;
      case 20: SetWord(out, 18); break;
      case 21: SetWord(out, 19); break;
      case 22: SetWord(out, 20); break;
      default: break;
    }
  }
  auto MemberAilment(int32_t k) const {
    return [this, k](int32_t ail) { return AilmentFlag(b.party[k], ail); };
  }
  auto EnemyAilment(int32_t e) const {
    return [this, e](int32_t ail) { return AilmentFlag(b.enemies[e], ail); };
  }
  bool ActorInFight() const {
    return a.partyActor ? StandsInFight(b.party[a.actor]) : StandsInFight(b.enemies[a.actor]);
  }
  // Shows what the actor gained, from its own damage cell, as a second line after the target's. An
  // actor that is out of the fight gets none.
  void DrainLine() {
    if (!(b.hpDrained || b.mpDrained || b.enDrained) || !ActorInFight()) return;
    Text d{};
    if (a.partyActor) {
      FormatAmount(b.party[a.actor].damage, d);
      OverMember(a.actor, d, g_popupColor2);
    } else {
      FormatAmount(b.enemies[a.actor].damage, d);
      OverEnemy(a.actor, d, g_popupColor2);
    }
  }
  // Effect 20 also puts "release!" over the side that was not targeted. With other effects the
  // callers draw this text blank, which still counts as drawn.
  void ReleaseText(Text& r) const {
    std::memset(r, 0, sizeof(Text));
    if (magic && effect == 20) SetWord(r, kWordRelease);
  }
  void SpellOverEnemies() {
    for (int32_t e = 0; e < ec; ++e) {
      const BattleEnemy& en = b.enemies[e];
      // Battlers with magicReflect set get no text, since the spell did not stay on them. Effect
      // 22 is the exception, because its own word "reflect!" has to appear over them.
      if (!StandsInFight(en) || (en.magicReflect == 1 && effect != 22)) continue;
      SpellText(t, en.wasHit == 1, EnemyAilment(e), en.damage);
      OverEnemy(e, t, g_popupColor);
    }
  }
  void SpellOverParty() {
    for (int32_t k = 0; k < pc; ++k) {
      const BattlePartyMember& p = b.party[k];
      if (!StandsInFight(p) || (p.magicReflect == 1 && effect != 22)) continue;
      SpellText(t, p.wasHit == 1, MemberAilment(k), p.damage);
      OverMember(k, t, g_popupColor);
    }
  }
  void ReleaseOverParty() {
    Text r;
    ReleaseText(r);
    for (int32_t k = 0; k < pc; ++k)
      if (StandsInFight(b.party[k])) OverMember(k, r, g_popupColor);
  }
  void ReleaseOverEnemies(bool fixedPlace) {
    Text r;
    ReleaseText(r);
    for (int32_t e = 0; e < ec; ++e) {
      if (!StandsInFight(b.enemies[e])) continue;
      if (fixedPlace) {
        // Places the line from the slot's screen position alone. A slot at 400, 100 with a bounce
        // of 8 gives 416, 292.
        DrawPopupLine(r, b.enemies[e].screenX + 16, b.enemies[e].screenY - b.popupBounce + 200, g_popupColor);
        drawn = true;
      } else {
        OverEnemy(e, r, g_popupColor);
      }
    }
  }

  // Cases 1 to 6: a party member acts.
  void MemberCase() {
    // A single-target action keeps its amount in cell 0 of the struck side, whatever slot was
    // aimed at, while wasHit belongs to the target. Aiming at enemy 3 tests enemies[3].wasHit but
    // prints enemies[0].damage over slot 3. Actions on a whole side use each battler's own cell.
    const int32_t te = a.targetEnemy, tm = a.targetMember;
    if (a.attack && a.ownSide == 0) {  // case 1
      AttackText(t, b.enemies[te].wasHit == 1, b.enemies[0].damage);
      OverEnemy(te, t, g_popupColor);
    } else if (a.attack) {  // case 4
      AttackText(t, b.party[tm].wasHit == 1, b.party[0].damage);
      OverMember(tm, t, g_popupColor);
    } else if (a.spell && a.ownSide == 0 && a.all == 0) {  // case 2
      SpellText(t, b.enemies[te].wasHit == 1, EnemyAilment(te), b.enemies[0].damage);
      OverEnemy(te, t, g_popupColor);
      DrainLine();
    } else if (a.spell && a.ownSide == 0) {  // case 3
      SpellOverEnemies();
      ReleaseOverParty();
      // The amount thrown back at the caster is read from cell 0 of the party, not from the
      // caster's own cell, and is drawn over the caster.
      if (b.reflectToPartyCaster == 1 && ActorInFight()) {
        FormatAmount(b.party[0].damage, t);
        OverMember(a.actor, t, g_popupColor);
      }
    } else if (a.spell && a.all == 0) {  // case 5
      SpellText(t, b.party[tm].wasHit == 1, MemberAilment(tm), b.party[0].damage);
      OverMember(tm, t, g_popupColor);
      DrainLine();
    } else if (a.spell) {  // case 6
      SpellOverParty();
      ReleaseOverEnemies(true);
    }
  }

  // Cases 7 to 12: an enemy acts.
  void EnemyCase() {
    // ownSide is relative to the actor, so 0 selects the party here and the enemies in MemberCase.
    const int32_t te = a.targetEnemy, tm = a.targetMember;
    if (a.attack && a.ownSide == 0) {  // case 7
      AttackText(t, b.party[tm].wasHit == 1, b.party[0].damage);
      OverMember(tm, t, g_popupColor);
    } else if (a.attack) {  // case 10
      AttackText(t, b.enemies[te].wasHit == 1, b.enemies[0].damage);
      OverEnemy(te, t, g_popupColor);
    } else if (a.spell && a.ownSide == 0 && a.all == 0) {  // case 8
      SpellText(t, b.party[tm].wasHit == 1, MemberAilment(tm), b.party[0].damage);
      OverMember(tm, t, g_popupColor);
      DrainLine();
    } else if (a.spell && a.ownSide == 0) {  // case 9
      SpellOverParty();
      ReleaseOverEnemies(false);
      if (b.reflectToEnemyCaster == 1 && ActorInFight()) {
        FormatAmount(b.enemies[0].damage, t);
        OverEnemy(a.actor, t, g_popupColor);
      }
    } else if (a.spell && a.all == 0) {  // case 11
      SpellText(t, b.enemies[te].wasHit == 1, EnemyAilment(te), b.enemies[0].damage);
      OverEnemy(te, t, g_popupColor);
      DrainLine();
    } else if (a.spell) {  // case 12
      SpellOverEnemies();
      ReleaseOverParty();
    }
  }

  // Words of an enemy that guards, flees, idles or cannot cast.
  void EnemyActionWord() {
    // Does not test whether the actor stands in the fight, so "escape!!" can still be shown over
    // an enemy already marked as escaped. The order of the tests decides when several flags are
    // set.
    const BattleEnemy& actor = b.enemies[a.actor];
    const int32_t s = a.slot;
    int32_t word = -1;
    if (actor.guardFlags[s] == 1) word = kWordGuard;
    else if (actor.escapeFlags[s] == 1) word = kWordEscape;
    else if (actor.noActionFlags[s] == 1) word = kWordNoAction;
    else if (actor.magicFlags[s] == 1 && actor.silenced == 1 && b.silenceInflicted == 0) word = kWordSilence;
    if (word >= 0) {
      SetWord(t, word);
      OverEnemy(a.actor, t, 0xFFFFFFFFu);
    }
  }

  // Pop-ups rise in phases 6 and 7, sink in 8 and 9 and rest in 10 and 11.
  void Bounce() {
    // Runs once after all lines, so every line of a frame shares one height. The sinking phases
    // cancel the rise only if they last as long; from phase 10 the height is forced to 0 in any
    // case.
    if (!drawn) return;
    if (b.actionPhase <= 7) b.popupBounce += 2;
    else if (b.actionPhase <= 9) b.popupBounce -= 2;
    else b.popupBounce = 0;
  }
};

}  // namespace

void CObjectVoDXBtl40::DrawActionPopups() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  // Pop-ups may run on into a decided battle, but only through its first 17 frames. The phase
  // range is also what Bounce relies on.
  if (m.battleTurnRunning != 1 || b.roundFinished != 0 || b.actionPhase < 6 || b.actionPhase > 11 ||
      b.endCounter > 17)
    return;
  ActionView a;
  if (!ReadActionView(b, m, a)) return;
  PopupPainter painter(b, m, a);
  if (a.partyActor) {
    painter.MemberCase();
  } else {
    painter.EnemyCase();
    painter.EnemyActionWord();
  }
  painter.Bounce();
}

void CObjectVoDXBtl40::CopyToCharacters() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  for (int32_t i = 0; i < pc; ++i) {
    BattlePartyMember& p = b.party[i];
    CharacterRecord* c = m.Character(m.partyMembers[i]);
    // Done before the null test, so a position without a character record also has its flag kept
    // in step.
    p.down = p.knockedOut;
    if (!c) continue;
    c->hp = p.hp;
    c->en = p.en;
    c->mp = p.mp;
    // Only these four ailments outlive the battle. Paralysis, sleep and confusion are not copied.
    c->ailments[kAilmentPoison] = p.poisoned;
    c->ailments[kAilmentStone] = p.stoned;
    c->ailments[kAilmentSilence] = p.silenced;
    c->ailments[kAilmentDown] = p.down;
    c->backRow = p.backRow;
  }
}

void CObjectVoDXBtl40::EndRound() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t ec = Clamp(m.enemyCount, 0, kBattleEnemySlots);

  // 1. Used-up items leave the list.
  const int32_t n = Clamp(m.inventoryCount, 0, kInventoryCapacity);
  // Entries close up in place and keep their order: quantities 3, 0, 2 become 3, 2 and a cleared
  // tail. Writing in place works because `kept` never passes `i`. EndRound may run for many
  // frames, and a repeat changes nothing.
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (m.itemQuantities[i] == 0) continue;
    m.inventoryEntries[kept] = m.inventoryEntries[i];
    m.itemQuantities[kept] = m.itemQuantities[i];
    ++kept;
  }
  for (int32_t i = kept; i < n; ++i) {
    m.inventoryEntries[i] = InventoryEntry{};
    m.itemQuantities[i] = 0;
  }
  m.inventoryCount = kept;

  // 2. Paralysis wears off by chance; poison bites once a round.
  const bool opening = b.popupStep == 0 && b.popupTick == 0;
  auto ailments = [&](auto& x, int32_t slot) {
    if (!StandsInFight(x)) return;
    if (opening && x.paralysed == 1 && GameRandom(0, 99) < 15) x.paralysed = 0;
    // poisonApplied limits the bite to one, although this runs on every frame of the round end. A
    // battler with 160 maximum HP loses 10; below 16 the division gives 0.
    if (x.poisoned == 1 && x.poisonApplied == 0) {
      x.targetAll[slot & 7] = 1;
      const int32_t d = x.maxHp / 16;
      x.hp -= d;
      if (x.hp < 0) x.hp = 0;
      x.poisonDamage = d;
      x.poisonApplied = 1;
    }
  };
  for (int32_t k = 0; k < pc; ++k) ailments(b.party[k], b.partySlot);
  for (int32_t e = 0; e < ec; ++e) ailments(b.enemies[e], b.enemySlot);

  // 3. The pop-up clock.
  if (++b.popupTick >= 8) {
    ++b.popupStep;
    b.popupTick = 0;
  }
  // 4. Members brought down by poison.
  if (b.popupStep == 11) {
    for (int32_t k = 0; k < pc; ++k) {
      BattlePartyMember& p = b.party[k];
      if (StandsInFight(p) && p.hp < 1) {
        p.knockedOut = 1;
        ClearAilments(p);
      }
    }
  }
  // 5. Enemies brought down by poison fade out.
  for (int32_t e = 0; e < ec; ++e) {
    BattleEnemy& en = b.enemies[e];
    if (!StandsInFight(en) || en.hp >= 1) continue;
    // Knock-out waits until the fade is complete. From alpha 0xFF, fifteen frames of 0x11 reach 0,
    // and the next frame sets the flag. Starting at step 10, that is the sixteenth frame, the last
    // one of step 11 and just before the hand-over at step 12. The start alpha must be a multiple
    // of 0x11, or the subtraction would wrap past 0.
    if ((en.bodyColor >> 24) == 0) {
      if (en.bodyColor == 0x00FFFFFFu) {
        en.knockedOut = 1;
        ClearAilments(en);
      }
    } else if (b.popupStep >= 10) {
      en.bodyColor -= 0x11000000u;
    }
  }
  // 6. Poison amounts.
  if (b.popupStep >= 6 && b.popupStep <= 11) {
    // Steps 6 and 7 are sixteen frames of 2 pixels, a rise of 32, and steps 8 and 9 take it back.
    if (b.popupStep <= 7) b.popupBounce += 2;
    else if (b.popupStep <= 9) b.popupBounce -= 2;
    else b.popupBounce = 0;
    Text t;
    for (int32_t e = 0; e < ec; ++e) {
      if (b.enemies[e].poisoned != 1 || !StandsInFight(b.enemies[e])) continue;
      int32_t x, y;
      FormatAmount(b.enemies[e].poisonDamage, t);
      PopupPlaceEnemy(m, b, e, x, y);
      DrawPopupLine(t, x, y, 0xFFFFFFFFu);
    }
    for (int32_t k = 0; k < pc; ++k) {
      if (b.party[k].poisoned != 1 || !StandsInFight(b.party[k])) continue;
      int32_t x, y;
      FormatAmount(b.party[k].poisonDamage, t);
      PopupPlaceMember(b, k, x, y);
      DrawPopupLine(t, x, y, 0xFFFFFFFFu);
    }
  }
  // 7. Hand-over to the next round.
  bool anyPoison = false;
  // With no bite this round there is nothing to show and the hand-over comes at once; otherwise it
  // waits for step 12.
  for (const auto& p : b.party) anyPoison |= p.poisonApplied == 1;
  for (const auto& e : b.enemies) anyPoison |= e.poisonApplied == 1;
  if ((b.popupStep >= 12 && anyPoison) || !anyPoison) {
    b.turnIndex = 0;
    b.actorIndex = 0;
    std::memset(m.battlerTurnFlags, 0, sizeof m.battlerTurnFlags);
    // Once the battle is decided, roundFinished stays set and no new round is prepared.
    if (b.endCounter == 0) {
      b.turnSetUpDone = 0;
      m.battleTurnRunning = 0;
      b.roundFinished = 0;
    }
  }
}

void CObjectVoDXBtl40::CheckDecision() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  // Both tests cover the whole arrays, not just the counted battlers. An unused slot must
  // therefore carry one of the out-of-fight flags, or its side never counts as beaten.
  bool partyOut = true, enemiesOut = true;
  for (const auto& p : b.party) partyOut &= !StandsInFight(p);
  for (const auto& e : b.enemies) enemiesOut &= !StandsInFight(e);
  // A side that is out decides the battle only after the action or the poison display has run far
  // enough. A party that is out may also decide it through escapeFrames.
  const bool decided = (partyOut && (b.actionPhase >= 11 || b.popupStep >= 11 || b.escapeFrames >= 44)) ||
                       (enemiesOut && (b.actionPhase >= 11 || b.popupStep >= 11));
  if (!decided) return;
  // Stops at 501, so the counter cannot come round to 1 again and grant the rewards twice.
  if (b.endCounter <= 500) ++b.endCounter;
  // Holding the phase at 11 keeps the condition above true on later frames.
  b.actionPhase = 11;
  if (b.endCounter == 1) {
    m.menuState.windowState[kMenuSlot4] = kWindowOpening;
    GrantRewards();
  }
}

void CObjectVoDXBtl40::GrantRewards() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t ec = Clamp(m.enemyCount, 0, kBattleEnemySlots);
  for (int32_t i = 0; i < pc; ++i) {
    // Brought up to date first, because `qualifies` reads this flag to choose who gains
    // experience.
    const int32_t c = m.partyMembers[i];
    if (c >= 0 && c < kCharacterCount) m.characterAbsent[c] = b.party[i].absent;
  }
  int32_t exp = 0, gold = 0;
  for (int32_t e = 0; e < ec; ++e) {
    SortInventoryById(m);
    const BattleEnemy& en = b.enemies[e];
    // Stoned enemies count as beaten; escaped and absent ones give nothing.
    if (!((en.knockedOut == 1 || en.stoned == 1) && en.absent == 0 && en.escaped == 0)) continue;
    const int32_t mon = FormationMonster(m, e);
    if (mon < 0) continue;
    const MonsterRecord& r = m.monsters[mon];
    exp += r.expReward;
    gold += r.goldReward;
    if (GameRandom(0, 99) < r.dropChance) {
      // A drop the bag cannot hold is left behind and not listed.
      m.itemDropFlags[e] = InventoryAdd(m, r.dropItem, 1) ? 1 : 0;
    } else {
      m.itemDropFlags[e] = 0;
    }
  }
  // Members who fell, turned to stone or fled get neither experience nor new levels. Gold and
  // drops do not depend on this test.
  auto qualifies = [&](int32_t i) {
    const BattlePartyMember& p = b.party[i];
    const int32_t c = m.partyMembers[i];
    return p.knockedOut == 0 && p.stoned == 0 && p.escaped == 0 && c >= 0 && c < kCharacterCount &&
           m.characterAbsent[c] == 0;
  };
  for (int32_t i = 0; i < pc; ++i) {
    if (!qualifies(i)) continue;
    int32_t& total = m.characters[m.partyMembers[i]].exp;
    total = AddWithin(total, exp, kExpLimit);
  }
  m.gold = AddWithin(m.gold, gold, kGoldLimit);
  for (int32_t i = 0; i < pc; ++i) {
    if (!qualifies(i)) continue;
    const int32_t c = m.partyMembers[i];
    CharacterRecord& ch = m.characters[c];
    ch.level = Clamp(ch.level, 1, kMaxLevel);
    // Walks up through every total already reached, so several levels can be gained at once. At
    // level 3 with experience for level 5, the passes for 1 to 3 leave the flag at 0, then 4 and 5
    // raise the level and set it. The last total reached decides the flag, which is kept by party
    // position. A level never drops here.
    for (int32_t L = 1; L <= kMaxLevel; ++L) {
      if (m.expTotals[L] > ch.exp) continue;
      m.levelUpFlags[i] = ch.level < L ? 1 : 0;
      if (ch.level < L) ch.level = L;
      if (ch.level < 2) {
        ch.level = 1;
        m.levelUpFlags[i] = 0;
      }
    }
    // Level 99 has no next total.
    ch.expToNext = ch.level >= kMaxLevel ? 0 : m.expTotals[ch.level + 1] - ch.exp;
    // The learn list is indexed by n, but the spell is stored at n + learnSlotOffset. The notice
    // arrays are indexed by character, unlike levelUpFlags.
    if (ch.learnSlotOffset + ch.nextLearnIndex < kLearnListLength && ch.nextLearnIndex >= 0 &&
        ch.learnSlotOffset >= 0) {
      m.learnNoticeStarts[c] = ch.nextLearnIndex;
      int32_t n = ch.nextLearnIndex, k = 0;
      // Stops at the first entry above the new level or with id 0, so the list must be in level
      // order. nextLearnIndex keeps the place for the next battle.
      while (n < kLearnListLength && ch.learnLevels[n] <= ch.level && ch.learnMagicIds[n] != 0) {
        const int32_t id = ch.learnMagicIds[n];
        const int32_t at = n + ch.learnSlotOffset;
        if (at < kLearnedMagicCapacity) m.learnedMagic[c][at].magicId = id;
        if (k < kLearnNoticeMagicIds) m.learnNoticeMagicIds[c][k] = id;
        ++m.learnedMagicCounts[c];
        ++m.learnNoticeCounts[c];
        m.learnNoticeFlags[c] = 1;
        ++n;
        ++k;
      }
      ch.nextLearnIndex = n;
    }
  }
  // Derived afresh from growth and the final level, not added to, so repeating it is harmless.
  // Vitality growth 5 at level 10 gives vitality 50, maximum HP 200 and maximum EN 12. Current HP,
  // EN and MP are not refilled.
  for (int32_t i = 0; i < pc; ++i) {
    if (!qualifies(i)) continue;
    CharacterRecord& ch = m.characters[m.partyMembers[i]];
    ch.powerFromLevel = ch.powerGrowth * ch.level;
    ch.speed = ch.speedGrowth * ch.level;
    ch.vitality = ch.vitalityGrowth * ch.level;
    ch.magicFromLevel = ch.magicGrowth * ch.level;
    ch.maxHp = 4 * ch.vitality;
    ch.maxEn = ch.vitality / 4;
    ch.maxMp = ch.magicFromLevel / 4;
  }
}

void CObjectVoDXBtl40::LeaveBattle() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  RuntimeState& rt = system_->runtime;
  m.fadeCover = 1;
  m.fadeUncover = 0;
  // Nothing is torn down until the screen is fully covered; until then each call only keeps the
  // fade going.
  if (m.fadeAlpha != 255) return;
  const bool defeated = b.partyDefeated == 1;
  const bool storyBattle = m.currentFormation == 80 || m.currentFormation == 81;
  // The party ran away when it is out of the fight with someone escaped and was not defeated.
  bool partyOut = true, partyRan = false;
  // Must be worked out before the Reset calls below, which act on the scene these flags are read
  // from.
  for (const auto& p : b.party) {
    partyOut &= !StandsInFight(p);
    partyRan |= p.escaped == 1;
  }
  const bool escaped = !defeated && partyOut && partyRan;
  // Defeat returns to the title with the game state reset. Formations 80 and 81 are the exception:
  // they go back to the field below, with storyBattleLost set.
  if (defeated && !storyBattle) {
    b.Reset();
    m.objectsResetPending = 1;
    m.areaSettingsPending = 1;
    CLoadFile(system_, map_).FreeMapPlanes();
    // Cleared only after the planes are freed, so the scene keeps no pointer to them.
    m.mapPlanes = nullptr;
    rt.bgmTrack = 0;
    rt.bgmRestartRequest = 0;
    m.ResetGameState();
    m.currentMap = 0;
    m.previousMap = 0;
    m.sceneId = kSceneTitle;
    m.UncoverFromFullCover();
    m.storyBattleLost = 0;
    return;
  }
  b.Reset();
  m.ClearMenuState();
  m.battleSetUpDone = 0;
  m.battleTurnRunning = 0;
  // Survives only a lost story battle, which sets it again below.
  if (!defeated) m.defeatContinues = 0;
  std::memset(m.levelUpFlags, 0, sizeof m.levelUpFlags);
  std::memset(m.itemDropFlags, 0, sizeof m.itemDropFlags);
  std::memset(m.learnNoticeFlags, 0, sizeof m.learnNoticeFlags);
  std::memset(m.learnNoticeCounts, 0, sizeof m.learnNoticeCounts);
  std::memset(m.learnNoticeStarts, 0, sizeof m.learnNoticeStarts);
  std::memset(m.learnNoticeMagicIds, 0, sizeof m.learnNoticeMagicIds);
  m.resultPage = 1;
  rt.bgmTrack = rt.fieldBgmTrack;
  rt.previousBgmTrack = rt.fieldBgmTrack;
  // The request has to be read here, before it is cleared a few lines down.
  if (rt.bgmRestartRequest == 1) RequestBgmRewind(rt.fieldBgmTrack);
  // The story tells an escape apart: a boss fled from gives no reward and sets no flag.
  m.battleReturnFlag = escaped ? kBattleReturnEscaped : 1;
  m.sceneId = kSceneField;
  rt.bgmRestartRequest = 0;
  rt.bgmFadeOutRequest = 0;
  rt.bgmFadeInRequest = 1;
  m.UncoverFromFullCover();
  if (defeated) {
    m.storyBattleLost = 1;
    m.defeatContinues = 1;
  }
}

void CObjectVoDXBtl40::WriteStatusLines() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  for (int32_t p = 0; p < pc; ++p) {
    const int32_t c = m.partyMembers[p];
    // Uses the map's flag, which GrantRewards refreshes from the battle record, not the battle
    // record itself.
    const bool absent = c >= 0 && c < kCharacterCount && m.characterAbsent[c] == 1;
    const BattlePartyMember& r = b.party[p];
    const int32_t values[3][2] = {{r.hp, r.maxHp}, {r.en, r.maxEn}, {r.mp, r.maxMp}};
    const char* labels[3] = {"HP", "EN", "MP"};
    for (int32_t k = 0; k < 3; ++k) {
      char buf[48];
      // Fourteen blanks, the width of a normal line such as "HP   120/  200", so an absent
      // member's old values are overwritten.
      if (absent) std::snprintf(buf, sizeof buf, "              ");
      else std::snprintf(buf, sizeof buf, "%s %5d/%5d", labels[k], values[k][0], values[k][1]);
      char16_t* line = m.partyStatusLines[3 * p + 1 + k];
      int32_t i = 0;
      // The limit leaves room for the terminator.
      for (; i < kStatusLineUnits - 1 && buf[i]; ++i) line[i] = static_cast<char16_t>(buf[i]);
      line[i] = 0;
    }
  }
}

int32_t CObjectVoDXBtl40::DrawAilmentMarks() {
  BattleSceneEntity& b = *battle_;
  MapSceneEntity& m = *map_;
  const int32_t state = m.menuState.windowState[kMenuSlotCommand];
  if (b.endCounter != 0 || state == 9 || state == 10 || m.battleMagicListOpen == 1 || m.battleItemListOpen == 1)
    return 1;
  const int32_t pc = Clamp(m.partyCount, 0, kBattlePartySize);
  const int32_t h = system_->display.viewHeight;
  for (int32_t i = 0; i < pc; ++i) {
    const BattlePartyMember& p = b.party[i];
    if (p.absent) continue;
    // Stops before index 6, Down, which has no icon here.
    for (int32_t k = 0; k < 6; ++k) {
      if (AilmentFlag(p, k) != 1) continue;
      // Each ailment has a fixed column, so icons do not close up when an earlier one is missing.
      // Sleep, k = 2, on the third member is drawn at x 1160, y h - 86, from source column 128, at
      // twice its source size.
      QueueBattleSprite(BattleSprite(120, 1104 + 28 * k, h - 136 + 25 * i, 32, 32, 96 + 16 * k, 0, 16, 16, 0xFFFFFFFFu));
    }
  }
  return 1;
}
