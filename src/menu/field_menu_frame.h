// The pieces the field menu's windows share: the frame of one call, the window steps, the list
// cursor, the painter of texts and the state more than one window keeps. Only the field menu's
// files include this.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/battle_records.h"
#include "game/game.h"
#include "game/state_records.h"
#include "menu/field_menu.h"
#include "menu/menu_vodx.h"
#include "menu/typewriter.h"
#include "os/host.h"
#include "platform/input.h"
#include "platform/system_record.h"

namespace field_menu {

// Field-menu state that lives only in memory, kept by one window and forgotten by
// ResetFieldMenuState.
extern KeyRepeat g_fieldMenuKeyRepeat;  // command, member, quit-box and every horizontal cursor
extern KeyRepeat g_fieldListKeyRepeat;  // every other vertical cursor
extern int32_t g_itemTargetAll;
extern int32_t g_quitToTitlePending;
extern int32_t g_configCursor[10];
extern bool g_leaderFailureShown;

constexpr int32_t kConfirm = kButtonZ;
constexpr int32_t kCancel = kButtonX;
constexpr int32_t kMenuButton = kButtonA;
constexpr int32_t kPageButton = kButtonS;
constexpr int32_t kItemListRows = 29;

inline bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
inline bool Shown(int32_t state) { return InRange(state, kWindowOpening, kWindowFinished); }
inline bool OpenOrActive(int32_t state) { return state == kWindowOpen || state == kWindowActive; }

inline std::u16string Ascii(const char* text) {
  std::u16string out;
  for (const char* c = text; *c; ++c) out.push_back(static_cast<unsigned char>(*c));
  return out;
}

template <typename... Args>
std::u16string Format(const char* format, Args... args) {
  char text[128] = {};
  std::snprintf(text, sizeof text, format, args...);
  return Ascii(text);
}

// The view's working set for one call: the scene, the menu block and the party helpers.
struct FieldMenuFrame {
  CMenuVoDX& view;
  MapSceneEntity& m;
  System& s;
  MenuState& ms;
  int32_t buttons;
  int32_t dirs;

  FieldMenuFrame(CMenuVoDX& v, int32_t buttonBits, int32_t dirBits)
      : view(v), m(*v.mapScene), s(*v.system), ms(v.mapScene->menuState), buttons(buttonBits), dirs(dirBits) {}

  bool Confirm() const { return (buttons & kConfirm) != 0; }
  bool Cancel() const { return (buttons & kCancel) != 0; }
  int32_t Command() const { return ms.cursorY[0]; }
  int32_t& State(int32_t slot) { return ms.windowState[slot]; }
  int32_t& Counter(int32_t slot) { return ms.openStep[slot - 1]; }
  // The directions a cursor follows: none while confirm is held.
  int32_t Held() const { return Confirm() ? 0 : dirs; }

  int32_t CharacterAt(int32_t p) const {
    return InRange(p, 0, kPartySize - 1) ? m.partyMembers[p] : -1;
  }
  bool Present(int32_t p) const {
    const int32_t c = CharacterAt(p);
    return c >= 0 && c < kCharacterCount && m.characterAbsent[c] == 0;
  }
  int32_t LowestPresent() const {
    for (int32_t p = 0; p < kPartySize; ++p)
      if (Present(p)) return p;
    return -1;
  }
  int32_t Member() const { return CharacterAt(ms.cursorY[1]); }
  CharacterRecord* MemberRecord() { return m.Character(Member()); }
  bool MemberPresent() const { return Present(ms.cursorY[1]); }
  // The command screen's texts show once its frames are fully open.
  bool ScreenText() const { return Shown(ms.windowState[3]) && ms.openStep[2] == 8; }

  // Inventory entry under the item list cursor, and its record.
  int32_t ListEntry() const { return 3 * ms.cursorY[2] + m.itemListTop + ms.cursorX[2]; }
  int32_t CandidateEntry() const { return 3 * ms.cursorY[3] + m.itemListTop + ms.cursorX[3]; }
  int32_t ItemIdAt(int32_t e) const {
    if (!InRange(e, 0, kInventoryCapacity - 1)) return 0;
    const int32_t id = m.inventoryEntries[e].itemId;
    return InRange(id, 0, kItemTableSize - 1) ? id : 0;
  }
  const ItemRecord& ItemAt(int32_t e) const { return m.items[ItemIdAt(e)]; }
  int32_t* QuantityAt(int32_t e) { return InRange(e, 0, kInventoryCapacity - 1) ? &m.itemQuantities[e] : nullptr; }

  // Magic under the magic list cursor of member m.
  int32_t MagicIdUnderCursor() const {
    const int32_t c = Member();
    if (!InRange(c, 0, kCharacterCount - 1)) return 0;
    const int32_t k = m.magicListTop[c] + 3 * ms.cursorY[2] + ms.cursorX[2];
    if (!InRange(k, 0, kLearnedMagicCapacity - 1)) return 0;
    const int32_t id = m.learnedMagic[c][k].magicId;
    return InRange(id, 0, kMagicTableSize - 1) ? id : 0;
  }

  // A confirm press in RunFieldMenu: held with its latch bit clear. Take() sets the bit.
  bool Pressed() const { return Confirm() && !(s.input.buttonLatch & kConfirm); }
  void Take() { s.input.buttonLatch |= kConfirm; }
};

inline bool AnyAilment(const CharacterRecord& r) {
  for (int32_t a = 0; a < 7; ++a)
    if (r.ailments[a]) return true;
  return false;
}
inline void ClearAilments(CharacterRecord& r, int32_t count) {
  for (int32_t a = 0; a < count; ++a) r.ailments[a] = 0;
}
inline bool AnyOfSix(const CharacterRecord& r) {
  for (int32_t a = 0; a < 6; ++a)
    if (r.ailments[a]) return true;
  return false;
}
inline bool Stone(const CharacterRecord& r) { return r.ailments[kAilmentStone] != 0; }
inline int32_t Revive() { return 1 + g_host->random->Uniform(0, 8); }

// ---------------------------------------------------------------------------------------------
// Window steps of UpdateFieldMenu (field_menu.cpp).

// Opening on confirm; open to active, closing on cancel and finishing; closing on confirm.
bool StepOpens(FieldMenuFrame& f, int32_t slot, bool allowed, bool sound = true);
bool StepRest(FieldMenuFrame& f, int32_t slot, bool closeAllowed, bool closeOnConfirm = false);
bool StepClosingOnConfirm(FieldMenuFrame& f, int32_t slot, bool sound, bool cancelToo = false);
// The target cursor on the party window: placed on the lowest present member once, and forgotten.
void PlaceTargetCursor(FieldMenuFrame& f);
void FinishTarget(FieldMenuFrame& f);

// ---------------------------------------------------------------------------------------------
// Cursor steps of UpdateFieldMenu (field_menu.cpp).

int32_t StepPresent(const FieldMenuFrame& f, int32_t pos, bool up);
inline int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }
// A three-column list with a scrolling top; the page button moves the top by pages.
void StepListCursor(FieldMenuFrame& f, int32_t& row, int32_t& column, int32_t& top, int32_t& rowTimer,
                    int32_t& columnTimer, int32_t rows, int32_t topMax, int32_t pageStep, int32_t pageLimit,
                    int32_t pageRightTop);

// Completes an asked quit once the screen is covered, whatever the menu is doing (field_quit.cpp).
bool CompleteQuit(CMenuVoDX& view);

// ---------------------------------------------------------------------------------------------
// The texts of RunFieldMenu.

struct Painter {
  MapSceneEntity& m;

  void WindowText(const char16_t* text, int32_t len, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    if (len > 0) DrawWindowText({text, static_cast<size_t>(len)}, x, y, colour);
  }
  void SystemString(int32_t k, int32_t x, int32_t y) {
    const int32_t slot = k + 1;  // system string k sits in slot k + 1
    const int32_t len = std::clamp<int32_t>(m.systemStringLengths[slot], 0, kSystemStringWidth);
    WindowText(&m.systemStrings[slot * kSystemStringWidth], len, x, y);
  }
  // A system string drawn with every character at one place (the volume bar cells).
  void SystemStringStacked(int32_t k, int32_t x, int32_t y) {
    const int32_t slot = k + 1;
    const int32_t len = std::clamp<int32_t>(m.systemStringLengths[slot], 0, kSystemStringWidth);
    for (int32_t i = 0; i < len; ++i) WindowText(&m.systemStrings[slot * kSystemStringWidth + i], 1, x, y);
  }
  void CharacterName(int32_t c, int32_t x, int32_t y) {
    if (!InRange(c, 0, kCharacterCount - 1)) return;
    const int32_t len = std::clamp<int32_t>(m.characterNameLengths[c], 0, kCharacterNameWidth);
    WindowText(&m.characterNames[c * kCharacterNameWidth], len, x, y);
  }
  void ItemName(int32_t id, int32_t x, int32_t y, uint32_t colour) {
    if (!InRange(id, 0, kNameTableUnits / kItemNameWidth - 1)) return;
    const int32_t len = std::clamp<int32_t>(m.itemNameLengths[id], 0, kItemNameWidth);
    WindowText(&m.itemNames[id * kItemNameWidth], len, x, y, colour);
  }
  void MagicName(int32_t id, int32_t x, int32_t y, uint32_t colour) {
    if (!InRange(id, 0, kNameTableUnits / kMagicNameWidth - 1)) return;
    const int32_t len = std::clamp<int32_t>(m.magicNameLengths[id], 0, kMagicNameWidth);
    WindowText(&m.magicNames[id * kMagicNameWidth], len, x, y, colour);
  }
  void Ascii(const std::u16string& text, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    DrawAsciiText(std::u16string_view(text), x, y, colour);
  }
  void ItemIcon(int32_t id, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    QueueQuad(kItemIconTexture, x, y, 16, 16, ItemIconX(m.items[InRange(id, 0, kItemTableSize - 1) ? id : 0]), 16,
              16, 16, colour);
  }
  void Ailments(const CharacterRecord& r, int32_t x, int32_t y) {
    static constexpr int32_t kOrder[6] = {kAilmentPoison, kAilmentParalysis, kAilmentSleep,
                                          kAilmentConfusion, kAilmentStone, kAilmentSilence};
    for (int32_t a = 0; a < 6; ++a)
      if (r.ailments[kOrder[a]]) QueueQuad(kItemIconTexture, x + 28 * a, y, 32, 32, 96 + 16 * a, 0, 16, 16);
  }
  // Level, experience and the three pools, 20 pixels apart with a gap before the pools.
  void Figures(const CharacterRecord& r, int32_t x, int32_t y) {
    Ascii(Format("Level   %8d", r.level), x, y);
    Ascii(Format("Exp %12d", r.exp), x, y + 20);
    Ascii(Format("ExpNext %8d", r.expToNext), x, y + 40);
    Ascii(Format("HP   %5d/%5d", r.hp, r.maxHp), x, y + 80);
    Ascii(Format("EN   %5d/%5d", r.en, r.maxEn), x, y + 100);
    Ascii(Format("MP   %5d/%5d", r.mp, r.maxMp), x, y + 120);
  }
  void Statistics(const CharacterRecord& r, int32_t x, int32_t y) {
    const int32_t plain[6] = {r.powerGrowth, r.speedGrowth, r.vitalityGrowth, r.magicGrowth, r.power, r.defence};
    const int32_t rates[5] = {r.accuracy, r.evasion, r.magicAccuracy, r.magicEvasion, r.criticalRate};
    for (int32_t j = 0; j < 6; ++j) Ascii(Format("%8d", plain[j]), x, y + 20 * j);
    for (int32_t j = 0; j < 5; ++j) Ascii(Format("%7d%%", rates[j]), x, y + 20 * (6 + j));
  }
};

// ---------------------------------------------------------------------------------------------
// The windows of the nine commands, one file each. Window steps and cursor steps belong to
// UpdateFieldMenu; Run... and Draw... to RunFieldMenu, where a false return ends the call with 0.

// Items (field_items.cpp): the list, the action window, the discard confirm window, the target.
void StepItemWindows(FieldMenuFrame& f);
void StepItemCursors(FieldMenuFrame& f);
void RunItemDiscardAnswer(FieldMenuFrame& f);
void DrawItemListFrames(FieldMenuFrame& f);
void RunItemWindows(FieldMenuFrame& f);
void RemoveEmptiedEntry(FieldMenuFrame& f);
void DrawItemTexts(FieldMenuFrame& f, Painter& paint);

// Magic (field_magic.cpp): the member's list and the target.
bool CastableMagicType(int32_t effectType);  // the field casts magic of these types
bool WholePartyMagic(int32_t magicId);       // and aims these ids at the whole party at once
void StepMagicTarget(FieldMenuFrame& f);
void StepMagicCursors(FieldMenuFrame& f);
void DrawMagicListFrames(FieldMenuFrame& f);
void RunMagicTarget(FieldMenuFrame& f);
void DrawMagicTexts(FieldMenuFrame& f, Painter& paint);

// Equipment (field_equipment.cpp): the member's slots and the candidate list.
void StepCandidateList(FieldMenuFrame& f);
void StepEquipmentCursors(FieldMenuFrame& f);
void DrawEquipmentFrames(FieldMenuFrame& f);
void RunEquipmentChange(FieldMenuFrame& f);
void DrawEquipmentTexts(FieldMenuFrame& f, Painter& paint);

// Status, order and formation (field_status.cpp).
void StepOrderCursor(FieldMenuFrame& f);
void RunFormationToggle(FieldMenuFrame& f);
void DrawStatusFrames(FieldMenuFrame& f);
bool RunOrderSwap(FieldMenuFrame& f);
void DrawStatusTexts(FieldMenuFrame& f, Painter& paint);

// Configuration (field_config.cpp).
void StepConfigCursor(FieldMenuFrame& f);
void RunConfigScreen(FieldMenuFrame& f);
void DrawConfigTexts(FieldMenuFrame& f, Painter& paint);

// The quit box (field_quit.cpp).
void DrawQuitBoxFrames(FieldMenuFrame& f);
void RunQuitBox(FieldMenuFrame& f, Painter& paint);

// Save (field_save.cpp).
void StepSaveCursor(FieldMenuFrame& f);
bool RunSaveScreen(FieldMenuFrame& f);
void DrawSaveTexts(FieldMenuFrame& f);

}  // namespace field_menu
