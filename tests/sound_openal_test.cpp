// The real audio device on OpenAL Soft's null back end (it plays in real time into nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "os/al_audio.h"
#include "game/state_records.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/ogg_writer.h"
#include "support/temp_dir.h"

namespace {

// Polls until `done` holds, for at most five seconds.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

struct AlFixture : ::testing::Test {
  os::AlAudioDevice device;
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);  // never a real sound card
    ASSERT_TRUE(device.CreateEngine());
    ASSERT_TRUE(device.CreateMasteringVoice());
  }
  void TearDown() override {
    device.DestroyMasteringVoice();
    device.ReleaseEngine();
  }
};

std::vector<uint8_t> Silence(int ms) { return std::vector<uint8_t>(44100 * 4 * ms / 1000, 0); }

TEST_F(AlFixture, VoicesQueuePlayStopAndFlushLikeTheGameExpects) {
  const os::VoiceId v = device.CreateSourceVoice();
  ASSERT_NE(v, 0);
  const auto shortPcm = Silence(40), longPcm = Silence(300);

  // A stopped voice keeps what it was given.
  ASSERT_TRUE(device.SubmitBuffer(v, shortPcm.data(), shortPcm.size(), false));
  ASSERT_TRUE(device.SubmitBuffer(v, shortPcm.data(), shortPcm.size(), false));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(device.QueuedBuffers(v), 2u);
  device.Start(v);
  EXPECT_TRUE(WaitFor([&] { return device.QueuedBuffers(v) == 0; }));

  // Started and dry: a new buffer plays at once, without another start.
  ASSERT_TRUE(device.SubmitBuffer(v, shortPcm.data(), shortPcm.size(), false));
  EXPECT_TRUE(WaitFor([&] { return device.QueuedBuffers(v) == 0; }));

  // Stopped in the middle, it holds its place and finishes after the next start.
  ASSERT_TRUE(device.SubmitBuffer(v, longPcm.data(), longPcm.size(), false));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  device.Stop(v);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(device.QueuedBuffers(v), 1u);
  device.Start(v);
  EXPECT_TRUE(WaitFor([&] { return device.QueuedBuffers(v) == 0; }));

  // Flush drops everything, the buffer being played too.
  device.Stop(v);
  ASSERT_TRUE(device.SubmitBuffer(v, longPcm.data(), longPcm.size(), false));
  ASSERT_TRUE(device.SubmitBuffer(v, longPcm.data(), longPcm.size(), false));
  device.Start(v);
  device.Flush(v);
  EXPECT_EQ(device.QueuedBuffers(v), 0u);
  device.SetVolume(v, 0.5f);
  device.DestroyVoice(v);
  EXPECT_EQ(device.QueuedBuffers(v), 0u);  // a destroyed voice is gone
}

TEST(OpenAlGame, PlaysAnEffectAndStreamsALoopingTrack) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  os::AlAudioDevice device;
  fake::Host host;
  host.host.audio = &device;
  TempDir dir;
  dir.Write("se.ogg", testogg::Tone(2, 44100, 4410));                 // 0.1 s
  dir.Write("bgm.ogg", testogg::Tone(2, 44100, 22050, 220.0));         // 0.5 s
  dir.Write("bgm.ogg.sli", Utf16File(u"LoopStart=4410\r\n\r\nLoopLength=13230\r\n"));

  System sys;
  sys.runtime.soundMode = kSoundOgg;
  sys.runtime.seVolume = 10000;
  sys.runtime.bgmVolume = 10000;
  CXa2 audio;
  audio.system = &sys;
  ASSERT_TRUE(audio.Init());
  ASSERT_EQ(sys.runtime.soundFailed, 0);

  ASSERT_TRUE(audio.LoadSeOgg(dir.u16() + u"se.ogg", 0));
  EXPECT_EQ(device.QueuedBuffers(audio.seVoices[0]), 1u);
  audio.PlaySe(0);
  EXPECT_TRUE(WaitFor([&] { return device.QueuedBuffers(audio.seVoices[0]) == 0; }));
  audio.RearmSe();
  EXPECT_EQ(device.QueuedBuffers(audio.seVoices[0]), 1u);
  // A mono effect of an odd frame count: the device takes whole stereo frames of it.
  dir.Write("mono.ogg", testogg::Tone(1, 48000, 4801));
  ASSERT_TRUE(audio.LoadSeOgg(dir.u16() + u"mono.ogg", 1));
  EXPECT_EQ(device.QueuedBuffers(audio.seVoices[1]), 1u);

  COggVStm ogg(&sys);
  ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"bgm.ogg", 1));
  CLoadSnd snd(&audio, &sys);
  ASSERT_TRUE(snd.CreateBgmVoice());
  ASSERT_TRUE(snd.StartBgmThread());
  sys.runtime.bgmTrack = 1;
  // A second of music from a half-second track: it has to loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  const uint32_t queued = device.QueuedBuffers(audio.bgmVoice);
  EXPECT_GE(queued, 1u);
  EXPECT_LE(queued, 2u);
  audio.Shutdown();
  EXPECT_EQ(g_oggSlots[1].loopStartBytes, 4 * 4410);
  ogg.CloseSlot(1);
}

// A track of the generated data, opened from the game's sound list with its loop-point file and
// streamed by the music thread into the null back end, through a loop jump: the sanitizer builds
// see the real decoder and the seek beside the game's own thread.
TEST(OpenAlGame, StreamsAGeneratedTrackThroughALoopJump) {
  const std::filesystem::path data = std::filesystem::path(LUNOR_BUILD_DIR) / "data";
  if (!std::filesystem::exists(data / "ogg" / "ogg_0000.txt")) GTEST_SKIP() << "no generated data";
  setenv("ALSOFT_DRIVERS", "null", 1);
  os::AlAudioDevice device;
  fake::Host host;
  host.host.audio = &device;
  System sys;
  sys.runtime.soundMode = kSoundOgg;
  sys.runtime.bgmVolume = 10000;
  sys.runtime.dataPath = os::FromUtf8(data.string() + "/");
  auto scene = std::make_unique<MapSceneEntity>();
  CXa2 audio;
  audio.system = &sys;
  ASSERT_TRUE(audio.Init());
  ASSERT_EQ(sys.runtime.soundFailed, 0);

  constexpr int kTrack = 1;
  ASSERT_TRUE(CLoadFile(&sys, scene.get()).LoadSoundList(sys.runtime.dataPath + u"ogg\\ogg_0000.txt"));
  const char16_t* line = scene->soundFileList[kTrack];
  const std::u16string name(line, std::find(line, line + kFileListLineUnits, u'\0'));
  COggVStm ogg(&sys);
  ASSERT_TRUE(ogg.OpenSlot(sys.runtime.dataPath + name, kTrack)) << os::ToUtf8(name);
  // The track's own loop runs for many seconds: a loop of a quarter second from a quarter second
  // in reaches its jump within the first second of play.
  ASSERT_GT(int64_t{sys.runtime.loopStart[kTrack]} + sys.runtime.loopLength[kTrack], 44100);
  sys.runtime.loopStart[kTrack] = 11025;
  sys.runtime.loopLength[kTrack] = 11025;

  // The thread reports the slot's state after each of its passes, so the test reads nothing the
  // thread writes.
  std::atomic<int64_t> loopStartBytes{0};
  std::atomic<int> passes{0};
  audio.bgmPassWait = [&] {
    loopStartBytes = g_oggSlots[kTrack].loopStartBytes;
    ++passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(audio.bgmPassMs));
  };
  CLoadSnd snd(&audio, &sys);
  ASSERT_TRUE(snd.CreateBgmVoice());
  sys.runtime.bgmTrack = kTrack;
  ASSERT_TRUE(snd.StartBgmThread());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (loopStartBytes == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(loopStartBytes, 4 * 11025) << "after " << passes << " passes";
  EXPECT_GE(device.QueuedBuffers(audio.bgmVoice), 1u);
  audio.Shutdown();
  ogg.CloseSlot(kTrack);
}

}  // namespace
