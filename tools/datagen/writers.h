// Writers for the game's data formats, shared by every part of the generator.
// All output is deterministic: the same input always gives the same bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace datagen {

using Bytes = std::vector<uint8_t>;

// UTF-8 source text to UTF-16 (the tables and art files are written in UTF-8).
std::u16string U16(std::string_view utf8);
std::string U8(std::u16string_view text);

// Little-endian stores into a byte buffer (grows the buffer when needed).
void PutU8(Bytes& b, size_t at, uint8_t v);
void PutU16(Bytes& b, size_t at, uint16_t v);
void PutI32(Bytes& b, size_t at, int32_t v);

// Writes `bytes` to dataDir + relative ("sys\item0003.dat": backslashes become folders),
// creating folders as needed. Throws std::runtime_error on failure.
void WriteDataFile(const std::filesystem::path& dataDir, std::string_view relative, const Bytes& bytes);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
std::filesystem::path DataPath(const std::filesystem::path& dataDir, std::string_view relative);

// UTF-16LE with a byte-order mark, the text written as it is (line ends included).
Bytes Utf16Text(std::u16string_view text);

// FixedLineList: `count` lines of 18 units, 16 of text padded with zero units, then CR LF.
// Throws when a name is longer than 16 units or there are more names than lines.
Bytes FixedLineList(const std::vector<std::u16string>& names, size_t count);
constexpr size_t kFixedLineUnits = 16;

// NameList: one line per name, each name followed by CR LF; a line (CR LF included) may
// hold at most `width` units (12 for item, magic and monster names, 18 for system strings,
// 10 for character names). Throws on a name that does not fit. Missing names up to `count`
// are written as empty lines.
Bytes NameList(const std::vector<std::u16string>& names, size_t width, size_t count);

// TextEntryList: the mark, two spare units, then `count` entries of exactly six lines each
// (every line ends with CR LF; missing lines are empty). An entry may hold at most 800 units.
using TextEntry = std::vector<std::u16string>;  // up to six lines, without line ends
Bytes TextEntryList(const std::vector<TextEntry>& entries, size_t count);
constexpr size_t kTextEntryUnits = 800;
constexpr size_t kTextEntryLines = 6;

// A record file: a header of `headerBytes` zero bytes, then `count` records of `recordBytes`.
class RecordFile {
 public:
  RecordFile(size_t headerBytes, size_t recordBytes, size_t count)
      : header_(headerBytes), record_(recordBytes), bytes_(headerBytes + recordBytes * count, 0) {}
  void U8(size_t record, size_t at, uint8_t v);
  void I32(size_t record, size_t at, int32_t v);
  const Bytes& bytes() const { return bytes_; }

 private:
  size_t Offset(size_t record, size_t at, size_t size) const;
  size_t header_, record_;
  Bytes bytes_;
};

// A palette image: one byte per pixel (palette index, 0 = transparent), rows top-down.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
struct PaletteImage {
  int width = 0, height = 0;
  std::vector<Rgb> palette;  // at most 256 entries
  std::vector<uint8_t> pixels;

  PaletteImage() = default;
  PaletteImage(int w, int h, std::vector<Rgb> pal)
      : width(w), height(h), palette(std::move(pal)), pixels(size_t(w) * size_t(h), 0) {}
  uint8_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[size_t(y) * width + x];
  }
  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = v;
  }
  void Fill(int x, int y, int w, int h, uint8_t v);
  // Copies `src` with its top left at (x, y); index 0 of `src` leaves the target unchanged.
  // `src` must share this image's palette indexes.
  void Blit(const PaletteImage& src, int x, int y, bool flipX = false);
};

// Encodes a palette PNG (colour type palette, the smallest depth of 1, 2, 4 or 8 that holds
// the palette; no time or text chunks).
Bytes EncodePalettePng(const PaletteImage& image);
// Reads a palette PNG of 8 bits or fewer a pixel (as EncodePalettePng writes them); false for a
// missing file or any other kind of picture.
bool ReadPalettePng(const std::filesystem::path& path, PaletteImage& out);

// The texture files the game loads must be 512 wide and at most 512 high.
constexpr int kTextureWidth = 512;
constexpr int kTextureMaxHeight = 512;

// Ogg Vorbis of planar samples (-1..1, one vector a channel, all as long), through
// libvorbisenc; the same input always gives the same bytes.
Bytes EncodeVorbis(const std::vector<std::vector<float>>& channels, int rate, float quality, uint32_t serial);

}  // namespace datagen
