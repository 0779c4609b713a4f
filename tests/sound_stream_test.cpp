// Music slots: the looped read against a counting decoder, the loop-point files, opening tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/load_snd.h"
#include "platform/loop_points.h"
#include "platform/ogg_stream.h"
#include "platform/system_record.h"
#include "support/counting_decoder.h"
#include "support/fake_host.h"
#include "support/ogg_writer.h"
#include "support/temp_dir.h"

namespace {

using fake::CountingDecoder;
using Total = CountingDecoder::Total;

constexpr int kTrack = 7;

struct SlotFixture : ::testing::Test {
  System sys;
  COggVStm ogg{&sys};
  CountingDecoder* decoder = nullptr;

  void Install(int64_t frames, uint32_t loopStart, uint32_t loopLength, int maxRead = 4096,
               Total total = Total::Known) {
    auto d = std::make_unique<CountingDecoder>(frames, 0, maxRead);
    d->total = total;
    decoder = d.get();
    g_oggSlots[kTrack].decoder = std::move(d);
    g_oggSlots[kTrack].isOpen = 1;
    sys.runtime.loopStart[kTrack] = loopStart;
    sys.runtime.loopLength[kTrack] = loopLength;
    ogg.Rewind(kTrack);
  }
  void TearDown() override { ogg.CloseSlot(kTrack); }

  // The frame numbers of `chunks` looped reads of `chunkBytes` each.
  std::vector<int64_t> Read(int chunks, int32_t chunkBytes = 32768) {
    std::vector<int64_t> frames;
    std::vector<uint8_t> buf(chunkBytes, 0xEE);
    for (int c = 0; c < chunks; ++c) {
      ogg.ReadLooped(chunkBytes, kTrack, buf.data());
      for (int i = 0; i < chunkBytes / 4; ++i) frames.push_back(CountingDecoder::FrameAt(buf.data(), i));
    }
    return frames;
  }
};

// What a listener should hear: 0 up to the loop end, then the loop again and again.
std::vector<int64_t> Expected(size_t count, int64_t start, int64_t end) {
  std::vector<int64_t> v;
  int64_t f = 0;
  while (v.size() < count) {
    v.push_back(f++);
    if (f == end) f = start;
  }
  return v;
}

TEST_F(SlotFixture, LoopedReadContinuesExactlyAtTheLoopStart) {
  struct Case {
    const char* name;
    int64_t frames;
    uint32_t loopStart, loopLength;
    int maxRead;
    Total total;
    int64_t heardStart, heardEnd;  // the loop a listener hears
  };
  const Case cases[] = {
      {"loop end inside a chunk", 100000, 1000, 5000, 4096, Total::Known, 1000, 6000},
      {"loop end on a chunk boundary", 100000, 100, 8092, 4096, Total::Known, 100, 8192},
      {"loop end inside one decoder read", 100000, 250, 2525, 4000, Total::Known, 250, 2775},
      {"loop longer than a chunk", 100000, 3000, 20000, 4096, Total::Known, 3000, 23000},
      {"loop length 0 runs to the stream end", 10000, 300, 0, 4096, Total::Known, 300, 10000},
      {"no loop points loop the whole stream", 7000, 0, 0, 4096, Total::Known, 0, 7000},
      {"stream ends before the loop end", 5000, 1000, 100000, 4096, Total::Known, 1000, 5000},
      {"stream ends before the loop end, length unknown", 5000, 1000, 100000, 4096, Total::Unknown,
       1000, 5000},
      {"loop start past the stream end", 3000, 5000, 100, 4096, Total::Known, 0, 3000},
      // The Ogg Vorbis decoder knows the length only once its decoding has reached the end.
      {"loop length 0, length learnt at the end", 10000, 300, 0, 4096, Total::LearntAtTheEnd, 300,
       10000},
      {"stream ends before the loop end, length learnt there", 5000, 1000, 100000, 4096,
       Total::LearntAtTheEnd, 1000, 5000},
      {"loop start past the stream end, length learnt there", 3000, 5000, 100, 4096,
       Total::LearntAtTheEnd, 0, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Install(c.frames, c.loopStart, c.loopLength, c.maxRead, c.total);
    const std::vector<int64_t> got = Read(6);
    const std::vector<int64_t> want = Expected(got.size(), c.heardStart, c.heardEnd);
    size_t firstDiff = 0;
    while (firstDiff < got.size() && got[firstDiff] == want[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, got.size()) << "first wrong frame at output " << firstDiff << ": "
                                     << (firstDiff < got.size() ? got[firstDiff] : -1);
    TearDown();
  }
}

TEST_F(SlotFixture, AJumpOnAChunkBoundaryLeavesTheNextChunkAtTheLoopStart) {
  Install(100000, 100, 8092);  // loop end = frame 8192 = one chunk
  std::vector<uint8_t> buf(32768);
  ogg.ReadLooped(32768, kTrack, buf.data());
  EXPECT_EQ(CountingDecoder::FrameAt(buf.data(), 8191), 8191);
  EXPECT_EQ(g_oggSlots[kTrack].loopStartBytes, 4 * 100);  // the jump happened with the chunk full
  ogg.ReadLooped(32768, kTrack, buf.data());
  EXPECT_EQ(CountingDecoder::FrameAt(buf.data(), 0), 100);
}

TEST_F(SlotFixture, RewindStartsTheTrackOverFromFrameZero) {
  Install(100000, 1000, 5000);
  Read(3);
  ogg.Rewind(kTrack);
  const OggSlot& s = g_oggSlots[kTrack];
  EXPECT_EQ(s.bytesSinceLoopStart, 0);
  EXPECT_EQ(s.loopStartBytes, 0);
  const std::vector<int64_t> got = Read(2);
  EXPECT_EQ(got, Expected(got.size(), 1000, 6000));
}

TEST_F(SlotFixture, AStreamAtItsStartOrOneThatDeliveredNothingIsNotSought) {
  std::vector<uint8_t> buf(32768, 0xEE);
  Install(100000, 1000, 50000);  // fresh: at its start
  ogg.Rewind(kTrack);
  EXPECT_EQ(decoder->seeks, 0);
  Read(1);
  ogg.Rewind(kTrack);
  ogg.Rewind(kTrack);
  EXPECT_EQ(decoder->seeks, 1);  // once back at the start, not again
  Install(0, 0, 0);  // an empty stream
  for (int i = 0; i < 3; ++i) ogg.ReadLooped(32768, kTrack, buf.data());
  EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 32768);
  EXPECT_EQ(decoder->seeks, 0);
}

TEST_F(SlotFixture, AReadErrorClosesTheSlotAndTheRestIsSilence) {
  struct Case {
    const char* name;
    uint32_t loopStart, loopLength;
    int chunksBefore;
    int64_t failAt;  // the decoder's frame
    size_t heard;    // frames played after the earlier chunks
  };
  const Case cases[] = {
      {"at the first read", 1000, 19000, 0, 0, 0},
      {"inside a chunk", 1000, 19000, 0, 3000, 3000},
      {"after a loop jump", 1000, 5000, 1, 4000, 808},  // the decoder stands at 3192
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Install(100000, c.loopStart, c.loopLength);
    Read(c.chunksBefore);
    decoder->failAtFrame = c.failAt;
    int callsAfterFailure = 0;
    decoder->callsAfterFailure = &callsAfterFailure;
    const std::vector<int64_t> got = Read(2);
    const size_t before = static_cast<size_t>(c.chunksBefore) * 8192;
    const std::vector<int64_t> want = Expected(before + got.size(), c.loopStart, c.loopStart + c.loopLength);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(c.heard), want.begin() + static_cast<long>(before)));
    EXPECT_EQ(std::count(got.begin() + static_cast<long>(c.heard), got.end(), 0),
              static_cast<long>(got.size() - c.heard));
    EXPECT_EQ(callsAfterFailure, 0);  // no seek, no read on a failed decoder
    EXPECT_EQ(g_oggSlots[kTrack].isOpen, 0);
    EXPECT_EQ(g_oggSlots[kTrack].decoder, nullptr);
  }
}

TEST_F(SlotFixture, NothingToPlayGivesSilenceWithoutHanging) {
  std::vector<uint8_t> buf(32768, 0xEE);
  Install(0, 0, 0);  // an empty stream
  ogg.ReadLooped(32768, kTrack, buf.data());
  EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 32768);
  ogg.CloseSlot(kTrack);  // a closed slot
  std::fill(buf.begin(), buf.end(), 0xEE);
  ogg.ReadLooped(32768, kTrack, buf.data());
  EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 32768);
}

// Loop-point files.

std::vector<uint8_t> Utf8(const std::string& s, bool bom) {
  std::vector<uint8_t> v(s.begin(), s.end());
  if (bom) v.insert(v.begin(), {0xEF, 0xBB, 0xBF});
  return v;
}

TEST(LoopPointFile, ParsesEveryEncodingAndShape) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t start, length;
  };
  const Case cases[] = {
      {"UTF-16 with comments",
       Utf16File(u";loop points\r\n;second comment\r\nLoopStart=44100\r\nignored\r\n;c\r\n"
                 u"LoopLength=88200\r\n"),
       44100, 88200},
      {"UTF-8 with a byte-order mark", Utf8("LoopStart=12\nx\nLoopLength=34\n", true), 12, 34},
      {"8-bit text without a mark", Utf8("LoopStart=5\n\nLoopLength=6", false), 5, 6},
      {"white space after the equals sign", Utf8("LoopStart=  77\n-\nLoopLength=\t8\n", false), 77,
       8},
      {"the line after LoopStart is skipped whatever it holds",
       Utf8("LoopStart=1\nLoopLength=999\nLoopLength=2\n", false), 1, 2},
      {"a value that does not parse stays 0", Utf8("LoopStart=abc\n\nLoopLength=9\n", false), 0,
       9},
      {"a wrong key stays 0", Utf8("Start=10\n\nLoopLength=9\n", false), 0, 9},
      {"the file ends early", Utf8(";only a comment\n", false), 0, 0},
      {"LoopLength missing", Utf8("LoopStart=3\n\n", false), 3, 0},
      {"an empty file", {}, 0, 0},
      // An 85-character comment is read as two lines: its tail is not a comment and is taken as
      // the LoopStart line.
      {"a long line comes in two pieces",
       Utf8(";" + std::string(84, 'c') + "\nLoopStart=4\n\nLoopLength=5\n", false), 0, 0},
  };
  for (const auto& c : cases) {
    const LoopPoints p = ParseLoopPoints(c.bytes);
    EXPECT_EQ(p.loopStart, c.start) << c.name;
    EXPECT_EQ(p.loopLength, c.length) << c.name;
  }
}

TEST(LoopPointFile, LoadFillsTheEntryAndAMissingFileIsReported) {
  fake::Host host;
  TempDir dir;
  System sys;
  dir.Write("a.ogg.sli", Utf16File(u"LoopStart=10\r\n\r\nLoopLength=20\r\n"));
  CLoadSnd snd(nullptr, &sys);
  EXPECT_TRUE(snd.LoadLoopFile(dir.u16() + u"a.ogg.sli", 9));
  EXPECT_EQ(sys.runtime.loopStart[9], 10u);
  EXPECT_EQ(sys.runtime.loopLength[9], 20u);
  const std::u16string missing = dir.u16() + u"b.ogg.sli";
  EXPECT_FALSE(snd.LoadLoopFile(missing, 9));
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, missing + u" ファイルが見つかりません");
}

// Files that remember the size of the largest read they returned.
class MeasuringFiles final : public os::Files {
 public:
  size_t largest = 0;
  std::optional<std::vector<uint8_t>> Read(std::u16string_view path, size_t maxBytes) override {
    auto bytes = os::Files::Read(path, maxBytes);
    if (bytes) largest = std::max(largest, bytes->size());
    return bytes;
  }
};

TEST(LoopPointFile, AHugeFileIsReadOnlyAsFarAsTheValuesCanReach) {
  fake::Host host;
  MeasuringFiles files;
  host.host.files = &files;
  TempDir dir;
  System sys;
  // Comments, the two values, then 8 MB of nothing (a sparse file).
  std::string text;
  while (text.size() < 40000) text += ";" + std::string(70, 'c') + "\n";
  text += "LoopStart=123\n\nLoopLength=456\n";
  dir.Write("big.ogg.sli", Utf8(text, false));
  ASSERT_EQ(truncate((dir.path() / "big.ogg.sli").c_str(), 8 << 20), 0);
  ASSERT_TRUE(CLoadSnd(nullptr, &sys).LoadLoopFile(dir.u16() + u"big.ogg.sli", 2));
  EXPECT_EQ(sys.runtime.loopStart[2], 123u);
  EXPECT_EQ(sys.runtime.loopLength[2], 456u);
  EXPECT_LE(files.largest, 65536u);
}

// Opening tracks from real Ogg Vorbis files.

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream f(std::string(LUNOR_SOURCE_DIR) + "/tests/fixtures/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct OpenFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  COggVStm ogg{&sys};
  void TearDown() override { ogg.CloseSlot(3); }
};

TEST_F(OpenFixture, ATrackOpensWithItsLoopPoints) {
  dir.Write("t.ogg", testogg::Tone(2, 44100, 20000));
  dir.Write("t.ogg.sli", Utf16File(u"LoopStart=1000\r\n\r\nLoopLength=4000\r\n"));
  ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"t.ogg", 3));
  EXPECT_EQ(g_oggSlots[3].isOpen, 1);
  EXPECT_EQ(sys.runtime.loopStart[3], 1000u);
  EXPECT_EQ(sys.runtime.loopLength[3], 4000u);
  // The first chunk holds the loop jump: the slot's counters say so.
  std::vector<uint8_t> buf(32768);
  ogg.ReadLooped(32768, 3, buf.data());
  EXPECT_EQ(g_oggSlots[3].loopStartBytes, 4000);
  EXPECT_EQ(g_oggSlots[3].bytesThisRead, 32768);
}

// Kinds of file the data generator never makes play as they decode, looping at their own frames.
TEST_F(OpenFixture, MonoAnd48kTracksOpenAndLoop) {
  struct Case {
    int channels, rate;
  };
  const Case cases[] = {{1, 44100}, {2, 48000}, {1, 48000}, {1, 22050}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
    dir.Write("t.ogg", testogg::Tone(c.channels, c.rate, 20000));
    dir.Write("t.ogg.sli", Utf16File(u"LoopStart=1000\r\n\r\nLoopLength=4000\r\n"));
    ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"t.ogg", 3));
    ASSERT_EQ(g_oggSlots[3].isOpen, 1);
    std::vector<uint8_t> buf(32768);
    for (int i = 0; i < 4; ++i) ogg.ReadLooped(32768, 3, buf.data());
    EXPECT_EQ(g_oggSlots[3].loopStartBytes, 1000 * 2 * c.channels);
    EXPECT_EQ(g_oggSlots[3].isOpen, 1);
    EXPECT_NE(std::count(buf.begin(), buf.end(), 0), 32768);  // still music
  }
  EXPECT_TRUE(host.messageBox.shown.empty());
}

// Files whose streams count the bytes read from the disk through them.
class ReadCountingFiles final : public os::Files {
 public:
  size_t bytesRead = 0;
  FILE* OpenRead(std::u16string_view path) override {
    FILE* inner = os::Files::OpenRead(path);
    if (!inner) return nullptr;
    cookie_io_functions_t io{};
    io.read = [](void* c, char* buf, size_t n) -> ssize_t {
      auto* s = static_cast<Stream*>(c);
      const size_t got = std::fread(buf, 1, n, s->inner);
      s->files->bytesRead += got;
      return static_cast<ssize_t>(got);
    };
    io.seek = [](void* c, off64_t* offset, int whence) -> int {
      auto* s = static_cast<Stream*>(c);
      if (fseeko(s->inner, *offset, whence) != 0) return -1;
      *offset = ftello(s->inner);
      return 0;
    };
    io.close = [](void* c) -> int {
      auto* s = static_cast<Stream*>(c);
      const int r = std::fclose(s->inner);
      delete s;
      return r;
    };
    return fopencookie(new Stream{inner, this}, "rb", io);
  }

 private:
  struct Stream {
    FILE* inner;
    ReadCountingFiles* files;
  };
};

// A file of many chained streams opens and jumps back to its loop start reading only its first
// links: its length is learnt at the end of the first pass, when it loops as a whole.
TEST_F(OpenFixture, AChainedTrackIsNotScannedWhenItOpensOrJumps) {
  constexpr int kLinks = 400;
  constexpr int64_t kLinkFrames = 1024;
  const std::vector<uint8_t> file = testogg::Chain(testogg::Tone(2, 44100, kLinkFrames), kLinks);
  dir.Write("chain.ogg", file);
  dir.Write("chain.ogg.sli", Utf16File(u"LoopStart=0\r\n\r\nLoopLength=0\r\n"));
  ReadCountingFiles files;
  host.host.files = &files;
  ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"chain.ogg", 3));
  ASSERT_EQ(g_oggSlots[3].isOpen, 1);
  PcmDecoder& d = *g_oggSlots[3].decoder;
  EXPECT_LT(files.bytesRead, file.size() / 20) << "the open read " << files.bytesRead << " of " << file.size();
  EXPECT_EQ(d.TotalFrames(), -1);

  files.bytesRead = 0;
  ASSERT_TRUE(d.SeekFrame(600));
  EXPECT_LT(files.bytesRead, file.size() / 20) << "the jump read " << files.bytesRead;

  // One pass through every link (50 chunks), then the loop back to the start.
  ASSERT_TRUE(d.SeekFrame(0));
  ASSERT_EQ(kLinks * kLinkFrames * 4 % 32768, 0);
  const int chunks = kLinks * kLinkFrames * 4 / 32768;
  std::vector<uint8_t> first(32768), buf(32768);
  ogg.ReadLooped(32768, 3, first.data());
  for (int c = 1; c < chunks; ++c) ogg.ReadLooped(32768, 3, buf.data());
  EXPECT_EQ(d.TotalFrames(), -1);
  ogg.ReadLooped(32768, 3, buf.data());  // the end, and the start again
  EXPECT_EQ(d.TotalFrames(), kLinks * kLinkFrames);
  EXPECT_EQ(g_oggSlots[3].loopStartBytes + g_oggSlots[3].bytesSinceLoopStart, 32768);
  EXPECT_EQ(buf, first);
  EXPECT_EQ(g_oggSlots[3].isOpen, 1);
  host.host.files = &host.files;
}

// The loop jump and the rewind land on their frame to the sample, and a stream damaged past its
// start (the library's own seek crashed inside it) loops and rewinds without harm.
TEST_F(OpenFixture, LoopJumpsAndRewindsLandOnTheirFrameAndSurviveADamagedStream) {
  auto readAll = [&](int n, size_t bytes) {  // straight from the decoder
    std::vector<uint8_t> out(bytes);
    for (size_t got = 0; got < bytes;) {
      int section = 0;
      const long r = g_oggSlots[n].decoder->Read(reinterpret_cast<char*>(out.data() + got),
                                                 static_cast<int>(bytes - got), &section);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    return out;
  };
  // A tone whose frames differ: the first 6,000 frames of a plain read, and the stream after a
  // jump to frame 1,000.
  dir.Write("t.ogg", testogg::Encode(2, 44100, 12000, [](int64_t f, int c) {
    return static_cast<float>(0.4 * std::sin(0.001 * static_cast<double>(f * f % 100003) + c));
  }));
  dir.Write("t.ogg.sli", Utf16File(u"LoopStart=0\r\n\r\nLoopLength=0\r\n"));
  ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"t.ogg", 3));
  const std::vector<uint8_t> plain = readAll(3, 6000 * 4);
  ASSERT_TRUE(g_oggSlots[3].decoder->SeekFrame(1000));
  const std::vector<uint8_t> jumped = readAll(3, 2000 * 4);
  EXPECT_TRUE(std::equal(jumped.begin(), jumped.end(), plain.begin() + 1000 * 4)) << "sample-exact jump";
  ASSERT_TRUE(g_oggSlots[3].decoder->SeekFrame(0));
  EXPECT_EQ(readAll(3, 6000 * 4), plain) << "the rewind";
  EXPECT_FALSE(g_oggSlots[3].decoder->SeekFrame(12001)) << "past the end";

  const std::vector<uint8_t> damaged = ReadFixture("fuzz/music/crash_after_seek.ogg");
  ASSERT_FALSE(damaged.empty());
  dir.Write("d.ogg", damaged);
  dir.Write("d.ogg.sli", Utf16File(u"LoopStart=6400\r\n\r\nLoopLength=6400\r\n"));
  ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"d.ogg", 3));
  std::vector<uint8_t> buf(32768);
  for (int pass = 0; pass < 12; ++pass) {
    if (pass == 8) ogg.Rewind(3);
    ogg.ReadLooped(32768, 3, buf.data());
  }
  EXPECT_TRUE(host.messageBox.shown.empty());
}

// A file that does not decode leaves its track silent and the game goes on; a missing file or
// loop-point file is a failure.
TEST_F(OpenFixture, AFileThatDoesNotDecodeLeavesItsTrackSilent) {
  const std::vector<uint8_t> tone = testogg::Tone(2, 44100, 5000);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      // One byte of the setup header changed, its page checksum made right again: the decoder
      // takes the headers and fails on the first packet (and crashes if it is used after that).
      {"damaged setup header", ReadFixture("music_bad_setup.ogg")},
      {"not Ogg", std::vector<uint8_t>(5000, 'x')},
      {"cut inside the headers", {tone.begin(), tone.begin() + 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    dir.Write("bad.ogg", c.bytes);
    dir.Write("bad.ogg.sli", Utf16File(u"LoopStart=100\r\n\r\nLoopLength=200\r\n"));
    ASSERT_TRUE(ogg.OpenSlot(dir.u16() + u"bad.ogg", 3));
    EXPECT_EQ(g_oggSlots[3].isOpen, 0);
    EXPECT_EQ(g_oggSlots[3].decoder, nullptr);
    EXPECT_EQ(sys.runtime.loopStart[3], 100u);  // the loop points are read all the same
    std::vector<uint8_t> buf(32768, 0xEE);
    for (int i = 0; i < 3; ++i) ogg.ReadLooped(32768, 3, buf.data());
    EXPECT_EQ(std::count(buf.begin(), buf.end(), 0), 32768);
  }
  EXPECT_TRUE(host.messageBox.shown.empty());  // these go to standard error only

  dir.Write("nosli.ogg", tone);
  EXPECT_FALSE(ogg.OpenSlot(dir.u16() + u"missing.ogg", 3));
  EXPECT_EQ(g_oggSlots[3].isOpen, 0);
  EXPECT_FALSE(ogg.OpenSlot(dir.u16() + u"nosli.ogg", 3));
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, dir.u16() + u"nosli.ogg.sli ファイルが見つかりません");
}

}  // namespace
