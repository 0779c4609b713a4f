/*
 * Supplies the battle views with ready-made sprites, pop-up text and the formation lookups that
 * place it. FormatAmount fills a buffer in the form DrawPopupLine reads, and DrawPopupLine passes
 * its glyphs through QueueBattleSprite to the renderer held by g_game, which must exist before
 * anything is drawn.
 */
#include "battle_view/battle_common.h"

#include <cstdio>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/sprite_params.h"

SpriteParams BattleSprite(int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                          int32_t srcY, int32_t srcW, int32_t srcH, uint32_t color) {
  return PlainSprite(texture, x, y, w, h, srcX, srcY, srcW, srcH, color);
}

void QueueBattleSprite(const SpriteParams& p) { g_game->graphics->QueueSprite(p); }

void DrawPopupLine(const char16_t* text, int32_t x, int32_t y, uint32_t color) {
  bool ended = false;
  for (int32_t k = 0; k < 9; ++k) {
    char16_t c = 0;
    if (!ended && text) {
      c = text[k];
      if (c == 0) ended = true;
    }
    // The low four bits of the unit choose the column and the next four the row: '5' is 0x35, so
    // its glyph comes from x 80, y 96.
    QueueBattleSprite(BattleSprite(7, x + 20 * k, y, 32, 64, (c & 15) * 16, ((c >> 4) & 15) * 32, 16,
                                   32, color));
  }
}

void FormatAmount(int32_t value, char16_t (&out)[12]) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%9d", value);
  int i = 0;
  // The longest value, -2147483648, has eleven characters, so it still fits with its terminator.
  for (; i < 11 && buf[i]; ++i) out[i] = static_cast<char16_t>(buf[i]);
  out[i] = 0;
}

void PopupPlaceMember(const BattleSceneEntity& b, int32_t k, int32_t& x, int32_t& y) {
  x = b.party[k].screenX - 48;
  y = b.party[k].screenY - b.popupBounce + 200;
}

void PopupPlaceEnemy(const MapSceneEntity& m, const BattleSceneEntity& b, int32_t e, int32_t& x,
                     int32_t& y) {
  const int32_t size = FormationSizeClass(m, e);
  int32_t dx = 16, dy = 200;
  if (size == 1 || size == 3) dx = 112;
  if (size == 2 || size == 3) dy = 440;
  if (size < 0 || size > 3) dx = 16, dy = 200;
  x = b.enemies[e].screenX + dx;
  y = b.enemies[e].screenY - b.popupBounce + dy;
}


int32_t FormationMonster(const MapSceneEntity& m, int32_t e) {
  const int32_t f = m.currentFormation;
  if (f < 0 || f >= kFormationCount || e < 0 || e >= kFormationSlots) return -1;
  // Slots store the monster index plus one, so a 0 turns into -1 here and means no monster.
  const int32_t v = m.formations[f].slots[e] - 1;
  return v >= 0 && v < kMonsterCount ? v : -1;
}

int32_t FormationSizeClass(const MapSceneEntity& m, int32_t e) {
  const int32_t f = m.currentFormation;
  if (f < 0 || f >= kFormationCount || e < 0 || e >= kFormationSlots) return 0;
  return m.formationSpriteSizes[f][e];
}
