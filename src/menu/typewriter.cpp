// Typewriter text: talk pages and item and magic descriptions revealed one unit a frame, each
// unit rendered into its own glyph texture (528 + k); the blinking end-of-page prompt.
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

namespace {

constexpr int32_t kPageStart = kTextPageStart;
// Units left in an entry after the skipped lead-in, so a page index k must stay below this to
// remain inside its slot.
constexpr int32_t kPageUnits = kTextEntryUnits - kPageStart;

// PageText hands out a pointer into this string, which holds until the next PrepareBagFullPage.
// Its terminating 0 ends the page like the 0 unit of a table entry.
std::u16string g_bagFullPage;  // the page of kBagFullMessage

// The page text of the current talk or description, or null when the entry does not exist.
const char16_t* PageText(const MapSceneEntity& m, int32_t mode, int32_t kind) {
  if (mode == 0) {
    const int32_t n = m.textProgress.messageIndex;
    // Tested before the range check, because kBagFullMessage is negative and would otherwise give
    // null.
    if (n == kBagFullMessage) return g_bagFullPage.c_str();
    return n >= 0 && n < kTalkTextEntries ? m.talkTexts[n] + kPageStart : nullptr;
  }
  return DescriptionPage(m, kind);
}

}  // namespace

void PrepareBagFullPage(const MapSceneEntity& m, int32_t speakerMessage) {
  g_bagFullPage.clear();
  if (speakerMessage >= 0 && speakerMessage < kTalkTextEntries) {
    const char16_t* page = m.talkTexts[speakerMessage] + kPageStart;
    // Stopping at k + 1 < kPageUnits keeps the look-ahead to page[k + 1] inside the entry.
    for (int32_t k = 0; k + 1 < kPageUnits && page[k] != 0; ++k) {
      if (page[k] == u'\r' && page[k + 1] == u'\n') break;
      g_bagFullPage += page[k];
    }
  }
  g_bagFullPage += u"\r\n";
  g_bagFullPage += SystemString(m, 19);
}

TypewriterFont TypewriterFontFor(int32_t choice) {
  if (choice == 1) return {28, 11, 1};  // VL Gothic, the setting always in use
  if (choice == 0) return {34, 22, 0};
  return {20, 10, 0};
}

const char16_t* DescriptionPage(const MapSceneEntity& m, int32_t kind) {
  const int32_t n = m.textProgress.descriptionIndex;
  if (kind == 1) return n >= 0 && n < kMagicDescriptionEntries ? m.magicDescriptions[n] + kPageStart : nullptr;
  return n >= 0 && n < kItemDescriptionEntries ? m.itemDescriptions[n] + kPageStart : nullptr;
}

// With a view height of 720 the limit is 576: a screenY of 577 puts the window at the top, 576
// leaves it at the bottom.
bool TalkWindowAtTop(const MapSceneEntity& m, const System& s) {
  return m.mapObjects[0].screenY > s.display.viewHeight - 144;
}

// typewriterBuffer needs no clearing: units are read back only below charsShown, and each is
// written before the count passes it.
void CMenuVoDX::ResetTextProgress() {
  mapScene->textProgress.charsShown = 0;
  mapScene->textProgress.pageDone = 0;
}

// One call renders the unit at charsShown, lays out the units before it and then raises the count,
// so a new glyph is first drawn on the next call. With queue false the layout still runs, since
// counting line ends is one of the ways a page finishes.
void CMenuVoDX::DrawTypewriterText(int32_t mode, int32_t x, int32_t y, int32_t descriptionKind, bool queue) {
  MapSceneEntity& m = *mapScene;
  TextProgress& t = m.textProgress;
  int32_t base = 0;
  if (mode == 0 && !TalkWindowAtTop(m, *system)) base = system->display.viewHeight - 144;

  if (t.pageDone == 0) {
    const int32_t k = t.charsShown;
    const char16_t* page = PageText(m, mode, descriptionKind);
    // The page also ends where its entry ends (a 0 unit or the end of the slot), so a page
    // with fewer than five line ends stops there.
    if (!page || k < 0 || k >= kPageUnits || page[k] == 0) {
      t.pageDone = 1;
    } else {
      m.typewriterBuffer[k] = page[k];
      const TypewriterFont f = TypewriterFontFor(system->runtime.fontChoice);
      CFontDX font;
      font.RenderGlyph(kFirstTypewriterGlyph + k, page[k], f.height, f.width, f.face);
    }
  }

  int32_t line = 0, column = 0;
  const int32_t shown = t.charsShown < kTypewriterUnits ? t.charsShown : kTypewriterUnits;
  for (int32_t j = 0; j < shown; ++j) {
    const uint32_t colour = (mode == 0 && line == 0) ? 0xFF00FFFFu : 0xFFFFFFFFu;
    if (queue)
      QueueQuad(kFirstTypewriterGlyph + j, x + 36 + 25 * column, base + y + 6 + 25 * line, 25, 25, 0, 0, 25,
                25, colour);
    ++column;
    if (j > 0 && m.typewriterBuffer[j - 1] == u'\r' && m.typewriterBuffer[j] == u'\n') {
      ++line;
      column = 0;
      if (line > 4) t.pageDone = 1;
    }
  }

  // On a finished page the count stands still, so later calls queue the same units without
  // rendering again.
  if (t.pageDone == 0) {
    ++t.charsShown;
  } else {
    t.redrawPage = 0;
  }
}

void CMenuVoDX::DrawTypewriterPage(int32_t mode, int32_t x, int32_t y, int32_t descriptionKind) {
  TextProgress& t = mapScene->textProgress;
  if (t.redrawPage == 1) {
    // After a device re-creation: every glyph of the page again at once, then the page queued
    // once. The page always ends within its entry, so this loop ends.
    ResetTextProgress();
    while (t.pageDone == 0) DrawTypewriterText(mode, x, y, descriptionKind, false);
    DrawTypewriterText(mode, x, y, descriptionKind);
    return;
  }
  DrawTypewriterText(mode, x, y, descriptionKind);
}

// The blink runs over 48 calls: the prompt is queued while the stored counter is 0 to 29 and
// hidden from 30 to 47. The old value c sets the drop, one pixel per six calls, so c = 12 gives b
// = 2. The counter advances even for an unknown placement.
void CMenuVoDX::DrawPagePrompt(int32_t placement) {
  MapSceneEntity& m = *mapScene;
  TextProgress& t = m.textProgress;
  const int32_t c = t.promptBlink;
  t.promptBlink = (c + 1) % 48;
  if (t.promptBlink >= 30) return;
  const int32_t b = c / 6;
  int32_t x = 0, y = 0;
  switch (placement) {
    case 0:
      x = system->display.viewWidth / 2 + 16;
      // Both branches put the prompt 130 pixels below the window's top edge: viewHeight - 144 +
      // 130 is viewHeight - 14.
      y = TalkWindowAtTop(m, *system) ? b + 130 : b + system->display.viewHeight - 14;
      break;
    case 1: x = 1150; y = b + 50; break;
    case 2: x = 1039; y = b + 90; break;
    case 3: x = 1150; y = b + 290; break;
    default: return;
  }
  for (char16_t unit : SystemString(m, 11)) {
    GlyphCell cell;
    cell.code = unit;
    GetGlyphCell(&cell);
    QueueQuad(cell.page, x, y, 25, 12, cell.cellU, cell.cellV, 25, 25);
  }
}

int32_t CMenuVoDX::DrawDescription(int32_t a, int32_t b, int32_t kind) {
  MapSceneEntity& m = *mapScene;
  TextProgress& t = m.textProgress;
  const MenuState& ms = m.menuState;
  // This compares the index left by the previous call, as the new one is worked out further down.
  // A cursor move therefore restarts the reveal on the next call.
  if (t.descriptionIndex != t.lastDescriptionIndex) {
    ResetTextProgress();
    t.lastDescriptionIndex = t.descriptionIndex;
  }

  // Goes from inventory slot to item number to that item's own id, plus 1 for the description
  // entry. An item number outside the table gives entry 1.
  auto itemEntry = [&](int32_t e) {
    const int32_t id = e >= 0 && e < kInventoryCapacity ? m.inventoryEntries[e].itemId : 0;
    return (id >= 0 && id < kItemTableSize ? m.items[id].id : 0) + 1;
  };
  int32_t x0 = 288, y0 = 0, prompt = 1, descriptionKind = 0;
  // kind takes precedence over b, and b over a. The shop list is a single column, so its row alone
  // is the index.
  if (kind == 1) {
    const int32_t row = ms.cursorY[3];
    const int32_t id = row >= 0 && row < kShopItemCapacity ? m.shopItems[row] : 0;
    t.descriptionIndex = (id >= 0 && id < kItemTableSize ? m.items[id].id : 0) + 1;
    x0 = 176, y0 = 26, prompt = 2;
  } else if (kind == 2) {
    // The item grid has three columns: row 2, column 1 with itemListTop 6 is slot 2 * 3 + 1 + 6 =
    // 13.
    t.descriptionIndex = itemEntry(ms.cursorY[3] * 3 + ms.cursorX[3] + m.itemListTop);
    x0 = 176, y0 = 26, prompt = 2;
  } else if (b == 1) {
    // The chosen party slot gives the character number, which selects both that character's scroll
    // offset and learned magic list.
    const int32_t member = ms.cursorY[1];
    const int32_t c = member >= 0 && member < kPartySize ? m.partyMembers[member] : 0;
    const int32_t top = c >= 0 && c < kMagicListTops ? m.magicListTop[c] : 0;
    const int32_t k = ms.cursorY[2] * 3 + ms.cursorX[2] + top;
    const int32_t id = c >= 0 && c < kCharacterCount && k >= 0 && k < kLearnedMagicCapacity
                           ? m.learnedMagic[c][k].magicId
                           : 0;
    t.descriptionIndex = (id >= 0 && id < kMagicTableSize ? m.magic[id].id : 0) + 1;
    descriptionKind = 1;
  } else if (a == 1) {
    t.descriptionIndex = itemEntry(ms.cursorY[3] * 3 + ms.cursorX[3] + m.itemListTop);
    y0 = 240, prompt = 3;
  } else {
    t.descriptionIndex = itemEntry(ms.cursorY[2] * 3 + ms.cursorX[2] + m.itemListTop);
  }

  // The index is kept up to date while the window is still opening, but the text is neither
  // revealed nor drawn until step 8.
  if (ms.openStep[0] > 7) {
    DrawTypewriterPage(1, x0, y0, descriptionKind);
    if (t.pageDone == 1) DrawPagePrompt(prompt);
  }
  return 1;
}

// String k lies in slot k + 1, so k = -1 is refused although slot 0 exists. Clamping the length
// keeps the view within its slot. The view points into m and must not outlive it.
std::u16string_view SystemString(const MapSceneEntity& m, int32_t k) {
  const int32_t slot = k + 1;
  if (slot < 1 || (slot + 1) * kSystemStringWidth > kNameTableUnits) return {};
  int32_t n = m.systemStringLengths[slot];
  if (n < 0) n = 0;
  if (n > kSystemStringWidth) n = kSystemStringWidth;
  return {m.systemStrings + slot * kSystemStringWidth, static_cast<size_t>(n)};
}

std::u16string_view ItemName(const MapSceneEntity& m, int32_t id) {
  if (id < 0 || (id + 1) * kItemNameWidth > kNameTableUnits) return {};
  int32_t n = m.itemNameLengths[id];
  if (n < 0) n = 0;
  if (n > kItemNameWidth) n = kItemNameWidth;
  return {m.itemNames + id * kItemNameWidth, static_cast<size_t>(n)};
}

std::u16string_view CharacterName(const MapSceneEntity& m, int32_t id) {
  if (id < 0 || id >= kCharacterCount) return {};
  int32_t n = m.characterNameLengths[id];
  if (n < 0) n = 0;
  if (n > kCharacterNameWidth) n = kCharacterNameWidth;
  return {m.characterNames + id * kCharacterNameWidth, static_cast<size_t>(n)};
}

void DrawWindowText(std::u16string_view text, int32_t x, int32_t y, uint32_t colour) {
  CMenuVoDX view;
  for (size_t i = 0; i < text.size(); ++i) {
    GlyphCell cell;
    cell.code = text[i];
    view.GetGlyphCell(&cell);
    QueueQuad(cell.page, x + 20 * static_cast<int32_t>(i), y, 25, 25, cell.cellU, cell.cellV, 25, 25, colour);
  }
}

namespace {

// The low four bits pick the column and the high four the row: 'A' (0x41) gives u = 1 * 16 = 16
// and v = 0x40 * 2 = 128, the fifth row of 32. The mask means that a UTF-16 unit such as 0x0141
// draws the same cell.
template <class Unit>
void QueueAsciiText(std::basic_string_view<Unit> text, int32_t x, int32_t y, uint32_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t c = static_cast<int32_t>(text[i]) & 0xFF;
    QueueQuad(kAsciiTexture, x + 10 * static_cast<int32_t>(i), y, 16, 32, (c & 0xF) * 16, (c & 0xF0) * 2, 16, 32,
              colour);
  }
}

}  // namespace

void DrawAsciiText(std::string_view text, int32_t x, int32_t y, uint32_t colour) {
  QueueAsciiText(text, x, y, colour);
}

void DrawAsciiText(std::u16string_view text, int32_t x, int32_t y, uint32_t colour) {
  QueueAsciiText(text, x, y, colour);
}

// Text progress is left alone here. DrawTypewriterText renders only the unit at charsShown, so a
// page still on show needs redrawPage set to 1 to get its earlier glyphs back.
void ReleaseTypewriterGlyphs() {
  for (int32_t slot = kFirstTypewriterGlyph; slot <= kLastTypewriterGlyph; ++slot)
    g_game->graphics->ReleaseTexture(slot);
}
