/*
 * Decodes little-endian UTF-16 list files into arrays the caller owns. Each Load function reads
 * the file with a byte limit worked out from the requested count, then hands the bytes to its
 * reader. The reader cuts the count to what the destination holds, zeroes those slots, and pulls
 * units from a UnitStream until the slots are full or the file ends.
 */
#include "platform/list_readers.h"

#include <algorithm>

#include "os/host.h"
#include "platform/messages.h"

namespace lists {

namespace {

constexpr char16_t kCr = 13;
constexpr char16_t kLf = 10;

// Units of the file, one at a time from a byte offset; a trailing odd byte is not a unit.
class UnitStream {
 public:
  UnitStream(std::span<const uint8_t> file, size_t start) : file_(file), pos_(start) {}
  bool Next(char16_t& u) {
    if (pos_ + 2 > file_.size()) return false;
    u = static_cast<char16_t>(file_[pos_] | (file_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

 private:
  std::span<const uint8_t> file_;
  size_t pos_;
};

// How many whole slots of `width` fit from `first` on, capped at `count`.
int FittingSlots(size_t units, int width, int first, int count) {
  if (width <= 0 || first < 0 || count <= 0) return 0;
  // 100 units at width 12 make 8 whole slots; starting at slot 1, a count of 10 is cut to 7.
  size_t slots = units / size_t(width);
  if (size_t(first) >= slots) return 0;
  return static_cast<int>(std::min<size_t>(size_t(count), slots - size_t(first)));
}

std::optional<std::vector<uint8_t>> ReadOrReport(std::u16string_view path, size_t maxBytes) {
  auto bytes = g_host->files->Read(path, maxBytes);
  if (!bytes) ShowMissingFile(path);
  return bytes;
}

}  // namespace

void ReadFixedLines(std::span<const uint8_t> file, std::span<char16_t> slots, int count) {
  count = FittingSlots(slots.size(), kFixedSlotUnits, 0, count);
  std::fill_n(slots.begin(), size_t(count) * kFixedSlotUnits, u'\0');
  UnitStream in(file, 2);
  for (int line = 0; line < count; ++line) {
    char16_t* slot = slots.data() + size_t(line) * kFixedSlotUnits;
    int got = 0;
    while (got < kFixedLineUnits && in.Next(slot[got])) ++got;
    // Units 18 to 35 are never written, so after this even a full 16-unit text is followed by
    // zeros.
    if (slot[16] == kCr && slot[17] == kLf) slot[16] = slot[17] = 0;
    if (got < kFixedLineUnits) break;  // the end of the file
  }
}

void ReadNames(std::span<const uint8_t> file, std::span<char16_t> names,
               std::span<int32_t> lengths, int width, int first, int count) {
  // Names and lengths share one index, so the smaller of the two arrays sets the limit.
  count = std::min(FittingSlots(names.size(), width, first, count),
                   FittingSlots(lengths.size(), 1, first, count));
  if (count <= 0) return;
  std::fill_n(names.begin() + size_t(first) * width, size_t(count) * width, u'\0');
  std::fill_n(lengths.begin() + first, count, 0);
  UnitStream in(file, 2);
  for (int line = 0; line < count; ++line) {
    char16_t* slot = names.data() + size_t(first + line) * width;
    // The unit before position 0 is the last unit of the previous slot of this read.
    char16_t before = line > 0 ? slot[-1] : 0;
    for (int i = 0; i < width; ++i) {
      // The file ended inside this line: the units read so far stay in the slot, but its length
      // remains 0.
      if (!in.Next(slot[i])) return;
      if (before == kCr && slot[i] == kLf) {
        // i is the position of the LF, so "AB" CR LF ends at i = 3 and gives 2. When the CR closed
        // the previous slot, i is 0 and the result is held at 0.
        lengths[first + line] = std::max(i - 1, 0);
        break;
      }
      before = slot[i];
    }
  }
}

void ReadTextEntries(std::span<const uint8_t> file, std::span<char16_t> entries, int count) {
  count = FittingSlots(entries.size(), kTextEntryUnits, 0, count);
  std::fill_n(entries.begin(), size_t(count) * kTextEntryUnits, u'\0');
  UnitStream in(file, 6);
  for (int e = 0; e < count; ++e) {
    char16_t* slot = entries.data() + size_t(e) * kTextEntryUnits;
    // Slots follow each other without a gap, so a CR in the last unit of the previous one still
    // pairs with an LF read here.
    char16_t before = e > 0 ? slot[-1] : 0;
    int lineEnds = 0;
    // An entry ends at its sixth CR LF or when the slot is full; in the second case the rest of
    // its text runs on into the next slot.
    for (int j = 0; j < kTextEntryUnits && lineEnds < kTextEntryLines; ++j) {
      if (!in.Next(slot[j])) return;
      if (before == kCr && slot[j] == kLf) ++lineEnds;
      before = slot[j];
    }
  }
}

bool LoadFixedLineFile(std::u16string_view path, std::span<char16_t> slots, int count) {
  // The limit follows the requested count: 960 lines allow 34562 bytes.
  auto bytes = ReadOrReport(path, FixedLineBytes(count));
  if (!bytes) return false;
  ReadFixedLines(*bytes, slots, count);
  return true;
}

bool LoadNameFile(std::u16string_view path, std::span<char16_t> names, std::span<int32_t> lengths,
                  int width, int first, int count) {
  auto bytes = ReadOrReport(path, NameListBytes(width, count));
  if (!bytes) return false;
  ReadNames(*bytes, names, lengths, width, first, count);
  return true;
}

bool LoadTextEntryFile(std::u16string_view path, std::span<char16_t> entries, int count) {
  auto bytes = ReadOrReport(path, TextEntryBytes(count));
  if (!bytes) return false;
  ReadTextEntries(*bytes, entries, count);
  return true;
}

}  // namespace lists
