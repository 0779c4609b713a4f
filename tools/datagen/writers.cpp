/*
 * Turns text, name lists, palette pictures and sound into the byte layouts of the data folder and
 * saves them. The work is done in Bytes buffers: list writers begin with a byte-order mark and
 * append UTF-16 units, the Put functions store little-endian values at an offset, and the PNG and
 * Vorbis encoders collect what their libraries hand out. WriteDataFile then resolves a backslash
 * path and writes the finished buffer. Input that breaks a layout's limits throws while the buffer
 * is being built, before its file is opened.
 */
#include "writers.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "os/utf.h"

namespace datagen {

// A source that spells out U+FFFD itself passes, since the mark then proves nothing about bad
// bytes.
std::u16string U16(std::string_view s) {
  std::u16string out = os::FromUtf8(s);
  // The conversion puts U+FFFD for bytes that are no UTF-8: an authoring mistake here.
  if (out.find(u'\uFFFD') != std::u16string::npos && s.find("\xEF\xBF\xBD") == std::string_view::npos)
    throw std::runtime_error("bad UTF-8");
  return out;
}

std::string U8(std::u16string_view t) { return os::ToUtf8(t); }

void PutU8(Bytes& b, size_t at, uint8_t v) {
  // Grows the buffer with zeros up to the offset. PutU16 and PutI32 go through here, so they too
  // can write past the end.
  if (b.size() <= at) b.resize(at + 1, 0);
  b[at] = v;
}
void PutU16(Bytes& b, size_t at, uint16_t v) {
  // Low byte first: 0x1234 is stored as 34 12.
  PutU8(b, at, static_cast<uint8_t>(v));
  PutU8(b, at + 1, static_cast<uint8_t>(v >> 8));
}
void PutI32(Bytes& b, size_t at, int32_t v) {
  // Shifted as unsigned so that negative values give their two's complement bytes.
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) PutU8(b, at + i, static_cast<uint8_t>(u >> (8 * i)));
}

std::filesystem::path DataPath(const std::filesystem::path& dataDir, std::string_view relative) {
  std::filesystem::path p = dataDir;
  std::string part;
  for (char c : relative) {
    if (c == '\\' || c == '/') {
      // Empty parts are dropped, so a leading or doubled separator changes nothing and the result
      // stays below dataDir for plain names. "map\obj001_0.dat" becomes the folder map and a file
      // in it on every platform.
      if (!part.empty()) p /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) p /= part;
  return p;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // Creates missing folders first, as opening a file doesn't. An existing file is replaced.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

void WriteDataFile(const std::filesystem::path& dataDir, std::string_view relative, const Bytes& bytes) {
  WriteFile(DataPath(dataDir, relative), bytes);
}

namespace {
void AppendUnits(Bytes& b, std::u16string_view t) {
  for (char16_t c : t) {
    // Low byte first, to agree with the FF FE mark at the head of the lists.
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
}
void AppendCrLf(Bytes& b) { AppendUnits(b, u"\r\n"); }
Bytes WithMark() { return Bytes{0xFF, 0xFE}; }
}  // namespace

Bytes Utf16Text(std::u16string_view text) {
  Bytes b = WithMark();
  AppendUnits(b, text);
  return b;
}

// Lines have one fixed length, so line i starts at byte 2 + i * 2 * (kFixedLineUnits + 2),
// counting the mark and the line ends. The list has count lines however few names are given.
Bytes FixedLineList(const std::vector<std::u16string>& names, size_t count) {
  if (names.size() > count) throw std::runtime_error("FixedLineList: too many names");
  Bytes b = WithMark();
  for (size_t i = 0; i < count; ++i) {
    std::u16string n = i < names.size() ? names[i] : std::u16string();
    // Must come before the resize, which would cut a long name without a word.
    if (n.size() > kFixedLineUnits) throw std::runtime_error("FixedLineList: name too long: " + U8(n));
    n.resize(kFixedLineUnits, u'\0');
    AppendUnits(b, n);
    AppendCrLf(b);
  }
  return b;
}

Bytes NameList(const std::vector<std::u16string>& names, size_t width, size_t count) {
  if (names.size() > count) throw std::runtime_error("NameList: too many names");
  Bytes b = WithMark();
  for (size_t i = 0; i < count; ++i) {
    std::u16string_view n = i < names.size() ? std::u16string_view(names[i]) : std::u16string_view();
    // The width includes the line end: width 10 leaves eight units for the name. Names are checked
    // against it but not padded.
    if (n.size() + 2 > width) throw std::runtime_error("NameList: name too long: " + U8(n));
    // A line end inside a name would move the names after it to wrong positions.
    if (n.find_first_of(u"\r\n") != std::u16string_view::npos)
      throw std::runtime_error("NameList: line end in a name");
    AppendUnits(b, n);
    AppendCrLf(b);
  }
  return b;
}

// Writes the same number of lines per entry, with missing ones left blank, so that an entry can be
// found by counting lines.
Bytes TextEntryList(const std::vector<TextEntry>& entries, size_t count) {
  if (entries.size() > count) throw std::runtime_error("TextEntryList: too many entries");
  Bytes b = WithMark();
  // The length is given because the text starts with a zero unit and would otherwise count as
  // empty.
  AppendUnits(b, std::u16string_view(u"\0\0", 2));  // the two spare units
  for (size_t i = 0; i < count; ++i) {
    static const TextEntry kEmpty;
    const TextEntry& e = i < entries.size() ? entries[i] : kEmpty;
    if (e.size() > kTextEntryLines) throw std::runtime_error("TextEntryList: more than six lines");
    size_t units = 0;
    for (size_t l = 0; l < kTextEntryLines; ++l) {
      std::u16string_view line = l < e.size() ? std::u16string_view(e[l]) : std::u16string_view();
      if (line.find_first_of(u"\r\n") != std::u16string_view::npos)
        throw std::runtime_error("TextEntryList: line end in a line");
      AppendUnits(b, line);
      AppendCrLf(b);
      // Line ends count towards the entry's limit, two units per line, even for blank lines.
      units += line.size() + 2;
    }
    if (units > kTextEntryUnits) throw std::runtime_error("TextEntryList: entry too long");
  }
  return b;
}

size_t RecordFile::Offset(size_t record, size_t at, size_t size) const {
  // The first test stops a field from running over into the next record, which could still lie
  // inside the file. The second stops a record number past the end.
  if (at + size > record_ || header_ + record_ * record + at + size > bytes_.size())
    throw std::runtime_error("RecordFile: field outside the file");
  return header_ + record_ * record + at;
}
void RecordFile::U8(size_t record, size_t at, uint8_t v) { bytes_[Offset(record, at, 1)] = v; }
void RecordFile::I32(size_t record, size_t at, int32_t v) {
  // All four bytes are checked here first, so PutI32 can't grow the file.
  size_t o = Offset(record, at, 4);
  datagen::PutI32(bytes_, o, v);
}

// Covers x to x + w - 1 and y to y + h - 1; a width or height of zero or less draws nothing.
void PaletteImage::Fill(int x, int y, int w, int h, uint8_t v) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, v);
}

void PaletteImage::Blit(const PaletteImage& src, int x, int y, bool flipX) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) {
      // When flipped, a 16-wide source gives its column 15 to the first target column.
      uint8_t v = src.At(flipX ? src.width - 1 - i : i, j);
      // Index 0 is left out as transparent. The other indices are copied as they are, so both
      // pictures must use the same palette order.
      if (v) Set(x + i, y + j, v);
    }
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  // The pointer is the one RunPngWrite gave to png_set_write_fn. libpng calls this repeatedly, so
  // the data is appended.
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
// The target is memory, so there is nothing to flush.
void PngFlush(png_structp) {}
void PngWarning(png_structp, png_const_charp) {}

// Only plain values live in this frame, so libpng's error jump clobbers nothing.
bool RunPngWrite(Bytes* out, int width, int height, int depth, png_colorp pal, int palCount, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 on the direct call. When a later libpng call fails it returns here with
  // another value, and the same branch cleans up. It must be set before the calls below.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, width, height, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes the chunks that come ahead of
  // the pixels.
  png_set_PLTE(png, info, pal, palCount);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Plain values only in this frame too.
bool RunPaletteRead(FILE* f, PaletteImage* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // png_error doesn't return: it jumps back to the setjmp above, and the function ends with false.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) > 8)
    png_error(png, "not a palette picture");
  png_colorp pal = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &pal, &count);
  // From here on the caller's picture is being replaced, so after a failure its contents may be
  // incomplete.
  out->palette.clear();
  for (int k = 0; k < count; ++k) out->palette.push_back({pal[k].red, pal[k].green, pal[k].blue});
  // Unpacks 1, 2 and 4 bit pixels to one byte each, so a row takes exactly width bytes. The update
  // call must follow before rows are read.
  png_set_packing(png);
  png_read_update_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  out->pixels.assign(size_t(out->width) * size_t(out->height), 0);
  for (int y = 0; y < out->height; ++y)
    png_read_row(png, out->pixels.data() + size_t(y) * size_t(out->width), nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

Bytes EncodePalettePng(const PaletteImage& img) {
  if (img.palette.empty() || img.palette.size() > 256) throw std::runtime_error("PNG: bad palette size");
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
    throw std::runtime_error("PNG: bad image size");
  // Checked here because an index too large for the chosen depth would spill into its neighbour's
  // bits when packed.
  for (uint8_t v : img.pixels)
    if (v >= img.palette.size()) throw std::runtime_error("PNG: index outside the palette");
  // The smallest depth that holds the palette: 5 colours take 4 bits, 17 take 8.
  int depth = img.palette.size() <= 2 ? 1 : img.palette.size() <= 4 ? 2 : img.palette.size() <= 16 ? 4 : 8;
  // Rounded up to whole bytes: 3 pixels at 1 bit need one byte.
  size_t rowBytes = (size_t(img.width) * depth + 7) / 8;
  std::vector<Bytes> rows(img.height, Bytes(rowBytes, 0));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      unsigned v = img.pixels[size_t(y) * img.width + x];
      size_t bit = size_t(x) * depth;
      // The leftmost pixel goes into the high bits. At depth 4, pixel 1 starts at bit 4, so it is
      // shifted by 0 into the low half of byte 0.
      rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - depth - bit % 8));
    }
  // These point into rows, which must stay alive and unchanged until the write is done.
  std::vector<png_bytep> rowPtrs(img.height);
  for (int y = 0; y < img.height; ++y) rowPtrs[y] = rows[y].data();
  std::vector<png_color> pal(img.palette.size());
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = {img.palette[i].r, img.palette[i].g, img.palette[i].b};
  Bytes out;
  if (!RunPngWrite(&out, img.width, img.height, depth, pal.data(), static_cast<int>(pal.size()), rowPtrs.data()))
    throw std::runtime_error("PNG: libpng failed");
  return out;
}

bool ReadPalettePng(const std::filesystem::path& path, PaletteImage& out) {
  FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) return false;
  const bool ok = RunPaletteRead(f, &out);
  std::fclose(f);
  return ok;
}

// ---- Ogg Vorbis ---------------------------------------------------------------------------

Bytes EncodeVorbis(const std::vector<std::vector<float>>& channels, int rate, float quality, uint32_t serial) {
  // The first channel sets the length, so the others must have at least as many samples.
  const size_t frames = channels.empty() ? 0 : channels[0].size();
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, int(channels.size()), rate, quality) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("vorbis encoder set-up failed");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  // Set up in order of dependence: the block needs the analysis state, which needs the info. The
  // clean-up at the end runs the other way.
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, int(serial));

  Bytes out;
  ogg_page og;
  ogg_packet op;
  auto writePage = [&] {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet header, headerComm, headerCode;
  vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &headerComm);
  // The header packets are flushed to pages of their own, because Ogg Vorbis wants the audio to
  // begin on a fresh page.
  ogg_stream_packetin(&os, &headerCode);
  while (ogg_stream_flush(&os, &og)) writePage();

  constexpr size_t kChunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // With 10000 frames the rounds take 4096, 4096, 1808 and then 0.
    size_t n = std::min(kChunk, frames - pos);
    if (n == 0) {
      // Zero samples tell the encoder that the input is over, so that it can finish and mark the
      // last packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t c = 0; c < channels.size(); ++c)
        std::copy(channels[c].begin() + long(pos), channels[c].begin() + long(pos + n), buf[c]);
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    // Takes out the blocks that are ready; the encoder may hold samples back until more arrive or
    // the end is declared.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Gives out pages once they are full enough; a part-filled page waits for more packets.
        while (ogg_stream_pageout(&os, &og)) {
          writePage();
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 && !eos) {  // everything submitted: push out what is left
      while (ogg_stream_flush(&os, &og)) {
        writePage();
        if (ogg_page_eos(&og)) eos = true;
      }
      // Ends the loop after the final flush even if no page carried the end mark.
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace datagen
