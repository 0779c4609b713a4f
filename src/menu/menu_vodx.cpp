/*
 * Maps UTF-16 units to cells of the text pages, carries out the jump to the title or the ending,
 * and builds the text of save names and play times. A view copies its pointers from g_game, so
 * that must be filled before one is built. Both text builders format ASCII into a char buffer and
 * widen it unit by unit.
 */
#include "menu/menu_vodx.h"

#include <cstdio>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/load_file.h"
#include "platform/system_record.h"

CMenuVoDX::CMenuVoDX()
    : system(g_game->system),
      mapScene(g_game->mapScene),
      battleScene(g_game->battleScene),
      graphics(g_game->graphics),
      input(g_game->input),
      audio(g_game->audio) {}

// The ranges are packed end to end: 0x20..0x7F gives 0..95, 0x2160 follows at 96, and so on.
int32_t GlyphIndex(uint16_t c) {
  if (c >= 0x0020 && c <= 0x007F) return c - 0x0020;
  if (c >= 0x2160 && c <= 0x217F) return c - 0x2100;
  if (c >= 0x25A0 && c <= 0x25FF) return c - 0x2520;
  if (c >= 0x3000 && c <= 0x30FF) return c - 0x2F20;
  if (c >= 0x31F0 && c <= 0x31FF) return c - 0x3010;
  if (c >= 0x4E00 && c <= 0x9FFF) return c - 0x4C10;
  if (c >= 0xFF00 && c <= 0xFFEF) return c - 0xAB10;
  return 0;
}

void LookUpGlyphCell(GlyphCell& cell) {
  const int32_t n = GlyphIndex(cell.code);
  const int32_t r = n % 400;
  // U+3042 has index 290: page 424, column 10, row 14, so cellU 250 and cellV 350.
  cell.page = 424 + n / 400;
  cell.cellU = (r % 20) * 25;
  cell.cellV = (r / 20) * 25;
}

int32_t CMenuVoDX::GetGlyphCell(GlyphCell* cell) {
  LookUpGlyphCell(*cell);
  return 1;
}

void CMenuVoDX::ReturnToTitle(int32_t flag) {
  MapSceneEntity& m = *mapScene;
  if (m.fadeAlpha != 255) return;
  m.objectsResetPending = 1;
  m.areaSettingsPending = 1;
  CLoadFile(system, mapScene).FreeMapPlanes();
  system->runtime.bgmTrack = 0;
  system->runtime.bgmRestartRequest = 0;
  m.currentMap = 0;
  m.previousMap = 0;
  battleScene->Reset();
  m.ResetGameState();
  m.ClearMenuState();
  m.sceneChangeRequest = kSceneChangeNone;
  m.sceneId = flag == 0 ? kSceneTitle : kSceneEnding;
  m.UncoverFromFullCover();
}

std::u16string SaveFileName(int32_t slot) {
  char name[32];
  std::snprintf(name, sizeof name, "save%04d.dat", slot + 1);
  return std::u16string(name, name + std::char_traits<char>::length(name));
}

std::u16string FormatPlayTime(uint32_t f, uint32_t high) {
  uint32_t h = f / 216000u, m = (f % 216000u) / 3600u, s = (f % 3600u) / 60u;
  // The division above sees only f, so a nonzero high goes straight to the cap. For example,
  // 223261 frames give 1 h, 2 min, 1 s.
  if (h >= 10000u || high != 0) {
    h = 9999;
    m = 59;
    s = 59;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%4u:%2u:%2u", h, m, s);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}
