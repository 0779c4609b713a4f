#include "art.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "art_lib.h"
#include "writers.h"

namespace datagen {
namespace {

// Near-black used for outlines, portrait shading, dark rims and the single pixel of the null
// picture.
const Rgb kOutline = Hex(0x1c1820);
const Rgb kWhite = Hex(0xf8f8f0);

// Deterministic noise for textures.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  // Unsigned arithmetic wraps modulo 2^32, which is well defined, so large products and negative
  // coordinates cast to uint32_t still give a repeatable value.
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps the low 16 bits of the hash, so the result runs from 0.0 to 1.0 with both ends possible.
// Callers that want a signed wobble subtract 0.5.
double Noise(int x, int y, uint32_t seed) { return (Hash(uint32_t(x), uint32_t(y), seed) & 0xFFFF) / 65535.0; }

// Holds the library by reference, so an Out must not outlive the ArtLibrary it was built with.
struct Out {
  const ArtLibrary& lib;
  std::filesystem::path data;
  void Write(const std::string& name, const Canvas& c) const {
    // Both checks run before the file is written, so a rejected sheet leaves no file behind. A
    // name such as grp\title_ui.png has exactly 16 characters and just passes; the folder prefix
    // and the extension count too.
    if (name.size() > kFixedLineUnits) throw std::runtime_error(name + ": a listed name holds at most 16 characters");
    if (c.width() != kTextureWidth || c.height() > kTextureMaxHeight)
      throw std::runtime_error(name + ": textures are 512 wide and at most 512 high");
    WriteDataFile(data, name, c.Png());
  }
};

// ---- people ---------------------------------------------------------------------------

// The townswomen and girls wear their hair long.
bool LongHaired(const std::string& pal) { return pal == "townD" || pal == "townF" || pal == "townG"; }

// Facing index 0..7 (up, down, left, up-left, down-left, right, up-right, down-right).
void PutWalker(Canvas& c, const ArtLibrary& lib, const std::string& pal, int facing, int frame, int x, int y) {
  bool right = facing >= 5;
  std::string body = facing == 0 ? "person_up" : facing == 1 ? "person_down" : "person_left";
  if (facing == 3 || facing == 6) body = "person_up";
  if (facing == 4 || facing == 7) body = "person_down";
  bool side = body == "person_left";
  Draw d{pal, right && side};
  c.Put(lib, body, x, y, d);
  if (LongHaired(pal)) c.Put(lib, body == "person_up" ? "hair_long_up" : side ? "hair_long_left" : "hair_long_down", x, y, d);
  if (frame == 0 || frame == 4) {
    // Replace the legs (the bottom four rows) with a stride.
    for (int j = 20; j < 24; ++j)
      for (int i = 0; i < 16; ++i) c.Clear(x + i, y + j);
    std::string legs = side ? (frame == 0 ? "legs_side_a" : "legs_side_b") : (frame == 0 ? "legs_front_a" : "legs_front_b");
    c.Put(lib, legs, x, y + 20, Draw{pal, right && side});
  }
}

// A map figure sheet: two halves of 40 cells (8 x 5 of 32 x 80), facing f frame k at cell 5f + k.
void PutFigureHalf(Canvas& c, const ArtLibrary& lib, const std::string& pal, int half) {
  // Five frames do not fill a row of eight cells, so a facing wraps onto the next row. Cell 17 is
  // facing 3, frame 2, and lands at column 1, row 2, which is x 32, y 160 in half 0 and x 288 in
  // half 1.
  for (int cell = 0; cell < 40; ++cell) {
    int f = cell / 5, k = cell % 5;
    int x = 256 * half + 32 * (cell % 8), y = 80 * (cell / 8);
    // Adding 8 centres a 16-pixel body in the 32-pixel cell. Starting at row 53, the 24 rows of
    // the figure end at row 76, three rows above the bottom of the cell.
    PutWalker(c, lib, pal, f, k, x + 8, y + 53);
  }
}

// Uses the cell layout of PutFigureHalf, so an object can stand wherever a figure can. Within each
// facing, frames 0 and 1 show the open sprite and frames 2 to 4 the closed one; passing the same
// sprite twice gives an object that does not change.
void PutObjectHalf(Canvas& c, const ArtLibrary& lib, const std::string& closed, const std::string& open, int half) {
  for (int cell = 0; cell < 40; ++cell) {
    int k = cell % 5;
    int x = 256 * half + 32 * (cell % 8), y = 80 * (cell / 8);
    c.Put(lib, k <= 1 ? open : closed, x + 8, y + 53);
  }
}

// The battle sheet of one figure (party members and the enemies drawn from figures).
void PutBattleSheet(Canvas& c, const ArtLibrary& lib, const std::string& pal) {
  // Takes the top left corner and width of a cell, centres the 16-pixel body in it and puts its
  // top at row 54, so 24 rows end at row 77. In a 64-pixel cell at x 0 the body starts at x 24. dx
  // and dy nudge it for the pose and may be negative.
  auto stand = [&](int cx, int cy, int w, int dx, int dy, const std::string& p, const std::string& body = "person_left") {
    c.Put(lib, body, cx + (w - 16) / 2 + dx, cy + 80 - 26 + dy, Draw{p});
  };
  // Sets the last Draw flag and centres the body as 24 wide, its long side now lying across the
  // cell. The top is at row 62, so a 16-row body ends at row 77, on the same ground line as the
  // standing figures.
  auto lying = [&](int cx, int cy, int w, const std::string& p) {
    c.Put(lib, "person_left", cx + (w - 24) / 2, cy + 80 - 18, Draw{p, false, 1, true});
  };
  // Ready, knocked out, swings of the weapons without a class of their own.
  stand(0, 0, 64, 0, 0, pal);
  stand(64, 0, 64, 0, 0, pal);
  lying(128, 0, 80, pal);
  // The body faces left, so a positive dx moves it back and a negative one forward. Over the four
  // calls dx goes 2, 3, -2, -6, from cell 448 down to cell 256.
  stand(448, 0, 64, 2, 0, pal);
  stand(384, 0, 64, 3, -1, pal);
  stand(320, 0, 64, -2, 0, pal);
  stand(256, 0, 64, -6, 1, pal);
  // Asleep, weakened, hit, weapon ready; the bow's cells.
  lying(0, 80, 64, pal);
  stand(64, 80, 64, 0, 0, pal, "person_kneel");
  stand(128, 80, 64, 4, 0, pal);  // hit: the figure pushed back and flashing pale
  // Has to follow the drawing of this cell, because it recolours what is there. The Opaque test
  // leaves the transparent ground alone; without it the whole 64 x 80 cell would become a pale
  // block.
  for (int j = 80; j < 160; ++j)
    for (int i = 128; i < 192; ++i)
      if (c.Opaque(i, j)) c.Set(i, j, Mix(c.At(i, j), kWhite, 0.45));
  stand(192, 80, 64, -2, 0, pal);
  stand(448, 80, 64, 1, 0, pal);
  stand(384, 80, 64, 2, 0, pal);
  stand(320, 80, 64, 3, 0, pal);
  stand(256, 80, 64, 0, 0, pal);
  // Casting, stone, the fist weapons' cells.
  stand(0, 160, 64, 0, 0, pal, "person_cast");
  stand(64, 160, 64, 0, -1, pal, "person_cast");
  stand(128, 160, 64, 0, 0, "stone");
  stand(448, 160, 64, 2, 0, pal);
  stand(384, 160, 64, 0, 0, pal);
  stand(320, 160, 64, -3, 0, pal);
  stand(256, 160, 64, -6, 0, pal);
  // Walking (row change and escape) and the victory dance, 32 wide.
  const int walk[5] = {0, 2, 4, 2, 0};
  // Values 0 and 4 pick the two strides and 2 keeps the standing legs. The leg rows start at 256 +
  // 54 + 20 = 330, which repeats the row 54 of stand and the leg offset 20 of PutWalker, so these
  // numbers have to change together.
  for (int i = 0; i < 5; ++i) {
    int x = 256 + 32 * i;
    stand(x, 256, 32, 0, 0, pal);
    if (walk[i] != 2) {
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 16; ++k) c.Clear(x + 8 + k, 256 + 54 + 20 + j);
      c.Put(lib, walk[i] == 0 ? "legs_side_a" : "legs_side_b", x + 8, 256 + 54 + 20, Draw{pal});
    }
  }
  // The dance hops by dy: 0, -3, -5 here, then -3 and 0 in the next row of cells, because x 480 is
  // the last 32-pixel cell of a 512-pixel sheet.
  stand(416, 256, 32, 0, 0, pal, "person_cast");
  stand(448, 256, 32, 0, -3, pal, "person_cast");
  stand(480, 256, 32, 0, -5, pal, "person_cast");
  stand(256, 336, 32, 0, -3, pal, "person_cast");
  stand(288, 336, 32, 0, 0, pal);
  stand(320, 336, 32, 0, 0, pal, "person_cast");
  stand(352, 336, 32, 0, 0, pal, "person_down");
  // Attacks without a weapon; item use and the end of a spell.
  stand(384, 336, 64, 2, 0, pal);
  stand(448, 336, 64, -6, 0, pal);
  stand(448, 416, 64, 0, 0, pal, "person_cast");
  stand(384, 416, 64, -1, 1, pal, "person_cast");
}

// A portrait: the figure at twice its size on a small framed panel.
void PutPortrait(Canvas& c, const ArtLibrary& lib, const std::string& pal, int x, int y, Rgb panel) {
  // Dividing by 140 instead of 79 stops the shading a little over half way to the outline colour:
  // the last row gets 79 / 140, about 0.56.
  for (int j = 0; j < 80; ++j)
    for (int i = 0; i < 32; ++i) c.Set(x + i, y + j, Mix(panel, kOutline, j / 140.0));
  for (int i = 0; i < 32; ++i) {
    c.Set(x + i, y, Mix(panel, kWhite, 0.4));
    c.Set(x + i, y + 79, kOutline);
  }
  // Runs after the top and bottom lines and so decides the corners: the whole left column ends up
  // light and the whole right column dark.
  for (int j = 0; j < 80; ++j) {
    c.Set(x, y + j, Mix(panel, kWhite, 0.4));
    c.Set(x + 31, y + j, kOutline);
  }
  // At scale 2 the body is 32 wide and needs no centring. It covers rows 30 to 77 of the 80, over
  // the frame columns where the two meet, so the frame has to be drawn first.
  c.Put(lib, "person_down", x, y + 80 - 48 - 2, Draw{pal, false, 2});
}

// ---- the interface sheet ----------------------------------------------------------------

void Ellipse(Canvas& c, int x, int y, int w, int h, Rgb col) {
  // Tests pixel centres, hence the added 0.5, which keeps the shape symmetric in its box. In a 4 x
  // 4 box the corner pixel has dx = dy = -0.75, and 0.5625 + 0.5625 is more than 1, so it is left
  // out. A box of zero width or height draws nothing.
  double cx = x + w / 2.0, cy = y + h / 2.0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      double dx = (i + 0.5 - cx) / (w / 2.0), dy = (j + 0.5 - cy) / (h / 2.0);
      if (dx * dx + dy * dy <= 1.0) c.Set(i, j, col);
    }
}

Canvas InterfaceSheet(const ArtLibrary& lib) {
  // The cells sit at fixed places that the comments below give as x and y. The rows in use start
  // at 0, 16, 32, 48, 64 and 80, and the last one is 32 high, which makes up the 112.
  Canvas c(512, 112);
  const Rgb shadow = Hex(0x181420);
  // The shadows are inset in their cells, so a cell can be cut out whole without catching a
  // neighbour's pixels.
  Ellipse(c, 4, 4, 24, 10, shadow);                 // field shadow (0, 0) 32 x 16
  c.Fill(32, 0, 16, 16, Hex(0x000000));             // fade and border cell: black
  c.Fill(48, 0, 16, 16, Hex(0xffffff));             // critical flash
  c.Put(lib, "cursor_target", 64, 0);
  c.Put(lib, "cursor_command", 80, 0);
  const char* ailments[] = {"ail_poison", "ail_paralysis", "ail_sleep", "ail_confusion", "ail_stone", "ail_silence"};
  for (int a = 0; a < 6; ++a) c.Put(lib, ailments[a], 96 + 16 * a, 0);
  // Item icons, row y 16.
  const std::pair<int, const char*> items[] = {
      {48, "item_bag"},     {64, "item_potion"},  {80, "item_sword"},      {96, "item_spear"},
      {112, "item_claw"},   {128, "item_staff"},  {144, "item_bow"},       {160, "item_shield"},
      {176, "item_bigshield"}, {192, "item_helmet"}, {208, "item_armour"}, {224, "item_ring"},
      {240, "item_gem"}};
  // Each entry carries its own x, so the order of the table does not matter; the first item is at
  // x 48.
  for (auto [x, name] : items) c.Put(lib, name, x, 16);
  // Battle shadows: party (0, 32) 64 x 16, knocked out (0, 48) 80 x 16, large enemies (0, 80) 128 x 32.
  Ellipse(c, 8, 34, 48, 12, shadow);
  Ellipse(c, 4, 50, 72, 12, shadow);
  Ellipse(c, 12, 84, 104, 24, shadow);
  // Magic icons, row y 64: x = 16 (n + 1).
  struct MagicIcon {
    // Number of the magic kind, which alone decides the place: n 0 goes to x 16 and n 13 to x 224.
    // The cell at x 0 is therefore free and is filled separately below.
    int n;
    const char* sprite;
    const char* palette;
  };
  const MagicIcon magic[] = {{0, "magic_heal", ""},          {1, "magic_sparkle", ""},
                             {2, "magic_orb", "orb_ailment"}, {3, "magic_flame", ""},
                             {4, "magic_orb", "orb_ice"},     {5, "magic_orb", "orb_thunder"},
                             {6, "magic_orb", "orb_wind"},    {7, "magic_orb", "orb_dark"},
                             {8, "magic_orb", "orb_blast"},   {9, "magic_orb", "orb_earth"},
                             {10, "item_bigshield", "barrier"}, {11, "magic_orb", "orb_water"},
                             {12, "magic_orb", "orb_holy"},   {13, "magic_orb", "orb_none"}};
  // Many kinds share the orb sprite and differ only in the palette, so a new kind can often be
  // added with a palette and a table row.
  for (const MagicIcon& m : magic) c.Put(lib, m.sprite, 16 * (m.n + 1), 64, Draw{m.palette});
  c.Put(lib, "item_bag", 0, 64);  // no icon of its own
  return c;
}

// ---- window skins -----------------------------------------------------------------------

Canvas WindowSkins() {
  // Each skin takes a 16-pixel column: the centre fill in rows 0 to 15 and the border block in
  // rows 16 to 31. Twelve skins use the first 192 columns.
  Canvas c(512, 32);
  const uint32_t fills[10][2] = {{0x2a3a8a, 0x101838}, {0x3a2a6a, 0x140c28}, {0x1e5a4a, 0x0a2018},
                                 {0x6a2a2a, 0x240c0c}, {0x404048, 0x141418}, {0x5a4a2a, 0x201808},
                                 {0x2a5a8a, 0x0a1a30}, {0x603a60, 0x200c20}, {0x3a6a2a, 0x102008},
                                 {0x202020, 0x080808}};
  for (int k = 0; k < 12; ++k) {
    int u = 16 * k;
    Rgb top, bottom, light = kWhite, dark = Hex(0x6a6a78);
    // Skins 0 to 9 are windows and take their colours from the table; 10 and 11 are cursor frames.
    // The table has ten rows, so it must not be read with k of 10 or more.
    if (k < 10) {
      top = Hex(fills[k][0]);
      bottom = Hex(fills[k][1]);
    } else {
      top = k == 10 ? Hex(0xf8e870) : Hex(0x80e0f0);  // cursor frames
      bottom = k == 10 ? Hex(0xc8a030) : Hex(0x3a90b0);
      light = Hex(0xfffff0);
      dark = top;
    }
    // Centre fill. The cursor frames are drawn over the text they mark, so theirs stays empty:
    // only their border shows.
    if (k < 10)
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) c.Set(u + i, j, Mix(top, bottom, j / 15.0));
    // Border block: 4 x 4 corners, edges between them; a light rim on the outside, a dark
    // line inside it.
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        // Distance to the nearest vertical and horizontal edge, 0 on the rim and 7 in the middle.
        // Their minimum e is the depth in the border and picks the colour of the straight edges.
        int ex = std::min(i, 15 - i), ey = std::min(j, 15 - j);
        int e = std::min(ex, ey);
        bool corner = (i < 4 || i > 11) && (j < 4 || j > 11);
        Rgb col;
        if (corner) {
          // Folds the four corners onto the top left one, so a single rule serves them all; i 15
          // becomes 0 and i 12 becomes 3.
          int cx = i < 4 ? i : 15 - i, cy = j < 4 ? j : 15 - j;
          // Leaves the three pixels (0,0), (1,0) and (0,1) of each corner unset. The pixels whose
          // sum is 2, such as (1,1), then carry the outline along the cut.
          if (cx + cy < 2) continue;                  // rounded corner
          col = (cx + cy == 2) ? kOutline : (cx == 1 || cy == 1) ? light : (cx == 2 || cy == 2) ? dark : Mix(top, bottom, j / 15.0);
        } else {
          col = e == 0 ? kOutline : e == 1 ? light : e == 2 ? dark : Mix(top, bottom, j / 15.0);
        }
        // Outside the corners only depths 0 to 2 are drawn for a cursor frame; the test on corner
        // keeps the innermost corner pixels.
        if (k >= 10 && e >= 3 && !corner) continue;   // cursor frames: open centre edges
        c.Set(u + i, 16 + j, col);
      }
  }
  return c;
}

// ---- title, loading and ending ----------------------------------------------------------

void NightSky(Canvas& c, int x0, int y0, int w, int h, uint32_t seed, Rgb top, Rgb bottom) {
  // The colour runs from top to bottom over h rows, and noise in blocks of 4 x 4 pixels shifts it
  // by at most 0.02 either way, which breaks up the bands.
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      double t = j / double(h);
      t += (Noise(i / 4, j / 4, seed) - 0.5) * 0.04;
      c.Set(x0 + i, y0 + j, Mix(top, bottom, t));
    }
  // One star for every 600 pixels: 512 x 256 gives 218. The second argument of Hash (1, 2, 3)
  // separates the draws for column, row and brightness, and rows are limited to the upper two
  // thirds, here 0 to 169.
  for (int s = 0; s < w * h / 600; ++s) {
    int i = int(Hash(s, 1, seed) % uint32_t(w)), j = int(Hash(s, 2, seed) % uint32_t(h * 2 / 3));
    Rgb star = (Hash(s, 3, seed) % 4) ? Hex(0xc8c8e0) : Hex(0xf8f8f8);
    c.Set(x0 + i, y0 + j, star);
  }
}

void Moon(Canvas& c, int cx, int cy, int r) {
  // The square reaches 6 pixels past the radius to take in the glow, which ends 5 pixels outside
  // the disc.
  for (int j = -r - 6; j <= r + 6; ++j)
    for (int i = -r - 6; i <= r + 6; ++i) {
      double d = std::sqrt(double(i * i + j * j));
      if (d <= r) {
        // Runs along the diagonal and is negative towards the upper left, so that side gets the
        // lighter colour and the lower right the darker one.
        double shade = (i + j) / double(2 * r);
        Rgb col = Mix(Hex(0xfff8d8), Hex(0xd8c890), 0.5 + shade * 0.6);
        // Roughly 7 percent of the pixels turn into darker specks, none of them in the outer 2
        // pixels, so the rim stays smooth.
        if (Noise(i + 40, j + 40, 7) > 0.93 && d < r - 2) col = Hex(0xc8b880);
        c.Set(cx + i, cy + j, col);
      } else if (d <= r + 5 && Noise(i, j, 9) < (r + 5 - d) / 5.0 * 0.6) {
        // Mixes with the pixel already there, so the sky must be painted before the moon. The
        // chance of a glow pixel falls from 0.6 at the rim to 0 five pixels out; two pixels out it
        // is 3 / 5 x 0.6 = 0.36.
        c.Set(cx + i, cy + j, Mix(c.At(cx + i, cy + j), Hex(0xfff0c0), 0.3));
      }
    }
}

void Mountains(Canvas& c, int x0, int y0, int w, int h, int base, int amp, uint32_t seed, Rgb col, Rgb rim) {
  // Adds three sine waves for every column. Each has twice the frequency and half the height of
  // the one before, with periods of 256, 128 and 64 pixels, and the seed only shifts their phases,
  // so v stays within 1.75 either way.
  for (int i = 0; i < w; ++i) {
    double v = 0;
    for (int o = 0; o < 3; ++o) {
      double f = (1 << o) / 64.0;
      v += std::sin(i * f * 6.2831 / 4 + seed * (o + 1)) / (1 << o);
    }
    // base and top count rows from y0. The ridge can rise or fall by 1.75 times amp, so amp 10 on
    // base 226 gives rows 209 to 243; base has to be larger than that swing, as nothing below
    // stops top from going negative.
    int top = base - int(v * amp);
    // Fills down to row h with no gap, so anything meant to stand in front of a ridge has to be
    // drawn after it.
    for (int j = top; j < h; ++j) c.Set(x0 + i, y0 + j, j == top ? rim : col);
  }
}

// The title scrolls this picture downwards, repeating every 240 rows: rows 240..255 repeat
// rows 0..15 so that the two copies join.
Canvas TitleBackground() {
  Canvas c(512, 256);
  // Each sine over j below completes a whole number of turns in this many rows (one, two or
  // three), so the clouds at row 240 match those at row 0. A new wave must keep to whole turns or
  // the join will show.
  constexpr int kPeriod = 240;
  for (int j = 0; j < kPeriod; ++j)
    for (int i = 0; i < 512; ++i) {
      double band = 0.5 + 0.5 * std::sin(j * 2 * M_PI / kPeriod);
      double cloud = 0.5 + 0.25 * std::sin(i / 37.0 + 2 * std::sin(j * 4 * M_PI / kPeriod)) +
                     0.25 * std::sin(i / 13.0 + j * 6 * M_PI / kPeriod);
      // The weights 0.55 and 0.35 with at most 0.03 of noise keep the mix below 0.94, so the
      // lighter colour is approached but not reached.
      double t = 0.55 * band + 0.35 * cloud + (Noise(i / 4, (j % kPeriod) / 4, 1) - 0.5) * 0.06;
      c.Set(i, j, Mix(Hex(0x0a0a28), Hex(0x4a3a7a), t));
    }
  for (int s = 0; s < 260; ++s) {
    int i = int(Hash(s, 1, 1) % 512u), j = int(Hash(s, 2, 1) % uint32_t(kPeriod));
    Rgb star = (Hash(s, 3, 1) % 4) ? Hex(0xc8c8e0) : Hex(0xf8f8f8);
    c.Set(i, j, star);
    // About one star in nine gets four dimmer arms and so looks like a small cross.
    if (Hash(s, 4, 1) % 9 == 0) {
      c.Set(i - 1, j, Hex(0x8a8ab0));
      c.Set(i + 1, j, Hex(0x8a8ab0));
      c.Set(i, j - 1, Hex(0x8a8ab0));
      c.Set(i, j + 1, Hex(0x8a8ab0));
    }
  }
  Moon(c, 380, 110, 30);
  // Must come last: it copies finished rows, stars included. Anything painted later into rows 0 to
  // 15 would be missing from the second copy.
  for (int j = kPeriod; j < 256; ++j)
    for (int i = 0; i < 512; ++i) c.Set(i, j, c.At(i, j - kPeriod));
  return c;
}

// Text centred in its box, or from row `top` when that is not negative.
void OutlinedText(Canvas& c, const ArtLibrary& lib, std::u32string_view t, int x, int y, int scale, Rgb top, Rgb bottom,
                  int boxW, int boxH, int fromRow = -1) {
  // Works on a canvas of its own, so the recolouring and the outline meet only the letters and not
  // what already lies in the target.
  Canvas tmp(boxW, boxH);
  int w = Canvas::TextWidth(lib, t, scale);
  int tx = (boxW - w) / 2;
  // Centring counts 7 rows per letter at scale 1. For the logo, scale 5 in a box 48 high gives (48
  // - 35) / 2 = 6.
  int ty = fromRow >= 0 ? fromRow : (boxH - 7 * scale) / 2;
  tmp.Text(lib, t, tx, ty, scale, top);
  for (int j = 0; j < boxH; ++j)
    for (int i = 0; i < boxW; ++i)
      if (tmp.Opaque(i, j)) tmp.Set(i, j, Mix(top, bottom, (j - ty) / double(8 * scale)));
  // The outline comes after the gradient. In the other order its pixels would be opaque as well
  // and would be recoloured with the letters.
  tmp.Outline(0, 0, boxW, boxH, kOutline);
  c.Blit(tmp, x, y);
}

Canvas TitleParts(const ArtLibrary& lib) {
  Canvas c(512, 512);
  // Logo (0, 0) 160 x 48.
  OutlinedText(c, lib, U"LUNOR", 0, 0, 5, Hex(0xfff4c0), Hex(0xc08a30), 160, 48);
  // The two choices (160, 0) and (160, 32), 96 x 32 each. The title's cursor is a thin bar
  // 53 pixels below the top of the drawn choice: the words stand in the upper half, over it.
  OutlinedText(c, lib, U"はじめから", 160, 0, 2, kWhite, Hex(0x9ab0e0), 96, 32, 1);
  OutlinedText(c, lib, U"つづきから", 160, 32, 2, kWhite, Hex(0x9ab0e0), 96, 32, 1);
  // "Now loading" (256, 0) 256 x 44.
  OutlinedText(c, lib, U"NOW LOADING...", 256, 0, 3, kWhite, Hex(0xa0a0c0), 256, 44);
  // The loading picture (0, 256) 512 x 256: a dim sky with the moon.
  NightSky(c, 0, 256, 512, 256, 11, Hex(0x06061a), Hex(0x1a1440));
  // Drawn over the sky, because the glow blends with it. The centre is given as the picture's
  // first row, 256, plus 150.
  Moon(c, 256, 256 + 150, 40);
  Mountains(c, 0, 256, 512, 256, 226, 10, 8, Hex(0x0c0a1a), Hex(0x24203e));
  return c;
}

// The ending is drawn three times over at x 16: the window shows the picture's left 416 x 240
// (screen x 16..1264 between the borders, rows 0..719), so the scene is laid out in that frame
// around its middle, x 208; the rest only continues the sky and the hills.
Canvas EndingPicture(const ArtLibrary& lib) {
  constexpr int kShownW = 416, kShownH = 240, cx = kShownW / 2;
  Canvas c(512, 256);
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 512; ++i) {
      double t = std::min(1.0, j / double(kShownH - 1)) + (Noise(i / 4, j / 4, 21) - 0.5) * 0.04;
      c.Set(i, j, t < 0.6 ? Mix(Hex(0x3a4aa0), Hex(0xf0a070), t / 0.6) : Mix(Hex(0xf0a070), Hex(0xf8e0a0), (t - 0.6) / 0.4));
    }
  // Sunrise behind the hills, the moon fading above.
  for (int j = -40; j <= 40; ++j)
    for (int i = -40; i <= 40; ++i)
      if (i * i + j * j <= 1600) c.Set(cx + i, 188 + j, Mix(Hex(0xfff8d0), Hex(0xf8d080), std::abs(j) / 60.0));
  Moon(c, cx - 128, 44, 16);
  Mountains(c, 0, 0, 512, 256, 188, 14, 13, Hex(0x3a5a3a), Hex(0x6a8a4a));
  Mountains(c, 0, 0, 512, 256, 216, 8, 17, Hex(0x24402a), Hex(0x4a6a3a));
  // Each line centred by the pixels it draws (the glyphs' advances leave uneven room).
  auto centred = [&](std::u32string_view text, int y, int scale, int boxH) {
    Canvas box(200, boxH);
    OutlinedText(box, lib, text, 0, 0, scale, kWhite, Hex(0xf0d890), 200, boxH);
    int left = box.width(), right = -1;
    for (int j = 0; j < boxH; ++j)
      for (int i = 0; i < box.width(); ++i)
        if (box.Opaque(i, j)) left = std::min(left, i), right = std::max(right, i);
    c.Blit(box, cx - (left + right + 1) / 2, y);
  };
  centred(U"おわり", 56, 3, 40);
  centred(U"THE END", 96, 2, 24);
  return c;
}

// ---- battle backgrounds -----------------------------------------------------------------

struct BgStyle {
  // Colours as 0xRRGGBB numbers, turned into Rgb by Hex where they are used. far and near colour
  // the two mountain lines, ground and groundDark the floor.
  uint32_t skyTop, skyBottom, far, near, ground, groundDark;
  int kind;  // 0 open, 1 forest, 2 cave, 3 temple
};

Canvas BattleBackground(const BgStyle& s, uint32_t seed) {
  Canvas c(512, 256);
  // Only the first 432 columns get sky, hills and ground, though the sheet is 512 wide. The
  // horizon is a reference row: the hills, the ground, the trees and the pillars are all placed
  // relative to it.
  const int W = 432, H = 256, horizon = 120;
  // The sky goes all the way down: the mountain lines dip below the horizon in places.
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i)
      c.Set(i, j, Mix(Hex(s.skyTop), Hex(s.skyBottom), std::min(1.0, j / double(horizon))));
  if (s.kind == 2) {  // cave: rock ceiling
    for (int i = 0; i < W; ++i) {
      // The sine and the noise together keep the depth of the ceiling between 10 and 60 rows.
      // Noise taken at i / 6 makes steps six pixels wide, which gives a ragged edge.
      int d = 30 + int(20 * std::sin(i / 23.0 + seed) + 10 * Noise(i / 6, 0, seed));
      for (int j = 0; j < d; ++j) c.Set(i, j, Mix(Hex(s.far), Hex(s.near), Noise(i / 3, j / 3, seed)));
    }
  }
  // The seed sets the phase of the ridges, so two backgrounds of one style get different skylines.
  // A cave uses a swing of 8 instead of 18 to stay low under its ceiling.
  Mountains(c, 0, 0, W, H, horizon - 10, s.kind == 2 ? 8 : 18, seed, Hex(s.far), Mix(Hex(s.far), kWhite, 0.2));
  Mountains(c, 0, 0, W, H, horizon + 4, 8, seed + 2, Hex(s.near), Mix(Hex(s.near), kWhite, 0.15));
  // Starts ten rows below the horizon and paints over the feet of both ridges. The darkening grows
  // with depth, and with the noise its share stays between about 0.23 and 1.
  for (int j = horizon + 10; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      double t = (j - horizon) / double(H - horizon);
      Rgb g = Mix(Hex(s.ground), Hex(s.groundDark), 0.35 + 0.5 * t + (Noise(i / 3, j / 2, seed) - 0.5) * 0.3);
      c.Set(i, j, g);
    }
  if (s.kind == 1) {  // forest: tree trunks in the back
    for (int t = 0; t < 9; ++t) {
      // Trunks stand 48 pixels apart with 0 to 15 pixels of jitter, so they cannot overlap. They
      // reach down to row 131, two rows into the ground, and therefore have to be drawn after it.
      int x = 20 + t * 48 + int(Hash(t, 5, seed) % 16);
      c.Fill(x, horizon - 40, 8, 52, Hex(0x3a2418));
      Ellipse(c, x - 16, horizon - 70, 40, 40, Mix(Hex(s.near), kOutline, 0.3));
    }
  }
  if (s.kind == 3) {  // temple: pillars
    for (int t = 0; t < 5; ++t) {
      int x = 24 + t * 92;
      // A pillar is laid in three coats: the light shaft from row 30 to 139, a dark strip on its
      // right side, then a capital 4 pixels wider on each side that covers the top of both.
      c.Fill(x, 30, 20, horizon - 10, Hex(0xb8b8d0));
      c.Fill(x + 14, 30, 6, horizon - 10, Hex(0x8a8aa8));
      c.Fill(x - 4, 24, 28, 8, Hex(0xd8d8e8));
    }
  }
  return c;
}

// ---- weapons, hit sprites and particles -------------------------------------------------

Canvas WeaponSheet(const ArtLibrary& lib) {
  Canvas c(512, 512);
  const char* metals[8] = {"w_bronze", "w_iron", "weapon", "w_silver", "w_fire", "w_ice", "w_thunder", "w_gold"};
  // sheet picks a quarter of the picture (0 top left, 1 top right, 2 bottom left, 3 bottom right),
  // col and row a cell of 32 x 80 in it. The sprite is centred on the cell, so its size may vary;
  // dx shifts it sideways, as the fist's poses do with 0, -3, -6 and -9.
  auto cell = [&](int sheet, int col, int row, const std::string& sprite, const std::string& pal, int dx = 0) {
    const Sprite& s = lib.sprite(sprite);
    int qx = (sheet == 1 || sheet == 3) ? 256 : 0, qy = sheet >= 2 ? 256 : 0;
    int x = qx + 32 * col + (32 - s.width) / 2 + dx, y = qy + 80 * row + 40 - s.height / 2;
    c.Put(lib, sprite, x, y, Draw{pal});
  };
  // The class number is 24 x sheet + 8 x row + column, and the column also picks the metal. Class
  // 33 is sheet 1, row 1, column 1: an iron bow.
  for (int k = 0; k < 8; ++k) {
    cell(0, k, 0, "sword", metals[k]);   // classes 0..7
    cell(0, k, 1, "spear", metals[k]);   // classes 8..15
    cell(0, k, 2, "staff", metals[k]);   // classes 16..23
    cell(1, k, 0, "sword", metals[k]);   // classes 24..31
    cell(1, k, 1, "bow", metals[k]);     // classes 32..39
    cell(1, k, 2, "staff", metals[k]);   // classes 40..47
  }
  // Classes 48..68: four swing poses from the class's column (the fist moves forward).
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 8; ++col)
      cell(2, col, row, "fist", metals[(row * 2 + col / 4) % 8], -(col % 4) * 3);
  return c;
}

// Angles are in radians as atan2 gives them, from -pi to pi. Rows grow downwards, so positive
// angles point down. a0 must not exceed a1, and an arc across the left side, where the angle
// jumps, cannot be drawn in one call.
void Arc(Canvas& c, int cx, int cy, double r, double a0, double a1, int thick, Rgb inner, Rgb outer) {
  for (int j = -int(r) - thick; j <= int(r) + thick; ++j)
    for (int i = -int(r) - thick; i <= int(r) + thick; ++i) {
      double d = std::sqrt(double(i * i + j * j)), a = std::atan2(double(j), double(i));
      if (a < a0 || a > a1 || std::abs(d - r) > thick) continue;
      // The middle half of the stroke takes the inner colour and the rest the outer one, which
      // gives a bright core with a coloured edge.
      c.Set(cx + i, cy + j, std::abs(d - r) < thick / 2.0 ? inner : outer);
    }
}

void Star(Canvas& c, int cx, int cy, int r, Rgb inner, Rgb outer) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i) {
      int ai = std::abs(i), aj = std::abs(j);
      // Cuts away the diagonals and leaves four points. With r 12 the pixel (2,3) stays, since its
      // product 6 is not above 7, while (4,4) goes, with product 16 and sum 8. For small radii
      // such as 2 nothing is cut and a plain diamond remains.
      if (ai * aj > r / 2 + 1 && ai + aj > r / 2) continue;
      if (ai + aj > r) continue;
      c.Set(cx + i, cy + j, ai + aj < r / 2 ? inner : outer);
    }
}

// Hit sprites: per sub-kind s a block of 128 x 80 (column s mod 2, row s / 2 in the quarter
// the rows fall in), frames 1..3 of the swing at x 0, 32, 64 of the block.
Canvas HitSheet() {
  Canvas c(512, 512);
  for (int s = 0; s < 16; ++s) {
    int col = s % 2, row = s / 2, qx = 0, qy = 0;
    // Sub-kinds 0 to 5 stay in the top left quarter, 6 to 11 move to the top right and 12 to 15 to
    // the bottom left. Sub-kind 9 has column 1 and row 4, which becomes row 1, so its block starts
    // at x 384, y 80.
    if (row >= 3 && row <= 5) {
      row -= 3;
      qx = 256;
    } else if (s >= 12) {
      row -= 6;
      qy = 256;
    }
    int bx = qx + 128 * col, by = qy + 80 * row;
    // Three frames take 96 of the block's 128 pixels; the last 32 stay empty.
    for (int f = 0; f < 3; ++f) {
      int x = bx + 32 * f + 16, y = by + 40;
      if (s < 8) {  // slashes
        // Each frame turns the arc by 0.5 radians and widens it by one pixel, so the three
        // together read as one sweep downwards.
        Arc(c, x - 4, y - 8, 14 + f, -1.2 + f * 0.5, 0.6 + f * 0.5, 3, kWhite, Hex(0xa0c8f8));
      } else if (s < 10) {  // thrusts
        // A shaft 16 pixels long that moves 4 pixels to the right per frame, with the star at its
        // leading end.
        for (int i = -12 + 4 * f; i < 4 + 4 * f; ++i) {
          c.Set(x + i, y, kWhite);
          c.Set(x + i, y - 1, Hex(0xa0c8f8));
          c.Set(x + i, y + 1, Hex(0xa0c8f8));
        }
        Star(c, x + 4 + 4 * f, y, 3 + f, kWhite, Hex(0xf8e870));
      } else if (s < 12) {  // blows
        Star(c, x, y, 5 + 3 * f, kWhite, Hex(0xf8a040));
      } else if (s < 14) {  // magic staves
        Star(c, x, y, 4 + 2 * f, Hex(0xf0f8ff), Hex(0x80a0f8));
        Star(c, x - 8 + 4 * f, y - 10, 2 + f, kWhite, Hex(0xc0a0f8));
      } else {  // arrows
        // The shaft flies the other way, 4 pixels to the left per frame. The star keeps its place
        // one pixel past the right end of the shaft.
        for (int i = -10; i < 6; ++i) c.Set(x + i - 4 * f + 8, y, Hex(0x8a5a2a));
        Star(c, x + 6 - 4 * f + 8, y, 2 + f, kWhite, Hex(0xf8e870));
      }
    }
  }
  // An attack without a weapon shows the block of sub-kind 12 at (0, 256).
  return c;
}

// Particles: 8 x 8 cells of 32 x 32; the row gives the colour, the column the shape.
Canvas ParticleSheet() {
  // The cells fill the left 256 columns; the canvas is 512 wide because Out::Write accepts no
  // other width.
  Canvas c(512, 256);
  const uint32_t colours[8][2] = {{0xfff8e0, 0xf0c040}, {0xe0ffe0, 0x40c060}, {0xfff0c0, 0xf05028}, {0xf0ffff, 0x50b0f0},
                                  {0xfffff0, 0xf0e040}, {0xf0e0ff, 0x8040c0}, {0xe0fff8, 0x40d0c0}, {0xf8f0e0, 0xa07040}};
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      Rgb in = Hex(colours[row][0]), out = Hex(colours[row][1]);
      int cx = 32 * col + 16, cy = 32 * row + 16;
      switch (col) {
        case 0:  // soft orb
        case 4:
          for (int j = -12; j <= 12; ++j)
            for (int i = -12; i <= 12; ++i) {
              // Dividing by the radius makes d run from 0 to 1 for the large and the small orb
              // alike, so the next test serves both.
              double d = std::sqrt(double(i * i + j * j)) / (col == 0 ? 12.0 : 7.0);
              // Solid up to 0.6 of the radius, then thinned out by noise: about 70 percent of the
              // pixels remain just past 0.6 and about 30 percent at the edge.
              if (d <= 1.0 && (d < 0.6 || Noise(i, j, row * 8 + col) > d - 0.3)) c.Set(cx + i, cy + j, Mix(in, out, d));
            }
          break;
        case 1:  // star
        case 5:
          Star(c, cx, cy, col == 1 ? 12 : 7, in, out);
          break;
        case 2:  // ring
          for (int j = -13; j <= 13; ++j)
            for (int i = -13; i <= 13; ++i) {
              double d = std::sqrt(double(i * i + j * j));
              // A band 4 pixels wide, brightest on the circle of radius 10 and fading to the outer
              // colour on both sides.
              if (d >= 8 && d <= 12) c.Set(cx + i, cy + j, Mix(in, out, std::abs(d - 10) / 2));
            }
          break;
        case 3:  // shard
          for (int j = -12; j <= 12; ++j) {
            // Integer division narrows the shard in steps: half width 5 in the middle row, 3 at
            // six rows from it and 0 at the tips.
            int w = 5 - std::abs(j) * 5 / 12;
            for (int i = -w; i <= w; ++i) c.Set(cx + i, cy + j, Mix(in, out, std::abs(i) / 5.0 + std::abs(j) / 24.0));
          }
          break;
        case 6:  // flame
          for (int j = -12; j <= 12; ++j) {
            double t = (j + 12) / 24.0;
            // The sine closes the flame at both ends and the second factor moves its widest part
            // below the middle. At half height the half width is int(8 x 0.7) = 5.
            int w = int(8 * std::sin(t * 3.1416) * (0.4 + 0.6 * t));
            for (int i = -w; i <= w; ++i) c.Set(cx + i, cy + j, Mix(in, out, std::abs(i) / 8.0 + (1 - t) * 0.5));
          }
          break;
        default:  // sparks
          for (int k = 0; k < 10; ++k) {
            // Offsets run from -12 to 11, so a spark of radius 2 stays at pixels 2 to 29 of its
            // cell and does not touch the next one. The seeds 31 and 37 keep the two coordinates
            // independent.
            int i = int(Hash(k, row, 31) % 24) - 12, j = int(Hash(k, row, 37) % 24) - 12;
            Star(c, cx + i, cy + j, 2, in, out);
          }
      }
    }
  return c;
}

// ---- enemies ------------------------------------------------------------------------------

void PutEnemy(Canvas& c, const ArtLibrary& lib, const std::string& shape, const std::string& pal, int x, int y, int w,
              int h, int scale) {
  // Draws two cells side by side, so the caller must leave 2 x w columns free at x. The sprite at
  // the given scale has to fit in w by h - 2; the limits below count on that.
  const Sprite& s = lib.sprite(shape);
  int sw = s.width * scale, sh = s.height * scale;
  // Centred across the cell and set on its floor with two rows to spare, so monsters of different
  // heights stand on one line.
  int ox = x + (w - sw) / 2, oy = y + h - sh - 2;
  c.Put(lib, shape, ox, oy, Draw{pal, false, scale});
  // Second frame, one cell to the right: leaning into the attack (kept inside its cell).
  int lean = std::min(4 * scale, (w - sw) / 2);
  // Moves left by lean and up by at most the free rows above the sprite. In a 64-pixel cell a
  // sprite that is 32 wide at scale 2 leans min(8, 16) = 8 pixels.
  c.Put(lib, shape, ox + w - lean, oy - std::min(2 * scale, h - sh - 2), Draw{pal, false, scale});
}

// ---- tiles --------------------------------------------------------------------------------

void Texture(Canvas& c, int x, int y, Rgb a, Rgb b, uint32_t seed, double amount) {
  // amount is the largest share of colour b that a pixel can get: with 0.5 no pixel goes more than
  // half way from a to b.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, Mix(a, b, Noise(i, j, seed) * amount));
}

void Bricks(Canvas& c, int x, int y, Rgb face, Rgb mortar, uint32_t seed) {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // Courses are 4 rows high and odd ones shift by 4, so joints fall at columns 7 and 15 in one
      // course and at 3 and 11 in the next. Both patterns repeat every 8 pixels, so the tile joins
      // its own copies on all sides.
      int row = j / 4, off = (row % 2) * 4;
      bool line = j % 4 == 3 || (i + off) % 8 == 7;
      c.Set(x + i, y + j, line ? mortar : Mix(face, mortar, Noise(i, j, seed) * 0.3));
    }
}

Canvas TileSheet(const ArtLibrary& lib) {
  Canvas c(512, 512);
  // Turns a tile's column and row into pixels. Several calls below write the pixel position
  // directly instead, so moving a tile means changing those too.
  auto at = [](int col, int row) { return std::pair<int, int>{16 * col, 16 * row}; };
  const Rgb grass = Hex(0x5aa040), grassDark = Hex(0x3e7a2c);
  auto grassAt = [&](int col, int row, uint32_t seed) {
    auto [x, y] = at(col, row);
    Texture(c, x, y, grass, grassDark, seed, 0.5);
  };
  // Row 0 (outdoors): 1 grass, 2 grass with tufts, 3 flowers, 4 path, 5 sand, 6 bush, 7 tree,
  // 8 rock, 9 sign, 10 cliff.
  grassAt(1, 0, 1);
  grassAt(2, 0, 2);
  for (int k = 0; k < 6; ++k) {
    // Columns 1 to 14 and rows 2 to 13; with the second pixel one row higher, a tuft stays inside
    // its tile.
    int i = int(Hash(k, 0, 3) % 14) + 1, j = int(Hash(k, 1, 3) % 12) + 2;
    c.Set(32 + i, j, Hex(0x8ad060));
    c.Set(32 + i, j - 1, Hex(0x8ad060));
  }
  grassAt(3, 0, 4);
  c.Put(lib, "flowers", 48, 0);
  { auto [x, y] = at(4, 0); Texture(c, x, y, Hex(0xc8a870), Hex(0x9a7a4a), 5, 0.6); }
  { auto [x, y] = at(5, 0); Texture(c, x, y, Hex(0xf0dca0), Hex(0xc8b078), 6, 0.5); }
  grassAt(6, 0, 7);
  c.Put(lib, "bush", 96, 0);
  grassAt(7, 0, 8);
  c.Put(lib, "tree", 112, 0);
  grassAt(8, 0, 9);
  Ellipse(c, 128 + 2, 4, 12, 10, Hex(0x8a8a94));
  Ellipse(c, 128 + 3, 4, 8, 6, Hex(0xb0b0b8));
  grassAt(9, 0, 10);
  c.Put(lib, "sign", 144, -8);
  { auto [x, y] = at(10, 0); Texture(c, x, y, Hex(0x8a6a4a), Hex(0x5a4030), 11, 0.7); for (int i = 0; i < 16; ++i) c.Set(x + i, y, grass); }
  // Row 1 (town): 0 cobbles, 1 wood floor, 2 stone floor, 3 carpet, 4 brick wall, 5 roof,
  // 6 dark roof, 7 wall with window, 8 wall with door, 9 stairs down, 10 fence, 11 counter.
  {
    auto [x, y] = at(0, 1);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        // Joints only on the left and top side of each 8-pixel stone: the neighbouring tile brings
        // the line for the other two sides, so joints are not doubled.
        bool gap = (i % 8 == 0) || (j % 8 == 0);
        c.Set(x + i, y + j, gap ? Hex(0x6a6a6a) : Mix(Hex(0xb0aaa0), Hex(0x8a847a), Noise(i / 2, j / 2, 12)));
      }
  }
  {
    auto [x, y] = at(1, 1);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, j % 4 == 3 ? Hex(0x6a4220) : Mix(Hex(0xb07a40), Hex(0x8a5a2a), Noise(i, j / 4, 13) * 0.6));
  }
  { auto [x, y] = at(2, 1); Bricks(c, x, y, Hex(0xa8a8b0), Hex(0x7a7a84), 14); }
  {
    auto [x, y] = at(3, 1);
    c.Fill(x, y, 16, 16, Hex(0xa03030));
    for (int i = 0; i < 16; ++i) {
      c.Set(x + i, y + 1, Hex(0xe0c060));
      c.Set(x + i, y + 14, Hex(0xe0c060));
    }
  }
  { auto [x, y] = at(4, 1); Bricks(c, x, y, Hex(0xc0a080), Hex(0x7a6048), 15); }
  {
    // Courses of 4 rows, the last one dark. A ramp of six shades runs across each course and
    // shifts by 3 pixels from one to the next, so the tiles look staggered.
    auto [x, y] = at(5, 1);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, (j % 4 == 3) ? Hex(0x7a2a22) : Mix(Hex(0xc05a44), Hex(0x9a3a2a), ((i + (j / 4) * 3) % 6) / 6.0));
  }
  {
    auto [x, y] = at(6, 1);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, (j % 4 == 3) ? Hex(0x1a2030) : Mix(Hex(0x4a5a7a), Hex(0x2a3450), ((i + (j / 4) * 3) % 6) / 6.0));
  }
  { auto [x, y] = at(7, 1); Bricks(c, x, y, Hex(0xc0a080), Hex(0x7a6048), 16); c.Put(lib, "window", x, y); }
  { auto [x, y] = at(8, 1); Bricks(c, x, y, Hex(0xc0a080), Hex(0x7a6048), 17); c.Put(lib, "door_closed", x, y - 6); }
  { auto [x, y] = at(9, 1); c.Put(lib, "stairs_down", x, y); }
  {
    auto [x, y] = at(10, 1);
    Texture(c, x, y, grass, grassDark, 18, 0.5);
    for (int i = 0; i < 16; ++i) {
      c.Set(x + i, y + 5, Hex(0x8a5a2a));
      c.Set(x + i, y + 10, Hex(0x8a5a2a));
    }
    // Posts at columns 1, 8 and 15, each two wide. The last one reaches one column into the next
    // cell, which the counter then fills completely, so the fence has to be drawn before the
    // counter.
    for (int p = 1; p < 16; p += 7) c.Fill(x + p, y + 2, 2, 12, Hex(0x6a4220));
  }
  {
    auto [x, y] = at(11, 1);
    c.Fill(x, y, 16, 16, Hex(0x8a5a2a));
    c.Fill(x, y, 16, 4, Hex(0xc08a4a));
    for (int i = 0; i < 16; ++i) c.Set(x + i, y + 15, kOutline);
  }
  // Row 2 (dungeons): 0 cave floor, 1 cave wall, 2 cave ceiling, 3 dungeon floor, 4 dungeon
  // wall, 5 pillar, 6 stairs up, 7 temple floor, 8 temple wall, 9 darkness.
  { auto [x, y] = at(0, 2); Texture(c, x, y, Hex(0x6a5a4a), Hex(0x4a3e32), 20, 0.8); }
  { auto [x, y] = at(1, 2); Texture(c, x, y, Hex(0x5a4a3a), Hex(0x2e261e), 21, 1.0); for (int i = 0; i < 16; ++i) c.Set(x + i, y + 15, Hex(0x1c1820)); }
  { auto [x, y] = at(2, 2); Texture(c, x, y, Hex(0x2e261e), Hex(0x14100c), 22, 1.0); }
  { auto [x, y] = at(3, 2); Bricks(c, x, y, Hex(0x7a7a8a), Hex(0x4a4a58), 23); }
  { auto [x, y] = at(4, 2); Bricks(c, x, y, Hex(0x5a5a6a), Hex(0x2a2a38), 24); }
  {
    auto [x, y] = at(5, 2);
    Bricks(c, x, y, Hex(0x7a7a8a), Hex(0x4a4a58), 25);
    // A light shaft 10 pixels wide over the brick, with its right 3 columns darkened afterwards to
    // make it look round.
    c.Fill(x + 3, y, 10, 16, Hex(0xb0b0c0));
    c.Fill(x + 10, y, 3, 16, Hex(0x8a8a9a));
  }
  { auto [x, y] = at(6, 2); c.Put(lib, "stairs_down", x, y, Draw{"", true}); }
  {
    auto [x, y] = at(7, 2);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        bool edge = i == 0 || j == 0;
        c.Set(x + i, y + j, edge ? Hex(0x9a98c8) : Mix(Hex(0xd8d8f0), Hex(0xb0b0d8), Noise(i / 2, j / 2, 26) * 0.5));
      }
  }
  { auto [x, y] = at(8, 2); Bricks(c, x, y, Hex(0xb0b0d8), Hex(0x7a78a8), 27); }
  { auto [x, y] = at(9, 2); c.Fill(x, y, 16, 16, Hex(0x0c0a14)); }
  // Row 3 (overlays on a transparent ground): 0 tree, 1 bush, 2 flowers, 3 rock, 4 sign,
  // 5 roof edge, 6 chest, 7 shadow.
  c.Put(lib, "tree", 0, 48);
  c.Put(lib, "bush", 16, 48 - 2);
  c.Put(lib, "flowers", 32, 48);
  Ellipse(c, 48 + 2, 48 + 4, 12, 10, Hex(0x8a8a94));
  c.Put(lib, "sign", 64, 48 - 8);
  for (int i = 0; i < 16; ++i) {
    c.Set(80 + i, 48 + 12, Hex(0x7a2a22));
    c.Set(80 + i, 48 + 13, kOutline);
  }
  c.Put(lib, "chest_closed", 96, 48 - 8);
  Ellipse(c, 112 + 2, 48 + 10, 12, 5, Hex(0x181420));
  // Row 4 (water, still): 0 water, 1 shore top, 2 shore bottom, 3 bridge.
  auto water = [&](int x, int y, int frame) {
    // Two waves added give a value between -2 and 2; above 1.4 is foam, above 0.2 the middle blue,
    // the rest the deep tone. frame shifts both waves, and still tiles use frame 0.
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        double w = std::sin((i + j * 0.5 + frame * 4) * 0.8) + std::sin((j - frame * 2) * 1.1);
        c.Set(x + i, y + j, w > 1.4 ? Hex(0xa0d0f8) : w > 0.2 ? Hex(0x4a88d8) : Hex(0x3a70c0));
      }
  };
  water(0, 64, 0);
  water(16, 64, 0);
  grassAt(1, 4, 30);
  // Turns the lower rows of the grass tile into the shore: row 10 is the sandy line and rows 11 to
  // 15 are flat water.
  for (int j = 10; j < 16; ++j)
    for (int i = 0; i < 16; ++i) c.Set(16 + i, 64 + j, j == 10 ? Hex(0xd0c090) : Hex(0x4a88d8));
  water(32, 64, 0);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 16; ++i) c.Set(32 + i, 64 + j, j == 3 ? Hex(0xd0c090) : grass);
  {
    auto [x, y] = at(3, 4);
    water(x, y, 0);
    // Planks cover rows 2 to 13, so two rows of water show above and below the bridge.
    for (int j = 2; j < 14; ++j)
      for (int i = 0; i < 16; ++i) c.Set(x + i, y + j, i % 4 == 3 ? Hex(0x6a4220) : Hex(0xb07a40));
  }
  // The animated tiles, four frames side by side: water (columns 1..4), deep water (5..8) and a
  // glowing floor (the next row, 1..4); rows 5 and 6 for the slow counter (ids below 2048),
  // rows 8 and 9 for the fast one.
  for (int y0 : {80, 128})
    for (int f = 0; f < 4; ++f) {
      // The whole set is painted twice from the same formulas, at rows 80 and 128, so the slow and
      // the fast tiles look alike and only their place differs.
      water(16 * (1 + f), y0, f);
      for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i) {
          double w = std::sin((i * 0.7 + j + f * 3) * 0.7);
          c.Set(16 * (5 + f) + i, y0 + j, w > 0.8 ? Hex(0x4a70c0) : Hex(0x1e3a80));
          // 1.57 is a quarter turn per frame, so the fourth frame leads back to the first without
          // a jump.
          double g = std::sin((i + j) * 0.4 + f * 1.57);
          c.Set(16 * (1 + f) + i, y0 + 16 + j, Mix(Hex(0xd8d8f0), Hex(0xf8f0c0), 0.5 + 0.5 * g));
        }
    }
  return c;
}

// ---- lists --------------------------------------------------------------------------------

constexpr int kParty[5] = {40, 41, 42, 43, 44};
// Runs parallel to kParty: the palette at index p belongs to the character number at p, so both
// must keep the same order and length.
const char* kPartyPalettes[5] = {"leon", "mia", "shion", "serena", "gai"};

std::string Num(const char* pattern, int n) {
  // pattern must take exactly one int. snprintf cuts off anything beyond 31 characters, well above
  // the 16 that Out::Write allows.
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

}  // namespace

void WriteArt(const std::filesystem::path& src, const std::filesystem::path& data) {
  ArtLibrary lib(src / "art");
  Out out{lib, data};
  const std::string kNull = "null0000.png";
  {
    Canvas null(512, 1);
    null.Set(0, 0, kOutline);
    out.Write(kNull, null);
  }

  std::vector<std::string> graphics(160, kNull);
  out.Write("grp\\title.png", TitleBackground());
  graphics[0] = "grp\\title.png";
  out.Write("grp\\title_ui.png", TitleParts(lib));
  graphics[2] = "grp\\title_ui.png";
  out.Write("grp\\ending.png", EndingPicture(lib));
  graphics[3] = "grp\\ending.png";
  out.Write("grp\\window.png", WindowSkins());
  graphics[5] = "grp\\window.png";
  out.Write("grp\\ui.png", InterfaceSheet(lib));
  graphics[120] = "grp\\ui.png";
  out.Write("grp\\weapon.png", WeaponSheet(lib));
  graphics[121] = "grp\\weapon.png";
  out.Write("grp\\hit.png", HitSheet());
  graphics[125] = "grp\\hit.png";
  out.Write("grp\\effect.png", ParticleSheet());
  graphics[129] = "grp\\effect.png";

  // The party: map figures (24 + id) and battle sheets (72 + id).
  for (int p = 0; p < 5; ++p) {
    // The right half stays empty: graphic 1 (the right half of slot 184) hides an object.
    Canvas fig(512, 400);
    PutFigureHalf(fig, lib, kPartyPalettes[p], 0);
    std::string figName = Num("grp\\fig_%04d.png", kParty[p]);
    out.Write(figName, fig);
    graphics[24 + kParty[p]] = figName;
    Canvas btl(512, 512);
    PutBattleSheet(btl, lib, kPartyPalettes[p]);
    std::string btlName = Num("grp\\btl_%04d.png", kParty[p]);
    out.Write(btlName, btl);
    graphics[72 + kParty[p]] = btlName;
  }

  // Portraits of all 48 characters (32 x 80 cells, 8 a row).
  {
    const char* looks[] = {"townA", "townB", "townC", "townD", "townE", "guard", "dark", "person"};
    Canvas faces(512, 480);
    for (int ch = 0; ch < 48; ++ch) {
      std::string pal = looks[ch % 8];
      for (int p = 0; p < 5; ++p)
        if (kParty[p] == ch) pal = kPartyPalettes[p];
      Rgb panel = Mix(Hex(0x3a4a8a), Hex(0x8a4a6a), (ch % 8) / 8.0);
      PutPortrait(faces, lib, pal, (ch % 8) * 32, (ch / 8) * 80, panel);
    }
    out.Write("grp\\face.png", faces);
    graphics[131] = "grp\\face.png";
  }
  WriteDataFile(data, "grp\\grp_0003.txt", FixedLineList([&] {
                  std::vector<std::u16string> v;
                  for (auto& g : graphics) v.push_back(U16(g));
                  return v;
                }(), 160));

  // The common list: people's figure sheets (184 + n), battle backgrounds (280 + n), enemy
  // pictures (296 + n).
  std::vector<std::string> common(360, kNull);
  common[0] = Num("grp\\fig_%04d.png", 40);  // replaced by the leader's figure
  const std::pair<const char*, const char*> people[] = {{"leon", "mia"},     {"shion", "serena"}, {"gai", "townA"},
                                                        {"townB", "townC"},  {"townD", "townE"},  {"guard", "dark"}};
  for (size_t s = 0; s < std::size(people); ++s) {
    Canvas fig(512, 400);
    PutFigureHalf(fig, lib, people[s].first, 0);
    PutFigureHalf(fig, lib, people[s].second, 1);
    std::string name = Num("grp\\people%02d.png", int(s + 1));
    out.Write(name, fig);
    common[1 + s] = name;
  }
  // Sheet 7: chest (graphic 14) and the elder (15, set by the ending's event); sheet 8: doors
  // (16, 17). The story's events also set graphics 64, 67 (shop displays), 74, 86 (townspeople)
  // and 128 (the merchants).
  auto objectSheet = [&](const std::string& name, auto left, auto right) {
    Canvas sheet(512, 400);
    left(sheet);
    right(sheet);
    out.Write(name, sheet);
    return name;
  };
  common[9] = objectSheet(  // graphics 18 and 19: a girl and an old woman
      "grp\\people08.png", [&](Canvas& c) { PutFigureHalf(c, lib, "townF", 0); },
      [&](Canvas& c) { PutFigureHalf(c, lib, "townG", 1); });
  common[7] = objectSheet(
      "grp\\objects.png", [&](Canvas& c) { PutObjectHalf(c, lib, "chest_closed", "chest_open", 0); },
      [&](Canvas& c) { PutFigureHalf(c, lib, "elder", 1); });
  common[8] = objectSheet(
      "grp\\doors.png", [&](Canvas& c) { PutObjectHalf(c, lib, "door_closed", "door_open", 0); },
      [&](Canvas& c) { PutObjectHalf(c, lib, "door_closed", "door_open", 1); });
  const std::string shop = objectSheet(
      "grp\\shop.png", [&](Canvas& c) { PutObjectHalf(c, lib, "rack_weapons", "rack_weapons", 0); },
      [&](Canvas& c) { PutObjectHalf(c, lib, "rack_armour", "rack_armour", 1); });
  common[32] = shop;  // graphic 64: weapons on display
  common[33] = shop;  // graphic 67: armour on display
  common[37] = common[5];  // graphic 74: villager D
  common[43] = common[4];  // graphic 86: villager B
  common[64] = objectSheet(
      "grp\\people07.png", [&](Canvas& c) { PutFigureHalf(c, lib, "merchant", 0); },
      [&](Canvas& c) { PutFigureHalf(c, lib, "elder", 1); });  // graphic 128: the merchants
  const BgStyle styles[8] = {{0x6ab0f0, 0xc8e8f8, 0x7a9ac0, 0x5a8a50, 0x6aa048, 0x3e6a2c, 0},  // town outskirts
                             {0x4a90e0, 0xb8e0f8, 0x6a8ab8, 0x4a7a40, 0x5a9a3a, 0x2e5a24, 0},  // grassland
                             {0x1a1410, 0x3a2e24, 0x4a3a2e, 0x2e241c, 0x5a4a3a, 0x2a2018, 2},  // cave
                             {0x1a1440, 0x5a4a90, 0x4a4a7a, 0x2e2e54, 0xa0a0c8, 0x5a5a80, 3},  // moon temple
                             {0x5a9ad0, 0xa8d8e8, 0x3a6a3a, 0x2a5028, 0x4a7a34, 0x24401c, 1},  // forest
                             {0xe0a060, 0xf8e0a0, 0xb08a5a, 0x9a7040, 0xe0c080, 0xa8844a, 0},  // desert
                             {0x8ab0d8, 0xe8f0f8, 0xb0c0d8, 0x90a0b8, 0xf0f0f8, 0xb0b8c8, 0},  // snow
                             {0x0a0a28, 0x2a2a5a, 0x1a1a40, 0x101030, 0x2a3a2a, 0x101810, 0}}; // night
  for (int n = 0; n < 16; ++n) {
    BgStyle s = styles[n % 8];
    std::string name = Num("grp\\bg_%02d.png", n);
    out.Write(name, BattleBackground(s, uint32_t(n + 1)));
    common[96 + n] = name;
  }
  // Enemy pictures: picture 0 holds groups 0..3 (one quarter each, monsters in cells 0..3),
  // picture 1 group 4 in its first quarter, picture 2 the two event monsters (size class 3).
  {
    // The leading four monsters of each group (tables/monsters.txt), each drawn as its name says.
    struct Look {
      const char* shape;
      const char* palette;
    };
    const Look looks[5][4] = {
        {{"slime", "beast"}, {"rat", "rat"}, {"pebble", "rock"}, {"caster", "beast"}},  // 1..4
        {{"bubbleslime", "bubble"}, {"beast", "beast1"}, {"golem", "beast1"}, {"caster", "beast1"}},  // 17..20
        {{"flame", "beast2"}, {"bug", "armourbug"}, {"gargoyle", "gargoyle"}, {"caster", "darkmage"}},  // 33..36
        {{"flame", "beast3"}, {"golem", "boss"}, {"golem", "rock"}, {"caster", "snow"}},  // 49..52
        {{"shadow", "beast4"}, {"caster", "moonking"}, {"statue", "statue"}, {"caster", "beast4"}},  // 65..68
    };
    const int cellX[4] = {0, 128, 0, 128}, cellY[4] = {0, 0, 80, 160};
    Canvas e0(512, 512), e1(512, 512), e2(512, 512);
    for (int g = 0; g < 5; ++g) {
      Canvas& pic = g < 4 ? e0 : e1;
      int qx = (g % 4 == 1 || g % 4 == 3) ? 256 : 0, qy = (g % 4) >= 2 ? 256 : 0;
      for (int m = 0; m < 4; ++m)
        PutEnemy(pic, lib, looks[g][m].shape, looks[g][m].palette, qx + cellX[m], qy + cellY[m], 64, 80, 1);
    }
    // Picture 1 also holds larger monsters for other formations: size class 1 (128 x 80) in
    // quadrant 1, cells 0..2; size class 2 (64 x 160) in quadrant 2, cells 0 and 1; size
    // class 3 (128 x 160) in quadrant 3.
    const char* wide[3] = {"beast2", "beast3", "beast4"};
    for (int k = 0; k < 3; ++k) PutEnemy(e1, lib, "beast", wide[k], 256, 80 * k, 128, 80, 2);
    PutEnemy(e1, lib, "golem", "beast1", 0, 256, 64, 160, 2);
    PutEnemy(e1, lib, "caster", "beast3", 128, 256, 64, 160, 2);
    PutEnemy(e1, lib, "slime", "beast4", 256, 256, 128, 160, 3);
    PutEnemy(e2, lib, "golem", "boss", 0, 0, 128, 160, 2);
    PutEnemy(e2, lib, "caster", "moonking", 256, 0, 128, 160, 2);
    out.Write("grp\\enemy_00.png", e0);
    out.Write("grp\\enemy_01.png", e1);
    out.Write("grp\\enemy_02.png", e2);
    common[112] = "grp\\enemy_00.png";
    common[113] = "grp\\enemy_01.png";
    common[114] = "grp\\enemy_02.png";
    // Picture 5 (slot 301): the figure sheet of the formations drawn from character sheets.
    Canvas soldier(512, 512);
    PutBattleSheet(soldier, lib, "dark");
    out.Write("grp\\btl_foe.png", soldier);
    common[117] = "grp\\btl_foe.png";
  }
  // Map tiles (named by the map texture lists of the world).
  out.Write("grp\\tiles.png", TileSheet(lib));
  {
    std::vector<std::u16string> map(24, U16(kNull));
    for (int k = 0; k < 8; ++k) map[k] = u"grp\\tiles.png";
    WriteDataFile(data, "scn\\scn000_1.txt", FixedLineList(map, 24));
  }
  std::vector<std::u16string> commonU16;
  for (auto& n : common) commonU16.push_back(U16(n));
  WriteDataFile(data, "scn\\scn000_2.txt", FixedLineList(commonU16, 360));
}

namespace {

// A 3 x 5 digit font for the labels of the contact sheet.
const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
                           "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"};

// A picture of the data folder as the game sees it: palette index 0 is transparent.
struct Rgba {
  // Four bytes a pixel, row by row without padding. Alpha is only ever 0 or 255 here.
  std::vector<uint8_t> px;  // RGBA
  int w = 0, h = 0;
};

bool ReadRgba(const std::filesystem::path& p, Rgba& out) {
  PaletteImage img;
  // Returns before out is touched when the picture cannot be read.
  if (!ReadPalettePng(p, img)) return false;
  out.w = img.width;
  out.h = img.height;
  out.px.assign(size_t(out.w) * out.h * 4, 0);
  for (size_t k = 0; k < img.pixels.size(); ++k) {
    const uint8_t i = img.pixels[k];
    // Skipped pixels keep the zeros from assign and so stay transparent. The second test stops an
    // index past the end of the palette from being looked up.
    if (i == 0 || i >= img.palette.size()) continue;
    uint8_t* o = &out.px[k * 4];
    o[0] = img.palette[i].r;
    o[1] = img.palette[i].g;
    o[2] = img.palette[i].b;
    o[3] = 255;
  }
  return true;
}

// Draws each digit at double size, 6 x 10 pixels, into a buffer W pixels wide. It does not check
// bounds, so the caller must leave room. A character that is not a digit prints nothing but still
// takes its 8 pixels.
void Label(std::vector<uint8_t>& rgb, int W, int x, int y, const std::string& text) {
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      const char* g = kDigits[ch - '0'];
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i)
          if (g[j * 3 + i] == '1')
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) {
                size_t o = (size_t(y + 2 * j + dy) * W + size_t(x + 2 * i + dx)) * 3;
                rgb[o] = 255;
                rgb[o + 1] = 240;
                rgb[o + 2] = 120;
              }
    }
    x += 8;
  }
}

}  // namespace

void WriteContactSheet(const std::filesystem::path& data, const std::filesystem::path& outPath) {
  // Every picture named by the graphics list and the common list, labelled with its slot, then
  // the pictures of the folder no list names (the map tiles), labelled 0.
  auto readList = [&](const char* rel, size_t count) {
    // A file that cannot be opened yields no bytes and so an empty list, not an error.
    std::ifstream f(DataPath(data, rel), std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    // An entry takes 36 bytes after a 2-byte head: 16 characters of 2 bytes each, then 4 bytes
    // that are not read. The loop stops at the last entry that is present in full, so a short file
    // gives a shorter list.
    for (size_t k = 0; k < count && 2 + 36 * (k + 1) <= b.size(); ++k) {
      std::u16string n;
      for (size_t u = 0; u < 16; ++u) {
        // Puts the low byte first. A name that fills all 16 places has no terminating zero, so the
        // loop bound ends it.
        char16_t c = char16_t(b[2 + 36 * k + 2 * u] | (b[3 + 36 * k + 2 * u] << 8));
        if (c == 0) break;
        n += c;
      }
      names.push_back(U8(n));
    }
    return names;
  };
  std::vector<std::pair<int, std::string>> shown;
  std::set<std::string> seen;
  auto g = readList("grp\\grp_0003.txt", 160);
  for (size_t k = 0; k < g.size(); ++k) shown.emplace_back(int(k), g[k]);
  auto c = readList("scn\\scn000_2.txt", 360);
  for (size_t k = 0; k < c.size(); ++k) shown.emplace_back(int(184 + k), c[k]);
  // The map list covers slots 160 to 183. The tile sheet is thus found here and labelled with its
  // first slot, 160.
  auto m = readList("scn\\scn000_1.txt", 24);
  for (size_t k = 0; k < m.size(); ++k) shown.emplace_back(int(160 + k), m[k]);
  std::vector<std::pair<int, std::string>> unique;
  // A picture is shown once, under the first slot that names it in the order graphics, common,
  // map. The leader's figure is at slot 64 and again at 184, and appears as 64.
  for (auto& [slot, name] : shown)
    if (name != "null0000.png" && !name.empty() && seen.insert(name).second) unique.emplace_back(slot, name);
  for (const auto& e : std::filesystem::directory_iterator(data / "grp")) {
    // Spelled with the backslash of the lists, otherwise the pictures already listed would not be
    // recognised and would be shown twice.
    std::string name = "grp\\" + e.path().filename().string();
    if (e.path().extension() == ".png" && seen.insert(name).second) unique.emplace_back(0, name);
  }
  // A cell is the 512 pixels of the largest picture plus 8 of margin, 4 on each side; above it
  // goes a strip of 14 rows for the label.
  const int cols = 6, cell = 520, labelH = 14;
  // Rounds up, so 13 pictures take 3 rows.
  int rows = int((unique.size() + cols - 1) / cols);
  int W = cols * cell, H = rows * (cell + labelH);
  std::vector<uint8_t> rgb(size_t(W) * H * 3, 40);
  for (size_t i = 0; i < unique.size(); ++i) {
    int x0 = int(i % cols) * cell + 4, y0 = int(i / cols) * (cell + labelH);
    // Starts 2 rows into the strip; with 10 rows of digits it ends before the picture begins.
    Label(rgb, W, x0, y0 + 2, std::to_string(unique[i].first));
    Rgba img;
    if (!ReadRgba(DataPath(data, unique[i].second), img)) throw std::runtime_error("cannot read " + unique[i].second);
    // Copies at most 512 x 512 pixels, so a larger picture is cut off and cannot run into the next
    // cell.
    for (int y = 0; y < img.h && y < 512; ++y)
      for (int x = 0; x < img.w && x < 512; ++x) {
        const uint8_t* p = &img.px[(size_t(y) * img.w + x) * 4];
        uint8_t* o = &rgb[(size_t(y0 + labelH + y) * W + size_t(x0 + x)) * 3];
        // Squares of 8 pixels in two greys stand in for transparent pixels, which tells them apart
        // from dark ones.
        bool checker = ((x / 8) + (y / 8)) % 2;
        for (int k = 0; k < 3; ++k) o[k] = p[3] ? p[k] : uint8_t(checker ? 90 : 70);
      }
  }
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = uint32_t(W);
  out.height = uint32_t(H);
  out.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without padding, which is how rgb is
  // laid out.
  if (!png_image_write_to_file(&out, outPath.string().c_str(), 0, rgb.data(), 0, nullptr))
    throw std::runtime_error("cannot write " + outPath.string());
}

}  // namespace datagen
