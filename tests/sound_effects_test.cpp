// Sound effects of CXa2 against the recording audio device.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/load_snd.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"
#include "support/ogg_writer.h"
#include "support/temp_dir.h"

namespace {

// Checks sound effects without a sound card: generated Ogg tones are written to a temporary
// folder, loaded into numbered voices, and judged by what the recording device has queued, heard
// and logged. SetUp points the host at that device and links the audio object to its settings
// before a test calls Init, directly or through Load. Tests advance the device by set
// milliseconds, so byte counts are exact. TearDown calls Shutdown even where a test has already
// done so or never called Init.
struct EffectFixture : ::testing::Test {
  fake::Host host;
  fake::AudioDevice device;
  TempDir dir;
  System sys;
  CXa2 audio;

  void SetUp() override {
    host.host.audio = &device;
    sys.runtime.soundMode = kSoundOgg;
    sys.runtime.seVolume = 5000;
    audio.system = &sys;
  }
  void TearDown() override { audio.Shutdown(); }

  // Widens the name unit by unit, which holds for ASCII names only, and appends it straight to the
  // folder, so dir.u16() has to end in a separator.
  std::u16string Effect(const std::string& name, int channels, int rate, int64_t frames) {
    dir.Write(name, testogg::Tone(channels, rate, frames));
    return dir.u16() + std::u16string(name.begin(), name.end());
  }
  // Runs Init as well, so a test calls this once and loads further effects through LoadSeOgg. An
  // ASSERT that fails here leaves only this helper, not the test.
  void Load(int n, double seconds) {
    ASSERT_TRUE(audio.Init());
    ASSERT_TRUE(audio.LoadSeOgg(Effect("e" + std::to_string(n) + ".ogg", 2, 44100,
                                       static_cast<int64_t>(seconds * 44100)),
                                n));
  }
  // Returns a copy taken at the time of the call; after the device advances or a command is sent,
  // a test has to fetch it again to see the change.
  fake::AudioDevice::Voice Voice(int n) { return device.Get(audio.seVoices[n]); }
};

TEST_F(EffectFixture, InitWithoutAnEngineRunsSilentAndAFailedMasterEndsTheGame) {
  struct Case {
    bool failEngine, failMaster;
    bool result;
    int32_t soundFailed;
  };
  // A missing engine is survivable: Init still returns true and sets soundFailed. A failed
  // mastering voice makes Init return false and leaves soundFailed at 0.
  const Case cases[] = {{false, false, true, 0}, {true, false, true, 1}, {false, true, false, 0}};
  for (const auto& c : cases) {
    fake::AudioDevice d;
    d.failEngine = c.failEngine;
    d.failMaster = c.failMaster;
    host.host.audio = &d;
    System s;
    s.runtime.soundMode = kSoundOgg;
    CXa2 a;
    a.system = &s;
    EXPECT_EQ(a.Init(), c.result) << c.failEngine << c.failMaster;
    EXPECT_EQ(s.runtime.soundFailed, c.soundFailed) << c.failEngine << c.failMaster;
    a.Shutdown();
    EXPECT_FALSE(d.engine);  // released on every path
    EXPECT_TRUE(host.messageBox.shown.empty());
  }
  host.host.audio = nullptr;  // no audio piece at all: silent as well
  System s;
  s.runtime.soundMode = kSoundOgg;
  CXa2 a;
  a.system = &s;
  EXPECT_TRUE(a.Init());
  EXPECT_EQ(s.runtime.soundFailed, 1);
}

TEST_F(EffectFixture, EffectsAreLoadedWholeIntoAStoppedVoice) {
  struct Case {
    const char* name;
    int channels, rate;
    int64_t frames;
    uint32_t bytes;
    bool endOfStream;
  };
  // Bytes are frames times two per channel: 22050 stereo frames give 88200. The cut row keeps
  // three of its four seconds, 3 * 44100 * 4 = 529200. The last row lasts just over a second at
  // its own rate yet expects endOfStream, so play time alone does not decide the flag.
  const Case cases[] = {
      {"shorter than a second", 2, 44100, 22050, 88200, true},
      {"longer than a second", 2, 44100, 66150, 264600, false},
      {"longer than three seconds is cut", 2, 44100, 4 * 44100, 529200, false},
      {"mono at 22,050 Hz goes out as it decodes", 1, 22050, 11025, 22050, true},
      {"stereo at 48,000 Hz goes out as it decodes", 2, 48000, 24000, 96000, true},
      {"mono at 48,000 Hz, an odd frame count", 1, 48000, 48001, 96002, true},
  };
  ASSERT_TRUE(audio.Init());
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(audio.LoadSeOgg(Effect("f" + std::to_string(n) + ".ogg", c.channels, c.rate,
                                       c.frames),
                                n));
    EXPECT_EQ(audio.seBuffers[n].audioBytes, c.bytes);
    // Counts four-byte units whatever the channel count, and the division truncates: the 22050
    // mono bytes give 5512.
    EXPECT_EQ(audio.seBuffers[n].playLength, c.bytes / 4);
    const auto v = Voice(n);
    ASSERT_EQ(v.queue.size(), 1u);
    EXPECT_EQ(v.queue[0].pcm.size(), c.bytes);
    EXPECT_EQ(v.queue[0].endOfStream, c.endOfStream);
    EXPECT_FALSE(v.started);
    // Volume settings are in ten-thousandths, so the fixture's 5000 becomes a gain of 0.5.
    EXPECT_FLOAT_EQ(v.volume, 0.5f);
    ++n;
  }
}

TEST_F(EffectFixture, AFileThatIsNotAnEffectFailsAndLeaksNothing) {
  ASSERT_TRUE(audio.Init());
  dir.Write("bad.ogg", std::vector<uint8_t>(4096, 'x'));
  EXPECT_FALSE(audio.LoadSeOgg(dir.u16() + u"bad.ogg", 0));
  EXPECT_FALSE(audio.LoadSeOgg(dir.u16() + u"missing.ogg", 1));
  EXPECT_EQ(audio.seBuffers[0].audioData, nullptr);
  // Loading again replaces the voice instead of leaving the old one behind.
  ASSERT_TRUE(audio.LoadSeOgg(Effect("ok.ogg", 2, 44100, 4410), 0));
  ASSERT_TRUE(audio.LoadSeOgg(Effect("ok.ogg", 2, 44100, 4410), 0));
  // Index 1 saw only a failed load, so a voice outlives such a failure. A second voice left behind
  // at index 0 would raise the count.
  EXPECT_EQ(device.LiveVoices(), 2);  // voices 0 and 1
}

TEST_F(EffectFixture, PlayingAnEffectThatStillPlaysStartsItOver) {
  Load(2, 1.5);
  audio.PlaySe(2);
  device.AdvanceMs(500);
  EXPECT_EQ(Voice(2).queue[0].playedBytes, 88200u);
  const size_t before = device.Log().size();
  audio.PlaySe(2);
  const auto log = device.Log();
  const std::string v = std::to_string(audio.seVoices[2]);
  EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()),
            (std::vector<std::string>{"Stop " + v, "Flush " + v, "Submit " + v, "Start " + v}));
  const auto voice = Voice(2);
  ASSERT_EQ(voice.queue.size(), 1u);
  EXPECT_EQ(voice.queue[0].playedBytes, 0u);
  EXPECT_TRUE(voice.started);
  // What is heard next is the effect's first sample again.
  device.AdvanceMs(10);
  const auto heard = Voice(2).heard;
  // The first 88200 bytes heard belong to the interrupted run. The 10 ms after it add 441 frames,
  // or 1764 bytes, which must equal the head of the decoded effect.
  EXPECT_TRUE(std::equal(heard.begin() + 88200, heard.end(), audio.sePcm[2].get()));
}

TEST_F(EffectFixture, RearmGivesAFinishedVoiceItsBufferAgainAndLeavesOthers) {
  Load(0, 0.2);
  ASSERT_TRUE(audio.LoadSeOgg(Effect("long.ogg", 2, 44100, 88200), 1));
  audio.PlaySe(0);
  audio.PlaySe(1);
  device.AdvanceMs(500);  // effect 0 has ended, effect 1 plays on
  ASSERT_EQ(Voice(0).queue.size(), 0u);
  const int submits1 = Voice(1).submits;
  audio.RearmSe();
  const auto v0 = Voice(0);
  ASSERT_EQ(v0.queue.size(), 1u);
  EXPECT_EQ(v0.queue[0].playedBytes, 0u);
  EXPECT_FALSE(v0.started);  // ready, stopped
  EXPECT_EQ(Voice(1).submits, submits1);
  EXPECT_TRUE(Voice(1).started);
  // Once re-armed, a restart plays the effect from its beginning.
  audio.RestartSe0();
  device.AdvanceMs(100);
  // 100 ms is 4410 frames of four bytes, 17640. The effect is 35280 bytes long, so its buffer is
  // still queued and can be indexed.
  EXPECT_EQ(Voice(0).queue[0].playedBytes, 17640u);
}

TEST_F(EffectFixture, RestartSe0RightAfterLoadingPlaysEffect0) {
  Load(0, 0.5);
  audio.RestartSe0();
  device.AdvanceMs(100);
  const auto v = Voice(0);
  EXPECT_TRUE(v.started);
  ASSERT_EQ(v.heard.size(), 17640u);
  EXPECT_TRUE(std::equal(v.heard.begin(), v.heard.end(), audio.sePcm[0].get()));
}

TEST_F(EffectFixture, VolumesFollowTheSettings) {
  Load(0, 0.1);
  ASSERT_TRUE(audio.LoadSeOgg(Effect("b.ogg", 2, 44100, 4410), 5));
  sys.runtime.bgmVolume = 2500;
  ASSERT_TRUE(CLoadSnd(&audio, &sys).CreateBgmVoice());
  EXPECT_FLOAT_EQ(device.Get(audio.bgmVoice).volume, 0.25f);
  sys.runtime.seVolume = 10000;
  sys.runtime.bgmVolume = 500;
  // Both settings have changed by now, so the unchanged music volume below shows that this call
  // leaves the music voice alone.
  audio.ApplySeVolume();
  EXPECT_FLOAT_EQ(Voice(0).volume, 1.0f);
  EXPECT_FLOAT_EQ(Voice(5).volume, 1.0f);
  EXPECT_FLOAT_EQ(device.Get(audio.bgmVoice).volume, 0.25f);
  audio.ApplyBgmVolume();
  EXPECT_FLOAT_EQ(device.Get(audio.bgmVoice).volume, 0.05f);
}

TEST_F(EffectFixture, SoundOffMakesNoAudioCallAtAll) {
  const std::u16string file = Effect("a.ogg", 2, 44100, 4410);
  for (int mode : {0, 1}) {  // 0: sound mode 0; 1: the engine failed
    fake::AudioDevice quiet;
    System s;
    s.runtime.soundMode = mode == 0 ? kSoundNone : kSoundOgg;
    s.runtime.soundFailed = mode == 1;
    CXa2 a;
    a.system = &s;
    a.xaudio = &quiet;  // even with a device at hand
    // Reports success although nothing is loaded, so a caller does not take silence for a loading
    // error.
    EXPECT_TRUE(a.LoadSeOgg(file, 0));
    a.PlaySe(0);
    a.StopSe(0);
    a.RestartSe0();
    a.ApplySeVolume();
    a.ApplyBgmVolume();
    a.RearmSe();
    a.RequestBgmRewind(1);
    CLoadSnd snd(&a, &s);
    EXPECT_TRUE(snd.CreateBgmVoice());
    EXPECT_TRUE(snd.StartBgmThread());
    EXPECT_FALSE(a.bgmThread.joinable());
    EXPECT_EQ(quiet.Calls(), 0) << "mode " << mode;
  }
}

TEST_F(EffectFixture, ShutdownReleasesInItsOrder) {
  Load(0, 0.1);
  ASSERT_TRUE(audio.LoadSeOgg(Effect("c.ogg", 2, 44100, 4410), 31));
  ASSERT_TRUE(CLoadSnd(&audio, &sys).CreateBgmVoice());
  const std::string v0 = std::to_string(audio.seVoices[0]);
  const std::string v31 = std::to_string(audio.seVoices[31]);
  const std::string bgm = std::to_string(audio.bgmVoice);
  const size_t before = device.Log().size();
  audio.Shutdown();
  const auto log = device.Log();
  // Effect voices go from the highest index down, then the music voice, and only then the
  // mastering voice and the engine they play through. Unused indexes between 0 and 31 leave no
  // entry.
  EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()),
            (std::vector<std::string>{"DestroyVoice " + v31, "DestroyVoice " + v0,
                                      "DestroyVoice " + bgm, "DestroyMasteringVoice",
                                      "ReleaseEngine"}));
  EXPECT_EQ(sys.runtime.stopBgmThread, 1);
  EXPECT_EQ(audio.sePcm[0], nullptr);
  EXPECT_EQ(audio.bgmPcm[0], nullptr);
  EXPECT_EQ(device.LiveVoices(), 0);
}

}  // namespace
