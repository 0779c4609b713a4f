// Readers of the three UTF-16 list formats of the data folder. Each reader takes the whole file
// (byte-order mark included, its two bytes skipped unchecked) and fills caller-given arrays.
// Every reader first clears the slots it is asked to fill, so a short file read over a longer
// earlier list leaves no old entries behind.
//
// FixedLineList: lines of exactly 18 units (at most 16 of text, then CR LF), each into its own
//   36-unit slot; a closing CR LF in units 16 and 17 becomes two zero units.
// NameList: lines of at most K units including CR LF, each into its own K-unit slot with its
//   CR LF; the length entry gets the number of units before the CR. A line too long for its slot
//   runs on into the next slot, so the names behind it shift (as the data files expect).
// TextEntryList: after the mark two more units are skipped; entries of six CR LF lines, each
//   into its own 800-unit slot, CR LF pairs included.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lists {

inline constexpr int kFixedLineUnits = 18;
inline constexpr int kFixedSlotUnits = 36;
inline constexpr int kTextEntryUnits = 800;
inline constexpr int kTextEntryLines = 6;

// The most bytes each reader can look at, for a bounded file read.
constexpr size_t FixedLineBytes(int count) { return 2 + size_t(count) * kFixedLineUnits * 2; }
constexpr size_t NameListBytes(int width, int count) { return 2 + size_t(count) * width * 2; }
constexpr size_t TextEntryBytes(int count) { return 6 + size_t(count) * kTextEntryUnits * 2; }

// `count` lines into slots 0..count-1 of `slots` (36 units each).
void ReadFixedLines(std::span<const uint8_t> file, std::span<char16_t> slots, int count);

// `count` lines of width K into slots first..first+count-1 of `names` (K units each) and the
// same entries of `lengths`. A length is never negative: the slot that receives only the LF of
// a line one unit too long gets 0.
void ReadNames(std::span<const uint8_t> file, std::span<char16_t> names,
               std::span<int32_t> lengths, int width, int first, int count);

// `count` entries into slots 0..count-1 of `entries` (800 units each).
void ReadTextEntries(std::span<const uint8_t> file, std::span<char16_t> entries, int count);

// The same readers on a file of the data folder: false, after the missing-file message, when
// the file cannot be read; the destination is then left as it was.
bool LoadFixedLineFile(std::u16string_view path, std::span<char16_t> slots, int count);
bool LoadNameFile(std::u16string_view path, std::span<char16_t> names, std::span<int32_t> lengths,
                  int width, int first, int count);
bool LoadTextEntryFile(std::u16string_view path, std::span<char16_t> entries, int count);

}  // namespace lists
