/*
 * Checks how the 40-byte Game.ini and the UTF-16 dir.txt move between disk and the system record.
 * A test writes raw bytes into a temporary folder, lets the loader read them, and compares the
 * fields or the bytes written back. The byte positions used here are the file format, so a moved
 * field breaks files that already exist. Values out of range are corrected on reading, which means
 * a later write stores the corrected value.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/load_file.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// The loader gets no scene, so the settings methods have to work from the system record alone. sys
// must be declared before loader, which keeps its address.
struct SettingsFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  CLoadFile loader{&sys, nullptr};
  std::u16string ini() const { return dir.u16() + u"Game.ini"; }
};

TEST_F(SettingsFixture, NoFileGivesDefaultsAndWritesDefaultBytes) {
  // A missing file counts as success: the defaults are in place and start-up can go on.
  EXPECT_TRUE(loader.ReadGameIni(ini()));
  EXPECT_EQ(sys.display.timerMode, 0);
  EXPECT_EQ(sys.display.framePattern, 1);
  EXPECT_EQ(sys.display.vsync, 1);
  EXPECT_EQ(sys.input.inputModeSetting, 1);
  EXPECT_EQ(sys.runtime.soundMode, kSoundOgg);
  EXPECT_EQ(sys.runtime.fontQuality, 1);
  EXPECT_EQ(sys.runtime.bgmVolume, 0);
  EXPECT_EQ(sys.display.fullscreen, 0);
  EXPECT_EQ(sys.display.borderlessToggleRequest, 0);
  ASSERT_TRUE(loader.WriteGameIni(ini()));
  // Bytes 5 to 8 are the float 1e-6 in little-endian order, 0x358637BD, the default
  // texture-coordinate offset.
  const std::vector<uint8_t> expected = {0, 1, 0, 1, 1, 0xBD, 0x37, 0x86, 0x35, 0, 0, 0, 0, 1, 0, 0,
                                         1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dir.Read("Game.ini"), expected);
}

// Zeros in a file that exists are real settings. They must not be mistaken for missing ones, whose
// defaults differ, for example 1 for vsync and for font quality.
TEST_F(SettingsFixture, FortyZeroBytes) {
  dir.Write("Game.ini", std::vector<uint8_t>(40, 0));
  loader.ReadGameIni(ini());
  EXPECT_EQ(sys.display.fullscreen, 0);
  EXPECT_EQ(sys.display.borderlessToggleRequest, 0);
  EXPECT_EQ(sys.display.vsync, 0);
  EXPECT_EQ(sys.runtime.dataFolderRelative, 0);
  EXPECT_EQ(sys.display.timerMode, 0);
  EXPECT_EQ(sys.runtime.frameSkip, 0);
  EXPECT_EQ(sys.runtime.bgmVolume, 0);
  EXPECT_EQ(sys.runtime.seVolume, 0);
  EXPECT_EQ(sys.input.inputModeSetting, 0);
  EXPECT_EQ(sys.display.framePattern, 0);
  EXPECT_EQ(sys.runtime.soundMode, kSoundNone);
  EXPECT_EQ(sys.runtime.fontQuality, 0);
  EXPECT_EQ(sys.runtime.uvBias, 0.0f);
}

TEST_F(SettingsFixture, ReadThenWriteKeepsStoredBytesAndWritesCurrentValues) {
  std::vector<uint8_t> b(40, 0);
  // Alternating 0 and 1 gives neighbouring bytes different values, so a shift by one position is
  // noticed.
  for (int i = 0; i < 24; ++i) b[i] = static_cast<uint8_t>(i % 2);
  b[5] = 0x6F; b[6] = 0x12; b[7] = 0x03; b[8] = 0x3A;   // 0.0005: float bits kept as they are
  b[9] = 0xFF; b[10] = 0xFF; b[11] = 0xBF; b[12] = 0x7F; // a NaN pattern, kept bit for bit
  b[18] = 7;    // timer byte out of range: timer mode 0
  b[34] = 200;  // level above 20: read as 20
  b[35] = 15;
  b[24] = 40;   // pad map entry past the last button
  b[36] = 9;    // reserved: written as 0
  dir.Write("Game.ini", b);
  loader.ReadGameIni(ini());
  EXPECT_EQ(sys.display.timerMode, 0);
  // One level is 500 units. The stored 200 is first held to 20, giving 10000, and 15 gives 7500.
  EXPECT_EQ(sys.runtime.bgmVolume, 10000);
  EXPECT_EQ(sys.runtime.seVolume, 7500);
  // The stored 40 is held to 9, the last button, and byte 24 is later written as 9 too.
  EXPECT_EQ(sys.input.padButtonMap[0], 9);
  sys.display.timerMode = 2;
  // 7499 / 500 = 14 in whole numbers, so one unit below a step drops a full level.
  sys.runtime.seVolume = 7499;  // truncated to level 14
  sys.display.vsync = 0;
  sys.runtime.frameSkip = 1;
  sys.input.padButtonMap[1] = 3;
  sys.display.fullscreen = -1;  // a toggle during play is not written
  ASSERT_TRUE(loader.WriteGameIni(ini()));
  auto out = dir.Read("Game.ini");
  ASSERT_EQ(out.size(), 40u);
  // Compared as bytes and not as floats, because a NaN is not equal to itself.
  for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 21, 23})
    EXPECT_EQ(out[i], b[i]) << "byte " << i;
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[20], 1);
  EXPECT_EQ(out[24], 9);
  EXPECT_EQ(out[25], 3);
  EXPECT_EQ(out[18], 2);
  EXPECT_EQ(out[22], 1);
  EXPECT_EQ(out[34], 20);
  EXPECT_EQ(out[35], 14);
  EXPECT_EQ(out[36], 0);
}

// The texture-coordinate offset is a small fraction of a texel; anything else (not a number,
// infinite, or far too large: a blank or garbled screen) is the default, also in the file
// written back.
TEST_F(SettingsFixture, AnOffsetOutsideTheSensibleRangeIsTheDefault) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float stored, used;
  };
  // The limits are tight: 1/1024 is still accepted, while 1/512 already falls back to 1e-6. Small
  // negative offsets are valid.
  const Case cases[] = {
      {0.0f, 0.0f},          {1e-6f, 1e-6f},          {-0.0005f, -0.0005f}, {1.0f / 1024, 1.0f / 1024},
      {nan, 1e-6f},          {inf, 1e-6f},            {-inf, 1e-6f},        {0.25f, 1e-6f},
      {-0.25f, 1e-6f},       {1.0f / 512, 1e-6f},     {1e30f, 1e-6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<uint8_t> b(40, 0);
    // The float starts at byte 5, which is not aligned for a float, so it is copied and not
    // accessed through a pointer.
    std::memcpy(&b[5], &c.stored, 4);
    dir.Write("Game.ini", b);
    // A new record for each case, so the result cannot be left over from the case before.
    System s;
    CLoadFile l{&s, nullptr};
    l.ReadGameIni(ini());
    EXPECT_EQ(s.runtime.uvBias, c.used);
    ASSERT_TRUE(l.WriteGameIni(ini()));
    const auto out = dir.Read("Game.ini");
    ASSERT_EQ(out.size(), 40u);
    float written = 0;
    std::memcpy(&written, &out[5], 4);
    EXPECT_EQ(written, c.used);
  }
}

// Reading does not claim that the window is already full screen. It leaves a request for the frame
// loop, which switches the window and then updates the state.
TEST_F(SettingsFixture, FullScreenByteBecomesARequest) {
  std::vector<uint8_t> b(40, 0);
  b[2] = 1;
  dir.Write("Game.ini", b);
  loader.ReadGameIni(ini());
  EXPECT_EQ(sys.display.fullscreen, 0);
  EXPECT_EQ(sys.display.borderlessToggleRequest, 1);
}

TEST_F(SettingsFixture, DirTxtReadsBoundedAndDropsLineEnd) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"data\\", u"data\\"},
      {u"data\\\r\n", u"data\\"},
      // At most 80 characters are read; a longer name is cut, never overrun.
      {std::u16string(80, u'w'), std::u16string(80, u'w')},
      {std::u16string(100, u'x'), std::u16string(80, u'x')},
      {std::u16string(300, u'y'), std::u16string(80, u'y')},
  };
  for (const auto& c : cases) {
    dir.Write("dir.txt", Utf16File(c.text));
    ASSERT_TRUE(loader.ReadDirTxt(dir.u16() + u"dir.txt"));
    // The name is held in two places, and both must receive the same shortened text.
    EXPECT_EQ(sys.runtime.dataFolder, c.expected);
    EXPECT_EQ(sys.ini.dataFolderName, c.expected);
  }
  EXPECT_FALSE(loader.ReadDirTxt(dir.u16() + u"missing.txt"));
}

// Characters outside ASCII show that the text stays UTF-16 on the way through, byte order mark or
// not being whatever the helper writes.
TEST_F(SettingsFixture, DirTxtWrittenBackUnchanged) {
  dir.Write("dir.txt", Utf16File(u"データ\\"));
  loader.ReadDirTxt(dir.u16() + u"dir.txt");
  loader.WriteDirTxt(dir.u16() + u"dir.txt");
  EXPECT_EQ(dir.Read("dir.txt"), Utf16File(u"データ\\"));
}

}  // namespace
