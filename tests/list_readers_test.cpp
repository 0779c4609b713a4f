/*
 * Tests the functions that cut UTF-16 list files into slots of fixed width. There are three
 * formats: fixed lines of 18 units, names ended by CR LF with a table of lengths, and text entries
 * of six lines each. The Read functions work on file bytes in memory, and the Load functions take
 * a path and report a missing file in a message box. Destinations are mostly filled with a marker
 * such as '#' or 99 first, so that a unit left alone can be told from one cleared to zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/list_readers.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

using lists::kFixedSlotUnits;
using lists::kTextEntryUnits;

// Returns the full width with its zero units, so a comparison also checks the padding; the
// expected text goes through Padded for the same reason.
std::u16string Slot(const std::vector<char16_t>& all, size_t width, size_t n) {
  return std::u16string(all.begin() + n * width, all.begin() + (n + 1) * width);
}
// One 18-unit line of a fixed-line list: the name, zero units, CR LF.
std::u16string Line(std::u16string name) {
  name.resize(16, u'\0');
  return name + u"\r\n";
}
// `text` padded with zero units to `width`.
std::u16string Padded(std::u16string text, size_t width) {
  text.resize(width, u'\0');
  return text;
}

TEST(FixedLineList, LineWidthsAndClosingCrLf) {
  // CR LF is removed from a line only as its last two units. A line that uses all 18 units for
  // text keeps them all, and a CR LF further in is ordinary content.
  struct Case {
    const char* what;
    std::u16string line;  // one 18-unit line of the file
    std::u16string slot;  // the 36-unit slot it gives (before padding)
  } cases[] = {
      {"16 units + CR LF", u"ABCDEFGHIJKLMNOP\r\n", u"ABCDEFGHIJKLMNOP"},
      {"18 units, no CR LF", u"ABCDEFGHIJKLMNOPQR", u"ABCDEFGHIJKLMNOPQR"},
      {"short name, zero padded", Line(u"map.png"), u"map.png"},
      {"CR LF not at the end is kept", u"AB\r\nCDEFGHIJKLMNOP", u"AB\r\nCDEFGHIJKLMNOP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.line.size(), 18u);
    // Three lines: the case between two others, to show each line takes exactly 18 units.
    std::vector<uint8_t> file = Utf16File(Line(u"first.png") + c.line + Line(u"last.png"));
    // One slot more than the three that are read; it must keep its '#' units.
    std::vector<char16_t> slots(4 * kFixedSlotUnits, u'#');
    lists::ReadFixedLines(file, slots, 3);
    EXPECT_EQ(Slot(slots, kFixedSlotUnits, 0), Padded(u"first.png", kFixedSlotUnits));
    EXPECT_EQ(Slot(slots, kFixedSlotUnits, 1), Padded(c.slot, kFixedSlotUnits));
    EXPECT_EQ(Slot(slots, kFixedSlotUnits, 2), Padded(u"last.png", kFixedSlotUnits));
    EXPECT_EQ(Slot(slots, kFixedSlotUnits, 3), std::u16string(kFixedSlotUnits, u'#'));  // not asked
  }
}

// The file holds one line but three are asked for. The two slots without a line are cleared, or
// names of an earlier, longer list would remain.
TEST(FixedLineList, ShortFileOverLongerListLeavesNoOldNames) {
  std::vector<char16_t> slots(3 * kFixedSlotUnits, u'x');
  lists::ReadFixedLines(Utf16File(Line(u"one.png")), slots, 3);
  EXPECT_EQ(Slot(slots, kFixedSlotUnits, 0), Padded(u"one.png", kFixedSlotUnits));
  EXPECT_EQ(Slot(slots, kFixedSlotUnits, 1), std::u16string(kFixedSlotUnits, u'\0'));
  EXPECT_EQ(Slot(slots, kFixedSlotUnits, 2), std::u16string(kFixedSlotUnits, u'\0'));
}

// Names of width K = 12 (items, magic, monsters) read into slots from 1.
TEST(NameList, LengthsAndOverlongLines) {
  constexpr int K = 12;
  // A length counts the units before the CR LF and is 0 when the slot does not hold a complete CR
  // LF. For the 14 letters, slot 1 takes the first 12 with length 0, slot 2 takes "MN" and the
  // line end with length 2, and Z moves on to slot 3.
  struct Case {
    const char* what;
    std::u16string file;
    std::vector<std::u16string> slots;  // slots 1.. (unpadded)
    std::vector<int32_t> lengths;       // lengths 1..
  } cases[] = {
      {"plain names", u"Potion\r\nEther\r\n", {u"Potion\r\n", u"Ether\r\n"}, {6, 5}},
      {"empty name", u"\r\nEther\r\n", {u"\r\n", u"Ether\r\n"}, {0, 5}},
      {"K-2 units fill the slot with CR LF", u"ABCDEFGHIJ\r\nZ\r\n", {u"ABCDEFGHIJ\r\n", u"Z\r\n"},
       {10, 1}},
      // K-1 units: the CR takes the last unit, the LF alone goes to the next slot; the names
      // behind shift by one slot, and no length is negative.
      {"K-1 units", u"ABCDEFGHIJK\r\nZ\r\n", {u"ABCDEFGHIJK\r", u"\n", u"Z\r\n"}, {0, 0, 1}},
      {"longer than the slot", u"ABCDEFGHIJKLMN\r\nZ\r\n", {u"ABCDEFGHIJKL", u"MN\r\n", u"Z\r\n"},
       {0, 2, 1}},
      {"no CR LF at the end of the file", u"Potion\r\nEl", {u"Potion\r\n", u"El"}, {6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = 4;
    // The arrays have one slot more than count, because the list starts at slot 1.
    std::vector<char16_t> names((count + 1) * K, u'#');
    std::vector<int32_t> lengths(count + 1, 99);
    lists::ReadNames(Utf16File(c.file), names, lengths, K, 1, count);
    EXPECT_EQ(Slot(names, K, 0), std::u16string(K, u'#'));  // slot 0 is not part of the list
    EXPECT_EQ(lengths[0], 99);
    for (int n = 0; n < count; ++n) {
      SCOPED_TRACE(n + 1);
      // Slots behind the last name of the file are expected to be cleared, with length 0.
      std::u16string want = n < int(c.slots.size()) ? c.slots[n] : u"";
      EXPECT_EQ(Slot(names, K, n + 1), Padded(want, K));
      EXPECT_EQ(lengths[n + 1], n < int(c.lengths.size()) ? c.lengths[n] : 0);
      EXPECT_GE(lengths[n + 1], 0);
    }
  }
}

// The same reader with a first slot of 0 and a width of 10. The file has two names for three
// slots, so the third is cleared.
TEST(NameList, CharacterNamesFromSlotZero) {
  constexpr int K = 10;
  std::vector<char16_t> names(3 * K, u'#');
  std::vector<int32_t> lengths(3, 99);
  lists::ReadNames(Utf16File(u"アルス\r\nミナ\r\n"), names, lengths, K, 0, 3);
  EXPECT_EQ(Slot(names, K, 0), Padded(u"アルス\r\n", K));
  EXPECT_EQ(Slot(names, K, 1), Padded(u"ミナ\r\n", K));
  EXPECT_EQ(Slot(names, K, 2), std::u16string(K, u'\0'));  // an earlier name does not survive
  EXPECT_EQ(lengths, (std::vector<int32_t>{3, 2, 0}));
}

// 303 names are asked for, but the arrays have three slots and the list starts at 1. A and B fit;
// C and D are dropped without a write past the end.
TEST(NameList, CountBeyondTheArrayStopsAtItsEnd) {
  constexpr int K = 12;
  std::vector<char16_t> names(3 * K);
  std::vector<int32_t> lengths(3);
  lists::ReadNames(Utf16File(u"A\r\nB\r\nC\r\nD\r\n"), names, lengths, K, 1, 303);
  EXPECT_EQ(lengths, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Slot(names, K, 2), Padded(u"B\r\n", K));
}

// Exactly one full entry: the tag with the digits 1 to 6, each line closed by CR LF.
std::u16string SixLines(std::u16string_view tag) {
  std::u16string s;
  for (int i = 1; i <= 6; ++i) s += std::u16string(tag) + char16_t(u'0' + i) + u"\r\n";
  return s;
}

TEST(TextEntryList, EntriesOfSixLinesAfterTheSkippedUnits) {
  // The two units after the mark (here an empty line) are never part of entry 0.
  std::u16string file = u"\r\n" + SixLines(u"かいわ") + SixLines(u"つぎ") + u"のこり\r\n";
  // Four entries are asked for. The third has a single line and ends with the file, and the fourth
  // finds nothing and is cleared.
  std::vector<char16_t> entries(4 * kTextEntryUnits, u'#');
  lists::ReadTextEntries(Utf16File(file), entries, 4);
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 0), Padded(SixLines(u"かいわ"), kTextEntryUnits));
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 1), Padded(SixLines(u"つぎ"), kTextEntryUnits));
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 2), Padded(u"のこり\r\n", kTextEntryUnits));
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 3), std::u16string(kTextEntryUnits, u'\0'));
}

TEST(TextEntryList, OverlongEntryRunsIntoTheNext) {
  // Five units more than an entry holds, so 800 of them fill entry 0 and "aaaaa" is left for entry
  // 1.
  std::u16string longLine(805, u'a');
  // substr(4) drops the first line, "x1" and its CR LF, and leaves five. With the line end of the
  // long line they make the six that close entry 1, since the count starts anew with each entry.
  std::u16string file = u"\r\n" + longLine + u"\r\n" + SixLines(u"x").substr(4);
  std::vector<char16_t> entries(2 * kTextEntryUnits);
  lists::ReadTextEntries(Utf16File(file), entries, 2);
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 0), std::u16string(kTextEntryUnits, u'a'));
  // The next entry starts with the rest and ends after its own sixth line end.
  std::u16string rest = u"aaaaa\r\n" + SixLines(u"x").substr(4);
  EXPECT_EQ(Slot(entries, kTextEntryUnits, 1), Padded(rest, kTextEntryUnits));
}

// The host catches the message boxes of the Load functions, so a test can read what was shown.
struct ListFiles : ::testing::Test {
  fake::Host host;
  TempDir dir;
};

TEST_F(ListFiles, MissingFileShowsItsPathAndKeepsTheDestination) {
  // All destinations start with markers, as a failed load must neither write nor clear them.
  std::vector<char16_t> names(4 * 12, u'#');
  std::vector<int32_t> lengths(4, 7);
  std::vector<char16_t> lines(2 * kFixedSlotUnits, u'#');
  std::vector<char16_t> entries(kTextEntryUnits, u'#');
  const std::u16string path = dir.u16() + u"sys\\item0000.txt";
  EXPECT_FALSE(lists::LoadNameFile(path, names, lengths, 12, 1, 3));
  EXPECT_FALSE(lists::LoadFixedLineFile(dir.u16() + u"grp\\grp_0003.txt", lines, 2));
  EXPECT_FALSE(lists::LoadTextEntryFile(dir.u16() + u"scn\\talk0000.txt", entries, 1));
  // Each of the three failed loads shows one message, in the order of the calls.
  ASSERT_EQ(host.messageBox.shown.size(), 3u);
  EXPECT_EQ(host.messageBox.shown[0].text, dir.u16() + u"sys/item0000.txt ファイルが見つかりません");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
  EXPECT_EQ(host.messageBox.shown[1].text, dir.u16() + u"grp/grp_0003.txt ファイルが見つかりません");
  EXPECT_EQ(names, std::vector<char16_t>(4 * 12, u'#'));
  EXPECT_EQ(lengths, std::vector<int32_t>(4, 7));
  EXPECT_EQ(lines, std::vector<char16_t>(2 * kFixedSlotUnits, u'#'));
  EXPECT_EQ(entries, std::vector<char16_t>(kTextEntryUnits, u'#'));
}

TEST_F(ListFiles, FileFoundWithoutRegardToCase) {
  dir.Write("sys/item0000.txt", Utf16File(u"Potion\r\n"));
  std::vector<char16_t> names(2 * 12);
  std::vector<int32_t> lengths(2);
  // The file was written as sys/item0000.txt. Both the backslash and the different case have to
  // lead to it, also where the file system itself tells case apart.
  EXPECT_TRUE(lists::LoadNameFile(dir.u16() + u"SYS\\Item0000.TXT", names, lengths, 12, 1, 1));
  EXPECT_EQ(lengths[1], 6);
  EXPECT_TRUE(host.messageBox.shown.empty());
}

}  // namespace
