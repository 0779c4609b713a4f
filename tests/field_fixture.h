// A field map on the game fixture: an empty map of the given size, the player on a cell, the
// people off the map, leader-figure loads that succeed, and the music rewinds recorded.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/dungeon.h"
#include "game/field_background.h"
#include "game/game.h"
#include "game/object_vodx.h"
#include "game/state_records.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "support/game_fixture.h"
#include "support/recording_textures.h"

namespace field_test {

inline std::vector<int32_t>& Rewinds() {
  static std::vector<int32_t> rewinds;
  return rewinds;
}

struct Field : ::testing::Test {
  fake::GameFixture f;
  fake::RecordingTextures figures;
  TextureSetBackend* previousBackend = nullptr;
  TrackRewindHandler previousRewind = nullptr;
  MapSceneEntity& m = f.scene();
  MapObject& player = m.mapObjects[0];

  void SetUp() override {
    previousBackend = SetTextureSetBackend(&figures);
    Rewinds().clear();
    previousRewind = SetTrackRewindHandler([](int32_t track) { Rewinds().push_back(track); });
    std::fill(std::begin(g_walkDirection), std::end(g_walkDirection), 0);
    std::fill(std::begin(g_walkDuration), std::end(g_walkDuration), 0);
    g_walkAnimCounter = 0;
    g_tileAnimFrame = 0;
    g_tileAnimFrameFast = 0;
    m.ResetForNewGame();
    m.sceneId = kSceneField;
    m.currentMap = 999;  // a map without story events (the town row: no encounters)
    m.previousMap = 999;
    f.runtime().bgmTrack = 6;
    f.runtime().previousBgmTrack = 6;
    f.runtime().bgmRestartRequest = 0;
    MakeMap(40, 30);
    for (int i = 1; i < kMapObjectCount; ++i) m.mapObjects[i].notOnMap = 1;
    m.objectsResetPending = 1;
    PlacePlayer(10, 10);
  }
  void TearDown() override {
    SetTextureSetBackend(previousBackend);
    SetTrackRewindHandler(previousRewind);
    delete[] m.mapPlanes;
    m.mapPlanes = nullptr;
  }

  void MakeMap(int32_t w, int32_t h) {
    delete[] m.mapPlanes;
    m.mapWidth = w;
    m.mapHeight = h;
    m.mapPlanes = new uint16_t[size_t(kMapPlaneCount) * w * h]();
  }
  uint16_t& Cell(int32_t plane, int32_t col, int32_t row) {
    return m.mapPlanes[size_t(plane) * m.mapWidth * m.mapHeight + size_t(row) * m.mapWidth + col];
  }
  // Places object i on a cell, idle, and recomputes every screen position.
  void Place(int32_t i, int32_t col, int32_t row) {
    MapObject& o = m.mapObjects[i];
    o.mapX = col * 48;
    o.mapY = row * 48;
    o.stepProgress = 48;
    o.useStepTable = 0;
    o.stepTableIndex = 65;
    o.dirX = o.dirY = 0;
    o.notOnMap = 0;
    CBGVoDX bg;
    for (int k = 0; k < kMapObjectCount; ++k) bg.PlaceObject(k);
  }
  void PlacePlayer(int32_t col, int32_t row) { Place(0, col, row); }
  // A standing person on a cell.
  void PlacePerson(int32_t i, int32_t col, int32_t row, int32_t touchTrigger = 0) {
    for (ObjectPage& p : m.mapObjects[i].pages) {
      p = {};
      p.touchTrigger = touchTrigger;
      p.pageFacing = kFacingDown;
    }
    Place(i, col, row);
  }

  int Frame(int32_t dirBits = 0, int32_t buttons = 0) {
    f.game->system->input.dirBits = dirBits;
    f.game->system->input.buttonBits = buttons;
    return RunFieldScene();
  }
  bool Idle() const { return StepFinished(m, 0); }
  int32_t Col() const { return player.mapX / 48; }
  int32_t Row() const { return player.mapY / 48; }
};

}  // namespace field_test
