// The music thread against the recording audio device and counting decoders. The test runs the
// thread's passes one at a time: between two passes it lets 100 ms of audio play.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "game/game.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/counting_decoder.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"

namespace {

using fake::CountingDecoder;

// Holds the music thread after each pass until the test lets the next one run.
class PassGate {
 public:
  explicit PassGate(const std::atomic<int32_t>& stop) : stop_(stop) {}
  // On the music thread, at the end of a pass.
  void Wait() {
    std::unique_lock l(m_);
    ++done_;
    cv_.notify_all();
    while (allowed_ <= done_ && !stop_) cv_.wait_for(l, std::chrono::milliseconds(1));
  }
  // Lets one more pass run and waits for its end.
  void Step() {
    std::unique_lock l(m_);
    ++allowed_;
    cv_.notify_all();
    cv_.wait(l, [&] { return done_ >= allowed_; });
  }
  void AwaitFirst() {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return done_ >= 1; });
  }
  int Done() {
    std::lock_guard l(m_);
    return done_;
  }

 private:
  const std::atomic<int32_t>& stop_;
  std::mutex m_;
  std::condition_variable cv_;
  int allowed_ = 1, done_ = 0;
};

struct MusicFixture : ::testing::Test {
  fake::Host host;
  fake::AudioDevice device;
  System sys;
  CXa2 audio;
  PassGate gate{sys.runtime.stopBgmThread};
  CountingDecoder* decoders[4] = {};

  void SetUp() override {
    host.host.audio = &device;
    sys.runtime.soundMode = kSoundOgg;
    audio.system = &sys;
    ASSERT_TRUE(audio.Init());
    for (int t = 1; t <= 3; ++t) {  // ten minutes each, no loop points
      auto d = std::make_unique<CountingDecoder>(600 * 44100, static_cast<uint8_t>(t));
      decoders[t] = d.get();
      g_oggSlots[t].decoder = std::move(d);
      g_oggSlots[t].isOpen = 1;
    }
    ASSERT_TRUE(CLoadSnd(&audio, &sys).CreateBgmVoice());
    audio.bgmPassWait = [this] { gate.Wait(); };
  }
  void TearDown() override {
    audio.Shutdown();
    COggVStm ogg(&sys);
    for (int t = 0; t < kBgmTrackCount; ++t) ogg.CloseSlot(t);
  }
  void Start() {
    ASSERT_TRUE(CLoadSnd(&audio, &sys).StartBgmThread());
    gate.AwaitFirst();
  }
  // 100 ms of playing, then one pass.
  void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) {
      device.AdvanceMs(100);
      gate.Step();
    }
  }
  fake::AudioDevice::Voice Bgm() { return device.Get(audio.bgmVoice); }
};

// Frames (track tag, frame number) of a stretch of PCM.
std::vector<std::pair<int, int64_t>> Frames(const std::vector<uint8_t>& pcm, size_t from = 0) {
  std::vector<std::pair<int, int64_t>> v;
  for (size_t i = from; i < pcm.size() / 4; ++i)
    v.emplace_back(CountingDecoder::TagAt(pcm.data(), i), CountingDecoder::FrameAt(pcm.data(), i));
  return v;
}

// True when every frame follows the one before it on the same track.
bool Continuous(const std::vector<std::pair<int, int64_t>>& f) {
  for (size_t i = 1; i < f.size(); ++i)
    if (f[i].first != f[i - 1].first || f[i].second != f[i - 1].second + 1) return false;
  return true;
}

TEST_F(MusicFixture, SilenceAtStartThenATrackPlaysWithTwoChunksQueued) {
  Start();
  EXPECT_EQ(Bgm().submits, 0);
  sys.runtime.bgmTrack = 1;
  Pass();
  auto v = Bgm();
  EXPECT_EQ(v.queue.size(), 2u);
  EXPECT_TRUE(v.started);
  Pass(20);
  v = Bgm();
  EXPECT_GE(v.queue.size(), 1u);
  EXPECT_LE(v.queue.size(), 2u);
  const auto heard = Frames(v.heard);
  ASSERT_EQ(heard.size(), 20u * 4410u);
  EXPECT_EQ(heard.front(), std::make_pair(1, int64_t{0}));
  EXPECT_TRUE(Continuous(heard));
}

TEST_F(MusicFixture, ATrackChangeFlushesWithinOnePass) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(3);
  ASSERT_EQ(Bgm().queue.size(), 2u);  // a full queue does not hold the change back
  const int flushes = Bgm().flushes;
  sys.runtime.bgmTrack = 2;
  gate.Step();  // no time passes: the very next pass
  const auto v = Bgm();
  EXPECT_EQ(v.flushes, flushes + 1);
  ASSERT_EQ(v.queue.size(), 2u);
  for (const auto& b : v.queue) EXPECT_EQ(CountingDecoder::TagAt(b.pcm.data(), 0), 2);
  EXPECT_EQ(CountingDecoder::FrameAt(v.queue[0].pcm.data(), 0), 0);
  const size_t heardBefore = v.heard.size();
  Pass(5);
  const auto after = Frames(Bgm().heard, heardBefore / 4);
  EXPECT_EQ(after.front(), std::make_pair(2, int64_t{0}));
  EXPECT_TRUE(Continuous(after));
}

TEST_F(MusicFixture, SilenceLetsTheQueuePlayOutAndTheThreadGoesOn) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(2);
  const int submits = Bgm().submits;
  sys.runtime.bgmTrack = 0;
  Pass(5);
  auto v = Bgm();
  EXPECT_EQ(v.submits, submits);
  EXPECT_EQ(v.flushes, 1);  // only the first track's own start
  EXPECT_TRUE(v.queue.empty());
  // The same track again goes on where its stream stood.
  sys.runtime.bgmTrack = 1;
  const size_t heardBefore = v.heard.size();
  Pass(3);
  const auto all = Frames(Bgm().heard);
  EXPECT_TRUE(Continuous(all));
  EXPECT_GT(all.size(), heardBefore / 4);
}

TEST_F(MusicFixture, NothingIsSubmittedWhileTheWindowIsInactive) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(2);
  sys.runtime.windowActive = 0;
  const int submits = Bgm().submits;
  Pass(6);
  auto v = Bgm();
  EXPECT_EQ(v.submits, submits);
  EXPECT_TRUE(v.queue.empty());  // what was queued played out
  sys.runtime.windowActive = 1;
  gate.Step();
  v = Bgm();
  EXPECT_EQ(v.queue.size(), 2u);
  EXPECT_TRUE(v.started);
  const size_t heardBefore = v.heard.size();
  Pass(4);
  v = Bgm();
  EXPECT_GT(v.heard.size(), heardBefore);
  EXPECT_TRUE(Continuous(Frames(v.heard)));  // resumed where the stream stood
}

TEST_F(MusicFixture, AVoiceThatRanDryIsFilledAndStartedAgain) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(3);
  device.AdvanceMs(2000);  // a long stall: the queue runs out
  ASSERT_TRUE(Bgm().queue.empty());
  const int starts = Bgm().starts;
  gate.Step();
  auto v = Bgm();
  EXPECT_EQ(v.queue.size(), 2u);
  EXPECT_GT(v.starts, starts);
  Pass(5);  // and the thread streams on
  EXPECT_EQ(gate.Done(), 1 + 3 + 1 + 5);
  v = Bgm();
  EXPECT_FALSE(v.queue.empty());
  EXPECT_TRUE(Continuous(Frames(v.heard)));
}

TEST_F(MusicFixture, TheStopRequestEndsTheThreadWithinOnePass) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(2);
  const int done = gate.Done();
  audio.Shutdown();  // returns once the thread has ended
  EXPECT_FALSE(audio.bgmThread.joinable());
  EXPECT_EQ(gate.Done(), done);  // no further pass ran
  EXPECT_EQ(device.LiveVoices(), 0);
}

TEST(MusicThread, TheTimedWaitWakesOnTheStopRequest) {
  fake::Host host;
  fake::AudioDevice device;
  host.host.audio = &device;
  System sys;
  sys.runtime.soundMode = kSoundOgg;
  CXa2 audio;
  audio.system = &sys;
  ASSERT_TRUE(audio.Init());
  ASSERT_TRUE(CLoadSnd(&audio, &sys).CreateBgmVoice());
  audio.bgmPassMs = 3600 * 1000;  // an hour a pass: only the wake can end the wait
  ASSERT_TRUE(CLoadSnd(&audio, &sys).StartBgmThread());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  audio.Shutdown();
  EXPECT_FALSE(audio.bgmThread.joinable());
}

TEST_F(MusicFixture, ARewindIsCarriedOutByTheMusicThreadBeforeItsNextRead) {
  sys.runtime.bgmTrack = 1;
  Start();
  Pass(4);
  const int seeks = decoders[1]->seeks;
  audio.RequestBgmRewind(1);
  EXPECT_EQ(decoders[1]->seeks, seeks);  // not on this thread
  EXPECT_TRUE(g_oggSlots[1].rewindPending);
  const int submits = Bgm().submits;
  Pass(2);  // at least one chunk has played out by then
  const auto v = Bgm();
  ASSERT_GT(v.submits, submits);
  EXPECT_EQ(decoders[1]->seeks, seeks + 1);
  EXPECT_FALSE(g_oggSlots[1].rewindPending);
  EXPECT_TRUE(std::any_of(v.queue.begin(), v.queue.end(), [](const auto& b) {
    return CountingDecoder::FrameAt(b.pcm.data(), 0) == 0;
  }));
}

TEST_F(MusicFixture, RewindsFromTheMainThreadNeverOverlapTheThreadsReads) {
  // The thread streams flat out (a pass, 100 ms of audio, the next pass) while this thread
  // rewinds and switches tracks as fast as it can.
  std::atomic<int> passes{0};
  audio.bgmPassWait = [&] {
    device.AdvanceMs(100);
    ++passes;
    std::this_thread::yield();
  };
  sys.runtime.bgmTrack = 1;
  ASSERT_TRUE(CLoadSnd(&audio, &sys).StartBgmThread());
  for (int i = 0; passes < 300; ++i) {
    const int t = 1 + i % 3;
    if (i % 50 == 0) sys.runtime.bgmTrack = t;
    audio.RequestBgmRewind(t);
  }
  audio.Shutdown();
  for (int t = 1; t <= 3; ++t) EXPECT_EQ(decoders[t]->overlaps, 0) << "track " << t;
  EXPECT_GT(decoders[1]->seeks + decoders[2]->seeks + decoders[3]->seeks, 0);
}

TEST_F(MusicFixture, WithoutTheThreadARewindIsImmediate) {
  std::vector<uint8_t> buf(32768);
  COggVStm(&sys).ReadLooped(32768, 2, buf.data());
  audio.RequestBgmRewind(2);
  EXPECT_EQ(decoders[2]->position, 0);
  EXPECT_FALSE(g_oggSlots[2].rewindPending);
}

TEST(MusicShutdown, ShutdownGameStopsTheThreadReleasesTheVoicesAndClosesEverySlot) {
  fake::Host host;
  fake::AudioDevice device;
  host.host.audio = &device;
  g_game = new Game();
  System* sys = g_game->system;
  sys->runtime.soundMode = kSoundOgg;
  g_game->audio->system = sys;
  ASSERT_TRUE(g_game->audio->Init());
  for (int t : {0, 5, 63}) {
    g_oggSlots[t].decoder = std::make_unique<CountingDecoder>(44100);
    g_oggSlots[t].isOpen = 1;
  }
  CLoadSnd snd(g_game->audio, sys);
  ASSERT_TRUE(snd.CreateBgmVoice());
  ASSERT_TRUE(snd.StartBgmThread());
  sys->runtime.bgmTrack = 5;
  ShutdownGame();
  EXPECT_EQ(g_game, nullptr);
  for (const auto& s : g_oggSlots) {
    EXPECT_EQ(s.isOpen, 0);
    EXPECT_EQ(s.decoder, nullptr);
  }
  EXPECT_EQ(device.LiveVoices(), 0);
  EXPECT_FALSE(device.engine);
}

}  // namespace
