// CLoadFile's raw readers: map files, byte reads and the release of the map planes.
#include <gtest/gtest.h>

#include <memory>

#include "game/state_records.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// A map file of w x h tiles whose cell (plane p, x, y) holds p * 1000 + y * w + x.
std::vector<uint8_t> MapBytes(int32_t w, int32_t h, size_t cutAtEnd = 0) {
  // A size of zero or less gives no cells, so the loop below doesn't run and never divides by
  // zero.
  const size_t cells = 19 * size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0);
  std::vector<uint8_t> b(20 + cells * 2 - cutAtEnd);
  le::PutI32(b, 8, w);
  le::PutI32(b, 12, h);
  for (size_t i = 0; i < cells; ++i) {
    size_t plane = i / (size_t(w) * h), rest = i % (size_t(w) * h);
    // Each cell is a 16-bit little-endian value after the 20-byte header, plane after plane and
    // row by row. In a 30 x 20 map, cell 605 is plane 1, rest 5, and holds 1005.
    le::PutU16(b, 20 + 2 * i, static_cast<uint16_t>(plane * 1000 + rest));
  }
  return b;
}

// Only the header and `body` bytes of cells.
std::vector<uint8_t> HeaderOnly(int32_t w, int32_t h, size_t body = 0) {
  // The sizes in the header need not match the body, so a huge map can be claimed without
  // allocating its cells.
  std::vector<uint8_t> b(20 + body);
  le::PutI32(b, 8, w);
  le::PutI32(b, 12, h);
  return b;
}

struct MapFiles : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  std::unique_ptr<MapSceneEntity> map = std::make_unique<MapSceneEntity>();
  // The loader keeps pointers to the two members above, so it is declared after them and destroyed
  // before them.
  CLoadFile loader{&sys, map.get()};
  std::u16string Path(std::u16string_view rel) const { return dir.u16() + std::u16string(rel); }
  // The destructor body runs before any member is destroyed, so the map still exists when its
  // planes are freed, including after a test that stopped early.
  ~MapFiles() override { loader.FreeMapPlanes(); }
};

TEST_F(MapFiles, PlanesAndSize) {
  dir.Write("map/map0901.dat", MapBytes(30, 20));
  // The file was written as map/map0901.dat: the lookup accepts backslashes and ignores case.
  ASSERT_TRUE(loader.LoadMapFile(Path(u"MAP\\map0901.dat")));
  EXPECT_EQ(map->mapWidth, 30);
  EXPECT_EQ(map->mapHeight, 20);
  ASSERT_NE(map->mapPlanes, nullptr);
  const size_t plane = 30 * 20;
  EXPECT_EQ(uint16_t(map->mapPlanes[0]), 0);
  EXPECT_EQ(uint16_t(map->mapPlanes[5 * 30 + 7]), 5 * 30 + 7);
  // The last cell of the last plane: index 18 * 600 + 599 = 11399, value 18599. It is right only
  // if all 19 planes were read.
  EXPECT_EQ(uint16_t(map->mapPlanes[18 * plane + plane - 1]), 18 * 1000 + plane - 1);
  // A second map replaces the first.
  dir.Write("map/map0902.dat", MapBytes(28, 17));
  ASSERT_TRUE(loader.LoadMapFile(Path(u"map\\map0902.dat")));
  EXPECT_EQ(map->mapWidth, 28);
  // Plane 17 starts at 17 * 476 = 8092 in the new size; the old plane size of 600 would put it
  // elsewhere.
  EXPECT_EQ(uint16_t(map->mapPlanes[17 * 28 * 17]), 17 * 1000);
  EXPECT_TRUE(host.messageBox.shown.empty());
}

// The first two cases are each one below 28 x 17, a size that loads. In "huge both" the product is
// 2^32, which wraps to 0 in 32 bits, so a size check done in 32 bits would miss it.
TEST_F(MapFiles, MalformedMapsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"too narrow", MapBytes(27, 20)},
      {"too low", MapBytes(30, 16)},
      {"negative width", HeaderOnly(-30, 20, 4000)},
      {"huge height", HeaderOnly(30, 0x40000000, 4000)},
      {"huge both", HeaderOnly(0x10000, 0x10000, 4000)},
      {"short by one byte", MapBytes(30, 20, 1)},
      {"header only", HeaderOnly(30, 20)},
      {"shorter than the header", std::vector<uint8_t>(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("map/bad.dat", c.bytes);
    dir.Write("map/good.dat", MapBytes(28, 17));
    // A good map is loaded first in each case, so the null planes below show that a refused load
    // also drops the map before it.
    ASSERT_TRUE(loader.LoadMapFile(Path(u"map\\good.dat")));
    host.messageBox.shown.clear();
    EXPECT_FALSE(loader.LoadMapFile(Path(u"map\\bad.dat")));
    EXPECT_EQ(map->mapPlanes, nullptr);
    ASSERT_EQ(host.messageBox.shown.size(), 1u);
    // Searching with rfind from position 0 tests for a prefix: the message starts with the path,
    // its separators turned to slashes, and a space. The rest of the text is left open.
    EXPECT_EQ(host.messageBox.shown[0].text.rfind(Path(u"map/bad.dat") + u" ", 0), 0u);
  }
}

TEST_F(MapFiles, MissingMapShowsItsPath) {
  dir.Write("map/good.dat", MapBytes(28, 17));
  ASSERT_TRUE(loader.LoadMapFile(Path(u"map\\good.dat")));
  EXPECT_FALSE(loader.LoadMapFile(Path(u"map\\none.dat")));
  EXPECT_EQ(map->mapPlanes, nullptr);
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, Path(u"map/none.dat") + u" ファイルが見つかりません");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
}

TEST_F(MapFiles, FreeWithoutAMap) {
  EXPECT_TRUE(loader.FreeMapPlanes());
  // A second call must succeed too, as the fixture's destructor frees again after each test.
  EXPECT_TRUE(loader.FreeMapPlanes());
  EXPECT_EQ(map->mapPlanes, nullptr);
}

TEST_F(MapFiles, ReadFileBytesIsBoundedAndLeavesTheRest) {
  dir.Write("sys/item0003.dat", {1, 2, 3, 4, 5});
  std::vector<uint8_t> small(3, 0xEE), large(8, 0xEE);
  ASSERT_TRUE(loader.ReadFileBytes(Path(u"sys\\item0003.dat"), small));
  EXPECT_EQ(small, (std::vector<uint8_t>{1, 2, 3}));
  // The buffer's size is the limit, not a required length: a shorter file still succeeds, and the
  // bytes past its end keep their old 0xEE.
  ASSERT_TRUE(loader.ReadFileBytes(Path(u"SYS\\ITEM0003.DAT"), large));
  EXPECT_EQ(large, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}));
  EXPECT_FALSE(loader.ReadFileBytes(Path(u"sys\\none.dat"), large));
  // One message in total: neither the cut-off read nor the short one reported anything, only the
  // missing file did.
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, Path(u"sys/none.dat") + u" ファイルが見つかりません");
}

}  // namespace
