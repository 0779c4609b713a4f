// The drawing side of the battle menu: the enemy and party windows, the command window, the
// lists with their description, the result texts, and the upkeep of the party's lists.
#include <cstdio>
#include <cstring>

#include "battle_view/battle_common.h"
#include "game/game.h"
#include "game/inventory.h"
#include "game/state_records.h"
#include "menu/battle_menu.h"
#include "menu/item_icon.h"
#include "menu/typewriter.h"
#include "platform/font.h"
#include "platform/sprite_params.h"
#include "platform/system_record.h"

namespace {

// Handed to StepCursorPulse together with mapScene's cursorPulse. It lives outside the state
// record, so a reset that clears cursorPulse leaves this one as it stands.
int32_t g_battlePulseFalling = 0;

constexpr uint32_t kGrey = 0xFF9F9F9Fu;


// The result is a pixel x in the icon row, 16 wide per icon. The first column is skipped, and an
// effect type or element without a branch keeps n at 0 and so gets x 16.
int32_t MagicIconX(const MagicRecord& r) {
  const int32_t t = r.effectType, e = r.element;
  int32_t n = 0;
  if (t >= 1 && t <= 3) n = 0;
  else if ((t >= 4 && t <= 12) || t == 14 || t == 15 || t == 16 || t == 28 || t == 29) n = 1;
  else if (t == 17 || t == 18 || t == 19 || t == 30 || t == 31) n = 2;
  else if ((t >= 20 && t <= 27) || t == 32) n = 10;
  else if (t == 13) {
    // Effect type 13 takes its icon from the element: element 4 gives n 5 and x 96, element 7
    // gives n 11 and x 192.
    if (e >= 14 && e <= 20) n = 2;
    else if (e >= 2 && e <= 5) n = e + 1;
    else if (e == 10) n = 7;
    else if (e == 9) n = 8;
    else if (e == 6) n = 9;
    else if (e == 7 || e == 8) n = e + 4;
  }
  return 16 * (n + 1);
}

// Being stoned does not count here, unlike in the tests of DrawResults, so a stoned enemy keeps
// its line in the name window.
template <typename B>
bool OutOfSide(const B& b) {
  return b.knockedOut || b.escaped || b.absent;
}

}  // namespace

// The caller sets cell->code first and reads the page and the cell position afterwards. The result
// is a constant 1 and says nothing about the lookup.
int32_t CMenuVoDXBtl::GetGlyphCell(GlyphCell* cell) {
  LookUpGlyphCell(*cell);
  return 1;
}

// The text ends at `length` or at the first zero unit, whichever comes first. A zero or negative
// length gives an empty text, since n starts at 0. The leading :: is needed, because the plain
// name would find this method again.
void CMenuVoDXBtl::DrawWindowText(const char16_t* text, int32_t length, int32_t x, int32_t y, uint32_t color) {
  int32_t n = 0;
  while (n < length && text[n]) ++n;
  ::DrawWindowText({text, static_cast<size_t>(n)}, x, y, color);
}

void CMenuVoDXBtl::DrawSystemString(int32_t k, int32_t x, int32_t y, uint32_t color) {
  // The table holds 5000 / 18 = 277 slots and string k sits one slot further on, so k 0..275 is
  // drawn and other values draw nothing.
  if (k < 0 || k + 1 >= kNameTableUnits / kSystemStringWidth) return;
  DrawWindowText(mapScene->systemStrings + kSystemStringWidth * (k + 1), mapScene->systemStringLengths[k + 1], x, y,
                 color);
}

// The length is found by looking for the terminating zero, so buffers passed in must be
// terminated. The callers here use snprintf or a zero-filled array.
void CMenuVoDXBtl::DrawAsciiText(const char* text, int32_t x, int32_t y, uint32_t color) {
  ::DrawAsciiText(std::string_view(text), x, y, color);
}

// Draws one frame of the lower battle windows and also changes state. The frames and names come
// first. UpkeepLists then sorts and trims the lists before DrawLists shows them and stores the
// highlighted entry. DrawResults comes last and records the outcome. Swapping the upkeep with
// DrawLists would let the rows and the stored choice refer to places that are about to move. The
// scene and system pointers must be set beforehand.
void CMenuVoDXBtl::DrawBattleMenu() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  const int32_t H = system->display.viewHeight;
  // The counts come from the state record, so they are capped at the battle array sizes before the
  // loops below index with them.
  const int32_t pc = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  const int32_t ec = m.enemyCount < kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;
  const int32_t state = ms.windowState[kMenuSlotCommand];

  StepCursorPulse(m.cursorPulse, g_battlePulseFalling);
  DrawWindowFrame(0, H - 144, 448, 144);
  DrawWindowFrame(448, H - 144, 832, 144);

  // Enemy names: defeated, fled and empty slots close the gaps.
  if (b.endCounter == 0) {
    // The row counts shown enemies, not slots: with slots 0 and 2 still standing, their names go
    // to H - 136 and H - 116.
    int32_t row = 0;
    for (int32_t e = 0; e < ec; ++e) {
      if (OutOfSide(b.enemies[e])) continue;
      // The formation gives a zero-based monster index, while names are filed by monster number,
      // hence the + 1. A negative index ends up at 0 or below and draws no name, but still uses up
      // a row.
      const int32_t mon = FormationMonster(m, e) + 1;
      if (mon > 0 && mon * kMonsterNameWidth + kMonsterNameWidth <= kNameTableUnits)
        DrawWindowText(m.monsterNames + kMonsterNameWidth * mon, m.monsterNameLengths[mon], 10, H - 136 + 20 * row);
      ++row;
    }
  }
  // The item and magic lists open over the same area as the party lines, so the names and status
  // values give way while a list is in use and once the battle is ending.
  const bool partyLines = state != kBtlOpenList && state != kBtlChooseFromList && m.battleMagicListOpen != 1 &&
                          m.battleItemListOpen != 1 && b.endCounter == 0;
  if (partyLines) {
    for (int32_t k = 0; k < pc; ++k) {
      const int32_t c = m.partyMembers[k];
      // Party rows stay tied to the place k, so an absent member leaves a gap. The status values
      // further down rely on the same spacing of 25.
      if (c < 0 || c >= kCharacterCount || b.party[k].absent) continue;
      DrawWindowText(m.characterNames + kCharacterNameWidth * c, m.characterNameLengths[c], 472, H - 136 + 25 * k);
    }
  }
  if (ms.openStep[0] != 0) {
    DrawWindowFrameGrowing(304, H - 144, 144, 144, &ms.openStep[0]);
    DrawCursorFrameOpening(312, H - 134 + 20 * ms.cursorY[1], 128, 20, &ms.openStep[0]);
  }
  UpkeepLists();
  // Step 8 is the fully open window, so the labels wait until the frame has finished growing.
  // System strings 28 to 33 are the six commands, spaced 20 apart like the cursor frame.
  if (ms.openStep[0] == 8)
    for (int32_t i = 0; i < 6; ++i) DrawSystemString(28 + i, 328, H - 136 + 20 * i);
  if (partyLines) {
    for (int32_t k = 0; k < pc; ++k) {
      for (int32_t j = 0; j < 3; ++j) {
        char line[16] = {};
        const char16_t* src = m.partyStatusLines[3 * k + 1 + j];
        // At most 14 units are copied into 16 zeroed bytes, so the line stays terminated. The mask
        // keeps the low seven bits, which is exact for ASCII only.
        for (int32_t i = 0; i < 14 && src[i]; ++i) line[i] = static_cast<char>(src[i] & 0x7F);
        DrawAsciiText(line, 642 + 154 * j, H - 136 + 25 * k);
      }
    }
  }
  DrawLists();
  DrawResults();
}

// Runs on each draw of the menu and covers the whole character table, not just the party.
// SortKnownMagic may need several calls to settle, and this repetition supplies them.
void CMenuVoDXBtl::UpkeepLists() {
  MapSceneEntity& m = *mapScene;
  SortInventoryById(m);
  for (int32_t c = 0; c < kCharacterCount; ++c) SortKnownMagic(m, c);
  for (int32_t i = 0; i < 304; ++i)
    if (m.itemQuantities[i] > 98) m.itemQuantities[i] = 99;
}

// A Shell sort in place that drops an entry when it meets one with the same id: 5, 3, 5 becomes 3,
// 5 with a count of 2. After a removal the entry that slides into place j is passed over by ++j,
// so a long list may need another call to be fully ordered. The character index is not checked
// here and must be valid.
void SortKnownMagic(MapSceneEntity& m, int32_t c) {
  LearnedMagicEntry* list = m.learnedMagic[c];
  // A reference, so a removal shortens the stored list at once and the loop over j sees the new
  // end.
  int32_t& count = m.learnedMagicCounts[c];
  if (count > kLearnedMagicCapacity) count = kLearnedMagicCapacity;
  if (count < 0) count = 0;
  // The number travels with its entry, so after the sort it tells where the entry stood before
  // this call.
  for (int32_t k = 0; k < count; ++k) list[k].sortPlace = k;
  const int32_t n = count;
  // Gaps grow as 1, 4, 13 and so on. A list of 20 starts at 13, and dividing by 3 leads through 4
  // and 1 to 0, which ends the loop.
  int32_t h = 1;
  while (h < n / 3) h = 3 * h + 1;
  for (; h > 0; h /= 3) {
    for (int32_t j = h; j < count; ++j) {
      LearnedMagicEntry e = list[j];
      int32_t i = j;
      while (i >= h) {
        if (list[i - h].magicId > e.magicId) {
          list[i] = list[i - h];
          i -= h;
        } else if (list[i - h].magicId == e.magicId) {
          // The earlier pair of an equal id is removed; the rest moves down one place.
          const int32_t at = i - h;
          // The entry being placed is held only in e at this point, so it must be written back
          // before the shift or it would be lost. With gap 1 the shift brings it to `at`. With a
          // wider gap it lands at i - 1, and the walk goes on with whichever entry moved into
          // `at`.
          list[i] = e;
          for (int32_t k = at; k + 1 < count; ++k) list[k] = list[k + 1];
          // Clears the stale copy behind the new end. DrawLists reads the highlighted place
          // without comparing it with the count, so leftovers there would be picked up as a
          // choice.
          list[count - 1] = LearnedMagicEntry{};
          --count;
          i = at;
          e = list[i];
        } else {
          break;
        }
      }
      list[i] = e;
    }
  }
}

// Items and magic share one window, and the command cursor decides which is shown. Besides
// drawing, this writes the highlighted entry into the commanding member's record.
void CMenuVoDXBtl::DrawLists() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  const int32_t H = system->display.viewHeight;
  const int32_t cm = b.commandMember >= 0 && b.commandMember < kBattlePartySize ? b.commandMember : 0;
  BattlePartyMember& p = b.party[cm];
  const int32_t c = m.partyMembers[cm] >= 0 && m.partyMembers[cm] < kCharacterCount ? m.partyMembers[cm] : 0;
  // This return also skips the write at the end, so a closed list, an ending battle or a confused
  // member leaves the stored choice untouched.
  if (ms.openStep[2] <= 0 || b.endCounter != 0 || p.confused) return;
  DrawWindowFrameGrowing(448, H - 144, 832, 144, &ms.openStep[2]);
  if (ms.windowState[kMenuSlot6] != kWindowClosed) DrawWindowFrameGrowing(448, H - 240, 832, 96, &ms.openStep[5]);
  DrawCursorFrameOpening(456 + 272 * ms.cursorX[2], H - 134 + 20 * ms.cursorY[2], 272, 20, &ms.openStep[2]);
  const bool items = ms.cursorY[1] == kCommandItem;
  const bool magicList = ms.cursorY[1] == kCommandMagic;
  // Used to grey out revival entries. Grey is a matter of colour here: a greyed entry can still be
  // highlighted and is still stored below.
  const bool nobodyDown = m.partyActiveCount == m.partyCount && m.enemyActiveCount == m.enemyCount;
  const int32_t itemTop = m.battleItemListTop;
  const int32_t magicTop = c < kMagicListTops ? m.battleMagicListTop[c] : 0;
  if (ms.openStep[2] == 8) {
    // Eighteen cells in three columns, filled row by row: i = 7 is column 1, row 2 and shows the
    // entry seven places after the list top.
    for (int32_t i = 0; i < 18; ++i) {
      const int32_t col = i % 3, row = i / 3;
      char buf[8];
      if (items) {
        const int32_t e = itemTop + i;
        // Running past the end stops the list, whereas an id outside the item table further down
        // skips just that cell.
        if (e >= m.inventoryCount || e >= kInventoryCapacity) break;
        const int32_t id = m.inventoryEntries[e].itemId;
        // Ids from 300 upwards show blanks in place of a quantity.
        if (id >= 300) std::snprintf(buf, sizeof buf, "  ");
        else std::snprintf(buf, sizeof buf, "%2d", m.itemQuantities[e]);
        DrawAsciiText(buf, 702 + 272 * col, H - 136 + 20 * row);
        if (id < 0 || id >= kItemTableSize) continue;
        const ItemRecord& r = m.items[id];
        QueueQuad(120, 466 + 272 * col, H - 133 + 20 * row, 16, 16, ItemIconX(r), 16, 16, 16,
                  m.itemQuantities[e] == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu);
        if (id * kItemNameWidth + kItemNameWidth <= kNameTableUnits)
          DrawWindowText(m.itemNames + kItemNameWidth * id, m.itemNameLengths[id], 486 + 272 * col, H - 136 + 20 * row,
                         r.effectType == 12 && nobodyDown ? kGrey : 0xFFFFFFFFu);
      } else if (magicList) {
        const int32_t e = magicTop + i;
        if (e >= m.learnedMagicCounts[c] || e >= kLearnedMagicCapacity) break;
        const int32_t id = m.learnedMagic[c][e].magicId;
        if (id < 0 || id >= kMagicTableSize) continue;
        const MagicRecord& r = m.magic[id];
        // Grey when the member lacks the MP or EN, when a revival has nobody to raise, and for
        // effect types 26 and 27 in every case.
        const bool grey = p.mp < r.mpCost || p.en < r.enCost || (r.effectType == 11 && nobodyDown) ||
                          r.effectType == 26 || r.effectType == 27;
        const uint32_t colour = grey ? kGrey : 0xFFFFFFFFu;
        if (r.mpCost == 0) std::snprintf(buf, sizeof buf, "  ");
        else std::snprintf(buf, sizeof buf, "%2d", r.mpCost);
        DrawAsciiText(buf, 702 + 272 * col, H - 136 + 20 * row, colour);
        QueueQuad(120, 466 + 272 * col, H - 132 + 20 * row, 16, 16, MagicIconX(r), 64, 16, 16, colour);
        if (id * kMagicNameWidth + kMagicNameWidth <= kNameTableUnits)
          DrawWindowText(m.magicNames + kMagicNameWidth * id, m.magicNameLengths[id], 486 + 272 * col,
                         H - 136 + 20 * row, colour);
      }
    }
  }
  const int32_t desc = ms.windowState[kMenuSlot6];
  if (ms.openStep[5] == 8 && (items || magicList) && (desc == kWindowActive || desc == kWindowClosing)) {
    // A finished page drops a pending redraw, since DrawDescription would otherwise reset it and
    // render its glyphs again.
    if (m.textProgress.pageDone) m.textProgress.redrawPage = 0;
    DrawDescription(0, magicList ? 1 : 0);
  }
  // The highlighted entry becomes the member's choice once the list is fully open.
  if (ms.openStep[2] == 8) {
    // The same row-by-row order as the cells above: row 2, column 1 gives 7.
    const int32_t offset = 3 * ms.cursorY[2] + ms.cursorX[2];
    if (magicList) {
      const int32_t e = magicTop + offset;
      if (e >= 0 && e < kLearnedMagicCapacity) p.magicId[0] = m.learnedMagic[c][e].magicId;
    } else if (items) {
      const int32_t e = offset + itemTop;
      if (e >= 0 && e < kInventoryCapacity) {
        p.itemId[0] = m.inventoryEntries[e].itemId;
        // The place is kept beside the id. It refers to the inventory order after this frame's
        // sort.
        p.inventorySlot = e;
      }
    }
  }
}

void CMenuVoDXBtl::DrawDescription(int32_t, int32_t kind) {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  MenuState& ms = m.menuState;
  TextProgress& t = m.textProgress;
  // The comparison comes before the index is worked out below, so a cursor move is noticed on the
  // following call, which then restarts the text.
  if (t.descriptionIndex != t.lastDescriptionIndex) {
    ResetTextProgress();
    t.lastDescriptionIndex = t.descriptionIndex;
  }
  const int32_t offset = 3 * ms.cursorY[2] + ms.cursorX[2];
  if (kind == 0) {
    const int32_t e = offset + m.battleItemListTop;
    const int32_t id = e >= 0 && e < kInventoryCapacity ? m.inventoryEntries[e].itemId : 0;
    t.descriptionIndex = (id >= 0 && id < kItemTableSize ? m.items[id].id : 0) + 1;
  } else {
    const int32_t member = b.commandMember >= 0 && b.commandMember < kPartySize ? b.commandMember : 0;
    const int32_t c = m.partyMembers[member];
    const int32_t cc = c >= 0 && c < kCharacterCount ? c : 0;
    const int32_t e = offset + (cc < kMagicListTops ? m.battleMagicListTop[cc] : 0);
    const int32_t id = e >= 0 && e < kLearnedMagicCapacity ? m.learnedMagic[cc][e].magicId : 0;
    t.descriptionIndex = (id >= 0 && id < kMagicTableSize ? m.magic[id].id : 0) + 1;
  }
  if (t.redrawPage == 1) {
    // Every glyph of the page again at once, then the page queued once.
    ResetTextProgress();
    // Set again after the reset so that the flag holds 1 while the page is rebuilt, whatever the
    // reset did to it.
    t.redrawPage = 1;
    // Each hidden call reveals one glyph. The guard matters because DrawTypewriterText returns
    // without setting pageDone when there is no text, which would otherwise loop forever.
    for (int32_t guard = 0; guard < kTypewriterUnits && !t.pageDone; ++guard)
      DrawTypewriterText(420, 480, kind, false);
    if (t.pageDone) DrawTypewriterText(420, 480, kind);
    t.redrawPage = 0;
  } else {
    DrawTypewriterText(420, 480, kind);
  }
  if (t.pageDone) DrawPagePrompt(1);
}

// Each call reveals at most one glyph, then lays out those already counted. charsShown is both the
// count and the next index, and it rises at the very end, so a new glyph is first queued on the
// next call. With queue false the glyph is rendered and the page state advances, but no quads are
// added.
void CMenuVoDXBtl::DrawTypewriterText(int32_t x, int32_t y, int32_t kind, bool queue) {
  MapSceneEntity& m = *mapScene;
  TextProgress& t = m.textProgress;
  const TypewriterFont font = TypewriterFontFor(system->runtime.fontChoice);
  const char16_t* text = kind == 0 || kind == 1 ? DescriptionPage(m, kind) : nullptr;
  if (!text) return;
  if (t.charsShown < 0) t.charsShown = 0;
  if (!t.pageDone) {
    const int32_t k = t.charsShown;
    // The page also ends at the end of its entry.
    if (k >= kTextEntryUnits - kTextPageStart || k >= kTypewriterUnits || text[k] == 0) {
      t.pageDone = 1;
    } else {
      m.typewriterBuffer[k] = text[k];
      // Always the second face, whatever the field's face for the setting.
      CFontDX().RenderGlyph(kFirstTypewriterGlyph + k, text[k], font.height, font.width, 1);
    }
  }
  // A cleared text state holds 0 here, which would pile the glyphs on one spot, so 25 stands in.
  const int32_t cw = t.cellWidth > 0 ? t.cellWidth : 25;
  const int32_t ch = t.cellHeight > 0 ? t.cellHeight : 25;
  int32_t line = 0, col = 0;
  for (int32_t j = 0; j < t.charsShown && j < kTypewriterUnits; ++j) {
    if (queue) QueueQuad(528 + j, x + 36 + cw * col, y + 6 + ch * line, 25, 25, 0, 0, 25, 25);
    ++col;
    // A carriage return and line feed pair moves to the next line. The fifth pair ends the page
    // even if text remains.
    if (j > 0 && m.typewriterBuffer[j - 1] == 13 && m.typewriterBuffer[j] == 10) {
      ++line;
      col = 0;
      if (line > 4) t.pageDone = 1;
    }
  }
  if (!t.pageDone) ++t.charsShown;
  else t.redrawPage = 0;
}

// A cycle of 48 draws. While c runs 0 to 29 the offset climbs from 0 to 4, then it falls from 3 to
// 1. Visibility is tested after the step, so c = 29 is already hidden and c = 47 already shown.
// Both prompts share this counter, and drawing both in one frame would advance it twice.
static int32_t StepPromptBlink(TextProgress& t, int32_t& bob) {
  const int32_t c = t.promptBlink;
  t.promptBlink = c >= 47 ? 0 : c + 1;
  bob = c < 30 ? c / 6 : 8 - c / 6;
  return t.promptBlink < 30;
}

void CMenuVoDXBtl::DrawPagePrompt(int32_t type) {
  MapSceneEntity& m = *mapScene;
  int32_t b = 0;
  if (!StepPromptBlink(m.textProgress, b)) return;
  const int32_t W = system->display.viewWidth, H = system->display.viewHeight;
  // Default place for types other than 1 to 3: when the player stands in the lowest 144 pixels,
  // the prompt moves to the top of the screen.
  int32_t x = W / 2 + 16, y = m.mapObjects[0].screenY > H - 144 ? b + 130 : b + H - 14;
  if (type == 1) x = 862, y = 546 + b;
  else if (type == 2) x = 751, y = 586 + b;
  else if (type == 3) x = 862, y = 290 + b;
  // Slot 12 is read directly, which is string 11 in the numbering of DrawSystemString.
  const char16_t* s = m.systemStrings + kSystemStringWidth * 12;
  for (int32_t i = 0; i < m.systemStringLengths[12] && s[i]; ++i) {
    GlyphCell cell;
    cell.code = s[i];
    GetGlyphCell(&cell);
    // The 25 by 25 cell is squeezed to a height of 12, and x does not advance between glyphs.
    QueueQuad(cell.page, x, y, 25, 12, cell.cellU, cell.cellV, 25, 25);
  }
}

void CMenuVoDXBtl::DrawMessagePrompt() {
  MapSceneEntity& m = *mapScene;
  int32_t b = 0;
  if (!StepPromptBlink(m.textProgress, b)) return;
  const int32_t W = system->display.viewWidth, H = system->display.viewHeight;
  const char16_t* s = m.systemStrings + kSystemStringWidth * 12;
  for (int32_t i = 0; i < m.systemStringLengths[12] && s[i]; ++i) {
    GlyphCell cell;
    cell.code = s[i];
    GetGlyphCell(&cell);
    QueueQuad(cell.page, W / 2 + 240, H - 14 + b, 25, 12, cell.cellU, cell.cellV, 25, 25);
  }
}

// Page 1 shows the rewards, page 2 the drops if there are any, then come the level-up pages. The
// branches are tested from the latest page back and return early, so their order matters. It also
// stores resultMember, resultPage, defeatContinues and partyDefeated, so skipping a draw skips
// those updates.
void CMenuVoDXBtl::DrawResults() {
  MapSceneEntity& m = *mapScene;
  BattleSceneEntity& b = *battleScene;
  const int32_t H = system->display.viewHeight;
  const int32_t pc = m.partyCount < kBattlePartySize ? m.partyCount : kBattlePartySize;
  const int32_t ec = m.enemyCount < kBattleEnemySlots ? m.enemyCount : kBattleEnemySlots;
  const int32_t page = m.menuState.windowState[kMenuSlot4];
  const int32_t sub = m.menuState.windowState[kMenuSlot5];

  // These start as true and are narrowed by present members, so a party with nobody present counts
  // as both down and fled, and partyUp becomes false.
  bool allDown = true, allFled = true;
  int32_t membersFled = 0;
  bool othersDown = true, allOut = true;
  for (int32_t k = 0; k < pc; ++k) {
    const BattlePartyMember& p = b.party[k];
    if (p.absent) continue;
    allDown &= p.knockedOut || p.stoned;
    allFled &= p.escaped == 1;
    if (p.escaped) ++membersFled;
    else othersDown &= p.knockedOut || p.stoned;
  }
  // Here absent members count as out but escaped ones do not, so a party with a member who got
  // away is not reported as defeated.
  for (int32_t k = 0; k < pc; ++k) {
    const BattlePartyMember& p = b.party[k];
    allOut &= p.knockedOut || p.stoned || p.absent;
  }
  const bool partyUp = !allDown && !allFled;
  bool levelUp = false, drop = false;
  for (int32_t v : m.levelUpFlags) levelUp |= v == 1;
  for (int32_t v : m.itemDropFlags) drop |= v == 1;
  bool enemiesOut = true, enemyFled = false, otherEnemiesDown = true;
  for (int32_t e = 0; e < ec; ++e) {
    const BattleEnemy& en = b.enemies[e];
    enemiesOut &= en.knockedOut || en.stoned || en.escaped || en.absent;
    if (en.escaped) enemyFled = true;
    else otherEnemiesDown &= en.knockedOut || en.stoned;
  }
  const int32_t x = 466, y0 = H - 136;

  // Level-up pages begin at 3 when a drop page comes first, otherwise at 2.
  if (levelUp && partyUp && page > (drop ? 2 : 1)) {
    if (page < 8) {
      int32_t n = 0;
      for (int32_t k = 0; k < pc; ++k)
        if (m.levelUpFlags[k] == 1 && !b.party[k].knockedOut && !b.party[k].stoned && !b.party[k].escaped &&
            !b.party[k].absent)
          m.levelUpMembers[n++] = m.partyMembers[k];
      // Unused places repeat the last member: 3 and 7 become 3, 7, 7, 7, 7. With nobody eligible
      // they hold 47.
      for (int32_t k = n; k < kPartySize; ++k) m.levelUpMembers[k] = n > 0 ? m.levelUpMembers[n - 1] : 47;
      m.levelUpMemberCount = n;
      const int32_t j = page - (drop ? 3 : 2);
      if (j >= 0 && j < n) {
        m.resultMember = m.levelUpMembers[j];
        // Reaching the last member in the list is signalled through resultPage.
        if (j == n - 1) m.resultPage = 2;
      }
    } else {
      m.resultMember = 47;
      m.levelUpMemberCount = 0;
    }
    const int32_t c = m.resultMember >= 0 && m.resultMember < kCharacterCount ? m.resultMember : 47;
    const CharacterRecord& ch = m.characters[c];
    auto learnedLine = [&](int32_t id, int32_t y) {
      if (id <= 0 || id >= kMagicTableSize) return;
      QueueQuad(120, x, y + 4, 16, 16, MagicIconX(m.magic[id]), 64, 16, 16);
      if (id * kMagicNameWidth + kMagicNameWidth <= kNameTableUnits)
        DrawWindowText(m.magicNames + kMagicNameWidth * id, m.magicNameLengths[id], 486, y);
      DrawSystemString(38, 686, y);
    };
    // Magic learned at this level: the list from learnNoticeStarts while its levels are reached.
    int32_t learned = 0;
    // Counting stops at the first level not yet reached or at an empty id, so the learn list has
    // to be in rising level order. With levels 3, 5, 9 from the start index and a character at
    // level 6, two are counted.
    for (int32_t n = m.learnNoticeStarts[c]; n >= 0 && n < kLearnListLength; ++n) {
      if (ch.learnLevels[n] > ch.level || ch.learnMagicIds[n] == 0) break;
      ++learned;
    }
    if (learned > m.learnNoticeCounts[c]) learned = m.learnNoticeCounts[c];
    if (sub == 0) {
      DrawWindowText(m.characterNames + kCharacterNameWidth * c, m.characterNameLengths[c], x, y0);
      DrawSystemString(c == 47 ? 27 : 40, 626, y0);
      for (int32_t i = 0; i < 5 && i < learned; ++i) learnedLine(m.learnNoticeMagicIds[c][i], y0 + 20 * (i + 1));
    } else {
      // The first sub-page loses one row to the name and holds five entries, so later ones start
      // at 6 * sub - 1: index 5 for sub 1, index 11 for sub 2.
      for (int32_t i = 0; i < 6 && 6 * sub - 1 + i < learned && 6 * sub - 1 + i < kLearnNoticeMagicIds; ++i)
        learnedLine(m.learnNoticeMagicIds[c][6 * sub - 1 + i], y0 + 20 * i);
    }
    DrawMessagePrompt();
    return;
  }
  if (page == 2 && drop && partyUp) {
    int32_t y = y0;
    for (int32_t e = 0; e < ec; ++e) {
      const BattleEnemy& en = b.enemies[e];
      // Skipped enemies do not move y, so the drop lines close up without gaps.
      if (m.itemDropFlags[e] != 1 || en.escaped || en.absent) continue;
      const int32_t mon = FormationMonster(m, e);
      if (mon < 0) continue;
      const int32_t id = m.monsters[mon].dropItem;
      if (id >= 0 && id < kItemTableSize) {
        QueueQuad(120, x, y + 3, 16, 16, ItemIconX(m.items[id]), 16, 16, 16);
        if (id * kItemNameWidth + kItemNameWidth <= kNameTableUnits)
          DrawWindowText(m.itemNames + kItemNameWidth * id, m.itemNameLengths[id], 486, y);
      }
      DrawSystemString(41, 686, y);
      y += 20;
    }
    DrawMessagePrompt();
    return;
  }
  if (page == 1 && partyUp && enemiesOut) {
    int32_t exp = 0, gold = 0;
    for (int32_t e = 0; e < ec; ++e) {
      const BattleEnemy& en = b.enemies[e];
      // Enemies that were beaten count towards the totals, and those that fled give nothing. The
      // sums are rebuilt on each draw for display, and nothing is credited here.
      if (!(en.knockedOut || en.stoned) || en.absent || en.escaped) continue;
      const int32_t mon = FormationMonster(m, e);
      if (mon < 0) continue;
      exp += m.monsters[mon].expReward;
      gold += m.monsters[mon].goldReward;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%9d", exp);
    DrawAsciiText(buf, x, y0);
    std::snprintf(buf, sizeof buf, "%9d", gold);
    DrawAsciiText(buf, x, H - 116);
    DrawSystemString(34, 566, y0);
    DrawSystemString(35, 746, y0);
    DrawSystemString(36, 566, H - 116);
    DrawSystemString(35, 626, H - 116);
    DrawMessagePrompt();
    return;
  }
  // Holds when someone fled and the members left behind are down, and also when the whole party
  // fled, since othersDown then stays true.
  const bool partyRan = page == 1 && membersFled > 0 && othersDown;
  const bool enemiesRan = enemyFled && otherEnemiesDown;
  if (partyRan || enemiesRan) {
    DrawSystemString(39, x, y0);
    DrawMessagePrompt();
    m.defeatContinues = 1;
    return;
  }
  if (page == 1 && allOut) {
    DrawSystemString(42, x, y0);
    DrawMessagePrompt();
    // The defeat is recorded while its message is drawn, so it depends on this page being reached.
    b.partyDefeated = 1;
  }
}
