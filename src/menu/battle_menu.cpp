// The input side of the battle menu: one command per member, the magic and item lists, the
// target cursor and the paging of the result window.
#include <cstring>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/battle_menu.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

// Candidates of one target list and the remembered cursor (a position in `ids`).
struct TargetList {
  int32_t count = 0;
  // Positions on the enemy or party side, packed without gaps. The array must hold the larger
  // side, so it has to grow with kBattleEnemySlots.
  int32_t ids[6] = {};
  int32_t cursor = 0;
};

// Enemy side 0..2 (normal, revive, full revive), party side 3..5.
TargetList g_targetLists[6];
// The command cursor, target cursors and list column share one; the target side and list row
// the other.
KeyRepeat g_repeatCursor;
KeyRepeat g_repeatSide;
// 1 while confirm is still down from the last frame PageResults looked at it, so holding the
// button turns one page and not one per frame.
int32_t g_resultPressLatch = 0;

constexpr int32_t kConfirm = 1, kCancel = 2, kKeyA = 4, kKeyS = 8;

// True for a member who stands in the party but gets no command window. Knocked out and escaped
// members are tested separately by the callers.
template <typename B>
bool CannotChoose(const B& p) {
  return p.confused || p.asleep || p.paralysed || p.stoned || p.absent;
}

// Highest index of the top left entry. The list shows 6 rows of 3, so items end at 285 + 18 = 303
// entries and magic at 102 + 18 = 120. Both limits are multiples of 3, which keeps the columns
// aligned while scrolling.
int32_t ListMaxTop(bool items) { return items ? 285 : 102; }

}  // namespace

// Gives the mode the target cursor starts in for a magic's targetKind k. ChooseTarget may let the
// player move to another mode afterwards, and ReviveTargetMode can override it for revive magic.
int32_t MagicTargetMode(int32_t k) {
  switch (k) {
    case 2: case 4: case 6: case 10: return kTargetOneMember;
    case 3: case 5: case 8: case 11: return kTargetWholeParty;
    case 9: case 13: return kTargetAllEnemies;
    case 14: return kTargetEveryone;
    default: return kTargetOneEnemy;
  }
}

// Copies the pointers out of g_game, so g_game and its parts must be set before a menu is
// constructed.
CMenuVoDXBtl::CMenuVoDXBtl()
    : graphics(g_game->graphics),
      audio(g_game->audio),
      system(g_game->system),
      mapScene(g_game->mapScene),
      battleScene(g_game->battleScene) {}

// Runs one frame of the menu. The steps share windowState[kMenuSlotCommand] and run in this order,
// so a state set by one step can be acted on by a later one in the same frame.
void CMenuVoDXBtl::UpdateBattleMenu() {
  MapSceneEntity& m = *mapScene;
  int32_t* ws = m.menuState.windowState;
  cancelHeld_ = (system->input.buttonBits & kCancel) != 0;
  if ((ws[kMenuSlotCommand] == 0 || ws[kMenuSlotCommand] == kBtlOpening) && m.battleTurnRunning == 0)
    OpenMemberWindow();
  // Tested again because OpenMemberWindow hands the round over, setting battleTurnRunning, when no
  // remaining member can choose.
  if (m.battleTurnRunning == 0) {
    ChooseCommand();
    RunList();
    ChooseTarget();
    StepClosing();
    RunDescription();
  }
  // Outside the test above: the result window is paged whether or not a turn is running.
  if (ws[kMenuSlot4] > 0) PageResults();
}

// Ends the command phase and lets the round run. The command slot goes back to 0, so the first
// window opens again once battleTurnRunning returns to 0.
void CMenuVoDXBtl::HandOver() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  b.commandMember = 0;
  m.battleTurnRunning = 1;
  // Makes ChooseTarget rebuild its candidate lists in the next command phase. Without this they
  // would still name targets that fell during the round.
  std::memset(b.commandMenuLatches, 0, sizeof b.commandMenuLatches);
  m.battleMagicListOpen = 0;
  m.battleItemListOpen = 0;
  m.menuState.windowState[kMenuSlotTalk] = 0;
  m.menuState.windowState[kMenuSlotCommand] = 0;
}

// Called each frame while the command slot is 0 or kBtlOpening. It steps the window open and also
// moves commandMember forward to the first member able to choose.
void CMenuVoDXBtl::OpenMemberWindow() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  if (ms.windowState[kMenuSlotCommand] == 0 && audio) audio->PlaySe(0);
  ms.windowState[kMenuSlotCommand] = kBtlOpening;
  ms.windowState[kMenuSlotTalk] = kWindowBlocked;
  // openStep[0] climbs by one per frame to 8. The call after that finds 8 + 1 > 8 and declares the
  // window open.
  if (ms.openStep[0] + 1 > 8) {
    ms.openStep[0] = 8;
    ms.windowState[kMenuSlotCommand] = kBtlOpen;
  } else {
    ++ms.openStep[0];
  }
  const int32_t pc = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  for (int32_t i = 0; i < pc; ++i) {
    if (b.commandMember < 0) b.commandMember = 0;
    if (b.commandMember >= pc) break;
    BattlePartyMember& p = b.party[b.commandMember];
    if (p.knockedOut || p.escaped) {
      m.partyCommands[b.commandMember] = kCommandNone;
    } else if (CannotChoose(p)) {
      // A confused, sleeping, paralysed or stoned member keeps the command already stored; just
      // the absent one has it wiped here.
      if (p.absent) m.partyCommands[b.commandMember] = kCommandNone;
    } else {
      break;
    }
    // Passing over the last member means nobody is left to ask. With five members and member 4
    // asleep, the count becomes 5 and the round is handed over.
    if (++b.commandMember >= pc) {
      // The window that began to open for the members passed over is put away: left at its
      // first step it would stand as a stray frame through the whole round.
      ms.openStep[0] = 0;
      HandOver();
      return;
    }
  }
  for (auto& p : b.party) p.commandCursor = 0;
  b.party[b.commandMember].commandCursor = 1;
  ms.cursorY[1] = 0;
  m.battleMagicListOpen = 0;
  m.battleItemListOpen = 0;
}

// Moves the command cursor and takes the choice. Confirm has to be released before the window
// accepts input and again before target choice starts, so one press cannot answer two questions.
void CMenuVoDXBtl::ChooseCommand() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& state = ms.windowState[kMenuSlotCommand];
  const int32_t buttons = system->input.buttonBits;
  if (state == kBtlOpen && !(buttons & kConfirm)) state = kBtlChooseCommand;
  if (state == kBtlChooseCommand) {
    const int32_t d = g_repeatCursor.Step(ms.repeatY[1], system->input.dirBits, kDirUp, kDirDown, kBattleRepeatLimit);
    // Six rows, 0 to 5, wrapping at both ends. The row number is stored directly as the command,
    // so the rows must match the kCommand values.
    if (d == kDirUp) ms.cursorY[1] = ms.cursorY[1] == 0 ? 5 : ms.cursorY[1] - 1;
    if (d == kDirDown) ms.cursorY[1] = ms.cursorY[1] == 5 ? 0 : ms.cursorY[1] + 1;
    const int32_t cm = b.commandMember;
    if (buttons & kConfirm) {
      const BattlePartyMember& p = b.party[cm];
      const int32_t cmd = ms.cursorY[1];
      // Magic is refused to a silenced member and to one with neither MP nor EN.
      if (cmd == kCommandMagic && (p.silenced || (p.mp < 1 && p.en < 1))) return;
      m.partyCommands[cm] = cmd;
      m.targetCursorsShown = 1;
      ms.cursorX[0] = kTargetOneEnemy;
      state = kBtlCommandChosen;
      // These commands need no target, so the member is finished at once. FinishMember replaces
      // the state set just above.
      if (cmd == kCommandDefend || cmd == kCommandChangeRow || cmd == kCommandEscape) {
        m.targetCursorsShown = 0;
        FinishMember();
      } else if (cmd == kCommandMagic || cmd == kCommandItem) {
        m.targetCursorsShown = 0;
        state = kBtlOpenList;
      }
    } else if (cancelHeld_ && ms.windowState[kMenuSlot6] != kWindowActive &&
               ms.windowState[kMenuSlot6] != kWindowClosing) {
      PreviousMember();
    }
    return;
  }
  if (state == kBtlCommandChosen && !(buttons & kConfirm)) {
    const int32_t cmd = m.partyCommands[b.commandMember];
    // The cursors were hidden while the list was being used; they appear now that an entry has
    // been picked.
    if (cmd == kCommandMagic || cmd == kCommandItem) m.targetCursorsShown = 1;
    state = kBtlChooseTarget;
  }
}

// Checks the magic in magicId[0] of the current member and, on success alone, stores its starting
// target mode in cursorX[0]. Both MP and EN must cover their costs. A refusal leaves the list
// open.
bool CMenuVoDXBtl::MagicAccepted() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  const BattlePartyMember& p = b.party[b.commandMember];
  const int32_t id = p.magicId[0];
  if (id <= 0 || id >= kMagicTableSize) return false;
  const MagicRecord& r = m.magic[id];
  int32_t mode = MagicTargetMode(r.targetKind);
  if (p.mp < r.mpCost || p.en < r.enCost) return false;
  if (r.effectType == 0 || r.effectType == 26 || r.effectType == 27) return false;
  // Reviving magic is refused when nobody is down on either side. Otherwise the mode may be
  // switched to the side that has someone to revive.
  if (r.effectType == 11 && !ReviveTargetMode(m, mode)) return false;
  m.menuState.cursorX[0] = mode;
  return true;
}

// The item counterpart of MagicAccepted. Effect types below 2 and from 14 to 18 are refused, type
// 12 needs someone down, and type 13 is accepted without that test.
bool CMenuVoDXBtl::ItemAccepted() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  const int32_t id = b.party[b.commandMember].itemId[0];
  if (id <= 0 || id >= kItemTableSize) return false;
  const ItemRecord& r = m.items[id];
  int32_t mode = r.targetKind == 2 ? kTargetWholeParty : kTargetOneMember;
  if (r.effectType < 2 || (r.effectType >= 14 && r.effectType <= 18)) return false;
  if (r.effectType == 12 && !ReviveTargetMode(m, mode)) return false;
  m.menuState.cursorX[0] = mode;
  return true;
}

// Drives two linked states: the menu state, which says what is being chosen, and the list window
// in slot 3, which opens and closes over several frames. The list stays open during target choice,
// so cancelling there returns to it.
void CMenuVoDXBtl::RunList() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& state = ms.windowState[kMenuSlotCommand];
  int32_t& list = ms.windowState[kMenuSlot3];
  const int32_t buttons = system->input.buttonBits;
  const int32_t cmd = m.partyCommands[b.commandMember];
  const bool items = cmd == kCommandItem;

  // All four buttons must be up first; otherwise the press that led here would at once pick,
  // cancel or page in the list.
  if (state == kBtlOpenList && (buttons & (kConfirm | kCancel | kKeyA | kKeyS)) == 0) {
    if (items) m.battleItemListOpen = 1;
    else m.battleMagicListOpen = 1;
    state = kBtlChooseFromList;
  }
  // The list window (slot 3).
  const bool descClosed = ms.windowState[kMenuSlot6] == kWindowClosed;
  // Taken before the window steps below, so the frame in which the list becomes active does not
  // yet read input.
  const bool activeAtStart = list == kWindowActive;
  if (list == kWindowClosed && state == kBtlChooseFromList) {
    if (audio) audio->PlaySe(0);
    list = kWindowOpening;
  }
  if (list == kWindowOpening) {
    StepWindowOpening(list, ms.openStep[2]);
  } else if (list == kWindowOpen) {
    if (!(buttons & kConfirm)) list = kWindowActive;
  } else if (list == kWindowActive) {
    if (cancelHeld_ && descClosed && state == kBtlChooseFromList) {
      if (audio) audio->PlaySe(0);
      list = kWindowClosing;
    }
  } else if (list == kWindowClosing) {
    StepWindowClosing(list, ms.openStep[2]);
  } else if (list == kWindowFinished && !(buttons & kCancel)) {
    // Row and column start over at the next opening, but the scroll position is kept in
    // battleItemListTop or battleMagicListTop.
    ms.cursorY[2] = 0;
    ms.cursorX[2] = 0;
    list = kWindowClosed;
  }

  // The slot reaches kWindowClosed only after cancel is released, so the press that left the list
  // does not also go back a member in ChooseCommand.
  if (state == kBtlListCancelled && list == kWindowClosed) state = kBtlChooseCommand;
  // Reached one frame after the entry was accepted below. ChooseTarget runs later in this same
  // frame and already prepares the cursor.
  if (state == kBtlListChosen) state = kBtlCommandChosen;
  if (state != kBtlChooseFromList || !activeAtStart) return;

  // Row and column of the list.
  const int32_t c = m.partyMembers[b.commandMember];
  // Stands in when the character id has no entry in battleMagicListTop. The reference then stays
  // valid, and the scrolling is forgotten after the frame.
  int32_t dummyTop = 0;
  int32_t& top = items ? m.battleItemListTop
                       : (c >= 0 && c < kMagicListTops ? m.battleMagicListTop[c] : dummyTop);
  const int32_t maxTop = ListMaxTop(items);
  const int32_t dir = system->input.dirBits;
  const int32_t row = g_repeatSide.Step(ms.repeatY[2], dir, kDirUp, kDirDown, kBattleRepeatLimit);
  // The cursor moves inside the six visible rows first, and then the list scrolls by one row of 3.
  // Down from row 5 at top 285 in the item list wraps to top 0, row 0; up from there goes back.
  if (row == kDirDown) {
    if (ms.cursorY[2] < 5) ++ms.cursorY[2];
    else if (top >= maxTop) top = 0, ms.cursorY[2] = 0;
    else top += 3;
  } else if (row == kDirUp) {
    if (ms.cursorY[2] > 0) --ms.cursorY[2];
    else if (top >= 3) top -= 3;
    else top = maxTop, ms.cursorY[2] = 5;
  }
  const int32_t col = g_repeatCursor.Step(ms.repeatX[2], dir, kDirLeft, kDirRight, kBattleRepeatLimit);
  // With this key held, left and right move a whole page of 18 entries and stop at the ends. In
  // the item list a top of 264 goes to 282, and the next step is cut to 285.
  if (buttons & kKeyS) {
    if (col == kDirRight) top = top >= maxTop - 18 ? maxTop : top + 18;
    if (col == kDirLeft) top = top < 18 ? 0 : top - 18;
  } else {
    if (col == kDirRight) ms.cursorX[2] = ms.cursorX[2] == 2 ? 0 : ms.cursorX[2] + 1;
    if (col == kDirLeft) ms.cursorX[2] = ms.cursorX[2] == 0 ? 2 : ms.cursorX[2] - 1;
  }
  // An open description still lets the cursor move but blocks confirm and cancel. It counts as
  // closed only once its own closing key is released, so that press cannot cancel the list too.
  if (!descClosed) return;
  if (cancelHeld_) {
    m.battleMagicListOpen = 0;
    m.battleItemListOpen = 0;
    state = kBtlListCancelled;
  } else if (buttons & kConfirm) {
    if (items ? ItemAccepted() : MagicAccepted()) state = kBtlListChosen;
  }
}

// Already runs in kBtlCommandChosen, before confirm is released, so targets and cursor flags are
// in place when input is accepted. It keeps the mode in cursorX[0] and rewrites the member's
// target fields as the cursor moves.
void CMenuVoDXBtl::ChooseTarget() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& state = ms.windowState[kMenuSlotCommand];
  if (state != kBtlChooseTarget && state != kBtlCommandChosen) return;
  const int32_t buttons = system->input.buttonBits;
  const int32_t dir = system->input.dirBits;
  const int32_t cm = b.commandMember;
  BattlePartyMember& p = b.party[cm];
  const int32_t cmd = m.partyCommands[cm];
  const int32_t pc = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  const int32_t ec = m.enemyCount < kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;

  // Revive kinds of the chosen magic or item.
  int32_t magicKind = -1;
  bool revive = false, fullRevive = false;
  if (cmd == kCommandMagic && p.magicId[0] > 0 && p.magicId[0] < kMagicTableSize) {
    const MagicRecord& r = m.magic[p.magicId[0]];
    magicKind = r.targetKind;
    revive = r.effectType == 11;
    fullRevive = r.effectType == 12;
  } else if (cmd == kCommandItem && p.itemId[0] > 0 && p.itemId[0] < kItemTableSize) {
    revive = m.items[p.itemId[0]].effectType == 12;
    fullRevive = m.items[p.itemId[0]].effectType == 13;
  }
  const int32_t itemKind = cmd == kCommandItem && p.itemId[0] > 0 && p.itemId[0] < kItemTableSize
                               ? m.items[p.itemId[0]].targetKind
                               : -1;
  // Fewer active than counted means at least one on that side is out. ReviveTargetMode uses the
  // same test, so the two must stay in step.
  const bool partyDown = m.partyActiveCount < m.partyCount;
  const bool enemyDown = m.enemyActiveCount < m.enemyCount;

  int32_t& mode = ms.cursorX[0];
  // Side change.
  const int32_t side = g_repeatSide.Step(ms.repeatX[0], dir, kDirLeft, kDirRight, kBattleRepeatLimit);
  // With someone down on one side alone, a revive stays on the side ReviveTargetMode picked, and
  // left and right do nothing.
  const bool oneSideRevive = revive && (partyDown != enemyDown);
  if (side != 0 && !oneSideRevive) {
    const bool left = side == kDirLeft;
    // Left always points to the enemies and right to the party. This group aims at one target, the
    // next at a whole side, and the third walks through modes 0 to 3 one step at a time.
    if (cmd == kCommandAttack || itemKind == 1 || magicKind == 2 || magicKind == 6 || magicKind == 7) {
      mode = left ? kTargetOneEnemy : kTargetOneMember;
    } else if (magicKind == 3 || magicKind == 8 || magicKind == 9 || itemKind == 2) {
      mode = left ? kTargetAllEnemies : kTargetWholeParty;
    } else if (magicKind == 4 || magicKind == 5 || (magicKind >= 10 && magicKind <= 13)) {
      // A group mode is skipped when it would cover one living target: mode 1 does not step to 0
      // with one living enemy, nor mode 2 to 3 with one living member.
      if (left && mode > 0 && !(mode == 1 && m.livingEnemyCount == 1)) --mode;
      if (!left && mode < 3 && !(mode == 2 && m.livingPartyCount == 1)) ++mode;
    } else if (magicKind == 14) {
      mode = kTargetEveryone;
    }
  }
  if (magicKind == 14) mode = kTargetEveryone;

  // The candidate list of the mode.
  const bool enemySide = mode == kTargetAllEnemies || mode == kTargetOneEnemy;
  const bool useLists = (cmd == kCommandMagic || cmd == kCommandItem);
  const bool sideDown = enemySide ? enemyDown : partyDown;
  // 0 lists those still standing, 1 the fallen, 2 both. A revive aimed at a side with nobody down
  // falls back to 0. Reviving in a party with a fallen member gives index 3 + 1 = 4.
  const int32_t kind = !useLists ? 0 : (fullRevive ? 2 : (revive && sideDown ? 1 : 0));
  const int32_t index = (enemySide ? 0 : 3) + kind;
  TargetList& list = g_targetLists[index];
  // Each list is built once per command phase and its cursor starts at 0. Later members using the
  // same list therefore begin on the target last pointed at, until HandOver clears the latches.
  if (b.commandMenuLatches[index] == 0) {
    b.commandMenuLatches[index] = 1;
    list = TargetList{};
    const int32_t n = enemySide ? ec : pc;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t ko = enemySide ? b.enemies[i].knockedOut : b.party[i].knockedOut;
      const int32_t gone = enemySide ? (b.enemies[i].escaped || b.enemies[i].absent)
                                     : (b.party[i].escaped || b.party[i].absent);
      const bool ok = kind == 0 ? (!ko && !gone) : (kind == 1 ? (ko && !gone) : !gone);
      // Positions are packed: if enemies 0 and 2 stand and enemy 1 is down, ids begins 0, 2 and
      // cursor 1 means enemy 2.
      if (ok) list.ids[list.count++] = i;
    }
  }
  // The target is written even without a key press, so confirming at once has a valid choice. With
  // an empty list the earlier target stays.
  if (mode != kTargetEveryone && list.count > 0) {
    const int32_t d = g_repeatCursor.Step(ms.repeatY[0], dir, kDirUp, kDirDown, kBattleRepeatLimit);
    if (d == kDirDown) list.cursor = list.cursor + 1 >= list.count ? 0 : list.cursor + 1;
    if (d == kDirUp) list.cursor = list.cursor <= 0 ? list.count - 1 : list.cursor - 1;
    if (list.cursor >= list.count) list.cursor = 0;
    if (enemySide) p.targetEnemy[0] = list.ids[list.cursor];
    else p.targetMember[0] = list.ids[list.cursor];
  }
  // Cursor flags and the slot's target group.
  for (auto& x : b.party) x.targetCursor = 0;
  for (auto& x : b.enemies) x.targetCursor = 0;
  auto inFight = [](const auto& x) { return !x.knockedOut && !x.stoned && !x.escaped && !x.absent; };
  switch (mode) {
    case kTargetAllEnemies:
      for (int32_t e = 0; e < ec; ++e) b.enemies[e].targetCursor = inFight(b.enemies[e]) ? 1 : 0;
      break;
    case kTargetOneEnemy:
      // Single targets are marked without the inFight test, because a revive has to be able to
      // point at a fallen one.
      if (p.targetEnemy[0] >= 0 && p.targetEnemy[0] < kBattleEnemySlots) b.enemies[p.targetEnemy[0]].targetCursor = 1;
      break;
    case kTargetOneMember:
      if (p.targetMember[0] >= 0 && p.targetMember[0] < kBattlePartySize) b.party[p.targetMember[0]].targetCursor = 1;
      break;
    case kTargetWholeParty:
      for (int32_t k = 0; k < pc; ++k) b.party[k].targetCursor = inFight(b.party[k]) ? 1 : 0;
      break;
    default:
      for (int32_t k = 0; k < pc; ++k) b.party[k].targetCursor = inFight(b.party[k]) ? 1 : 0;
      for (int32_t e = 0; e < ec; ++e) b.enemies[e].targetCursor = inFight(b.enemies[e]) ? 1 : 0;
      break;
  }
  // Records the mode for this member's action: one enemy gives 0 and 0, one member 0 and 1, the
  // whole party 1 and 1.
  p.targetAll[0] = (mode == kTargetAllEnemies || mode == kTargetWholeParty || mode == kTargetEveryone) ? 1 : 0;
  p.targetOwnSide[0] = (mode == kTargetOneMember || mode == kTargetWholeParty) ? 1 : 0;

  // Confirm and cancel count only after the earlier confirm was released and while no description
  // is open.
  if (state != kBtlChooseTarget || ms.windowState[kMenuSlot6] != kWindowClosed) return;
  if (buttons & kConfirm) {
    FinishMember();
  } else if (cancelHeld_) {
    if (cmd == kCommandMagic || cmd == kCommandItem) {
      m.targetCursorsShown = 0;
      state = kBtlOpenList;
    } else if (cmd == kCommandAttack) {
      m.targetCursorsShown = 0;
      state = kBtlOpen;
    } else {
      state = kBtlChooseCommand;
    }
  }
}

// Closes what the member still has open and marks the turn as decided. The window itself is folded
// by StepClosing, which moves on to the next member.
void CMenuVoDXBtl::FinishMember() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& list = ms.windowState[kMenuSlot3];
  if (list != kWindowClosed && list != kWindowClosing && list != kWindowFinished) list = kWindowClosing;
  m.targetCursorsShown = 0;
  const int32_t cm = b.commandMember;
  // Magic ids up to 86 set the turn flag to 2; id 87 and above, like the other commands, set it to
  // 1.
  const bool listMagic = m.partyCommands[cm] == kCommandMagic && b.party[cm].magicId[0] < 87;
  m.battlerTurnFlags[cm] = listMagic ? 2 : 1;
  ms.windowState[kMenuSlotCommand] = kBtlMemberDone;
}

// Folds the command window one step per frame, then goes to the next member or hands over the
// round after the last.
void CMenuVoDXBtl::StepClosing() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& state = ms.windowState[kMenuSlotCommand];
  if (state == kBtlMemberDone) {
    if (ms.openStep[0] > 0) --ms.openStep[0];
    if (ms.openStep[0] <= 0) {
      ms.openStep[0] = 0;
      state = kBtlClosed;
    }
    return;
  }
  // Waits for confirm to be released, so the press that finished one member does not carry into
  // the next window.
  if (state != kBtlClosed || (system->input.buttonBits & kConfirm)) return;
  const int32_t pc = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  if (b.commandMember < pc - 1) {
    ++b.commandMember;
    // Slot value 0 makes UpdateBattleMenu call OpenMemberWindow in the next frame, which passes
    // over members who cannot choose.
    ms.windowState[kMenuSlotTalk] = 0;
    ms.windowState[kMenuSlotCommand] = 0;
  } else {
    HandOver();
  }
}

// Steps back to the nearest earlier member who can choose, and reopens the command window there.
void CMenuVoDXBtl::PreviousMember() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  ms.windowState[kMenuSlotCommand] = kBtlPreviousMember;
  int32_t& list = ms.windowState[kMenuSlot3];
  if (list != kWindowClosed && list != kWindowClosing && list != kWindowFinished) list = kWindowClosing;
  if (b.commandMember > 0) --b.commandMember;
  // Stops at member 0 even if that one cannot choose. OpenMemberWindow then walks forward again:
  // from member 2, with 1 asleep and 0 knocked out, the player ends up back at 2.
  while (b.commandMember > 0) {
    const BattlePartyMember& p = b.party[b.commandMember];
    if (!(p.knockedOut || p.escaped || CannotChoose(p))) break;
    --b.commandMember;
  }
  m.targetCursorsShown = 0;
  // Takes back the decision FinishMember recorded, since this member is about to choose again.
  m.battlerTurnFlags[b.commandMember] = 0;
  ms.cursorY[0] = 0;
  ms.windowState[kMenuSlotTalk] = 0;
  ms.windowState[kMenuSlotCommand] = 0;
}

// Runs the description window in slot 6 over the list. It can be opened while the list is active
// or closing, but not during target choice; once begun, its opening and closing go on whatever the
// list does.
void CMenuVoDXBtl::RunDescription() {
  MapSceneEntity& m = *mapScene;
  MenuState& ms = m.menuState;
  const int32_t list = ms.windowState[kMenuSlot3];
  const int32_t state = ms.windowState[kMenuSlotCommand];
  int32_t& desc = ms.windowState[kMenuSlot6];
  const int32_t buttons = system->input.buttonBits;
  const bool listInUse = m.battleMagicListOpen == 1 || m.battleItemListOpen == 1;
  if (list != kWindowActive && list != kWindowClosing && desc == kWindowClosed) return;
  if (desc == kWindowClosed) {
    if ((buttons & kKeyA) && state != kBtlChooseTarget && state != kBtlCommandChosen) {
      if (audio) audio->PlaySe(0);
      desc = kWindowOpening;
    }
  } else if (desc == kWindowOpening) {
    StepWindowOpening(desc, ms.openStep[5]);
  } else if (desc == kWindowOpen) {
    // The opening key must be up before the window is active, or the same press would close it
    // again.
    if (!(buttons & (kKeyA | kCancel | kConfirm))) desc = kWindowActive;
  } else if (desc == kWindowActive) {
    if ((cancelHeld_ || (buttons & kKeyA)) && listInUse && state != kBtlChooseTarget && state != kBtlCommandChosen) {
      if (audio) audio->PlaySe(0);
      desc = kWindowClosing;
    }
  } else if (desc == kWindowClosing) {
    StepWindowClosing(desc, ms.openStep[5]);
    // Rewinds the typewriter on each closing frame, so the next description is written from its
    // first character.
    ResetTextProgress();
  } else if (desc == kWindowFinished && !(buttons & (kCancel | kKeyA))) {
    desc = kWindowClosed;
  }
}

// Advances the result window on a new confirm press or by itself after 180 frames. Slot 4 holds
// the page and slot 5 the learned-magic sub-page; page 8 means finished and is left alone.
void CMenuVoDXBtl::PageResults() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  int32_t& page = ms.windowState[kMenuSlot4];
  int32_t& sub = ms.windowState[kMenuSlot5];
  if (page >= 8) return;
  ++b.resultTimer;
  const bool confirm = (system->input.buttonBits & kConfirm) != 0;
  bool advance = false;
  if (confirm && !g_resultPressLatch) advance = true;
  g_resultPressLatch = confirm ? 1 : 0;
  if (b.resultTimer > 179) advance = true;
  if (!advance) return;
  b.resultTimer = 0;
  bool levelUp = false, drop = false;
  for (int32_t v : m.levelUpFlags) levelUp |= v == 1;
  for (int32_t v : m.itemDropFlags) drop |= v == 1;
  // The first page leads on only if there is a drop or a level-up to show and the battle was not
  // lost.
  if (page == 1) {
    if (b.partyDefeated == 1 || m.defeatContinues == 1 || (!levelUp && !drop)) page = 8;
    else page = 2;
    return;
  }
  // Without drops, page 2 is itself the first level-up page and falls through to the code below.
  // With drops, the level-ups take pages 3 to 7, enough for five members.
  if (page == 2 && drop) {  // the drops page; the level-ups follow it
    page = levelUp ? 3 : 8;
    return;
  }
  // A level-up page or one of its learned-magic sub-pages.
  const int32_t member = m.resultMember >= 0 && m.resultMember < kCharacterCount ? m.resultMember : 47;
  const int32_t count = m.learnNoticeCounts[member];
  // The level-up page holds 5 learned magics, and the rest go to sub-pages of 6.
  if (sub == 0 && count > 5) {
    sub = 1;
    return;
  }
  if (sub > 0) {
    ++sub;
    // With 12 notices, sub 1 covers 6 to 11; stepping to 2 gives 11 < 12, so one more is shown.
    // Stepping to 3 gives 17, which ends the sub-pages. With 11 notices sub 1 is the last.
    if (6 * sub - 1 < count) return;
    sub = 0;
  }
  if (m.resultPage == 2 || page >= 7) page = 8;
  else ++page;
}

void CMenuVoDXBtl::ResetTextProgress() {
  TextProgress& t = mapScene->textProgress;
  t.charsShown = 0;
  t.pageDone = 0;
}

// Returns false when nobody is down, which makes the callers refuse the revive. If one side has
// fallen, mode is set to a single target there; if both have, the caller's mode stays and
// ChooseTarget allows changing sides.
bool ReviveTargetMode(const MapSceneEntity& m, int32_t& mode) {
  const bool partyDown = m.partyActiveCount < m.partyCount;
  const bool enemyDown = m.enemyActiveCount < m.enemyCount;
  if (!partyDown && !enemyDown) return false;
  if (!partyDown) mode = kTargetOneEnemy;
  else if (!enemyDown) mode = kTargetOneMember;
  return true;
}
