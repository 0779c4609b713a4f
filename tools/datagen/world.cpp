// The world of the game, written from the text files under world/:
//   maps/NNN.txt     one map: its area, arrival cells, objects and a character grid
//   tiles.txt        the tile art of the three tile sheets (town, field, dungeon)
//   formations.txt   the enemy formations of every map
//   talk.txt         the talk messages of the story
//   figures.txt      what each person's figure looks like (checked against the maps' people)
// Output: per map the scenario list, map texture list, map file, eight object page files and the
// enemy-group file; the tile sheets; the talk file; and a picture of every map in ../maps.
#include "world.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "figure_table.h"
#include "writers.h"

namespace {

using namespace datagen;
namespace fs = std::filesystem;

// Throws to the handler in main, which prints the message and returns 1. Being noreturn, it lets
// SheetOfArea and Passability end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("world: " + what); }

// Built from the compile-time path of this source file, so the world texts come from the source
// tree and not from the --source option.
fs::path SourceDir() { return fs::path(__FILE__).parent_path() / "world"; }

// Keeps blank lines, because they end a message in talk.txt and the rows of a tile are counted
// line by line. Callers skip blanks and comments themselves.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::ifstream in(p);
  if (!in) Fail("cannot read " + p.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Pads to three digits, 7 becoming "007"; the file names in the scenario lists and the files
// themselves both go through it and so agree.
std::string Num3(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// ---- Tiles ----------------------------------------------------------------------------------

constexpr int kTile = 16;
constexpr int kWaterFrames = 4;

struct TileArt {
  char key = 0;
  std::vector<std::string> sheets;
  std::vector<std::string> rows;  // 16 x 16 palette keys
};

struct TileSet {
  std::vector<Rgb> palette;            // index 0 unused (transparent)
  // Index 0 is never handed out, so a pixel value of 0 can mean transparent.
  std::map<char, uint8_t> colourIndex;  // palette key -> index
  std::vector<TileArt> tiles;
};

TileSet ReadTiles() {
  TileSet set;
  set.palette.push_back({});
  auto lines = ReadLines(SourceDir() / "tiles.txt");
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::string word;
    s >> word;
    if (word == "color") {
      char key;
      int r, g, b;
      s >> key >> r >> g >> b;
      // The size is read before the push, so with the reserved entry in place the first colour
      // gets index 1, the second 2.
      set.colourIndex[key] = uint8_t(set.palette.size());
      set.palette.push_back({uint8_t(r), uint8_t(g), uint8_t(b)});
    } else if (word == "tile") {
      TileArt t;
      std::string key;
      s >> key;
      t.key = key.at(0);
      for (std::string sheet; s >> sheet;) t.sheets.push_back(sheet);
      for (int r = 0; r < kTile; ++r) {
        // Advances the outer loop's own index, so the sixteen rows are consumed here and parsing
        // resumes after them. Inside a tile no line is skipped: a blank one fails the length
        // check.
        if (++i >= lines.size() || lines[i].size() != kTile) Fail("tile '" + key + "' needs 16 rows of 16");
        // Colours must be declared above the first tile that uses them, since the lookup sees only
        // the lines read so far. BuildSheet can then use at() without a miss.
        for (char c : lines[i])
          if (!set.colourIndex.count(c)) Fail(std::string("tile '") + key + "' uses an unknown colour " + c);
        t.rows.push_back(lines[i]);
      }
      set.tiles.push_back(std::move(t));
    } else {
      Fail("tiles.txt: unknown line " + l);
    }
  }
  return set;
}

// One tile sheet: each tile character of the sheet in row 0 from column 1 on; water's four
// frames in row 1, columns 1..4 (an animated id runs through the next cells of its row).
struct Sheet {
  std::string name;  // "town", "field", "dungeon"
  PaletteImage image;
  std::map<char, uint16_t> tileId;
  uint16_t waterId = 0;
};

// The column sits in the low byte and the row in the high byte: column 1, row 1 gives 0x0101,
// which is 257. WriteMapPicture unpacks ids the same way.
uint16_t TileId(int col, int row) { return uint16_t(col | (row << 8)); }

Sheet BuildSheet(const TileSet& set, const std::string& name) {
  Sheet sh{name, PaletteImage(kTextureWidth, 2 * kTile, set.palette), {}, 0};
  // Cell (0, 0) would have id 0, which in the planes means no tile, so drawing starts one column
  // in.
  int col = 1;
  // Copies one tile into a cell, moved down by `shift` pixels with wrap-around: with shift 4,
  // pixel row 0 comes from tile row 12 and row 4 from tile row 0.
  auto draw = [&](const TileArt& t, int cx, int cy, int shift) {
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x)
        sh.image.Set(cx * kTile + x, cy * kTile + y, set.colourIndex.at(t.rows[(y + kTile - shift) % kTile][x]));
  };
  for (const TileArt& t : set.tiles) {
    if (std::find(t.sheets.begin(), t.sheets.end(), name) == t.sheets.end()) continue;
    if (t.key == '~') {
      // Frames are shifted by 0, 4, 8 and 12 pixels, so the step after the last frame lands on the
      // first again. Changing the frame count or the tile size means changing the step of 4 as
      // well.
      for (int f = 0; f < kWaterFrames; ++f) draw(t, 1 + f, 1, 4 * f);
      sh.waterId = TileId(1, 1);
    } else {
      draw(t, col, 0, 0);
      sh.tileId[t.key] = TileId(col, 0);
      ++col;
    }
  }
  return sh;
}

std::string SheetOfArea(const std::string& area) {
  if (area == "town" || area == "house") return "town";
  if (area == "field") return "field";
  if (area == "dungeon") return "dungeon";
  Fail("unknown area " + area);
}

// ---- Maps -----------------------------------------------------------------------------------

enum class Kind { Exit, Door, Chest, Person, Deco, Boss };

struct Object {
  // Valid numbers are 1 to 254. The number picks the object's record in the page files, and plane
  // 18 of the map stores it plus one.
  int index = 0;
  Kind kind = Kind::Person;
  int x = 0, y = 0;
  int graphic = 1;
  // Direction code in steps of ten, 10 being down; ObjectPageBytes divides it by ten before
  // storing it.
  int facing = 10;
  int movement = 0;
};

struct MapDef {
  int number = 0;
  std::string area;
  // Left cell of each arrival; the cell to its right belongs to it too.
  std::vector<std::pair<int, int>> arrivals;
  std::vector<Object> objects;
  std::vector<std::string> grid;
  // Measures the first row only, which holds for the whole grid once ReadMap has compared the
  // rows. An empty grid makes at() throw.
  int width() const { return int(grid.at(0).size()); }
  int height() const { return int(grid.size()); }
};

// Graphics of the objects that every map shares (figure g: texture slot 184 + g / 2, the left
// half for even g). Exits draw nothing: their figure slot is one no list fills.
constexpr int kExitGraphic = 190;
// By the rule above, 14 is the left half of slot 191 and the door's 16 the left half of slot 192.
constexpr int kChestGraphic = 14;
constexpr int kDoorGraphic = 16;

int FacingCode(const std::string& f) {
  static const std::map<std::string, int> codes = {{"up", 0},        {"down", 10},      {"left", 20},
                                                   {"upleft", 30},   {"downleft", 40},  {"right", 50},
                                                   {"upright", 60}, {"downright", 70}};
  auto it = codes.find(f);
  if (it == codes.end()) Fail("unknown facing " + f);
  return it->second;
}

// Reads the header lines up to "grid", then takes the rest of the file as rows. The checks at the
// end are what BuildPlanes relies on when it indexes the grid without bounds checks.
MapDef ReadMap(const fs::path& p) {
  MapDef m;
  // The file name is the map number: 012.txt is map 12. A name that does not start with a number
  // makes stoi throw.
  m.number = std::stoi(p.stem().string());
  auto lines = ReadLines(p);
  bool inGrid = false;
  for (const std::string& l : lines) {
    if (inGrid) {
      // A leading '#' is a blocking map character here and not a comment, so the grid has to be
      // the last section of the file. Blank lines are dropped.
      if (!l.empty()) m.grid.push_back(l);
      continue;
    }
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    std::string word;
    s >> word;
    if (word == "area") {
      s >> m.area;
    } else if (word == "arrival") {
      int x, y;
      s >> x >> y;
      m.arrivals.push_back({x, y});
    } else if (word == "object") {
      Object o;
      // Defaults that stay when the line ends early or the kind has no such words, as with exits,
      // doors and chests.
      std::string kind, facing = "down", move = "stand";
      s >> o.index >> kind >> o.x >> o.y;
      if (kind == "exit") {
        o.kind = Kind::Exit;
        o.graphic = kExitGraphic;
      } else if (kind == "door") {
        o.kind = Kind::Door;
        o.graphic = kDoorGraphic;
      } else if (kind == "chest") {
        o.kind = Kind::Chest;
        o.graphic = kChestGraphic;
      } else if (kind == "person" || kind == "deco" || kind == "boss") {
        o.kind = kind == "person" ? Kind::Person : kind == "deco" ? Kind::Deco : Kind::Boss;
        s >> o.graphic >> facing;
        if (o.kind == Kind::Person) s >> move;
      } else {
        Fail(p.string() + ": unknown object kind " + kind);
      }
      o.facing = FacingCode(facing);
      // Only the exact word "walk" makes a person move; any other word counts as standing.
      o.movement = move == "walk" ? 1 : 0;
      if (o.index < 1 || o.index > 254) Fail(p.string() + ": object number out of range");
      m.objects.push_back(o);
    } else if (word == "grid") {
      inGrid = true;
    } else {
      Fail(p.string() + ": unknown line " + l);
    }
  }
  // Must come before the width checks, because width() reads row 0.
  if (m.grid.empty()) Fail(p.string() + ": no grid");
  for (const auto& row : m.grid)
    if (int(row.size()) != m.width()) Fail(p.string() + ": grid rows differ in length");
  if (m.width() < 28 || m.height() < 17) Fail(p.string() + ": map smaller than 28 x 17");
  // Objects are treated as two cells wide, so x + 1 must stay off the ring as well. On a map 28
  // wide, x may run from 1 to 25: the right cell is then 26 and column 27 is the ring. This also
  // keeps the x + 1 lookups of BuildPlanes inside the grid.
  for (const Object& o : m.objects)
    if (o.x < 1 || o.y < 1 || o.x + 1 > m.width() - 2 || o.y > m.height() - 2)
      Fail(p.string() + ": object " + std::to_string(o.index) + " on the outer ring");
  return m;
}

// Passability of a map character: 0 free, 1 blocks everyone, 2 blocks everyone but the player.
int Passability(char c) {
  // A new map character needs a case here and a tile on the area's sheet; BuildPlanes fails when
  // either is absent. Its placement checks refuse only code 1, so arrivals, exits and people may
  // lie on cells of code 2.
  switch (c) {
    case '.': case ',': case '*': case 'f': return 0;
    case 'x': case '^': return 2;
    case '#': case 'T': case '~': case 'M': case 'R': case '=': case 'b': case 't': case 'k': case '_':
      return 1;
  }
  Fail(std::string("unknown map character ") + c);
}

// Four of the planes are filled: 0 for still tiles, 1 for water, 17 for passability and 18 for
// objects. The others stay zero.
constexpr int kPlanes = 19;

// Turns the character grid into the planes of the map file. The terrain pass must run first, since
// arrivals and exits then overwrite its passability with 2.
std::vector<uint16_t> BuildPlanes(const MapDef& m, const Sheet& sheet) {
  const int w = m.width(), h = m.height();
  std::vector<uint16_t> planes(size_t(kPlanes) * w * h, 0);
  // Planes follow one another, each stored row by row. On a 28 x 17 map (476 cells), plane 17 at x
  // 3, y 2 is element 17 * 476 + 2 * 28 + 3 = 8151.
  auto at = [&](int p, int x, int y) -> uint16_t& { return planes[size_t(p) * w * h + size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const char c = m.grid[y][x];
      if (c == '~') {
        // Water goes into the animated plane and leaves plane 0 at zero, so a cell has a tile in
        // one of the two planes, not both.
        at(1, x, y) = sheet.waterId;
      } else {
        auto it = sheet.tileId.find(c);
        if (it == sheet.tileId.end())
          Fail("map " + std::to_string(m.number) + ": no tile for '" + std::string(1, c) + "'");
        at(0, x, y) = it->second;
      }
      at(17, x, y) = uint16_t(Passability(c));
    }
  }
  // Arrival cells are the player's alone, so that nobody stands where the party comes in.
  for (auto [x, y] : m.arrivals)
    for (int dx = 0; dx < 2; ++dx) {
      // Arrivals are not range-checked in ReadMap; at() throws here for one outside the grid,
      // before the unchecked write below.
      if (Passability(m.grid.at(y).at(x + dx)) == 1)
        Fail("map " + std::to_string(m.number) + ": arrival cell blocked");
      at(17, x + dx, y) = 2;
    }
  // Exits are the player's alone too: people never walk onto them.
  for (const Object& o : m.objects) {
    if (o.kind != Kind::Exit) continue;
    if (Passability(m.grid[o.y][o.x]) == 1) Fail("map " + std::to_string(m.number) + ": exit on a blocked cell");
    at(17, o.x, o.y) = 2;
  }
  // People, chests and bosses stand on open ground; doors sit in their walls.
  for (const Object& o : m.objects) {
    if (o.kind == Kind::Exit || o.kind == Kind::Door) continue;
    for (int dx = 0; dx < 2; ++dx)
      if (Passability(m.grid[o.y][o.x + dx]) == 1)
        Fail("map " + std::to_string(m.number) + ": object " + std::to_string(o.index) + " stands on a blocked cell");
  }
  // Stores number + 1 so that 0 can mean an empty cell: object 1 is written as 2. Only the left
  // cell is marked, and of two objects on one cell the later in the file stays.
  for (const Object& o : m.objects) at(18, o.x, o.y) = uint16_t(o.index + 1);
  return planes;
}

// A 20-byte header with the width at offset 8 and the height at 12, its other bytes zero, then the
// planes as 16-bit values. A 28 x 17 map takes 20 + 19 * 476 * 2 = 18,108 bytes.
Bytes MapFileBytes(const MapDef& m, const std::vector<uint16_t>& planes) {
  Bytes b(20 + planes.size() * 2, 0);
  PutI32(b, 8, m.width());
  PutI32(b, 12, m.height());
  for (size_t k = 0; k < planes.size(); ++k) PutU16(b, 20 + k * 2, planes[k]);
  return b;
}

// Object page bytes 0..8: graphic, shadow, facing / 10, movement, reset facing, event enabled,
// turns to the player, animation, touch trigger.
Bytes ObjectPageBytes(const MapDef& m) {
  // One record of 256 bytes for each number from 0 to 254, which is why ReadMap stops at 254.
  // Numbers without an object keep a record of zeros.
  Bytes b(255 * 256, 0);
  auto put = [&](const Object& o, std::array<int, 9> v) {
    for (int k = 0; k < 9; ++k) PutU8(b, size_t(o.index) * 256 + k, uint8_t(v[k]));
  };
  for (const Object& o : m.objects) {
    const int f = o.facing / 10;
    // Exits, doors and decorations carry a touch trigger and no enabled event; chests, people and
    // bosses are the reverse. Only people use the movement read from the map and turn to the
    // player.
    switch (o.kind) {
      case Kind::Exit: put(o, {o.graphic, 1, f, 0, 0, 0, 0, 0, 1}); break;
      case Kind::Door: put(o, {o.graphic, 2, f, 0, 0, 0, 0, 0, 2}); break;
      case Kind::Chest: put(o, {o.graphic, 2, f, 0, 0, 1, 0, 0, 0}); break;
      case Kind::Person: put(o, {o.graphic, 0, f, o.movement, 1, 1, 1, 0, 0}); break;
      case Kind::Deco: put(o, {o.graphic, 0, f, 0, 0, 0, 0, 0, 1}); break;
      case Kind::Boss: put(o, {o.graphic, 0, f, 0, 1, 1, 0, 0, 0}); break;
    }
  }
  return b;
}

// ---- Enemy groups ---------------------------------------------------------------------------

struct FormationDef {
  int number = 0;
  // Parallel to `pictures`: entry i of both lists describes the same enemy slot.
  std::vector<int> monsters;
  std::vector<int> pictures;  // the monster whose picture each slot shows
  bool boss = false;
};

std::map<int, std::vector<FormationDef>> ReadFormations() {
  std::map<int, std::vector<FormationDef>> byMap;
  // Stays -1 until the first "map" line, so that a formation above it is reported instead of being
  // filed under some map.
  int map = -1;
  for (const std::string& l : ReadLines(SourceDir() / "formations.txt")) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream s(l);
    if (l.rfind("map ", 0) == 0) {
      std::string word;
      s >> word >> map;
      continue;
    }
    if (map < 0) Fail("formations.txt: formation before its map");
    FormationDef f;
    std::string head;
    s >> head;
    f.number = std::stoi(head);
    for (std::string v; s >> v;) {
      if (v == "boss") {
        f.boss = true;
        continue;
      }
      // "12@3" is monster 12 shown with the picture of monster 3; a plain "12" uses its own.
      // Without an '@', substr(0, npos) is the whole word.
      const size_t at = v.find('@');
      f.monsters.push_back(std::stoi(v.substr(0, at)));
      f.pictures.push_back(at == std::string::npos ? f.monsters.back() : std::stoi(v.substr(at + 1)));
      if (f.monsters.back() < 1 || f.monsters.back() > 85 || f.pictures.back() < 1 || f.pictures.back() > 85)
        Fail("formations.txt: bad monster " + v + " in " + l);
    }
    // The number must fit the 200 records that EnemyGroupBytes allocates, as it writes by number
    // without a check of its own.
    if (f.number < 0 || f.number >= 200 || f.monsters.empty() || f.monsters.size() > 6)
      Fail("formations.txt: bad formation " + l);
    byMap[map].push_back(f);
  }
  return byMap;
}

// Enemy pictures (texture slot 296 + picture): the monsters of groups 0..3 (numbers 1..64, a
// group of sixteen each, the leading four drawn) stand in picture 0, one quadrant per group and
// one cell per monster, drawn 64 x 80; group 4 (65..80) in quadrant 0 of picture 1; the two
// story monsters (81, 82) in quadrants 0 and 1 of picture 2, drawn 128 x 160.
struct EnemyPicture {
  int picture, sizeClass, quadrant, cell;
};
EnemyPicture PictureOf(int n) {
  // Handled before the division: 81 would otherwise come out as group 5, cell 0, and share picture
  // 1 with monster 65.
  if (n == 81 || n == 82) return {2, 3, n - 81, 0};
  // Monster 20 gives group 1 and cell 3, so picture 0, quadrant 1; monster 65 gives group 4 and
  // cell 0, so picture 1, quadrant 0.
  const int group = (n - 1) / 16, k = (n - 1) % 16;
  return group < 4 ? EnemyPicture{0, 0, group, k} : EnemyPicture{1, 0, 0, k};
}

// Each 256-byte record holds five runs of 16-bit values, one value per slot, starting 16 bytes
// apart, with the boss flag at 80. Formation 3 starts at 768, so its third slot has the monster at
// 772 and the picture at 788. Without formations the file is all zeros.
Bytes EnemyGroupBytes(const std::vector<FormationDef>& formations) {
  Bytes b(200 * 256, 0);
  for (const FormationDef& f : formations) {
    const size_t rec = size_t(f.number) * 256;
    for (size_t s = 0; s < f.monsters.size(); ++s) {
      const int n = f.monsters[s];
      const EnemyPicture pic = PictureOf(f.pictures[s]);
      PutU16(b, rec + 0 + 2 * s, uint16_t(n));
      PutU16(b, rec + 16 + 2 * s, uint16_t(pic.picture));
      PutU16(b, rec + 32 + 2 * s, uint16_t(pic.sizeClass));
      PutU16(b, rec + 48 + 2 * s, uint16_t(pic.quadrant));
      PutU16(b, rec + 64 + 2 * s, uint16_t(pic.cell));
    }
    PutU16(b, rec + 80, uint16_t(f.boss ? 2 : 0));
  }
  return b;
}

// ---- Talk -----------------------------------------------------------------------------------

constexpr size_t kTalkEntries = 2048;
constexpr size_t kTalkTextLines = 4;
// Counted in UTF-16 units, so a character outside the basic plane uses two.
constexpr size_t kTalkLineUnits = 40;

Bytes TalkFile() {
  std::vector<TextEntry> entries(kTalkEntries);
  int current = -1;
  for (const std::string& l : ReadLines(SourceDir() / "talk.txt")) {
    // A comment line does not end a message; a blank line does.
    if (!l.empty() && l[0] == '#') continue;
    if (!l.empty() && l[0] == '@') {
      current = std::stoi(l.substr(1));
      if (current < 0 || current >= int(kTalkEntries)) Fail("talk.txt: message number " + l);
      char head[8];
      std::snprintf(head, sizeof head, "%04d", current);  // the entry's hidden leading line
      // Assigning replaces the whole entry, so a number used twice keeps only the later text.
      entries[current] = {U16(head)};
      continue;
    }
    if (l.empty()) {
      current = -1;
      continue;
    }
    if (current < 0) Fail("talk.txt: text outside a message: " + l);
    TextEntry& e = entries[current];
    // The entry already contains its number line, so the limit of six leaves room for five lines
    // from the file.
    if (e.size() >= 2 + kTalkTextLines) Fail("talk.txt: message " + std::to_string(current) + " has too many lines");
    std::u16string line = U16(l);
    if (line.size() > kTalkLineUnits)
      Fail("talk.txt: a line of message " + std::to_string(current) + " is too long for the window");
    e.push_back(line);
  }
  // Every number gets an entry, so unused messages are filled with a placeholder line.
  for (auto& e : entries)
    if (e.empty()) e = {u"----"};
  return TextEntryList(entries, kTalkEntries);
}

// ---- Map pictures ---------------------------------------------------------------------------

void WriteMapPicture(const fs::path& out, const MapDef& m, const std::vector<uint16_t>& planes,
                     const Sheet& sheet) {
  const int w = m.width(), h = m.height();
  // Starts as a copy of the sheet's palette, so tile pixels can be copied by value; the marker
  // colours go behind it.
  std::vector<Rgb> pal = sheet.image.palette;
  // These indexes are taken before the colours are appended, so the pushes below must keep this
  // order: red, yellow, orange, magenta, white.
  const uint8_t red = uint8_t(pal.size()), yellow = red + 1, orange = red + 2, magenta = red + 3, white = red + 4;
  pal.push_back({230, 40, 40});
  pal.push_back({250, 230, 40});
  pal.push_back({250, 140, 30});
  pal.push_back({230, 60, 230});
  pal.push_back({255, 255, 255});
  PaletteImage img(w * kTile, h * kTile, pal);
  for (int p = 0; p < 2; ++p)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint16_t id = planes[size_t(p) * w * h + size_t(y) * w + x];
        if (id == 0) continue;
        const int sx = (id & 0xFF) * kTile, sy = (id >> 8) * kTile;
        for (int yy = 0; yy < kTile; ++yy)
          for (int xx = 0; xx < kTile; ++xx) {
            const uint8_t v = sheet.image.At(sx + xx, sy + yy);
            // Transparent pixels are skipped, leaving what is already in the picture.
            if (v) img.Set(x * kTile + xx, y * kTile + yy, v);
          }
      }
  for (auto [x, y] : m.arrivals) {
    // A white line along the bottom of both arrival cells, 32 pixels long.
    for (int k = 0; k < 2 * kTile; ++k) img.Set(x * kTile + k, y * kTile + kTile - 1, white);
  }
  for (const Object& o : m.objects) {
    const uint8_t c = o.kind == Kind::Exit ? yellow : o.kind == Kind::Door ? orange
                      : o.kind == Kind::Chest ? magenta : red;
    const int wide = o.kind == Kind::Exit ? 1 : 2;  // people, chests and doors cover two cells
    // The frame is inset by two pixels on each side: a person at x 3 covers pixels 48 to 79, and
    // the frame runs from 50 to 77.
    const int x0 = o.x * kTile + 2, y0 = o.y * kTile + 2, x1 = (o.x + wide) * kTile - 3, y1 = (o.y + 1) * kTile - 3;
    for (int x = x0; x <= x1; ++x) img.Set(x, y0, c), img.Set(x, y1, c);
    for (int y = y0; y <= y1; ++y) img.Set(x0, y, c), img.Set(x1, y, c);
    // Exits stay hollow, so the tile beneath remains visible.
    if (o.kind != Kind::Exit) img.Fill(x0 + 3, y0 + 3, x1 - x0 - 5, y1 - y0 - 5, c);
  }
  WriteFile(out / ("map_" + Num3(m.number) + ".png"), EncodePalettePng(img));
}

// ---- Lists ----------------------------------------------------------------------------------

constexpr size_t kScenarioLines = 960;
constexpr size_t kMapTextureLines = 24;

std::vector<std::u16string> MapTextureNames(const std::string& sheet) {
  // Slots 160 and 161 (the opaque and the animated lower planes) take the area's sheet.
  std::vector<std::u16string> names(kMapTextureLines, u"null0000.png");
  // Both slots need the same picture, because still tiles and water sit in different rows of one
  // sheet.
  names[0] = names[1] = U16("map\\" + sheet + ".png");
  return names;
}

}  // namespace

// Builds the shared sheets and formations first, then handles each map by itself: read, check,
// build the planes, write its files and its picture. An error throws and leaves the files written
// so far in place.
void WriteWorld(const fs::path& dataDir) {
  const TileSet tiles = ReadTiles();
  std::map<std::string, Sheet> sheets;
  for (const char* name : {"town", "field", "dungeon"}) {
    sheets[name] = BuildSheet(tiles, name);
    WriteDataFile(dataDir, std::string("map\\") + name + ".png", EncodePalettePng(sheets[name].image));
  }

  const auto formations = ReadFormations();
  std::vector<fs::path> mapFiles;
  for (const auto& e : fs::directory_iterator(SourceDir() / "maps"))
    if (e.path().extension() == ".txt") mapFiles.push_back(e.path());
  // Directory order is unspecified; sorting makes the maps, and the first error reported, come in
  // the same order on each run.
  std::sort(mapFiles.begin(), mapFiles.end());

  // Beside the data folder and not in it: for out/data the pictures go to out/maps.
  const fs::path pictures = dataDir.parent_path() / "maps";
  fs::create_directories(pictures);
  const auto figureKinds = datagen::ReadFigureTable(SourceDir() / "figures.txt").kinds;
  for (const fs::path& file : mapFiles) {
    const MapDef m = ReadMap(file);
    for (const Object& o : m.objects)
      if (o.kind == Kind::Person && !figureKinds.count(o.graphic))
        Fail("map " + std::to_string(m.number) + ": person " + std::to_string(o.index) + " has figure " +
             std::to_string(o.graphic) + ", which figures.txt gives no kind");
    const std::string n = Num3(m.number);
    const Sheet& sheet = sheets.at(SheetOfArea(m.area));
    const auto planes = BuildPlanes(m, sheet);

    // The line order is fixed: the map file, the eight object pages, then the enemy groups.
    std::vector<std::u16string> list = {U16("map\\map" + n + ".dat")};
    for (int p = 0; p < 8; ++p) list.push_back(U16("map\\obj" + n + "_" + std::to_string(p) + ".dat"));
    list.push_back(U16("map\\enm" + n + ".dat"));
    WriteDataFile(dataDir, "scn\\scn" + n + "_0.txt", FixedLineList(list, kScenarioLines));
    WriteDataFile(dataDir, "scn\\scn" + n + "_1.txt", FixedLineList(MapTextureNames(sheet.name), kMapTextureLines));
    WriteDataFile(dataDir, "map\\map" + n + ".dat", MapFileBytes(m, planes));
    const Bytes pages = ObjectPageBytes(m);
    // All eight pages get the same bytes, so an object starts out alike on each of them.
    for (int p = 0; p < 8; ++p) WriteDataFile(dataDir, "map\\obj" + n + "_" + std::to_string(p) + ".dat", pages);
    auto f = formations.find(m.number);
    // A map without formations still gets its file, filled with zeros, since the scenario list
    // names it.
    WriteDataFile(dataDir, "map\\enm" + n + ".dat",
                  EnemyGroupBytes(f == formations.end() ? std::vector<FormationDef>{} : f->second));
    WriteMapPicture(pictures, m, planes, sheet);
  }
  // The map texture list of start-up: the town's.
  WriteDataFile(dataDir, "scn\\scn000_1.txt", FixedLineList(MapTextureNames("town"), kMapTextureLines));
  // Has the same name as the empty list main writes beforehand, so this call must come after that
  // one.
  WriteDataFile(dataDir, "scn\\talk0000.txt", TalkFile());
}
