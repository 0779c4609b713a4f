// The sixteen save slots: slot k in row k / 2 and column k % 2, windows of 440 x 90.
#include <optional>
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "os/files.h"
#include "os/host.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "platform/system_record.h"

namespace {

constexpr int32_t kPortraitTexture = 131;
constexpr int32_t kFirstSlotLabel = 75;  // system string 75 + k labels slot k

int32_t SlotLeft(int32_t k) { return 314 + 440 * (k % 2); }
int32_t SlotTop(int32_t k) { return 90 * (k / 2); }

// What the list last found of each slot's file (not saved). A slot is read again only when its
// file's stamp changes; one that failed to read shows its label only until its file changes.
struct SlotFile {
  bool checked = false;
  std::optional<os::FileStamp> stamp;
  bool present = false;
  std::u16string name;   // the slot's file name as the game spells it
  std::u16string found;  // its spelling on disk when the list opened (the name when missing)
};
SlotFile g_slotFiles[16];

}  // namespace

// Each frame stats each file under the spelling found when the list opened, or under the game's
// own, and never searches a folder: a file that turns up under another spelling is found when
// the list opens again.
int32_t CMenuVoDX::SyncSaveSlots(int32_t* failedSlot) {
  if (failedSlot) *failedSlot = 16;
  for (int32_t k = 0; k < 16; ++k) {
    SlotFile& s = g_slotFiles[k];
    std::u16string name = system->runtime.exeFolder + SaveFileName(k);
    if (name != s.name) {
      s = SlotFile{};
      s.found = s.name = std::move(name);
    }
    std::optional<os::FileStamp> stamp = g_host->files->StampExact(s.found);
    if (!stamp && s.found != s.name && (stamp = g_host->files->StampExact(s.name))) s.found = s.name;
    if (s.checked && stamp == s.stamp) continue;
    s.checked = true;
    s.stamp = stamp;
    s.present = stamp.has_value();
    if (!s.present) continue;
    if (!CLoadFile(system, mapScene).ReadSaveFile(s.found, k)) {
      s.present = false;
      if (failedSlot) *failedSlot = k;
      return 0;
    }
  }
  return 1;
}

int32_t CMenuVoDX::RefreshSaveSlots() {
  for (int32_t k = 0; k < 16; ++k) {
    SlotFile& s = g_slotFiles[k];
    s.checked = false;
    s.name = system->runtime.exeFolder + SaveFileName(k);
    const std::string onDisk = g_host->files->Resolve(s.name);
    s.found = onDisk.empty() ? s.name : os::FromUtf8(onDisk);
  }
  return SyncSaveSlots(nullptr);
}

void CMenuVoDX::DrawSaveSlotTimes() {
  SyncSaveSlots(nullptr);
  for (int32_t k = 0; k < 16; ++k) {
    if (!g_slotFiles[k].present) continue;
    const SaveSlotImage& img = mapScene->saveSlots[k];
    const std::u16string text = FormatPlayTime(img.playTimeFrames, img.playTimeHigh);
    for (size_t i = 0; i < text.size(); ++i) {
      const int32_t t = text[i];
      QueueQuad(kAsciiTexture, SlotLeft(k) + 10 * static_cast<int32_t>(i), SlotTop(k) + 60, 16, 32,
                (t & 15) * 16, ((t >> 4) & 15) * 32, 16, 32);
    }
  }
}

int32_t CMenuVoDX::DrawSaveSlotSummaries() {
  MapSceneEntity& m = *mapScene;
  int32_t failed = 16;
  const int32_t result = SyncSaveSlots(&failed);
  for (int32_t k = 0; k < 16; ++k) {
    const int32_t slot = kFirstSlotLabel + k + 1;  // system string n sits in slot n + 1
    const int32_t len = m.systemStringLengths[slot];
    for (int32_t j = 0; j < len && j < kSystemStringWidth; ++j) {
      GlyphCell cell;
      cell.code = m.systemStrings[slot * kSystemStringWidth + j];
      GetGlyphCell(&cell);
      QueueQuad(cell.page, SlotLeft(k) + 20 * j, SlotTop(k) + 4, 25, 25, cell.cellU, cell.cellV, 25, 25);
    }
  }
  for (int32_t k = 0; k < failed; ++k) {  // a failed read ends this frame's portraits
    if (!g_slotFiles[k].present) continue;
    const SaveSlotImage& img = m.saveSlots[k];
    for (int32_t p = 0; p < m.partyCount && p < 5; ++p) {
      const int32_t ch = img.savedParty[p];
      if (ch > 47) continue;  // only a damaged file has such a member
      if (img.savedParty[5 + ch] != 0) continue;  // absent: the place stays empty
      QueueQuad(kPortraitTexture, 496 + 440 * (k % 2) + 48 * p, SlotTop(k) + 4, 32, 80,
                (ch % 8) * 32, (ch / 8) * 80, 32, 80);
    }
  }
  return result;
}
