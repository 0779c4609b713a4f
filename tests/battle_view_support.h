// A battle on the game fixture: a party of three standing members (the last two absent), two
// enemies of a formation, and helpers to read the renderer's queue back.
#pragma once
#include <cmath>
#include <numbers>
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/game_fixture.h"

namespace battle_view_test {

struct BattleFixture : fake::GameFixture {
  MapSceneEntity& m = *game->mapScene;
  BattleSceneEntity& b = *game->battleScene;
  System& sys = *game->system;

  BattleFixture() {
    for (int j = 0; j < 256; ++j) {
      m.cosTable[j] = std::cos(j * std::numbers::pi / 128.0);
      m.sinTable[j] = std::sin(j * std::numbers::pi / 128.0);
    }
    m.sceneId = kSceneBattle;
    m.partyCount = 5;
    m.enemyCount = 6;
    const int32_t party[5] = {40, 41, 42, 43, 44};
    for (int k = 0; k < 5; ++k) m.partyMembers[k] = party[k];
    m.characterAbsent[43] = m.characterAbsent[44] = 1;
    for (int k = 0; k < 5; ++k) {
      BattlePartyMember& p = b.party[k];
      p.maxHp = p.hp = 100;
      p.maxMp = p.mp = 20;
      p.maxEn = p.en = 10;
      p.screenX = 740 + 20 * k;
      p.screenY = 40 + 100 * k;
      p.absent = k >= 3 ? 1 : 0;
      b.poseCellWidth[k] = 64;
    }
    m.currentFormation = 3;
    m.formations[3].slots[0] = 11;  // monster record 10
    m.formations[3].slots[1] = 12;  // monster record 11
    m.formationTextures[3][0] = m.formationTextures[3][1] = 184;
    for (int e = 0; e < 6; ++e) {
      BattleEnemy& en = b.enemies[e];
      en.hp = en.maxHp = 1;
      en.screenX = 100 + 150 * e;
      en.screenY = 100;
      if (e >= 2) {
        en.absent = 1;
        en.bodyColor = 0x00FFFFFFu;
      } else {
        en.hp = en.maxHp = 50;
      }
    }
    m.monsters[10].expReward = 10;
    m.monsters[10].goldReward = 5;
    m.monsters[11].expReward = 15;
    m.monsters[11].goldReward = 7;
    m.livingPartyCount = m.partyActiveCount = 3;
    m.livingEnemyCount = m.enemyActiveCount = 2;
    game->graphics->ClearSpriteQueue();
  }
};

// Screen position of a quad's top-left corner (for quads without rotation).
inline int QuadX(const CDx_Gr& g, int i) { return static_cast<int>(std::lround((g.vertices[4 * i + 1].x + 1.0f) * 640.0f)); }
inline int QuadY(const CDx_Gr& g, int i) {
  return static_cast<int>(std::lround((720.0f - g.vertices[4 * i + 1].y / 1.38888e-3f) * 0.5f));
}
// Source texel of a quad's top-left corner in a 512 x 512 texture.
inline int QuadU(const CDx_Gr& g, int i) { return static_cast<int>(std::floor(g.vertices[4 * i + 1].u * 512.0f + 0.01f)); }
inline int QuadV(const CDx_Gr& g, int i) { return static_cast<int>(std::floor(g.vertices[4 * i + 1].v * 512.0f + 0.01f)); }

// The texts of the queued pop-up lines: every run of nine glyphs of texture 7, decoded.
inline std::vector<std::u16string> PopupTexts(const CDx_Gr& g) {
  std::vector<std::u16string> out;
  for (int i = 0; i + 9 <= g.quadCount; ++i) {
    if (g.quadTexture[i] != 7) continue;
    std::u16string s;
    for (int k = 0; k < 9; ++k) s += static_cast<char16_t>(QuadU(g, i + k) / 16 + 16 * (QuadV(g, i + k) / 32));
    out.push_back(s);
    i += 8;
  }
  return out;
}

inline int CountTexture(const CDx_Gr& g, int texture) {
  int n = 0;
  for (int i = 0; i < g.quadCount; ++i) n += g.quadTexture[i] == texture;
  return n;
}

}  // namespace battle_view_test
