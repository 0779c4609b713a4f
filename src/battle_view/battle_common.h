// Small pieces shared by the battle views: the in-the-fight test, the sprite record with its
// defaults, the pop-up glyph line and its places.
#pragma once
#include <cstdint>

#include "game/battle_records.h"
#include "game/inventory.h"

class MapSceneEntity;
struct SpriteParams;

template <typename B>
inline bool StandsInFight(const B& b) {
  return b.knockedOut == 0 && b.stoned == 0 && b.escaped == 0 && b.absent == 0;
}

// A sprite of `texture` with scale 1, every other field 0, then queued by the caller.
SpriteParams BattleSprite(int32_t texture, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                          int32_t srcY, int32_t srcW, int32_t srcH, uint32_t color);
void QueueBattleSprite(const SpriteParams& p);

// Nine glyphs of the ASCII glyph sheet (texture 7), 32 x 64 at 20-pixel steps; units past the end
// of `text` draw blank glyphs.
void DrawPopupLine(const char16_t* text, int32_t x, int32_t y, uint32_t color);
// "%9d" of a value into a nine-unit buffer (terminated).
void FormatAmount(int32_t value, char16_t (&out)[12]);

// Where a pop-up stands over party member k or enemy slot e (bounce included).
void PopupPlaceMember(const BattleSceneEntity& b, int32_t k, int32_t& x, int32_t& y);
void PopupPlaceEnemy(const MapSceneEntity& m, const BattleSceneEntity& b, int32_t e, int32_t& x,
                     int32_t& y);


// Monster record index of enemy slot e of the current formation, or -1 for none.
int32_t FormationMonster(const MapSceneEntity& m, int32_t e);
// The picture size class of enemy slot e of the current formation.
int32_t FormationSizeClass(const MapSceneEntity& m, int32_t e);
