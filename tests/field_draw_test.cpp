// What the field queues: tile planes inside the map only, the figures and the frame overlays.
#include <gtest/gtest.h>

#include <cmath>

#include "field_fixture.h"
#include "support/recording_gpu.h"
#include "support/recording_textures.h"

namespace {

using field_test::Field;

// One queued quad, back in screen pixels and texels.
struct Drawn {
  int32_t texture;
  uint32_t color;
  int32_t x, y, w, h, srcX, srcY;
};

// Undoes the projection of quad i for a 1280 x 720 screen: an x of -1 gives 0 and +1 gives 1280,
// while y runs upward, so +1 gives 0 and -1 gives 720. Rounding absorbs the small error of the
// constant 1.38888e-3. Position and source come from the top-left vertex.
Drawn QueuedQuad(const CDx_Gr& g, int32_t i) {
  const SpriteVertex* v = &g.vertices[4 * i];  // bottom-left, top-left, bottom-right, top-right
  auto sx = [](float x) { return int32_t(std::lround((x + 1.0f) * 640.0f)); };
  auto sy = [](float y) { return int32_t(std::lround((720.0f - y / 1.38888e-3f) * 0.5f)); };
  // u and v are fractions of the texture, so the size has to match the slot: 0.0625 is texel 32 on
  // a 512 sheet but texel 8 on a 128 one.
  const float texels = g.quadTexture[i] < kFirstSmallSlot ? 512.0f : 128.0f;
  return {g.quadTexture[i],
          g.quadColor[i],
          sx(v[1].x),
          sy(v[1].y),
          sx(v[2].x) - sx(v[1].x),
          sy(v[0].y) - sy(v[1].y),
          int32_t(std::lround(v[1].u * texels)),
          int32_t(std::lround(v[1].v * texels))};
}

std::vector<Drawn> Queue(const CDx_Gr& g) {
  std::vector<Drawn> all;
  for (int32_t i = 0; i < g.quadCount; ++i) all.push_back(QueuedQuad(g, i));
  return all;
}

TEST_F(Field, TilesOutsideTheMapDrawNothing) {
  struct Case {
    int32_t w, h, scrollX, scrollY, tiles;
  };
  // A negative scroll must be a multiple of 48, because the division below truncates toward zero:
  // -96 / 48 is exactly -2. In the last case the view starts at column 30 and row 20, which leaves
  // 10 x 10 cells of the 40 x 30 map.
  const Case cases[] = {
      {20, 12, 0, 24, 20 * 12},            // a map smaller than the view
      {40, 30, -96, 24, 26 * 17},          // two window columns left of the map
      {40, 30, 48 * 30, 48 * 20, 10 * 10}, // past the right and bottom edges
  };
  for (const Case& c : cases) {
    MakeMap(c.w, c.h);
    for (int r = 0; r < c.h; ++r)
      for (int col = 0; col < c.w; ++col) Cell(0, col, r) = 0x0102;
    CBGVoDX bg;
    player.scrollX = c.scrollX;
    player.scrollY = c.scrollY;
    player.dirX = player.dirY = 0;
    f.game->graphics->ClearSpriteQueue();
    bg.DrawLayers(0);
    EXPECT_EQ(f.game->graphics->quadCount, c.tiles) << c.w << " " << c.scrollX;
    EXPECT_EQ(m.drawnTileCounts[0], c.tiles);
    EXPECT_EQ(m.drawnTileCounts[1], 0);
    const int32_t left = c.scrollX / 48, top = c.scrollY / 48;
    for (const Drawn& d : Queue(*f.game->graphics)) {
      // Turns a screen position back into a map cell. Columns count from x -32: with the view
      // starting at column -2, x 64 gives -2 + 96 / 48 = 0.
      const int32_t col = left + (d.x + 32) / 48, row = top + (d.y + 48) / 48;
      EXPECT_TRUE(col >= 0 && col < c.w && row >= 0 && row < c.h) << col << "," << row;
      EXPECT_EQ(d.texture, 160);
      EXPECT_EQ(d.color, 0xFFFFFFFFu);
      EXPECT_EQ(d.w, 48);
      EXPECT_EQ(d.h, 48);
      EXPECT_EQ(d.srcX, 32);  // column 2 of row 1 of the tileset, 16 texels a cell
      EXPECT_EQ(d.srcY, 16);
    }
  }
}

TEST_F(Field, TheFrameEndsWithTheFadeQuadAndTheBorders) {
  struct Case {
    int32_t scene;
    uint8_t alpha;
    int32_t leftX, rightX;
  };
  // The left border is 256 wide, so at -240 it covers 16 pixels of the screen; the right one from
  // 1264 covers another 16, which leaves 1248 visible. In battle they move out to -256 and 1280
  // and the full width shows.
  for (const Case& c : {Case{kSceneField, 0, -240, 1264}, Case{kSceneBattle, 128, -256, 1280},
                        Case{kSceneTitle, 255, -240, 1264}}) {
    m.sceneId = c.scene;
    m.fadeAlpha = c.alpha;
    f.game->graphics->ClearSpriteQueue();
    CObjectVoDX objects;
    objects.DrawFade();
    objects.DrawBorders();
    const std::vector<Drawn> q = Queue(*f.game->graphics);
    // The fade comes first, even at alpha 0, then four borders. The indexing below needs all five,
    // so a wrong count stops the test.
    ASSERT_EQ(q.size(), 5u);
    for (const Drawn& d : q) {
      EXPECT_EQ(d.texture, 120);
      EXPECT_EQ(d.srcX, 32);
      EXPECT_EQ(d.srcY, 0);
    }
    EXPECT_EQ(q[0].color, (uint32_t{c.alpha} << 24) | 0xFFFFFFu);
    EXPECT_EQ(q[0].x, 0);
    EXPECT_EQ(q[0].y, 0);
    EXPECT_EQ(q[0].w, 1280);
    EXPECT_EQ(q[0].h, 720);
    EXPECT_EQ(q[1].y, -256);
    EXPECT_EQ(q[1].h, 256);
    EXPECT_EQ(q[2].y, 720);
    EXPECT_EQ(q[1].w, 1248 + 512);
    EXPECT_EQ(q[3].x, c.leftX) << c.scene;
    EXPECT_EQ(q[4].x, c.rightX) << c.scene;
    EXPECT_EQ(q[3].w, 256);
    EXPECT_EQ(q[4].h, 720 + 512);
    for (int k = 1; k < 5; ++k) EXPECT_EQ(q[k].color, 0xFFFFFFFFu);
  }
}

TEST_F(Field, FiguresAreDrawnFromTheirSheetsLowerOnesLater) {
  struct Person {
    int32_t index, col, row, graphicId, facing, animationMode, shadowMode;
    int32_t texture, srcX, srcY, yOffset;
  };
  // A sheet row holds 16 cells: cell 50 is 3 * 16 + 2, so row 3 column 2, and 10 + 8 = 18 is row 1
  // column 2. Rows are 80 texels apart, and the right half begins 16 columns further on. Both
  // texture slots fit 184 + graphicId / 2: 5 gives 186 and 200 gives 284.
  const Person people[] = {
      // facing right (50), fixed frame 0: cell 2 of sheet row 3, right half (id 5)
      {6, 12, 12, 5, kFacingRight, 1, 0, 186, 16 * (16 + 2), 80 * 3, 24 - 255},
      // facing down (10), fixed frame 8: cell 18 -> row 1 column 2; a graphic id past the
      // half table uses the left half
      {3, 14, 11, 200, kFacingDown, 4, 1, 284, 16 * 2, 80 * 1, 24 - 240},
  };
  for (const Person& p : people) {
    // PlacePerson resets the object's pages, so it must run before the page fields are set.
    PlacePerson(p.index, p.col, p.row);
    for (ObjectPage& page : m.mapObjects[p.index].pages) {
      page.graphicId = p.graphicId;
      page.animationMode = p.animationMode;
      page.shadowMode = p.shadowMode;
      page.pageFacing = p.facing;
    }
    m.mapObjects[p.index].facing = p.facing;
  }
  Frame();
  const std::vector<Drawn> q = Queue(*f.game->graphics);
  auto find = [&](int32_t texture) {
    for (size_t i = 0; i < q.size(); ++i)
      if (q[i].texture == texture) return int(i);
    return -1;
  };
  for (const Person& p : people) {
    const MapObject& o = m.mapObjects[p.index];
    const int i = find(p.texture);
    ASSERT_GE(i, 0) << p.index;
    EXPECT_EQ(q[i].x, o.screenX - 32);
    EXPECT_EQ(q[i].y, o.screenY + p.yOffset);
    EXPECT_EQ(q[i].w, 96);
    EXPECT_EQ(q[i].h, 240);
    EXPECT_EQ(q[i].srcX, p.srcX) << p.index;
    EXPECT_EQ(q[i].srcY, p.srcY) << p.index;
  }
  // The person on row 12 stands lower than the one on row 11: drawn after it, and only the
  // shadowed one has its shadow just before its figure.
  EXPECT_LT(find(284), find(186));
  const int fig = find(186);
  EXPECT_EQ(q[fig - 1].texture, 120);
  // shadowMode 0 is the one with a shadow, a white quad at alpha 0x7F queued directly before the
  // figure; shadowMode 1 has none.
  EXPECT_EQ(q[fig - 1].color, 0x7FFFFFFFu);
  EXPECT_NE(q[find(284) - 1].color, 0x7FFFFFFFu);
}

TEST_F(Field, AFailedLeaderFigureEndsTheFrameAndTheGame) {
  fake::RecordingTextures fails;
  fails.fail = true;
  SetTextureSetBackend(&fails);
  const std::u16string_view name = u"leader.png";
  std::copy(name.begin(), name.end(), m.WantedTextureName(24 + m.partyMembers[0]));
  f.host.window.exists = true;
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(f.game->graphics->quadCount, 0);
  EXPECT_EQ(f.host.window.destroyCalls, 1);
  // The failing backend is a local, so the fixture's own goes back in before it is destroyed. The
  // checks above are EXPECTs, which do not return early and skip this line.
  SetTextureSetBackend(&figures);
}

TEST_F(Field, ClosingTheTalkWindowWaitsForTheButtonsAndFreesTheGlyphs) {
  fake::RecordingGpu gpu;
  f.host.host.gpu = &gpu;
  f.game->graphics->system = f.game->system;
  ASSERT_EQ(f.game->graphics->InitDevice(), 1);
  const uint16_t texel = 0x7FFF;
  // Slots 528 to 1327 are freed with the window; 527 and 1328 lie just outside that range and must
  // survive, so both edges are tested.
  for (int slot : {527, 528, 1000, 1327, 1328})
    f.game->graphics->CreateTextureFromDib16(slot, &texel, 1, 1);
  m.menuState.windowState[kMenuSlotTalk] = kWindowFinished;
  Frame(0, kButtonZ);
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowFinished);
  EXPECT_TRUE(f.game->graphics->HasTexture(1000));
  Frame();
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowClosed);
  for (int slot : {528, 1000, 1327}) EXPECT_FALSE(f.game->graphics->HasTexture(slot)) << slot;
  for (int slot : {527, 1328}) EXPECT_TRUE(f.game->graphics->HasTexture(slot)) << slot;
}

}  // namespace
