/*
 * Turns font files into shared face records and draws single glyphs from them through FreeType.
 * Adding a file opens each of its faces over a custom stream, and gathers the family names and
 * design metrics that creating a font later uses for lookup and scaling. A created font owns one
 * FreeType size object and shares the face with other fonts, so it selects its size again before
 * each glyph. Shared ownership runs from font to face record to library, which lets a font go on
 * drawing after its file is removed or the rasterizer is gone.
 */
#include "os/ft_font.h"

#include "os/utf.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace os {

// Held by shared pointer from the rasterizer and the face records, so FreeType shuts down only
// after the last face is closed.
struct FtFontRasterizer::Library {
  FT_Library lib = nullptr;
  ~Library() {
    if (lib) FT_Done_FreeType(lib);
  }
};

struct FtFontRasterizer::FaceRecord {
  std::shared_ptr<Library> library;  // outlives the face
  FILE* file = nullptr;              // FreeType reads the face from here, as it needs it
  FT_StreamRec stream{};
  // The parts of the file read last (a glyph's outline and its metrics lie in different
  // tables): neighbouring glyphs come from them without another read.
  struct Window {
    // Holds what the last fill delivered, which is less than a full window near the end of the
    // file and nothing before the first fill.
    std::vector<unsigned char> bytes;
    unsigned long start = 0;
    uint64_t lastUse = 0;
  };
  std::array<Window, 4> windows;
  // Goes up by one with each read served from a window, so the smallest lastUse marks the window
  // idle longest.
  uint64_t reads = 0;  // the use clock of the windows
  std::string path;  // the native path it was added under
  FT_Face face = nullptr;
  std::vector<std::u16string> familyNames;
  // Design units of the cell and of the average character width.
  int32_t ascent = 0, descent = 0, averageWidth = 0;

  FaceRecord() = default;
  // A copy would close the same face and file twice, and the stream's descriptor holds this
  // record's address, so the record must stay where it was made.
  FaceRecord(const FaceRecord&) = delete;
  FaceRecord& operator=(const FaceRecord&) = delete;
  // The face goes first, while its stream, file and library still exist; the library reference is
  // a member and is let go only after this body.
  ~FaceRecord() {
    if (face) FT_Done_Face(face);
    if (file) std::fclose(file);
  }
};

namespace {

constexpr size_t kReadWindow = 32 * 1024;

size_t ReadAt(FILE* f, unsigned long offset, unsigned char* buffer, size_t count) {
  if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, count, f);
}

// The stream's read: a count of 0 is a seek (0 = done).
unsigned long ReadStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                         unsigned long count) {
  // FreeType expects an error code for a seek but a byte count for a read, so the two cases return
  // different things.
  if (count == 0) return offset <= stream->size ? 0 : 1;
  auto& rec = *static_cast<FtFontRasterizer::FaceRecord*>(stream->descriptor.pointer);
  // A request larger than a window goes straight to the caller's buffer and leaves the windows as
  // they are.
  if (count > kReadWindow) return ReadAt(rec.file, offset, buffer, count);
  auto holds = [&](const auto& w) {
    // The first test keeps the unsigned subtraction from wrapping. With a window filled from
    // 100000, a read of 300 bytes at 100500 needs 500 + 300 = 800 bytes and is served from memory.
    return offset >= w.start && offset - w.start + count <= w.bytes.size();
  };
  auto w = std::find_if(rec.windows.begin(), rec.windows.end(), holds);
  if (w == rec.windows.end()) {
    // Windows not yet filled have lastUse 0 and are taken before one in use is replaced.
    w = std::min_element(rec.windows.begin(), rec.windows.end(),
                         [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
    w->bytes.resize(kReadWindow);
    // Shrinks the window to the bytes that arrived, so a short or failed read leaves no stale
    // bytes that a later request could match.
    w->bytes.resize(ReadAt(rec.file, offset, w->bytes.data(), kReadWindow));
    w->start = offset;
  }
  w->lastUse = ++rec.reads;
  // A fresh window may hold less than was asked for at the end of the file; the smaller count
  // tells FreeType that the read fell short.
  const size_t got = std::min<size_t>(count, w->bytes.size() - (offset - w->start));
  std::memcpy(buffer, w->bytes.data() + (offset - w->start), got);
  return got;
}

// Folds ASCII letters only; other characters, full-width letters among them, must match exactly.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// Family names (name ids 1 and 16) in every language the file carries.
std::vector<std::u16string> FamilyNames(FT_Face face) {
  // The same name may appear several times, which does no harm because the list is only searched
  // for a match.
  std::vector<std::u16string> names;
  if (face->family_name) names.push_back(FromUtf8(face->family_name));
  const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
  for (FT_UInt i = 0; i < count; ++i) {
    FT_SfntName sn;
    if (FT_Get_Sfnt_Name(face, i, &sn) != 0) continue;
    if (sn.name_id != TT_NAME_ID_FONT_FAMILY && sn.name_id != TT_NAME_ID_TYPOGRAPHIC_FAMILY) continue;
    std::u16string n;
    if (sn.platform_id == TT_PLATFORM_MICROSOFT || sn.platform_id == TT_PLATFORM_APPLE_UNICODE) {
      // These names are big-endian 16-bit units and string_len counts bytes: 0x30 0xB4 becomes
      // U+30B4. An odd last byte is ignored.
      for (FT_UInt k = 0; k + 1 < sn.string_len; k += 2)
        n.push_back(static_cast<char16_t>((sn.string[k] << 8) | sn.string[k + 1]));
    } else if (sn.platform_id == TT_PLATFORM_MACINTOSH && sn.encoding_id == TT_MAC_ID_ROMAN) {
      // Mac Roman agrees with Unicode only below 0x80, so higher bytes are left out.
      for (FT_UInt k = 0; k < sn.string_len; ++k)
        if (sn.string[k] < 0x80) n.push_back(sn.string[k]);
    }
    if (!n.empty()) names.push_back(std::move(n));
  }
  return names;
}

// The cell of the face: Windows sizes a font by its "win" ascent and descent and by the OS/2
// average character width; the horizontal header and half an em stand in where they are missing.
void CellMetrics(FT_Face face, int32_t& ascent, int32_t& descent, int32_t& averageWidth) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType gives version 0xFFFF when the face has no usable OS/2 table.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
  } else {
    ascent = face->ascender;
    // FreeType's descender is negative below the baseline, while descent here counts downward as a
    // positive number.
    descent = -face->descender;
  }
  // CreateFont divides by ascent plus descent, and below by the average width, so both must end up
  // above zero.
  if (ascent + descent <= 0) {
    ascent = face->units_per_EM;
    descent = 0;
  }
  averageWidth = (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) ? os2->xAvgCharWidth
                                                                           : face->units_per_EM / 2;
  if (averageWidth <= 0) averageWidth = 1;
}

// Takes over the size object it is given. Drawing changes the active size and glyph slot of the
// shared face, so calls on fonts of the same face must not overlap.
class FtFont final : public Font {
 public:
  FtFont(std::shared_ptr<FtFontRasterizer::FaceRecord> rec, FT_Size size, int32_t baseline,
         bool antialiased)
      : rec_(std::move(rec)), size_(size), baseline_(baseline), antialiased_(antialiased) {}
  // Runs before rec_ is released, so the face that the size belongs to still exists.
  ~FtFont() override { FT_Done_Size(size_); }

  bool DrawChar(Bitmap32& target, const Rect& clip, char16_t ch, uint32_t colour) override {
    if (ch < 0x20 || (ch >= 0xD800 && ch <= 0xDFFF)) return false;  // controls, lone surrogates
    FT_Face face = rec_->face;
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    // Index 0 is the face's missing-glyph box, which is not drawn.
    if (index == 0) return false;
    // Another font of the same face may have made its own size active since the last call.
    FT_Activate_Size(size_);
    const FT_Int32 load = antialiased_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | load) != 0) return false;
    if (FT_Render_Glyph(face->glyph, antialiased_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
      return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int32_t x0 = clip.left + face->glyph->bitmap_left;
    // bitmap_top counts upward from the baseline: with clip.top 10, baseline 20 and bitmap_top 15
    // the first row lands on y = 15.
    const int32_t y0 = clip.top + baseline_ - face->glyph->bitmap_top;
    // The glyph box is cut to both the clip and the bitmap, so the loops need no bounds checks. A
    // blank glyph such as a space gives empty loops and still returns true.
    const int32_t left = std::max({clip.left, 0, x0});
    const int32_t top = std::max({clip.top, 0, y0});
    const int32_t right = std::min({clip.right, target.width, x0 + static_cast<int32_t>(bm.width)});
    const int32_t bottom = std::min({clip.bottom, target.height, y0 + static_cast<int32_t>(bm.rows)});
    const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    for (int32_t y = top; y < bottom; ++y) {
      // The pitch is in bytes and may be larger than the width, so rows are stepped by it.
      const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y - y0) * bm.pitch;
      for (int32_t x = left; x < right; ++x) {
        const int32_t gx = x - x0;
        uint32_t a;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          a = (row[gx >> 3] & (0x80 >> (gx & 7))) ? 255u : 0u;
        else
          a = row[gx];
        if (a == 0) continue;
        uint32_t& px = target.At(x, y);
        if (a == 255) {
          px = colour & 0xFFFFFF;
          continue;
        }
        const uint32_t dr = (px >> 16) & 0xFF, dg = (px >> 8) & 0xFF, db = px & 0xFF;
        // Adding 127 rounds to nearest: 255 over 0 at coverage 128 gives 32767 / 255 = 128.
        const uint32_t r = (cr * a + dr * (255 - a) + 127) / 255;
        const uint32_t g = (cg * a + dg * (255 - a) + 127) / 255;
        const uint32_t b = (cb * a + db * (255 - a) + 127) / 255;
        px = (r << 16) | (g << 8) | b;
      }
    }
    return true;
  }

 private:
  std::shared_ptr<FtFontRasterizer::FaceRecord> rec_;  // keeps the face alive
  FT_Size size_;
  int32_t baseline_;
  bool antialiased_;
};

}  // namespace

std::vector<std::u16string> FtFontRasterizer::DebianSystemFonts() {
  return {u"/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
          u"/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"};
}

FtFontRasterizer::FtFontRasterizer(Files& files)
    : FtFontRasterizer(files, DebianSystemFonts()) {}

FtFontRasterizer::FtFontRasterizer(Files& files, std::vector<std::u16string> systemFonts)
    : files_(files), systemFonts_(std::move(systemFonts)), library_(std::make_shared<Library>()) {
  // A null library is the mark that AddFontFile checks before it opens anything.
  if (FT_Init_FreeType(&library_->lib) != 0) library_->lib = nullptr;
}

FtFontRasterizer::~FtFontRasterizer() = default;

int32_t FtFontRasterizer::AddFaces(std::u16string_view path, const std::string& key) {
  int32_t added = 0;
  // One until face 0 has opened and told how many faces the file holds; a collection has several.
  FT_Long faceCount = 1;
  for (FT_Long i = 0; i < faceCount; ++i) {
    // Each face gets its own file handle and stream. Leaving the loop early destroys this record,
    // which closes its file, while faces added earlier stay.
    auto rec = std::make_shared<FaceRecord>();
    rec->library = library_;
    rec->path = key;
    rec->file = files_.OpenRead(path);
    if (!rec->file || fseeko(rec->file, 0, SEEK_END) != 0) break;
    const off_t size = ftello(rec->file);
    if (size <= 0) break;
    rec->stream.size = static_cast<unsigned long>(size);
    rec->stream.descriptor.pointer = rec.get();
    rec->stream.read = ReadStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &rec->stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library_->lib, &args, i, &face) != 0) break;
    rec->face = face;
    if (i == 0) faceCount = face->num_faces;
    // Bitmap-only faces are passed over, since CreateFont scales outlines to whatever size is
    // asked for.
    if (!FT_IS_SCALABLE(face)) continue;
    rec->familyNames = FamilyNames(face);
    CellMetrics(face, rec->ascent, rec->descent, rec->averageWidth);
    // The order of adding matters: CreateFont falls back to the front element and takes the first
    // name match.
    faces_.push_back(std::move(rec));
    ++added;
  }
  return added;
}

int32_t FtFontRasterizer::AddFontFile(std::u16string_view path) {
  std::string key = files_.Resolve(path);
  // An unresolved path still needs a key, so that RemoveFontFile can find the faces by the name as
  // given.
  if (key.empty()) key = Files::Native(path);
  if (!library_->lib) {
    std::fprintf(stderr, "font: FreeType did not start; no font for %s\n", key.c_str());
    return 0;
  }
  if (const int32_t added = AddFaces(path, key); added > 0) return added;
  // As a font that cannot be added is replaced by another: the system's own, under this name.
  for (const std::u16string& system : systemFonts_) {
    if (const int32_t added = AddFaces(system, key); added > 0) {
      std::fprintf(stderr, "font: cannot read %s; using %s\n", key.c_str(),
                   Files::Native(system).c_str());
      return added;
    }
  }
  std::fprintf(stderr, "font: cannot read %s, and there is no system font to use\n", key.c_str());
  return 0;
}

bool FtFontRasterizer::RemoveFontFile(std::u16string_view path) {
  const std::string native = files_.Resolve(path);
  const std::string asGiven = Files::Native(path);
  const size_t before = faces_.size();
  // Either form of the path may be the key, depending on whether it resolved when added. Every
  // record under it goes, including those of repeated adds, but fonts already created keep theirs.
  std::erase_if(faces_, [&](const auto& r) { return r->path == native || r->path == asGiven; });
  return faces_.size() != before;
}

std::unique_ptr<Font> FtFontRasterizer::CreateFont(std::u16string_view faceName, int32_t height,
                                                   int32_t width, bool antialiased) {
  if (faces_.empty() || height == 0) return nullptr;
  std::shared_ptr<FaceRecord> rec = faces_.front();
  for (const auto& r : faces_) {
    if (std::any_of(r->familyNames.begin(), r->familyNames.end(),
                    [&](const std::u16string& n) { return SameName(n, faceName); })) {
      rec = r;
      break;
    }
  }
  FT_Face face = rec->face;
  const double upem = face->units_per_EM;
  const double cell = rec->ascent + rec->descent;
  // A positive height is the cell (ascent plus descent), a negative one the em.
  const double emY = height > 0 ? height * upem / cell : -height;
  // The horizontal em is set apart from the vertical one, so a given width stretches or narrows
  // the glyphs.
  const double emX = width > 0 ? width * upem / rec->averageWidth : emY;
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  // FT_Set_Char_Size works on the face's active size, so without this it would resize another
  // font.
  FT_Activate_Size(size);
  // Sizes are in 1/64 point, and at 72 dpi a point is one pixel: 20.48 becomes 1311.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                       static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72) != 0) {
    // No font owns the size yet, so it is freed here.
    FT_Done_Size(size);
    return nullptr;
  }
  const int32_t baseline = static_cast<int32_t>(std::lround(emY * rec->ascent / upem));
  return std::make_unique<FtFont>(rec, size, baseline, antialiased);
}

}  // namespace os
