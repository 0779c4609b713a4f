/*
 * Steps the screen fade and the music fade one call at a time and checks the value each call
 * leaves. Both are driven by request fields: a test sets the request, calls the update repeatedly,
 * and sees the fade clear it at the end, except for the screen cover, whose flag stays set. The
 * music fade is tested first as bare volumes, then through the game's own update, and last on a
 * voice of the fake audio device.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/game.h"
#include "game/state_records.h"
#include "platform/load_snd.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_audio.h"
#include "support/game_fixture.h"

namespace {

TEST(ScreenFade, CoverTakes51CallsAndStaysCovered) {
  fake::GameFixture f;
  MapSceneEntity& m = f.scene();
  m.fadeCover = 1;
  // 51 steps of 5 make exactly 255.
  for (int i = 1; i <= 51; ++i) {
    f.game->UpdateScreenFade();
    ASSERT_EQ(m.fadeAlpha, 5 * i) << i;
  }
  for (int i = 0; i < 10; ++i) f.game->UpdateScreenFade();
  EXPECT_EQ(m.fadeAlpha, 255);
  EXPECT_EQ(m.fadeCover, 1);
}

TEST(ScreenFade, UncoverTakes51CallsAndOneMoreToClearTheFlags) {
  fake::GameFixture f;
  MapSceneEntity& m = f.scene();
  m.fadeAlpha = 255;
  m.fadeUncover = 1;
  for (int i = 1; i <= 51; ++i) {
    f.game->UpdateScreenFade();
    // The 51st call reaches 0 with the request still set; it takes the next call to notice the end
    // and clear it.
    ASSERT_EQ(m.fadeAlpha, 255 - 5 * i) << i;
    ASSERT_EQ(m.fadeUncover, 1) << i;
  }
  f.game->UpdateScreenFade();
  EXPECT_EQ(m.fadeAlpha, 0);
  EXPECT_EQ(m.fadeUncover, 0);
  EXPECT_EQ(m.fadeCover, 0);
}

TEST(ScreenFade, UnevenAlphaStopsAtTheEnds) {
  fake::GameFixture f;
  MapSceneEntity& m = f.scene();
  m.fadeAlpha = 253;
  m.fadeCover = 1;
  // 253 + 5 would be 258 and, further down, 3 - 5 would be -2; both have to stop at the end of the
  // range.
  f.game->UpdateScreenFade();
  EXPECT_EQ(m.fadeAlpha, 255);
  m.fadeCover = 0;
  m.fadeUncover = 1;
  m.fadeAlpha = 3;
  f.game->UpdateScreenFade();
  EXPECT_EQ(m.fadeAlpha, 0);
}

// The volumes a whole fade-in sets, call by call.
std::vector<float> RunFadeIn(RuntimeState& r, int32_t volume, int& calls) {
  r.bgmVolume = volume;
  r.bgmFadeInRequest = 1;
  // A new request must start from silence whatever step is stored, or the first volume below would
  // not be 0.
  r.bgmFadeStep = 37;  // left over from an earlier fade
  std::vector<float> set;
  calls = 0;
  while (r.bgmFadeInRequest && calls < 1000) {
    float v = -1.0f;
    ++calls;
    // Only calls that report a volume are collected. The limit of 1000 ends the loop if the
    // request is never cleared.
    if (StepBgmFade(r, v)) set.push_back(v);
  }
  return set;
}

TEST(MusicFade, StepsOfOneHundredthUpToTheVolume) {
  fake::GameFixture f;
  int calls = 0;
  std::vector<float> set = RunFadeIn(f.runtime(), 5000, calls);
  ASSERT_EQ(calls, 101);  // 100 rising steps, then the end value
  ASSERT_EQ(set.size(), 101u);
  // Volumes count in ten-thousandths, so 5000 is 0.5 and a hundredth of it 0.005.
  for (int i = 0; i < 100; ++i) EXPECT_NEAR(set[i], 0.005f * i, 1e-6) << i;
  EXPECT_FLOAT_EQ(set[100], 0.5f);
  EXPECT_EQ(f.runtime().bgmFadeStep, 0);
  EXPECT_EQ(g_bgmFadeRunning, 0);

  struct Case {
    int32_t volume;
    int calls;
    float end;
  };
  // 99 and 100 lie on either side of a limit: below 100 the first call already sets the end value,
  // from 100 on the full 101 calls are needed.
  const Case cases[] = {{0, 1, 0.0f}, {99, 1, 0.0099f}, {100, 101, 0.01f}, {10000, 101, 1.0f}};
  for (const Case& c : cases) {
    set = RunFadeIn(f.runtime(), c.volume, calls);
    EXPECT_EQ(calls, c.calls) << c.volume;
    EXPECT_FLOAT_EQ(set.back(), c.end) << c.volume;
  }
}

TEST(MusicFade, NothingWithoutARequestAndTheGameStepRunsSilent) {
  fake::GameFixture f;
  RuntimeState& r = f.runtime();
  float v = 7.0f;
  EXPECT_FALSE(StepBgmFade(r, v));
  EXPECT_EQ(v, 7.0f);
  // Sound off: the fade still runs its course.
  r.soundMode = kSoundNone;
  r.bgmVolume = 200;
  r.bgmFadeInRequest = 1;
  for (int i = 0; i < 101; ++i) EXPECT_EQ(f.game->UpdateBgmFade(), 1);
  EXPECT_EQ(r.bgmFadeInRequest, 0);
  EXPECT_EQ(r.bgmFadeStep, 0);
}

}  // namespace

namespace {

// The fade-in reaches the music voice itself.
TEST(MusicFade, RaisesTheMusicVoice) {
  fake::GameFixture f;
  fake::AudioDevice device;
  f.host.host.audio = &device;
  RuntimeState& r = f.runtime();
  r.soundMode = kSoundOgg;
  f.game->audio->system = f.game->system;
  ASSERT_TRUE(f.game->audio->Init());
  ASSERT_TRUE(CLoadSnd().CreateBgmVoice());
  r.bgmVolume = 5000;
  r.bgmFadeInRequest = 1;
  f.game->UpdateBgmFade();
  EXPECT_FLOAT_EQ(device.Get(f.game->audio->bgmVoice).volume, 0.0f);
  // These are calls 2 to 61, and the 61st sets step 60: 60 * 0.005 = 0.3. The next 60 pass the end
  // at call 101 and must leave the volume at 0.5.
  for (int i = 0; i < 60; ++i) f.game->UpdateBgmFade();
  EXPECT_NEAR(device.Get(f.game->audio->bgmVoice).volume, 0.3f, 1e-6);
  for (int i = 0; i < 60; ++i) f.game->UpdateBgmFade();
  EXPECT_FLOAT_EQ(device.Get(f.game->audio->bgmVoice).volume, 0.5f);
  // The device is a local declared after the fixture and is destroyed before it, so the audio has
  // to let go of it here.
  f.game->audio->Shutdown();
}

}  // namespace
