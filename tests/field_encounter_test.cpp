// Random encounters and the switch to battle; the area settings and their music.
#include <gtest/gtest.h>

#include <filesystem>

#include "field_fixture.h"
#include "scenes/event.h"
#include "os/random.h"
#include "os/utf.h"

namespace {

using field_test::Field;
using field_test::Rewinds;

TEST_F(Field, TheEncounterCountdownStartsABattleAfterTheCoverFade) {
  MakeMap(80, 30);
  PlacePlayer(2, 10);
  m.currentMap = 900;  // a field with encounters, just entered
  m.areaSettingsPending = 1;
  os::Random same{12345};  // the fixture host's seed: the countdown is its first draw
  const int32_t expected = 40 + same.Uniform(0, 9);

  int steps = 0;
  int frames = 0;
  while (m.battleTransitionPending == 0 && frames < 5000) {
    const int32_t before = Col();
    Frame(kDirRight);
    ++frames;
    if (Col() != before) ++steps;  // a step completed
  }
  ASSERT_EQ(m.battleTransitionPending, 1);
  EXPECT_GE(steps, 40);
  EXPECT_LE(steps, 49);
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(m.encounterTriggered, 1);
  EXPECT_EQ(m.sceneId, kSceneField);

  // The player finishes the step, the screen covers (26 field frames), then the battle.
  const int32_t col = Col() + 1;
  int coverFrames = 0;
  while (m.sceneId == kSceneField && coverFrames < 200) {
    Frame(kDirRight);
    ++coverFrames;
    if (m.sceneId == kSceneField && Idle()) {
      EXPECT_EQ(Col(), col) << "no step once covering";
    }
  }
  ASSERT_EQ(m.sceneId, kSceneBattle);
  EXPECT_GE(coverFrames, 26);
  EXPECT_LE(coverFrames, 16 + 27);
  EXPECT_GE(m.fadeAlpha, 250);  // the battle starts covered and uncovering
  EXPECT_EQ(m.fadeUncover, 1);
  EXPECT_EQ(m.fadeCover, 0);
  EXPECT_EQ(m.randomEncounter, 1);
  EXPECT_EQ(m.currentFormation, 0);
  EXPECT_EQ(m.playerControl, 1);
  EXPECT_EQ(m.battleTransitionPending, 0);
  EXPECT_EQ(f.runtime().fieldBgmTrack, 5);
  EXPECT_EQ(f.runtime().bgmTrack, 4);
  ASSERT_FALSE(Rewinds().empty());
  EXPECT_EQ(Rewinds().back(), 4);
}

// The countdown ends on the very step onto an exit: the party arrives on the new map and no
// battle comes, neither before the map changes nor after; the new map's own rules follow.
TEST_F(Field, TheStepThroughAnExitStartsNoBattle) {
  const std::filesystem::path data = std::filesystem::path(LUNOR_BUILD_DIR) / "data";
  if (!std::filesystem::exists(data / "scn" / "scn910_0.txt")) GTEST_SKIP() << "no generated world in build/data";
  f.runtime().dataPath = os::FromUtf8(data.string() + "/");
  struct Case {
    int32_t map, exitObject, target, encounters;
  };
  const Case cases[] = {
      {900, 38, 901, 0},  // into the town: no encounters there
      {906, 35, 910, 1},  // into the cave: its own countdown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    ResetStoryEventLatches();
    MakeMap(40, 30);
    for (int i = 1; i < kMapObjectCount; ++i) m.mapObjects[i].notOnMap = 1;
    m.sceneId = kSceneField;
    m.currentMap = m.previousMap = c.map;
    m.areaSettingsPending = 0;
    m.encountersEnabled = 1;
    m.encounterArmed = 1;
    m.encounterSteps = 1;  // the next step ends the countdown
    m.encounterStepCounted = 1;  // the step onto this cell was counted
    m.fadeAlpha = 0;
    m.fadeCover = m.fadeUncover = 0;
    m.playerControl = 1;
    PlacePlayer(10, 10);
    PlacePerson(c.exitObject, 11, 10, 1);  // the exit, touched by standing on it

    for (int i = 0; i < 100 && !(Col() == 11 && Idle()); ++i) Frame(kDirRight);
    ASSERT_EQ(Col(), 11);
    ASSERT_EQ(m.encounterSteps, 1);
    for (int i = 0; i < 200 && m.currentMap == c.map; ++i) {
      Frame();
      ASSERT_EQ(m.sceneId, kSceneField) << "no battle before the map changes";
    }
    ASSERT_EQ(m.currentMap, c.target);
    for (int i = 0; i < 120; ++i) {
      Frame();
      ASSERT_EQ(m.sceneId, kSceneField) << "no battle on arrival";
    }
    EXPECT_EQ(m.battleTransitionPending, 0);
    EXPECT_EQ(m.encounterTriggered, 0) << "the events of the new map may start";
    EXPECT_EQ(m.encountersEnabled, c.encounters);
    EXPECT_EQ(m.encounterArmed, 0) << "the next counted step draws a fresh countdown";
    EXPECT_EQ(m.fadeAlpha, 0);
    EXPECT_EQ(m.playerControl, 1);
  }
}

TEST_F(Field, ABossBattleNeedsNoCountdownAndPlaysItsTrack) {
  struct Case {
    int32_t kind, track, formation;
  };
  for (const Case& c : {Case{2, 2, 80}, Case{3, 3, 81}}) {
    m.sceneId = kSceneField;
    m.fadeAlpha = 0;
    m.bossBattleKind = c.kind;
    m.currentFormation = c.formation;
    m.randomEncounter = 0;
    f.runtime().bgmTrack = 11;
    Rewinds().clear();
    int frames = 0;
    while (m.sceneId == kSceneField && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 27) << c.kind;  // 26 covering frames, then the switch
    EXPECT_EQ(m.sceneId, kSceneBattle);
    EXPECT_EQ(f.runtime().bgmTrack, c.track);
    EXPECT_EQ(f.runtime().fieldBgmTrack, 11);
    EXPECT_EQ(Rewinds(), std::vector<int32_t>{c.track});
    EXPECT_EQ(m.currentFormation, c.formation);
    EXPECT_EQ(m.randomEncounter, 0);
    EXPECT_EQ(m.bossBattleKind, 0);
  }
}

TEST_F(Field, AreaSettingsSwitchTheMusicAndHandControlBack) {
  struct Case {
    int32_t map, trackBefore, restart;
    int32_t encounters, background, track;
    bool rewinds;
  };
  const Case cases[] = {
      {900, 6, 0, 1, 1, 5, true},
      {901, 6, 0, 0, 0, 6, false},  // the same music goes on
      {901, 6, 1, 0, 0, 6, true},   // unless a restart is asked for
      {912, 5, 0, 1, 2, 11, true},
      {915, 11, 0, 1, 3, 11, false},
      {917, 11, 0, 1, 1, 5, true},
      {42, 5, 0, 0, 0, 6, true},    // not in the table: a town row
  };
  for (const Case& c : cases) {
    // Arriving on a map: covered, no control, the settings pending.
    m.currentMap = c.map;
    m.areaSettingsPending = 1;
    m.fadeAlpha = 255;
    m.fadeCover = 1;
    m.fadeUncover = 0;
    m.playerControl = 0;
    m.encountersEnabled = 1 - c.encounters;
    f.runtime().bgmTrack = c.trackBefore;
    f.runtime().bgmRestartRequest = c.restart;
    Rewinds().clear();
    PlacePlayer(10, 10);
    Frame();
    EXPECT_EQ(m.areaSettingsPending, 0) << c.map;
    EXPECT_EQ(m.encountersEnabled, c.encounters) << c.map;
    EXPECT_EQ(m.battleBackground, c.background) << c.map;
    EXPECT_EQ(f.runtime().bgmTrack, c.track) << c.map;
    EXPECT_EQ(f.runtime().previousBgmTrack, c.trackBefore) << c.map;
    EXPECT_EQ(f.runtime().bgmRestartRequest, 0) << c.map;
    EXPECT_EQ(Rewinds(), c.rewinds ? std::vector<int32_t>{c.track} : std::vector<int32_t>{})
        << c.map;
    // The screen uncovers and the player may walk again.
    int frames = 1;
    while (m.fadeAlpha > 0 && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, 26) << c.map;
    EXPECT_EQ(m.playerControl, 1) << c.map;
    const int32_t col = Col();
    Frame(kDirRight);
    for (int n = 0; n < 16; ++n) Frame();
    EXPECT_EQ(Col(), col + 1) << c.map;
  }
}

}  // namespace
