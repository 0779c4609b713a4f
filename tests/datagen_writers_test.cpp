// The generator's format writers: what they refuse, and a palette PNG that reads back.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <stdexcept>

#include "datagen/writers.h"

namespace {

using datagen::Bytes;

TEST(DatagenWriters, RefuseWhatTheGameWouldMisread) {
  // The calls sit in lambdas so that each one runs only inside EXPECT_THROW. Some rows miss their
  // limit narrowly: a 12-unit line includes its CR LF and so holds a 10-unit name, 790 characters
  // plus six line ends of two units make 802, and four bytes at offset 254 would end at 258 in a
  // 256-byte record.
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"a 17-unit list name", [] { datagen::FixedLineList({u"grp\\abcdefghi.png"}, 4); }},
      {"more names than lines", [] { datagen::FixedLineList({u"a", u"b"}, 1); }},
      {"an 11-unit name in a 12-unit list", [] { datagen::NameList({u"あいうえおかきくけこさ"}, 12, 1); }},
      {"a line end inside a name", [] { datagen::NameList({u"a\r\nb"}, 12, 1); }},
      {"a seventh line", [] { datagen::TextEntryList({{u"1", u"2", u"3", u"4", u"5", u"6", u"7"}}, 1); }},
      {"an entry over 800 units", [] { datagen::TextEntryList({{std::u16string(790, u'a')}}, 1); }},
      {"a field past its record", [] { datagen::RecordFile(64, 256, 2).I32(1, 254, 1); }},
      {"an index outside the palette", [] {
         datagen::PaletteImage img(2, 1, {{0, 0, 0}, {1, 2, 3}});
         img.pixels[1] = 2;
         datagen::EncodePalettePng(img);
       }}};
  for (const auto& [what, call] : refused) EXPECT_THROW(call(), std::runtime_error) << what;
}

TEST(DatagenWriters, ListsAreLaidOutAsTheGameReadsThem) {
  Bytes fixed = datagen::FixedLineList({u"grp\\abcdefgh.png", u"ab"}, 3);
  // Two leading bytes, then 36 bytes a line: 16 units for the name and two for CR LF. The missing
  // third name still takes a full line.
  ASSERT_EQ(fixed.size(), 2u + 3 * 36);
  EXPECT_EQ(fixed[2 + 32], '\r');  // a 16-unit name fills its line up to the CR LF
  EXPECT_EQ(fixed[2 + 36 + 4], 0);  // shorter names are padded with zero units
  Bytes names = datagen::NameList({u"ab", u"あいうえおかきくけこ"}, 12, 3);
  EXPECT_EQ(names.size(), 2u + 2 * (4 + 12 + 2));  // the third name is an empty line
  Bytes text = datagen::TextEntryList({{u"x"}}, 2);
  // Both entries have six line ends whatever their text: 13 units for x, 12 for the empty entry,
  // 56 bytes in all.
  EXPECT_EQ(text.size(), 6u + 2 * (1 + 6 * 2) + 2 * 12);  // two spare units after the mark
  EXPECT_EQ(text[6], 'x');
}

TEST(DatagenWriters, PalettePngReadsBackWithTheSmallestDepth) {
  struct Case {
    size_t colours;
    int depth;
  };
  // 17 colours are one too many for four bits, so they need depth 8.
  for (Case c : {Case{2, 1}, Case{4, 2}, Case{16, 4}, Case{17, 8}}) {
    std::vector<datagen::Rgb> pal;
    for (size_t i = 0; i < c.colours; ++i) pal.push_back({uint8_t(i * 8), uint8_t(255 - i), 7});
    datagen::PaletteImage img(512, 3, pal);
    // Only the middle row is set, so the check below must find it from pixel 512 on.
    for (int x = 0; x < 512; ++x) img.Set(x, 1, uint8_t(x % c.colours));
    Bytes png = datagen::EncodePalettePng(img);
    EXPECT_EQ(png[24], c.depth);                  // IHDR bit depth
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_PALETTE);   // IHDR colour type
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&read, png.data(), png.size()));
    read.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, rgb.data(), 0, nullptr));
    for (int x = 0; x < 512; ++x) {
      const datagen::Rgb& want = pal[x % c.colours];
      const uint8_t* got = &rgb[(512 + x) * 3];
      ASSERT_EQ(got[0], want.r) << x;
      ASSERT_EQ(got[1], want.g) << x;
    }
  }
}

}  // namespace
