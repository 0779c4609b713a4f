// The field menu's windows, cursors and commands (see field_menu.h).
#include "menu/field_menu.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/battle_records.h"
#include "game/game.h"
#include "menu/menu_vodx.h"
#include "os/host.h"
#include "platform/input.h"
#include "platform/load_file.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"

namespace {

// Field-menu state that lives only in memory.
KeyRepeat g_fieldMenuKeyRepeat;  // command, member, quit-box and every horizontal cursor
KeyRepeat g_fieldListKeyRepeat;  // every other vertical cursor
int32_t g_fieldMenuPulseDown = 0;
int32_t g_memberCursorPlaced = 0;
int32_t g_targetCursorPlaced = 0;
int32_t g_itemTargetAll = 0;
int32_t g_quitToTitlePending = 0;
int32_t g_configCursor[10] = {};
bool g_leaderFailureShown = false;

constexpr int32_t kConfirm = kButtonZ;
constexpr int32_t kCancel = kButtonX;
constexpr int32_t kMenuButton = kButtonA;
constexpr int32_t kPageButton = kButtonS;
constexpr int32_t kStatusPortraitTexture = 131;
constexpr int32_t kItemListRows = 29;
constexpr int32_t kItemListTopMax = 216;
constexpr int32_t kMagicListTopMax = 33;
constexpr int32_t kCandidateRows = 19;
constexpr int32_t kCandidateTopMax = 246;
constexpr int32_t kConfigValueCounts[11] = {2, 2, 4, 2, 21, 21, 10, 10, 10, 10, 10};

const char16_t* const kConfigValueLabels[9] = {
    u"      Window                 ", u"    FullScreen               ", u"       OFF                   ",
    u"       ON                    ", u"    timeGetTime              ", u"PerformanceCounter           ",
    u"      Sleep                  ", u"     No Wait                 ", u"0  1  2  3  4  5  6  7  8  9 ",
};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool Shown(int32_t state) { return InRange(state, kWindowOpening, kWindowFinished); }
bool OpenOrActive(int32_t state) { return state == kWindowOpen || state == kWindowActive; }

std::u16string Ascii(const char* text) {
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

bool UsableItemType(int32_t t) { return InRange(t, 2, 13) || t == 19 || t == 20; }
bool CastableMagicType(int32_t t) { return InRange(t, 1, 12) || t == 26 || t == 27; }
bool AnyAilment(const CharacterRecord& r) {
  for (int32_t a = 0; a < 7; ++a)
    if (r.ailments[a]) return true;
  return false;
}
void ClearAilments(CharacterRecord& r, int32_t count) {
  for (int32_t a = 0; a < count; ++a) r.ailments[a] = 0;
}
bool AnyOfSix(const CharacterRecord& r) {
  for (int32_t a = 0; a < 6; ++a)
    if (r.ailments[a]) return true;
  return false;
}
bool Stone(const CharacterRecord& r) { return r.ailments[kAilmentStone] != 0; }
int32_t Revive() { return 1 + g_host->random->Uniform(0, 8); }

// ---------------------------------------------------------------------------------------------
// Window steps of UpdateFieldMenu.

// Opening on confirm (or an opening in progress). Returns true when it ran.
bool StepOpens(FieldMenuFrame& f, int32_t slot, bool allowed, bool sound = true) {
  int32_t& st = f.State(slot);
  if ((st == kWindowClosed && f.Confirm() && allowed) || st == kWindowOpening) {
    if (st == kWindowClosed && sound) f.view.audio->PlaySe(0);
    StepWindowOpening(st, f.Counter(slot));
    return true;
  }
  return false;
}

// Open to Active, closing on cancel (or a closing in progress) and finishing. Returns true on the
// frame the window finishes.
bool StepRest(FieldMenuFrame& f, int32_t slot, bool closeAllowed, bool closeOnConfirm = false) {
  int32_t& st = f.State(slot);
  if (st == kWindowOpen) {
    if (!f.Confirm()) st = kWindowActive;
  } else if ((st == kWindowActive && ((f.Cancel() && closeAllowed) || (f.Confirm() && closeOnConfirm))) ||
             st == kWindowClosing) {
    if (st == kWindowActive) f.view.audio->PlaySe(0);
    StepWindowClosing(st, f.Counter(slot));
  } else if (st == kWindowFinished && !f.Confirm() && !f.Cancel()) {
    st = kWindowClosed;
    return true;
  }
  return false;
}

void RestartDescription(FieldMenuFrame& f) {
  f.m.textProgress.descriptionIndex = 1;
  f.m.textProgress.lastDescriptionIndex = 0;
  f.view.ResetTextProgress();
}

void StepCommandWindow(FieldMenuFrame& f) {
  int32_t& st = f.State(kMenuSlotCommand);
  int32_t& ctr = f.Counter(kMenuSlotCommand);
  const bool menuButton = (f.buttons & kMenuButton) != 0;
  if ((st == kWindowClosed && menuButton) || st == kWindowOpening) {
    if (st == kWindowClosed) f.view.audio->PlaySe(0);
    f.State(kMenuSlotTalk) = kWindowBlocked;
    f.ms.shopState = kWindowBlocked;
    StepWindowOpening(st, ctr);
  } else if (st == kWindowOpen) {
    if (!menuButton) st = kWindowActive;
  } else if ((st == kWindowActive && f.Cancel() && f.State(2) == 0 && f.State(3) == 0) || st == kWindowClosing) {
    StepWindowClosingToZero(st, ctr);  // closes without a sound
    if (st == kWindowFinished) {
      f.State(kMenuSlotTalk) = 0;
      f.ms.shopState = 0;
      f.ms.cursorY[0] = f.ms.cursorY[1] = 0;
      f.ms.cursorX[0] = f.ms.cursorX[1] = 0;
      RestartDescription(f);
    }
  } else if (st == kWindowFinished && !f.Cancel()) {
    st = kWindowClosed;
  }
}

bool CommandScreenAllowed(FieldMenuFrame& f) {
  const int32_t member = f.State(2);
  const bool chosen = InRange(member, kWindowActive, kWindowFinished);
  const CharacterRecord* r = f.MemberRecord();
  switch (f.Command()) {
    case kFieldItems: return f.State(4) == 0;
    case kFieldStatus:
    case kFieldConfig:
    case kFieldSave: return true;
    case kFieldMagic:
      return chosen && f.MemberPresent() && r && r->hp >= 1 && !Stone(*r) && r->ailments[kAilmentSilence] == 0;
    case kFieldEquipment: return chosen && f.MemberPresent() && r && !Stone(*r);
    case kFieldOrder: return chosen;
    default: return false;
  }
}

void StepCommandScreen(FieldMenuFrame& f) {
  if (!CommandScreenAllowed(f)) return;
  const int32_t before = f.State(3);
  if (StepOpens(f, 3, true)) {
    if (before == kWindowClosed && f.Command() == kFieldSave) f.view.RefreshSaveSlots();
    return;
  }
  const bool padRow = f.Command() == kFieldConfig && InRange(f.ms.cursorY[2], 6, 9);
  const bool closeAllowed = f.State(4) == 0 && f.State(5) == 0 && !padRow;
  if (StepRest(f, 3, closeAllowed)) {
    const int32_t c = f.Member();
    f.m.itemListTop = 0;
    if (InRange(c, 0, kMagicListTops - 1)) f.m.magicListTop[c] = 0;
    f.ms.cursorY[2] = f.ms.cursorY[3] = 0;
    f.ms.cursorX[2] = f.ms.cursorX[3] = 0;
    f.ms.cursorX[4] = 0;
    RestartDescription(f);
  }
}

void StepMemberWindow(FieldMenuFrame& f) {
  const int32_t cmd = f.Command();
  if (cmd != kFieldMagic && cmd != kFieldEquipment && cmd != kFieldOrder && cmd != kFieldFormation &&
      cmd != kFieldQuit)
    return;
  if (StepOpens(f, 2, true)) {
    if (g_memberCursorPlaced == 0) {
      const int32_t p = f.LowestPresent();
      if (p >= 0) {
        f.ms.cursorY[1] = p;
        g_memberCursorPlaced = 1;
      }
    }
    if (cmd == kFieldQuit) f.ms.cursorY[1] = 0;  // the quit box opens on its first row
    return;
  }
  if (StepRest(f, 2, f.State(3) == 0, cmd == kFieldQuit)) {
    f.ms.cursorY[1] = 0;
    f.ms.cursorX[1] = 0;
    g_memberCursorPlaced = 0;
  }
}

void FinishTarget(FieldMenuFrame& f) {
  f.ms.cursorY[3] = 0;
  f.ms.cursorX[3] = 0;
  g_targetCursorPlaced = 0;
}

void PlaceTargetCursor(FieldMenuFrame& f) {
  if (g_targetCursorPlaced) return;
  const int32_t p = f.LowestPresent();
  if (p < 0) return;
  f.ms.cursorY[3] = p;
  g_targetCursorPlaced = 1;
}

// Closing started by a confirm press (or by cancel when `cancelToo`), or going on, with or without
// a sound; true on finishing.
bool StepClosingOnConfirm(FieldMenuFrame& f, int32_t slot, bool sound, bool cancelToo = false) {
  int32_t& st = f.State(slot);
  if ((st == kWindowActive && (f.Confirm() || (cancelToo && f.Cancel()))) || st == kWindowClosing) {
    if (st == kWindowActive && sound) f.view.audio->PlaySe(0);
    StepWindowClosing(st, f.Counter(slot));
  } else if (st == kWindowFinished && !f.Confirm() && !f.Cancel()) {
    st = kWindowClosed;
    return true;
  }
  return false;
}

void StepItemWindows(FieldMenuFrame& f) {
  const int32_t e = f.ListEntry();
  const int32_t type = f.ItemAt(e).effectType;
  MenuState& ms = f.ms;
  const bool empty = type == 0;

  // The entry under the cursor emptied while the windows were open: they close on confirm.
  if (empty && ms.windowState[6] == 0 && Shown(ms.windowState[4]) && Shown(ms.windowState[5])) {
    if (StepClosingOnConfirm(f, 4, false, true)) FinishTarget(f);
    if (StepClosingOnConfirm(f, 5, false, true)) ms.cursorY[4] = ms.cursorX[4] = 0;
    return;
  }
  if (empty && ms.windowState[4] == 0 && Shown(ms.windowState[5]) && Shown(ms.windowState[6])) {
    if (StepClosingOnConfirm(f, 5, true)) ms.cursorY[4] = ms.cursorX[4] = 0;
    if (StepClosingOnConfirm(f, 6, true)) ms.cursorY[5] = ms.cursorX[5] = 0;
    return;
  }

  // Target window (slot 4). Cancel always closes it, whatever now lies under the list cursor.
  const bool targetOpens = ms.windowState[3] == kWindowActive && ms.windowState[5] == kWindowActive &&
                           ms.cursorX[4] == kItemUse && UsableItemType(type);
  if (StepOpens(f, 4, targetOpens)) {
    PlaceTargetCursor(f);
  } else if (StepRest(f, 4, true)) {
    FinishTarget(f);
  }

  // Action window (slot 5); it closes on cancel once the target and confirm windows are closed.
  const bool actionOpens = ms.windowState[3] == kWindowActive && ms.windowState[4] == 0 && !empty;
  if (!StepOpens(f, 5, actionOpens)) {
    if (StepRest(f, 5, ms.windowState[6] == 0 && ms.windowState[4] == 0)) ms.cursorY[4] = ms.cursorX[4] = 0;
  }

  // Confirm window (slot 6) of the two discards.
  const bool confirmOpens = ms.windowState[3] == kWindowActive && ms.windowState[4] == 0 &&
                            ms.windowState[5] == kWindowActive && InRange(ms.cursorX[4], 1, 2) && !empty;
  if (!StepOpens(f, 6, confirmOpens)) {
    if (StepRest(f, 6, true)) ms.cursorY[5] = ms.cursorX[5] = 0;
  }
}

void StepMagicTarget(FieldMenuFrame& f) {
  const CharacterRecord* caster = f.MemberRecord();
  const MagicRecord& magic = f.m.magic[f.MagicIdUnderCursor()];
  const bool pays = caster && caster->mp >= magic.mpCost && caster->en >= magic.enCost;
  const bool castable = f.State(3) == kWindowActive && CastableMagicType(magic.effectType) && pays;
  if (!pays && Shown(f.State(4))) {
    if (StepClosingOnConfirm(f, 4, true)) FinishTarget(f);
    return;
  }
  if (StepOpens(f, 4, castable)) {
    PlaceTargetCursor(f);
  } else if (StepRest(f, 4, castable || f.State(4) != kWindowActive)) {
    FinishTarget(f);
  }
}

void StepCandidateList(FieldMenuFrame& f) {
  const bool opens = f.State(2) == kWindowActive && f.State(3) == kWindowActive && f.MemberPresent();
  if (!StepOpens(f, 4, opens)) StepRest(f, 4, true);
}

// ---------------------------------------------------------------------------------------------
// Cursor steps of UpdateFieldMenu.

// Next present position above (up) or below (down), wrapping; stays when none is present.
int32_t StepPresent(const FieldMenuFrame& f, int32_t pos, bool up) {
  if (f.LowestPresent() < 0) return 0;
  for (int32_t k = 1; k <= kPartySize; ++k) {
    const int32_t p = ((up ? pos - k : pos + k) % kPartySize + kPartySize) % kPartySize;
    if (f.Present(p)) return p;
  }
  return pos;
}

int32_t Wrap(int32_t v, int32_t n) { return ((v % n) + n) % n; }

void StepListCursor(FieldMenuFrame& f, int32_t& row, int32_t& column, int32_t& top, int32_t& rowTimer,
                    int32_t& columnTimer, int32_t rows, int32_t topMax, int32_t pageStep, int32_t pageLimit,
                    int32_t pageRightTop) {
  const int32_t held = f.Confirm() ? 0 : f.dirs;
  const int32_t v = g_fieldListKeyRepeat.Step(rowTimer, held, kDirUp, kDirDown);
  if (v == kDirDown) {
    if (row < rows - 1) {
      ++row;
    } else if (top <= topMax - 1) {
      top += 3;
    } else {
      row = 0;
      top = 0;
    }
  } else if (v == kDirUp) {
    if (row > 0) {
      --row;
    } else if (top >= 3) {
      top -= 3;
    } else {
      row = rows - 1;
      top = topMax;
    }
  }
  const bool page = (f.buttons & kPageButton) != 0;
  const int32_t h = g_fieldMenuKeyRepeat.Step(columnTimer, held, kDirLeft, kDirRight);
  if (h == 0) return;
  if (!page) {
    column = Wrap(column + (h == kDirLeft ? -1 : 1), 3);
  } else if (pageStep == 0) {  // the magic list: the two ends
    top = h == kDirLeft ? 0 : pageRightTop;
  } else if (h == kDirLeft) {
    top = top < pageStep ? 0 : top - pageStep;
  } else {
    top = top < pageLimit ? top + pageStep : pageRightTop;
  }
}

void StepConfigCursor(FieldMenuFrame& f) {
  const int32_t held = f.Confirm() ? 0 : f.dirs;
  int32_t& row = f.ms.cursorY[2];
  const int32_t v = g_fieldListKeyRepeat.Step(f.ms.repeatY[2], held, kDirUp, kDirDown);
  if (v == kDirUp) row = row == 0 ? 10 : row - 1;
  if (v == kDirDown) row = row >= 10 ? 0 : row + 1;
  if (!InRange(row, 0, 10)) return;
  const int32_t h = g_fieldMenuKeyRepeat.Step(f.ms.repeatX[2], held, kDirLeft, kDirRight);
  if (h == 0) return;
  int32_t& value = f.s.display.configValues[row];
  const int32_t n = kConfigValueCounts[row];
  if (row == kConfigScreenMode) value = value != 0 ? 1 : 0;  // the main loop stores -1 for full screen
  if (row == kConfigBgmVolume || row == kConfigSeVolume) {
    value = std::clamp(value + (h == kDirRight ? 1 : -1), 0, 20);
  } else if (h == kDirRight) {
    value = (value + 1) % n;
  } else {
    value -= 1;
    if (value == -1) value = n - 1;
  }
}

}  // namespace

int32_t FieldMenuQuitPending() { return g_quitToTitlePending; }

void ResetFieldMenuState() {
  g_fieldMenuKeyRepeat = g_fieldListKeyRepeat = KeyRepeat{};
  g_fieldMenuPulseDown = 0;
  g_memberCursorPlaced = g_targetCursorPlaced = 0;
  g_itemTargetAll = 0;
  g_quitToTitlePending = 0;
  std::fill(std::begin(g_configCursor), std::end(g_configCursor), 0);
  g_leaderFailureShown = false;
}


int32_t MagicIconNumber(const MagicRecord& magic) {
  const int32_t t = magic.effectType, el = magic.element;
  if (InRange(t, 1, 3)) return 0;
  if (InRange(t, 4, 12) || InRange(t, 14, 16) || t == 28 || t == 29) return 1;
  if (InRange(t, 17, 19) || t == 30 || t == 31) return 2;
  if (InRange(t, 20, 27) || t == 32) return 10;
  if (t == 13) {
    if (InRange(el, 14, 20)) return 2;
    if (InRange(el, 2, 5)) return el + 1;
    if (el == 10) return 7;
    if (el == 9) return 8;
    if (el == 6) return 9;
    if (el == 7 || el == 8) return el + 4;
    if (el == 1) return 13;
  }
  return -1;
}

void RemoveInventoryEntry(MapSceneEntity& m, int32_t e) {
  const int32_t n = std::clamp<int32_t>(m.inventoryCount, 0, kInventoryCapacity);
  if (!InRange(e, 0, n - 1)) return;
  for (int32_t k = e; k < n; ++k) {
    if (k + 1 < kInventoryCapacity) {
      m.inventoryEntries[k] = m.inventoryEntries[k + 1];
      m.itemQuantities[k] = m.itemQuantities[k + 1];
    } else {
      m.inventoryEntries[k] = InventoryEntry{0, 0};
      m.itemQuantities[k] = 0;
    }
  }
  m.inventoryCount = n - 1;
}

namespace {

// Completes an asked quit once the screen is covered, whatever the menu is doing.
bool CompleteQuit(CMenuVoDX& view) {
  MapSceneEntity& m = *view.mapScene;
  if (g_quitToTitlePending != 1 || m.fadeAlpha != 255) return false;
  CLoadFile(view.system, view.mapScene).FreeMapPlanes();
  view.system->runtime.bgmTrack = 0;
  view.system->runtime.bgmRestartRequest = 0;
  g_quitToTitlePending = 0;
  view.battleScene->Reset();
  m.ResetGameState();
  m.ClearMenuState();
  m.fadeAlpha = 255;
  m.fadeCover = 0;
  m.fadeUncover = 1;
  m.sceneId = kSceneTitle;
  return true;
}

}  // namespace

void CMenuVoDX::UpdateFieldMenu() {
  if (CompleteQuit(*this)) return;
  // Once the quit is asked the menu takes no more input: it only finishes its animations.
  const bool frozen = g_quitToTitlePending != 0;
  FieldMenuFrame f(*this, frozen ? 0 : system->input.buttonBits, frozen ? 0 : system->input.dirBits);
  MenuState& ms = f.ms;

  // Window steps: slot 1, 3, 2, then the slots of the open command.
  StepCommandWindow(f);
  if (f.State(1) == kWindowActive) {
    StepCommandScreen(f);
    StepMemberWindow(f);
    switch (f.Command()) {
      case kFieldItems: StepItemWindows(f); break;
      case kFieldMagic: StepMagicTarget(f); break;
      case kFieldEquipment: StepCandidateList(f); break;
      default: break;
    }
  }

  // Cursor steps.
  const int32_t held = f.Confirm() ? 0 : f.dirs;
  const int32_t cmd = f.Command();
  const bool menuShown = OpenOrActive(f.State(1));
  if (menuShown && !Shown(f.State(2)) && !Shown(f.State(3))) {
    const int32_t v = g_fieldMenuKeyRepeat.Step(ms.repeatY[0], held, kDirUp, kDirDown);
    if (v == kDirUp) ms.cursorY[0] = ms.cursorY[0] == 0 ? 8 : ms.cursorY[0] - 1;
    if (v == kDirDown) ms.cursorY[0] = ms.cursorY[0] >= 8 ? 0 : ms.cursorY[0] + 1;
  }
  if (menuShown && f.State(3) == 0 && Shown(f.State(2))) {
    const int32_t v = g_fieldMenuKeyRepeat.Step(ms.repeatY[1], held, kDirUp, kDirDown);
    if (v != 0) {
      if (cmd == kFieldQuit) {
        ms.cursorY[1] = ms.cursorY[1] == 0 ? 1 : 0;
      } else if (cmd == kFieldOrder) {
        ms.cursorY[1] = Wrap(ms.cursorY[1] + (v == kDirUp ? -1 : 1), kPartySize);
      } else {
        ms.cursorY[1] = StepPresent(f, ms.cursorY[1], v == kDirUp);
      }
    }
  }
  if (!menuShown || !Shown(f.State(3))) return;
  const CharacterRecord* member = f.MemberRecord();
  switch (cmd) {
    case kFieldItems:
      if (f.State(4) == 0 && f.State(5) == 0) {
        StepListCursor(f, ms.cursorY[2], ms.cursorX[2], mapScene->itemListTop, ms.repeatY[2], ms.repeatX[2],
                       kItemListRows,
                       kItemListTopMax, 87, 129, kItemListTopMax);
      }
      if (f.State(3) == kWindowActive && f.State(4) == 0 && f.State(6) == 0 && Shown(f.State(5))) {
        const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[4], held, kDirLeft, kDirRight);
        if (h) ms.cursorX[4] = Wrap(ms.cursorX[4] + (h == kDirLeft ? -1 : 1), 3);
      }
      if (f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 && ms.cursorX[4] > 0 &&
          Shown(f.State(6))) {
        const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[5], held, kDirLeft, kDirRight);
        if (h) ms.cursorX[5] = ms.cursorX[5] == 0 ? 1 : 0;
      }
      if (f.State(3) == kWindowActive && Shown(f.State(4)) && f.State(5) == kWindowActive && ms.cursorX[4] == 0) {
        const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[3], held, kDirUp, kDirDown);
        if (v) ms.cursorY[3] = StepPresent(f, ms.cursorY[3], v == kDirUp);
      }
      break;
    case kFieldMagic: {
      const int32_t c = f.Member();
      if (f.State(4) == 0 && f.State(5) == 0 && f.MemberPresent() && InRange(c, 0, kMagicListTops - 1)) {
        StepListCursor(f, ms.cursorY[2], ms.cursorX[2], mapScene->magicListTop[c], ms.repeatY[2], ms.repeatX[2],
                       kItemListRows, kMagicListTopMax, 0, 0, kMagicListTopMax);
      }
      if (f.State(3) == kWindowActive && Shown(f.State(4))) {
        const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[3], held, kDirUp, kDirDown);
        if (v) ms.cursorY[3] = StepPresent(f, ms.cursorY[3], v == kDirUp);
      }
      break;
    }
    case kFieldEquipment:
      if (!f.MemberPresent() || !member) break;
      if (f.State(4) == 0) {
        const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
        if (v) ms.cursorY[2] = Wrap(ms.cursorY[2] + (v == kDirUp ? -1 : 1), 5);
      } else if (Shown(f.State(4))) {
        StepListCursor(f, ms.cursorY[3], ms.cursorX[3], mapScene->itemListTop, ms.repeatY[3], ms.repeatX[3],
                       kCandidateRows,
                       kCandidateTopMax, 66, 171, 237);
      }
      break;
    case kFieldOrder: {
      const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
      if (v) ms.cursorY[2] = Wrap(ms.cursorY[2] + (v == kDirUp ? -1 : 1), kPartySize);
      break;
    }
    case kFieldConfig: StepConfigCursor(f); break;
    case kFieldSave: {
      const int32_t v = g_fieldListKeyRepeat.Step(ms.repeatY[2], held, kDirUp, kDirDown);
      if (v == kDirUp) ms.cursorY[2] = ms.cursorY[2] == 0 ? 7 : ms.cursorY[2] - 1;
      if (v == kDirDown) ms.cursorY[2] = ms.cursorY[2] >= 7 ? 0 : ms.cursorY[2] + 1;
      const int32_t h = g_fieldMenuKeyRepeat.Step(ms.repeatX[2], held, kDirLeft, kDirRight);
      if (h) ms.cursorX[2] = ms.cursorX[2] == 0 ? 1 : 0;
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// RunFieldMenu: drawing and the work of confirm presses.

namespace {

struct Painter {
  CMenuVoDX& view;
  MapSceneEntity& m;

  void WindowText(const char16_t* text, int32_t len, int32_t x, int32_t y, uint32_t colour = 0xFFFFFFFF) {
    for (int32_t i = 0; i < len; ++i) {
      GlyphCell cell;
      cell.code = text[i];
      view.GetGlyphCell(&cell);
      QueueQuad(cell.page, x + 20 * i, y, 25, 25, cell.cellU, cell.cellV, 25, 25, colour);
    }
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
    for (size_t i = 0; i < text.size(); ++i) {
      const int32_t c = text[i];
      QueueQuad(kAsciiTexture, x + 10 * static_cast<int32_t>(i), y, 16, 32, (c & 15) * 16, ((c >> 4) & 15) * 32, 16,
                32, colour);
    }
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

void UpdateEquipmentStatistics(MapSceneEntity& m, CharacterRecord& r) {
  auto power = [&](int32_t id) { return m.items[InRange(id, 0, kItemTableSize - 1) ? id : 0].effectPower; };
  r.power = r.powerFromLevel + power(r.equipment[0]);
  r.defence = r.vitality;
  for (int32_t s = 1; s < 5; ++s) r.defence += power(r.equipment[s]);
}

// One target of a field item (effect types 2..13); true when it took effect.
bool ApplyItem(const ItemRecord& item, CharacterRecord& t) {
  const bool living = t.hp >= 1;
  const bool stone = Stone(t);
  auto cure = [&](int32_t a) {
    if (!living || !t.ailments[a] || stone) return false;
    t.ailments[a] = 0;
    return true;
  };
  switch (item.effectType) {
    case 2:
      if (!living || t.hp == t.maxHp || stone) return false;
      t.hp += item.effectPower;
      return true;
    case 4:
      if (!living || t.mp == t.maxMp || stone) return false;
      t.mp += item.effectPower;
      return true;
    case 5: return cure(kAilmentPoison);
    case 6: return cure(kAilmentSleep);
    case 7: return cure(kAilmentParalysis);
    case 8:
      if (!living || !stone) return false;
      t.ailments[kAilmentStone] = 0;
      return true;
    case 9: return cure(kAilmentConfusion);
    case 10: return cure(kAilmentSilence);
    case 11:
      if (!living || stone || !AnyOfSix(t)) return false;
      ClearAilments(t, 6);
      return true;
    case 12:
      if (t.hp != 0) return false;
      ClearAilments(t, 7);
      t.hp = Revive();
      return true;
    case 13:
      if (!AnyAilment(t) && t.hp == t.maxHp && t.mp == t.maxMp && t.en == t.maxEn) return false;
      ClearAilments(t, 7);
      t.hp = t.maxHp;
      t.mp = t.maxMp;
      t.en = t.maxEn;
      return true;
    default: return false;
  }
}

bool ApplyItemToParty(FieldMenuFrame& f, const ItemRecord& item) {
  bool any = false;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    const CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (item.effectType == 20 && r.hp >= 1 && !Stone(r) && r.hp != r.maxHp) any = true;
    if (item.effectType == 19 && (AnyAilment(r) || r.hp != r.maxHp || r.mp != r.maxMp || r.en != r.maxEn)) any = true;
  }
  if (!any) return false;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (item.effectType == 20) {
      if (r.hp >= 1 && !Stone(r)) r.hp += item.effectPower;
    } else {
      ClearAilments(r, 7);
      r.hp = r.maxHp;
      r.mp = r.maxMp;
      r.en = r.maxEn;
    }
  }
  return true;
}

int32_t MagicAilment(int32_t type) {
  switch (type) {
    case 4: return kAilmentPoison;
    case 5: return kAilmentParalysis;
    case 6: return kAilmentSleep;
    case 7: return kAilmentSilence;
    case 9: return kAilmentConfusion;
    default: return -1;
  }
}

bool CastOn(const MagicRecord& magic, int32_t amount, CharacterRecord& t) {
  const bool living = t.hp >= 1;
  const bool stone = Stone(t);
  const int32_t type = magic.effectType;
  if (type == 1) {
    if (t.hp == t.maxHp || !living || stone) return false;
    t.hp += amount;
    return true;
  }
  if (type == 3) {
    if (t.mp == t.maxMp || !living || stone) return false;
    t.mp += amount;
    return true;
  }
  if (const int32_t a = MagicAilment(type); a >= 0) {
    if (!t.ailments[a] || !living || stone) return false;
    t.ailments[a] = 0;
    return true;
  }
  if (type == 8) {
    if (!stone || !living) return false;
    t.ailments[kAilmentStone] = 0;
    return true;
  }
  if (type == 10) {
    if (!living || !AnyOfSix(t)) return false;
    ClearAilments(t, 6);
    return true;
  }
  if (type == 11) {
    if (!t.ailments[kAilmentDown] || t.hp != 0) return false;
    ClearAilments(t, 7);
    t.hp = Revive();
    return true;
  }
  if (type == 12) {
    if (!AnyAilment(t) && t.hp == t.maxHp) return false;
    ClearAilments(t, 7);
    t.hp = t.maxHp;
    return true;
  }
  return false;
}

bool CastOnParty(FieldMenuFrame& f, const MagicRecord& magic, int32_t amount) {
  bool changed = false;
  const int32_t type = magic.effectType;
  for (int32_t p = 0; p < kPartySize; ++p) {
    if (!f.Present(p)) continue;
    CharacterRecord& r = f.m.characters[f.CharacterAt(p)];
    if (type == 1 || type == 3 || MagicAilment(type) >= 0 || type == 8 || type == 10) {
      changed |= CastOn(magic, type == 1 || type == 3 ? amount / 2 : amount, r);
    } else if ((type == 11 && r.hp == 0 && r.ailments[kAilmentDown]) || (type == 12 && r.ailments[kAilmentDown])) {
      ClearAilments(r, 7);
      r.hp = Revive();
      changed = true;
    }
  }
  return changed;
}

// Puts the candidate into the member's slot or takes the slot's item off. The inventory never
// grows past its 303 entries, a stack of 0 is not a candidate and a full stack takes no more.
void ChangeEquipment(FieldMenuFrame& f) {
  MapSceneEntity& m = f.m;
  const int32_t c = f.Member();
  CharacterRecord* r = m.Character(c);
  if (!r) return;
  const int32_t s = std::clamp(f.ms.cursorY[2], 0, 4);
  if (s == 0 && c == 6) return;  // that character's weapon is fixed
  const int32_t old = r->equipment[s];
  const int32_t e = f.CandidateEntry();
  const int32_t candidate = f.ItemIdAt(e);
  const ItemRecord& item = m.items[candidate];
  const int32_t n = std::clamp<int32_t>(m.inventoryCount, 0, kInventoryEntriesUsed);
  int32_t found = -1;
  for (int32_t k = 0; k < n; ++k)
    if (m.inventoryEntries[k].itemId == old && (s != 0 || found < 0)) found = k;
  auto giveBack = [&]() {
    if (found >= 0) {
      ++m.itemQuantities[found];
    } else {
      m.inventoryEntries[n] = InventoryEntry{0, old};
      m.itemQuantities[n] = 1;
      m.inventoryCount = n + 1;
    }
  };
  const bool roomForOld = found >= 0 ? m.itemQuantities[found] < 99 : n < kInventoryEntriesUsed;
  if (item.effectType == 0 && old != 0) {
    if (!roomForOld) return;
    giveBack();
    r->equipment[s] = 0;
  } else if (item.effectType == 14 + s && item.equipRestriction[InRange(c, 0, kCharacterCount - 1) ? c : 0] == 0) {
    int32_t* qty = f.QuantityAt(e);
    if (!qty || *qty <= 0) return;
    if (old != 0) {
      if (!roomForOld) return;
      giveBack();
    }
    --*qty;
    r->equipment[s] = candidate;
    if (*qty == 0) RemoveInventoryEntry(m, e);
  }
}

}  // namespace

int32_t CMenuVoDX::RunFieldMenu() {
  if (g_leaderFailureShown) return 0;  // the game is ending
  if (CompleteQuit(*this)) return 1;
  FieldMenuFrame f(*this, system->input.buttonBits, system->input.dirBits);
  MapSceneEntity& m = f.m;
  MenuState& ms = f.ms;
  Painter paint{*this, m};
  if (!f.Confirm()) system->input.buttonLatch &= ~kConfirm;
  if (g_quitToTitlePending) f.buttons = 0;  // an asked quit takes no more presses
  const int32_t cmd = f.Command();
  const int32_t e = f.ListEntry();

  // 1. The cursor pulse.
  StepCursorPulse(m.cursorPulse, g_fieldMenuPulseDown);

  // 2. The discard decision of the item confirm window.
  if (cmd == kFieldItems && f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 &&
      Shown(f.State(6))) {
    if (f.ItemAt(e).discardLock == 2) ms.cursorX[5] = 0;
    if (f.Pressed() && ms.cursorX[5] == 1) {
      if (int32_t* qty = f.QuantityAt(e)) {
        if (ms.cursorX[4] == kItemDiscardOne && *qty > 0) --*qty;
        if (ms.cursorX[4] == kItemDiscardAll) *qty = 0;
        if (*qty == 0 && f.ItemIdAt(e) != 0) RemoveInventoryEntry(m, e);
      }
      if (f.State(6) == kWindowActive) audio->PlaySe(0);
      f.Take();
      f.State(6) = kWindowClosing;
    } else if (f.Pressed() && ms.cursorX[5] == 0 && f.State(6) == kWindowActive) {
      audio->PlaySe(0);
      f.Take();
      f.State(6) = kWindowClosing;
    }
  }

  // 3. The two left-hand windows, the Formation toggle and the quit box.
  DrawWindowFrameGrowing(16, 0, 176, 204, &ms.openStep[0]);
  if (Shown(f.State(1))) DrawCursorFrameOpening(24, 20 * ms.cursorY[0] + 10, 158, 20, &ms.openStep[0]);
  DrawWindowFrameGrowing(16, 204, 176, 516, &ms.openStep[0]);
  if (Shown(f.State(2)) && cmd != kFieldQuit)
    DrawPartyCursorOpening(28, 96 * ms.cursorY[1] + 214, 158, 88, &ms.openStep[1]);
  if (cmd == kFieldFormation && f.State(2) == kWindowActive && f.MemberPresent() && f.Pressed()) {
    audio->PlaySe(0);
    CharacterRecord* r = f.MemberRecord();
    r->backRow = r->backRow ? 0 : 1;
    f.Take();
  }
  const int32_t viewHeight = system->display.viewHeight;
  if (cmd == kFieldQuit && Shown(f.State(2))) {
    DrawWindowFrameOpening(851, viewHeight - 224, 200, 50, &ms.openStep[1]);
    DrawCursorFrameOpening(855, viewHeight - 220 + 20 * ms.cursorY[1], 190, 20, &ms.openStep[1]);
  }

  // 4. The command screen's frames and its confirm work.
  const bool screen = Shown(f.State(3));
  CharacterRecord* member = f.MemberRecord();
  if (screen) {
    switch (cmd) {
      case kFieldItems:
        DrawWindowFrameGrowing(304, 0, 879, 76, &ms.openStep[2]);
        DrawWindowFrameGrowing(304, 76, 879, 604, &ms.openStep[2]);
        DrawCursorFrameOpening(288 * ms.cursorX[2] + 312, 20 * ms.cursorY[2] + 86, 272, 20, &ms.openStep[2]);
        break;
      case kFieldMagic:
        if (!f.MemberPresent()) break;
        DrawWindowFrameGrowing(304, 0, 879, 76, &ms.openStep[2]);
        DrawWindowFrameGrowing(304, 76, 879, 604, &ms.openStep[2]);
        DrawCursorFrameOpening(288 * ms.cursorX[2] + 312, 20 * ms.cursorY[2] + 86, 272, 20, &ms.openStep[2]);
        break;
      case kFieldEquipment:
        if (!f.MemberPresent()) break;
        DrawWindowFrameGrowing(304, 0, 879, 240, &ms.openStep[2]);
        DrawWindowFrameGrowing(304, 240, 879, 76, &ms.openStep[2]);
        DrawWindowFrameGrowing(304, 316, 879, 404, &ms.openStep[2]);
        DrawCursorFrameOpening(888, 40 * ms.cursorY[2] + 38, 272, 20, &ms.openStep[2]);
        if (Shown(f.State(4)))
          DrawCursorFrameOpening(288 * ms.cursorX[3] + 312, 20 * ms.cursorY[3] + 324, 272, 20, &ms.openStep[3]);
        break;
      case kFieldStatus:
        for (int32_t j = 0; j < 5; ++j) DrawWindowFrameGrowing(304 + 176 * j, 0, 176, 720, &ms.openStep[2]);
        break;
      case kFieldOrder:
        DrawPartyCursorOpening(28, 96 * ms.cursorY[2] + 218, 158, 88, &ms.openStep[2]);
        if (f.State(3) == kWindowActive && f.Pressed() && ms.cursorY[1] != ms.cursorY[2] &&
            InRange(ms.cursorY[1], 0, 4) && InRange(ms.cursorY[2], 0, 4)) {
          std::swap(m.partyMembers[ms.cursorY[1]], m.partyMembers[ms.cursorY[2]]);
          if (!CReSur(system, mapScene).LoadLeaderFigure()) {
            // The loader has told the player; the game then ends in its normal order, once.
            if (!g_leaderFailureShown) {
              g_leaderFailureShown = true;
              if (g_host->window && g_host->window->Exists()) g_host->window->Destroy();
            }
            return 0;
          }
          f.State(2) = kWindowClosing;
          f.State(3) = kWindowClosing;
          f.Take();
        }
        break;
      case kFieldConfig: {
        DisplaySettings& d = system->display;
        ConfigValues& cv = d.configValues;
        InputState& in = system->input;
        RuntimeState& rt = system->runtime;
        const int32_t row = ms.cursorY[2];
        const bool sideways = (f.dirs & (kDirLeft | kDirRight)) != 0;
        g_configCursor[0] = d.fullscreen != 0 ? 1 : 0;
        g_configCursor[1] = d.vsync != 0 ? 1 : 0;
        if (InRange(d.timerMode, 0, 3)) g_configCursor[2] = d.timerMode;
        g_configCursor[3] = rt.frameSkip != 0 ? 1 : 0;
        for (int32_t k = 0; k < 4; ++k) g_configCursor[6 + k] = in.padButtonMap[k];
        if (row == kConfigScreenMode && (cv[0] != 0) != (d.fullscreen != 0)) d.borderlessToggleRequest = 1;
        if ((row == kConfigVSync || cv[1] != d.vsync) && InRange(cv[1], 0, 1)) d.vsync = cv[1];
        if ((InRange(cv[2], 1, 3) && cv[2] != d.timerMode) ||
            (cv[2] == 0 && row == kConfigTimerMode && d.timerMode != 0)) {
          d.timerMode = cv[2];
          if (cv[2] == kTimerNoWait) d.vsync = 1;
        }
        if ((row == kConfigFrameSkip || cv[3] != rt.frameSkip) && InRange(cv[3], 0, 1)) rt.frameSkip = cv[3];
        if (row == kConfigBgmVolume) {
          if (sideways && rt.bgmVolume <= 10000) rt.bgmVolume = 500 * cv[4];
          audio->ApplyBgmVolume();
        }
        if (row == kConfigSeVolume) {
          audio->RestartSe0();
          if (sideways && rt.seVolume <= 10000) rt.seVolume = 500 * cv[5];
          audio->ApplySeVolume();
        }
        if (InRange(row, 6, 9)) {
          const int32_t k = row - 6;
          if (sideways) in.padButtonMap[k] = static_cast<uint8_t>(cv[6 + k]);
          if (in.inputMode == 1) {
            input->PollPads();
            static constexpr uint16_t kPadFaces[4] = {0x1000, 0x2000, 0x4000, 0x8000};
            for (int32_t b = 0; b < 4; ++b) {
              if (input->pads[0].padState.buttons & kPadFaces[b]) {
                in.padButtonMap[k] = static_cast<uint8_t>(b);
                cv[6 + k] = b;
                g_configCursor[6 + k] = b;
              }
            }
          }
        }
        if (row == kConfigWindowSkin && sideways) m.windowSkin = std::clamp(cv[10], 0, 9);

        DrawWindowFrameGrowing(304, 0, 879, 720, &ms.openStep[2]);
        const int32_t rowY = InRange(row, 6, 9) ? 52 * row + 78 : 52 * row + 54;
        DrawCursorFrameOpening(356, rowY, 188, 20, &ms.openStep[2]);
        static constexpr int32_t kValueY[4] = {78, 130, 182, 234};
        for (int32_t r = 0; r < 4; ++r)
          DrawCursorFrameOpening(394 + 188 * g_configCursor[r], kValueY[r], 188, 20, &ms.openStep[2]);
        for (int32_t k = 0; k < 4; ++k)
          DrawCursorFrameOpening(576 + 30 * g_configCursor[6 + k], 390 + 52 * k, 30, 20, &ms.openStep[2]);
        DrawCursorFrameOpening(576 + 30 * m.windowSkin, 598, 30, 20, &ms.openStep[2]);
        break;
      }
      case kFieldSave:
        for (int32_t r = 0; r < 8; ++r) {
          DrawWindowFrameGrowing(304, 90 * r, 440, 90, &ms.openStep[2]);
          DrawWindowFrameGrowing(744, 90 * r, 440, 90, &ms.openStep[2]);
        }
        DrawCursorFrameOpening(440 * ms.cursorX[2] + 308, 90 * ms.cursorY[2] + 5, 430, 80, &ms.openStep[2]);
        if (f.State(3) == kWindowActive && f.Pressed()) {
          audio->PlaySe(0);
          const int32_t slot = std::clamp(2 * ms.cursorY[2] + ms.cursorX[2], 0, 15);
          const std::u16string path = system->runtime.exeFolder + SaveFileName(slot);
          // Taken either way: a failed write has shown its message once and kept the old file.
          f.Take();
          if (!CLoadFile(system, mapScene).WriteSaveFile(path, slot)) return 0;
          RefreshSaveSlots();
        }
        break;
      default: break;
    }
  }

  // 5. The item windows and item use, the removal of an emptied entry, magic and equipment.
  if (cmd == kFieldItems) {
    const ItemRecord& item = f.ItemAt(e);
    const bool emptied = item.effectType == 0;
    if ((f.State(3) == kWindowActive && Shown(f.State(5)) && !emptied) ||
        (emptied && Shown(f.State(4)) && Shown(f.State(5)) && f.State(6) == 0)) {
      DrawWindowFrameGrowing(304, 680, 527, 40, &ms.openStep[4]);
      DrawCursorFrameOpening(150 * ms.cursorX[4] + 347, 690, 120, 20, &ms.openStep[4]);
    }
    if (f.State(3) == kWindowActive && f.State(5) == kWindowActive && f.State(4) == 0 && Shown(f.State(6)) &&
        !emptied) {
      DrawWindowFrameGrowing(831, 680, 351, 40, &ms.openStep[5]);
      DrawCursorFrameOpening(150 * ms.cursorX[5] + 881, 690, 80, 20, &ms.openStep[5]);
    }
    const bool using_ = f.State(3) == kWindowActive && f.State(5) == kWindowActive && ms.cursorX[4] == kItemUse &&
                        Shown(f.State(4)) && UsableItemType(item.effectType);
    if (using_) g_itemTargetAll = item.effectType >= 19 ? 1 : 0;
    if (using_ || (emptied && Shown(f.State(4)) && Shown(f.State(5)) && f.State(6) == 0)) {
      if (g_itemTargetAll) {
        for (int32_t p = 0; p < kPartySize; ++p)
          if (f.Present(p)) DrawPartyCursorOpening(28, 96 * p + 218, 158, 88, &ms.openStep[3]);
      } else {
        DrawPartyCursorOpening(28, 96 * ms.cursorY[3] + 218, 158, 88, &ms.openStep[3]);
      }
    }
    if (using_ && f.State(4) == kWindowActive && f.Pressed()) {
      int32_t* qty = f.QuantityAt(e);
      const bool party = item.effectType >= 19;
      const bool usable = party ? (qty && *qty > 0) : f.Present(ms.cursorY[3]);
      if (usable) {
        const bool took =
            party ? ApplyItemToParty(f, item) : ApplyItem(item, m.characters[f.CharacterAt(ms.cursorY[3])]);
        if (item.consumable == 1 && took && qty && *qty > 0) {
          --*qty;
          audio->PlaySe(15);
        }
        f.Take();
      }
    }
  }
  {
    const int32_t under = f.ListEntry();
    int32_t* qty = f.QuantityAt(under);
    if (qty && *qty == 0 && f.ItemIdAt(under) != 0 && under < m.inventoryCount) RemoveInventoryEntry(m, under);
  }
  if (cmd == kFieldMagic && member && f.State(3) == kWindowActive && Shown(f.State(4))) {
    const int32_t magicId = f.MagicIdUnderCursor();
    const MagicRecord& magic = m.magic[magicId];
    const bool pays = member->mp >= magic.mpCost && member->en >= magic.enCost;
    if (CastableMagicType(magic.effectType) && pays) {
      const int32_t sideways = f.dirs & (kDirLeft | kDirRight);
      if (!sideways) system->input.dirLatch &= ~(kDirLeft | kDirRight);
      if (magic.effectType == 1 && sideways && !(system->input.dirLatch & sideways)) {
        ms.cursorX[3] = ms.cursorX[3] ? 0 : 1;
        system->input.dirLatch |= sideways;
      }
      if (InRange(magic.effectType, 3, 12)) ms.cursorX[3] = 0;
      if (magicId == 4 || magicId == 5 || magicId == 6 || magicId == 77 || magicId == 78 || magicId == 109)
        ms.cursorX[3] = 1;
    }
    if (CastableMagicType(magic.effectType) || !pays) {
      if (ms.cursorX[3] == 0) {
        DrawPartyCursorOpening(28, 96 * ms.cursorY[3] + 218, 158, 88, &ms.openStep[3]);
      } else {
        for (int32_t p = 0; p < kPartySize; ++p)
          if (f.Present(p)) DrawPartyCursorOpening(28, 96 * p + 218, 158, 88, &ms.openStep[3]);
      }
    }
    if (CastableMagicType(magic.effectType) && pays && f.State(4) == kWindowActive && f.Pressed() &&
        (ms.cursorX[3] == 1 || f.Present(ms.cursorY[3]))) {
      const int32_t amount = member->magicFromLevel * magic.effectPower;
      const bool took = ms.cursorX[3] == 1 ? CastOnParty(f, magic, amount)
                                           : CastOn(magic, amount, m.characters[f.CharacterAt(ms.cursorY[3])]);
      f.Take();
      if (took) {
        member->mp -= magic.mpCost;
        member->en -= magic.enCost;
        audio->StopSe(16);
        audio->StopSe(14);
        if (InRange(magic.effectType, 4, 12)) audio->PlaySe(16);
        if (magic.effectType == 1 || magic.effectType == 3) audio->PlaySe(14);
      }
    }
  }
  if (cmd == kFieldEquipment && f.State(4) == kWindowActive && f.State(2) == kWindowActive &&
      f.State(3) == kWindowActive && f.MemberPresent() && f.Pressed()) {
    ChangeEquipment(f);
    f.Take();
  }

  // 6. The party upkeep.
  RunPartyUpkeep(m);

  // 7. Text, once the command window is fully open.
  if (ms.openStep[0] != 8) return 1;
  const bool screenText = screen && ms.openStep[2] == 8;
  for (int32_t k = 0; k <= 8; ++k) paint.SystemString(k, 52, 8 + 20 * k);
  WritePartyStatusLines(m);
  for (int32_t p = 0; p < kPartySize; ++p) {
    const int32_t c = f.CharacterAt(p);
    if (!InRange(c, 0, kCharacterCount - 1)) continue;
    if (f.Present(p)) {
      const int32_t len = std::clamp<int32_t>(m.characterNameLengths[c], 0, kCharacterNameWidth);
      for (int32_t i = 0; i < len; ++i)
        paint.WindowText(&m.characterNames[c * kCharacterNameWidth + i], 1, 34 + 20 * (m.characters[c].backRow + i),
                         216 + 96 * p);
    }
    for (int32_t k = 0; k < 3; ++k)
      paint.Ascii(std::u16string(m.partyStatusLines[3 * c + 1 + k], 14), 34, 236 + 20 * k + 96 * p);
  }
  if (cmd == kFieldQuit && OpenOrActive(f.State(2))) {
    paint.SystemString(14, 855, viewHeight - 220);
    paint.SystemString(15, 855, viewHeight - 200);
  }
  // The quit answer.
  if (cmd == kFieldQuit) {
    if (f.State(2) == kWindowActive) m.choiceResult = ms.cursorY[1];
    if (f.Confirm() && ms.cursorY[1] == 1) {
      m.choiceResult = 1;
      g_quitToTitlePending = 1;
      m.fadeCover = 1;
      m.fadeUncover = 0;
    }
  }

  switch (cmd) {
    case kFieldItems: {
      if (f.State(3) == kWindowActive && Shown(f.State(5)) && ms.openStep[4] == 8 && f.ItemAt(e).effectType != 0) {
        paint.SystemString(20, 387, 688);
        paint.SystemString(21, 507, 688);
        paint.SystemString(22, 657, 688);
        if (f.State(5) == kWindowActive && f.State(4) == 0 && Shown(f.State(6)) && ms.openStep[5] == 8) {
          paint.SystemString(14, 891, 688);
          paint.SystemString(15, 1051, 688);
        }
      }
      if (!screen || ms.openStep[2] != 8) break;
      const int32_t shown = std::min(m.inventoryCount - m.itemListTop, 87);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t k = m.itemListTop + i;
        const int32_t id = f.ItemIdAt(k);
        const uint32_t colour = m.itemQuantities[k] != 0 ? 0xFFFFFFFF : 0x00FFFFFF;
        const int32_t x = 288 * (i % 3), y = 20 * (i / 3);
        paint.ItemIcon(id, x + 318, y + 87, colour);
        paint.ItemName(id, x + 338, y + 84, colour);
      }
      DrawDescription(0, 0, 0);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t k = m.itemListTop + i;
        const bool counted = f.ItemIdAt(k) < 300 && m.itemQuantities[k] != 0;
        paint.Ascii(counted ? Format("%2d", m.itemQuantities[k]) : std::u16string(u"  "), 288 * (i % 3) + 554,
                    20 * (i / 3) + 83);
      }
      break;
    }
    case kFieldMagic: {
      if (!screenText || !f.MemberPresent() || !member) break;
      const int32_t c = f.Member();
      const int32_t top = m.magicListTop[c];
      const int32_t shown = std::min(m.learnedMagicCounts[c] - top, 87);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t id = m.learnedMagic[c][top + i].magicId;
        const MagicRecord& magic = m.magic[InRange(id, 0, kMagicTableSize - 1) ? id : 0];
        const uint32_t colour = magic.mpCost <= member->mp ? 0xFFFFFFFF : 0xFF9F9F9F;
        const int32_t x = 288 * (i % 3), y = 20 * (i / 3);
        QueueQuad(kItemIconTexture, x + 318, y + 88, 16, 16, 16 * (MagicIconNumber(magic) + 1), 64, 16, 16, colour);
        paint.MagicName(id, x + 338, y + 84, colour);
      }
      DrawDescription(0, 1, 0);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t id = m.learnedMagic[c][top + i].magicId;
        const MagicRecord& magic = m.magic[InRange(id, 0, kMagicTableSize - 1) ? id : 0];
        const bool pays = member->mp >= magic.mpCost && member->en >= magic.enCost;
        paint.Ascii(magic.mpCost != 0 ? Format("%2d", magic.mpCost) : std::u16string(u"  "), 288 * (i % 3) + 554,
                    20 * (i / 3) + 83, pays ? 0xFFFFFFFF : 0xFF9F9F9F);
      }
      break;
    }
    case kFieldEquipment: {
      if (!screenText || !f.MemberPresent() || !member) break;
      const int32_t c = f.Member();
      paint.CharacterName(c, 320, 8);
      for (int32_t k = 0; k <= 10; ++k) paint.SystemString(44 + k, 586, 6 + 20 * k);
      for (int32_t s = 0; s < 5; ++s) {
        paint.SystemString(55 + s, 850, 16 + 40 * s);
        paint.ItemIcon(member->equipment[s], 894, 39 + 40 * s);
        paint.ItemName(member->equipment[s], 914, 36 + 40 * s, 0xFFFFFFFF);
      }
      const int32_t shown = std::min(m.inventoryCount - m.itemListTop, 57);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t k = m.itemListTop + i;
        const int32_t id = f.ItemIdAt(k);
        const uint32_t colour = m.itemQuantities[k] == 0            ? 0x00FFFFFF
                                : m.items[id].equipRestriction[c] == 1 ? 0xFF9F9F9F
                                                                       : 0xFFFFFFFF;
        paint.ItemIcon(id, 288 * (i % 3) + 318, 20 * (i / 3) + 325, colour);
        paint.ItemName(id, 288 * (i % 3) + 338, 20 * (i / 3) + 322, colour);
      }
      DrawDescription(1, 0, 0);
      paint.Figures(*member, 362, 44);
      UpdateEquipmentStatistics(m, *member);
      paint.Statistics(*member, 706, 6);
      for (int32_t i = 0; i < shown; ++i) {
        const int32_t k = m.itemListTop + i;
        const int32_t id = f.ItemIdAt(k);
        paint.Ascii(id < 300 ? Format("%2d", m.itemQuantities[k]) : std::u16string(u"  "), 288 * (i % 3) + 554,
                    20 * (i / 3) + 322, m.items[id].equipRestriction[c] == 1 ? 0xFF9F9F9F : 0xFFFFFFFF);
      }
      paint.Ailments(*member, 358, 198);
      break;
    }
    case kFieldStatus: {
      if (!screenText) break;
      for (int32_t p = 0; p < kPartySize; ++p) {
        if (!f.Present(p)) continue;
        const int32_t c = f.CharacterAt(p);
        const CharacterRecord& r = m.characters[c];
        paint.CharacterName(c, 320 + 176 * p, 8);
        for (int32_t j = 0; j <= 10; ++j) paint.SystemString(44 + j, 320 + 176 * p, 468 + 20 * j);
        QueueQuad(kStatusPortraitTexture, 348 + 174 * p, 228, 96, 240, (c % 8) * 32, (c / 8) * 80, 32, 80);
        paint.Figures(r, 312 + 176 * p, 64);
        paint.Statistics(r, 388 + 176 * p, 468);
        paint.Ailments(r, 306 + 176 * p, 262);
      }
      break;
    }
    case kFieldConfig: {
      if (!screenText) break;
      for (int32_t k = 0; k <= 6; ++k) paint.SystemString(60 + k, 358, 54 + 52 * k);
      for (int32_t k = 0; k < 4; ++k) paint.SystemString(69 + k, 398, 388 + 52 * k);
      paint.SystemString(73, 358, 574);
      const int32_t levels[2] = {system->runtime.bgmVolume / 500, system->runtime.seVolume / 500};
      for (int32_t b = 0; b < 2; ++b) {
        const int32_t y = b == 0 ? 284 : 336;
        for (int32_t k = 0;; ++k) {
          const int32_t x = 398 + 20 * k;
          if (k < levels[b]) {
            paint.SystemStringStacked(67, x, y);
          } else if (x <= 778) {
            paint.SystemStringStacked(68, x, y);
          } else {
            break;
          }
        }
      }
      const struct {
        int32_t label, x, y;
      } labels[] = {{0, 398, 76},  {1, 586, 76},  {2, 398, 128}, {3, 586, 128}, {4, 398, 180},
                    {5, 586, 180}, {6, 774, 180}, {7, 962, 180}, {2, 398, 232}, {3, 586, 232},
                    {8, 586, 388}, {8, 586, 440}, {8, 586, 492}, {8, 586, 544}, {8, 586, 596}};
      for (const auto& l : labels) paint.Ascii(kConfigValueLabels[l.label], l.x, l.y);
      break;
    }
    case kFieldSave:
      if (screenText) {
        DrawSaveSlotSummaries();
        DrawSaveSlotTimes();
      }
      break;
    default: break;
  }

  // The gold.
  paint.Ascii(Format("%8d", m.gold), 62, 692);
  paint.SystemString(10, 144, 692);
  return 1;
}
