/*
 * Parses text art files into palettes, sprites and glyphs, and draws them onto a pixel canvas that
 * can be turned into an indexed picture. ArtLibrary does its loading and checking in the
 * constructor; after that Canvas::Put and Canvas::Text look art up by name or character and paint
 * through Fill and Set, which clip at the canvas edges. Pixels hold a 24-bit colour plus a marker
 * bit, so zero means transparent. Image comes last, because it reduces the finished pixels to at
 * most 255 colours and a transparent entry. Bad art is reported by throwing std::runtime_error.
 */
#include "art_lib.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace datagen {
namespace {

std::u32string Utf32(const std::string& s) {
  std::u16string u = U16(s);
  std::u32string out;
  for (size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    // Joins a surrogate pair into one code point, so a glyph name outside the 16-bit range still
    // counts as one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < u.size()) c = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
    out += c;
  }
  return out;
}

}  // namespace

Rgb Hex(uint32_t v) { return Rgb{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Blends from a to b, with t clamped to 0..1, then rounds each channel to a multiple of 8, which
// keeps the number of distinct shades low. The rounding applies even at t = 0, so 100 becomes 104;
// 255 rounds to 256 and is clamped back to 255.
Rgb Mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](uint8_t x, uint8_t y) {
    int v = int(x + (y - x) * t + 0.5);
    v = (v + 4) / 8 * 8;
    return uint8_t(std::clamp(v, 0, 255));
  };
  return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

ArtLibrary::ArtLibrary(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  // Directory order is unspecified; sorting makes load order repeatable, and it matters because a
  // base palette must already be loaded when another palette names it.
  std::sort(files.begin(), files.end());
  // Palettes from all files go in first, so a sprite may use a palette from a file that sorts
  // later.
  for (const auto& f : files) ReadFile(f, true);
  for (const auto& f : files) ReadFile(f, false);
}

// Parses the whole file on both passes, but stores only palettes when palettesOnly is set and only
// sprites and glyphs otherwise. The state tells which block is open; a line reading exactly "end"
// closes it.
void ArtLibrary::ReadFile(const std::filesystem::path& path, bool palettesOnly) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error(path.filename().string() + ":" + std::to_string(lineNo) + ": " + what);
  };
  enum { None, InPalette, InSprite, InGlyph } state = None;
  std::string name;
  Palette pal;
  Sprite spr;
  Glyph gl;
  char32_t glyphChar = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (state == None) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream ls(line);
      std::string kind;
      ls >> kind >> name;
      if (kind == "palette") {
        state = InPalette;
        pal = Palette{};
        std::string baseKw, base;
        if (ls >> baseKw >> base) {
          if (baseKw != "base" || !palettes_.count(base)) fail("unknown base palette " + base);
          // Starts from a copy of the base, so later entries add to or override its colours
          // without changing the base itself.
          pal = palettes_[base];
        }
      } else if (kind == "sprite") {
        state = InSprite;
        spr = Sprite{};
        ls >> spr.palette;
      } else if (kind == "glyph") {
        state = InGlyph;
        gl = Glyph{};
        std::u32string u = Utf32(name);
        if (u.size() != 1) fail("a glyph names one character");
        glyphChar = u[0];
      } else {
        fail("palette, sprite or glyph expected");
      }
      continue;
    }
    if (line == "end") {
      if (state == InPalette && palettesOnly) {
        if (palettes_.count(name)) fail("palette " + name + " defined twice");
        palettes_[name] = pal;
      } else if (state == InSprite && !palettesOnly) {
        if (spr.rows.empty()) fail("empty sprite");
        spr.width = int(spr.rows[0].size());
        spr.height = int(spr.rows.size());
        for (const std::string& r : spr.rows)
          if (int(r.size()) != spr.width) fail("sprite " + name + ": rows differ in width");
        if (!palettes_.count(spr.palette)) fail("sprite " + name + ": unknown palette " + spr.palette);
        const Palette& p = palettes_[spr.palette];
        // Checked at load so that a stray character is reported with its file; '.' is exempt
        // because it means transparent.
        for (const std::string& r : spr.rows)
          for (char c : r)
            if (c != '.' && !p.colours.count(c)) fail("sprite " + name + ": '" + std::string(1, c) + "' not in its palette");
        if (sprites_.count(name)) fail("sprite " + name + " defined twice");
        sprites_[name] = spr;
      } else if (state == InGlyph && !palettesOnly) {
        gl.width = gl.rows.empty() ? 0 : int(gl.rows[0].size());
        gl.height = int(gl.rows.size());
        // Unlike palettes and sprites, a repeated glyph replaces the earlier one. A glyph with no
        // rows is accepted with width 0.
        glyphs_[glyphChar] = gl;
      }
      state = None;
      continue;
    }
    if (state == InPalette) {
      // Comments and blank lines are skipped here, so '#' cannot be a palette key. In sprite and
      // glyph blocks such lines are taken as rows.
      if (line.empty() || line[0] == '#') continue;
      unsigned v = 0;
      if (line.size() < 8 || line[1] != ' ' || std::sscanf(line.c_str() + 2, "%6x", &v) != 1) fail("'c RRGGBB' expected");
      pal.colours[line[0]] = Hex(v);
    } else if (state == InSprite) {
      spr.rows.push_back(line);
    } else {
      gl.rows.push_back(line);
    }
  }
  if (state != None) fail("missing end");
}

const Sprite& ArtLibrary::sprite(const std::string& n) const {
  auto it = sprites_.find(n);
  if (it == sprites_.end()) throw std::runtime_error("no sprite " + n);
  return it->second;
}
const Palette& ArtLibrary::palette(const std::string& n) const {
  auto it = palettes_.find(n);
  if (it == palettes_.end()) throw std::runtime_error("no palette " + n);
  return it->second;
}
const Glyph& ArtLibrary::glyph(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it == glyphs_.end()) throw std::runtime_error("no glyph for U+" + std::to_string(unsigned(c)));
  return it->second;
}

Canvas::Canvas(int w, int h) : width_(w), height_(h), pixels_(size_t(w) * size_t(h), 0) {}

void Canvas::Set(int x, int y, Rgb c) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_)
    pixels_[size_t(y) * width_ + x] = 0x01000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}
void Canvas::Clear(int x, int y) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[size_t(y) * width_ + x] = 0;
}
bool Canvas::Opaque(int x, int y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[size_t(y) * width_ + x] != 0;
}
Rgb Canvas::At(int x, int y) const { return Opaque(x, y) ? Hex(pixels_[size_t(y) * width_ + x] & 0xFFFFFF) : Rgb{}; }

void Canvas::Fill(int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// Draws a sprite with (x, y) as its top left corner, each art pixel becoming a scale by scale
// square.
void Canvas::Put(const ArtLibrary& lib, const std::string& name, int x, int y, const Draw& d) {
  const Sprite& s = lib.sprite(name);
  const Palette& p = lib.palette(d.palette.empty() ? s.palette : d.palette);
  int w = d.rotate ? s.height : s.width;
  int h = d.rotate ? s.width : s.height;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int oi = d.flipX ? w - 1 - i : i;
      // Rotation is a quarter turn clockwise, and flipX mirrors the turned result. A sprite 3 wide
      // and 2 high becomes 2 wide and 3 high, and its top left pixel comes from column 0, row 1,
      // the old bottom left.
      int sx = d.rotate ? j : oi, sy = d.rotate ? s.height - 1 - oi : j;
      char c = s.rows[sy][sx];
      if (c == '.') continue;
      auto it = p.colours.find(c);
      // Needed despite the check at load, since d.palette may replace the palette the sprite was
      // checked against.
      if (it == p.colours.end()) throw std::runtime_error("sprite " + name + ": '" + std::string(1, c) + "' not in palette");
      Fill(x + i * d.scale, y + j * d.scale, d.scale, d.scale, it->second);
    }
}

// Returns the advance, including the spacing after the last glyph: one glyph of width 5 at spacing
// 1 and scale 2 gives 12. A space advances 4 * scale without spacing. TextWidth repeats this sum,
// so change both together.
int Canvas::Text(const ArtLibrary& lib, std::u32string_view text, int x, int y, int scale, Rgb c, int spacing) {
  int cx = x;
  for (char32_t ch : text) {
    if (ch == U' ') {
      cx += 4 * scale;
      continue;
    }
    const Glyph& g = lib.glyph(ch);
    for (int j = 0; j < g.height; ++j)
      for (int i = 0; i < int(g.rows[j].size()); ++i)
        if (g.rows[j][i] == '#') Fill(cx + i * scale, y + j * scale, scale, scale, c);
    cx += (g.width + spacing) * scale;
  }
  return cx - x;
}

int Canvas::TextWidth(const ArtLibrary& lib, std::u32string_view text, int scale, int spacing) {
  int w = 0;
  for (char32_t ch : text) w += ch == U' ' ? 4 * scale : (lib.glyph(ch).width + spacing) * scale;
  return w;
}

void Canvas::Outline(int x, int y, int w, int h, Rgb c) {
  // Collected first and painted afterwards; painting at once would make new outline pixels count
  // as neighbours and spread the outline right and down.
  std::vector<std::pair<int, int>> add;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (!Opaque(i, j) && (Opaque(i - 1, j) || Opaque(i + 1, j) || Opaque(i, j - 1) || Opaque(i, j + 1)))
        add.emplace_back(i, j);
  for (auto [i, j] : add) Set(i, j, c);
}

void Canvas::Blit(const Canvas& src, int x, int y) {
  for (int j = 0; j < src.height_; ++j)
    for (int i = 0; i < src.width_; ++i)
      if (src.Opaque(i, j)) Set(x + i, y + j, src.At(i, j));
}

// Tries exact colours first, then coarser rounding, doubling the step until the colours fit. At
// step 64 a channel has only the levels 0, 64, 128, 192 and 255, so at most 125 colours remain.
PaletteImage Canvas::Image() const {
  for (int step = 1; step <= 64; step *= 2) {
    auto snap = [step](uint32_t v) {
      // Rounds to the nearest multiple of step, capped at 255: with step 4, 130 becomes 132 and
      // 254 becomes 255.
      auto q = [step](uint32_t c) { return std::min<uint32_t>(255, (c + step / 2) / step * step); };
      return (q((v >> 16) & 0xFF) << 16) | (q((v >> 8) & 0xFF) << 8) | q(v & 0xFF);
    };
    std::map<uint32_t, uint8_t> index;
    // Entry 0 is reserved for transparent pixels, so opaque black gets an entry of its own and
    // indexes 1 to 255 still fit a byte.
    std::vector<Rgb> palette{Rgb{}};
    bool fits = true;
    for (uint32_t p : pixels_) {
      if (!p) continue;
      uint32_t v = step == 1 ? (p & 0xFFFFFF) : snap(p & 0xFFFFFF);
      if (index.count(v)) continue;
      if (palette.size() == 256) {
        fits = false;
        break;
      }
      index[v] = uint8_t(palette.size());
      palette.push_back(Hex(v));
    }
    if (!fits) continue;
    PaletteImage img(width_, height_, palette);
    for (size_t i = 0; i < pixels_.size(); ++i)
      if (pixels_[i]) img.pixels[i] = index[step == 1 ? (pixels_[i] & 0xFFFFFF) : snap(pixels_[i] & 0xFFFFFF)];
    return img;
  }
  throw std::runtime_error("a picture has too many colours");
}

}  // namespace datagen
