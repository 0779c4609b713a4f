// The battle menu's item and magic descriptions (a typewriter page read from unit 6 of the
// entry, like every other page of text), its windows and the text lines it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "battle_support.h"
#include "battle_view_support.h"
#include "platform/renderer.h"
#include "menu/battle_menu.h"
#include "support/queued_quads.h"

namespace {

void Put(char16_t* slot, std::u16string_view text) { std::copy(text.begin(), text.end(), slot); }

TEST(BattleMenuDescription, PageStartsAfterTheHiddenLeadingLineAndEndsWithTheEntry) {
  for (int kind : {0, 1}) {
    battle_view_test::BattleFixture f;
    f.sys.runtime.fontChoice = 1;
    TextProgress& t = f.m.textProgress;
    t.descriptionIndex = 22;
    Put(kind == 0 ? f.m.itemDescriptions[22] : f.m.magicDescriptions[22], u"0021\r\nabc");
    for (int frame = 0; frame < 10; ++frame) CMenuVoDXBtl().DrawTypewriterText(420, 480, kind);
    EXPECT_EQ(std::u16string(f.m.typewriterBuffer, 3), u"abc") << kind;
    EXPECT_EQ(t.charsShown, 3) << kind;
    EXPECT_EQ(t.pageDone, 1) << kind;
  }
}

}  // namespace

namespace {

// A whole battle frame through the scene driver with one member choosing from the item list,
// the longest description there is (a page that fills its entry) under the cursor.
struct DescriptionBattle : battle_test::BattleFixture {
  int maxQuads = 0;
  DescriptionBattle() {
    Present({0});
    SetMonster(0, 1, battle_test::Stats{});
    m.sceneId = kSceneBattle;
    m.inventoryCount = 1;
    m.inventoryEntries[0].itemId = 5;
    m.itemQuantities[0] = 3;
    m.items[5].id = 5;
    m.items[5].effectType = 2;
    std::fill(std::begin(m.itemDescriptions[6]), std::end(m.itemDescriptions[6]), u'\u5b57');
  }
  void Frame(int32_t buttons = 0, int32_t dirs = 0) {
    game->system->input.buttonBits = buttons;
    game->system->input.dirBits = dirs;
    RunBattleScene();
    maxQuads = std::max(maxQuads, game->graphics->quadCount);
  }
  void Press(int32_t buttons, int32_t dirs = 0) {
    Frame(buttons, dirs);
    for (int i = 0; i < 24; ++i) Frame();
  }
  int32_t Description() const { return m.menuState.windowState[kMenuSlot6]; }
};

TEST(BattleMenuDescription, AReopenedPageTypesInAgainAndNoFrameOverflowsTheQueue) {
  DescriptionBattle f;
  TextProgress& t = f.m.textProgress;
  for (int i = 0; i < 30; ++i) f.Frame();
  for (int i = 0; i < 3; ++i) f.Press(0, kDirDown);
  f.Press(kButtonZ);  // the item list
  ASSERT_EQ(f.m.battleItemListOpen, 1);
  f.Press(kButtonA);
  ASSERT_EQ(f.Description(), kWindowActive);
  for (int i = 0; i < 800 && !t.pageDone; ++i) f.Frame();
  ASSERT_EQ(t.pageDone, 1);
  EXPECT_EQ(t.charsShown, kTextEntryUnits - 6);

  f.Press(kButtonA);  // closed
  ASSERT_EQ(f.Description(), kWindowClosed);
  f.Frame(kButtonA);
  while (f.Description() != kWindowActive) f.Frame();
  EXPECT_EQ(t.pageDone, 0);
  EXPECT_LE(t.charsShown, 1);
  for (int i = 0; i < 10; ++i) f.Frame();
  EXPECT_EQ(t.charsShown, 11);

  EXPECT_GT(f.maxQuads, kTextEntryUnits - 6);
  EXPECT_LT(f.maxQuads, kMaxQuadsPerFrame);
}

}  // namespace

namespace {

// The list window and the description window above it each grow from their top-left corner
// with their own opening counter, whatever the other one's stands at.
TEST(BattleMenuDescription, EachWindowGrowsWithItsOwnCounter) {
  using Size = std::pair<int32_t, int32_t>;
  struct Case {
    int32_t listStep, descriptionStep;
  } cases[] = {{8, 1}, {8, 5}, {8, 8}, {3, 8}, {6, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "list " << c.listStep << ", description " << c.descriptionStep);
    battle_view_test::BattleFixture f;
    MenuState& ms = f.m.menuState;
    ms.cursorY[1] = kCommandItem;
    ms.openStep[2] = c.listStep;
    ms.openStep[5] = c.descriptionStep;
    ms.windowState[kMenuSlot6] = kWindowOpening;
    CMenuVoDXBtl().DrawBattleMenu();
    const int32_t H = f.sys.display.viewHeight;
    // The window frames with their top-left corner at x, y, in drawing order (a frame's centre
    // piece lies 4 pixels inside its corner).
    auto framesAt = [&](int32_t x, int32_t y) {
      std::vector<Size> out;
      for (const QueuedQuad& q : QueuedQuads(*f.game->graphics))
        if (q.slot == 5 && q.x == x + 4 && q.y == y + 4) out.emplace_back(q.w + 8, q.h + 8);
      return out;
    };
    const std::vector<Size> list = {{832, 144}, {832 * c.listStep / 8, 144 * c.listStep / 8}};
    EXPECT_EQ(framesAt(448, H - 144), list) << "the status window, then the list over it";
    const std::vector<Size> description = {{832 * c.descriptionStep / 8, 96 * c.descriptionStep / 8}};
    EXPECT_EQ(framesAt(448, H - 240), description);
  }
}

}  // namespace

namespace {

// The names and status lines of the battle menu: a glyph cell every 20 pixels, an ASCII cell
// every 10, a name ending at its length or at its first NUL.
TEST(BattleMenuText, NamesAndStatusLinesStepOneCellPerCharacter) {
  battle_view_test::BattleFixture f;
  const int32_t H = f.sys.display.viewHeight;
  Put(f.m.characterNames + kCharacterNameWidth * 40, u"アキラ");
  f.m.characterNameLengths[40] = 5;  // the NUL after ラ ends it
  Put(f.m.monsterNames + kMonsterNameWidth * 11, u"スライム");
  f.m.monsterNameLengths[11] = 3;
  Put(f.m.partyStatusLines[1], u"HP 1");
  CMenuVoDXBtl().DrawBattleMenu();

  auto glyphsInRow = [&](int32_t y, int32_t x0, int32_t x1) {
    std::vector<int32_t> xs;
    for (const QueuedQuad& q : QueuedQuads(*f.game->graphics))
      if (q.slot >= 424 && q.y == y && q.x >= x0 && q.x < x1 && q.w == 25 && q.h == 25) xs.push_back(q.x);
    return xs;
  };
  EXPECT_EQ(glyphsInRow(H - 136, 472, 640), (std::vector<int32_t>{472, 492, 512})) << "the first member's name";
  EXPECT_EQ(glyphsInRow(H - 136, 0, 300), (std::vector<int32_t>{10, 30, 50})) << "the first enemy, cut at its length";

  std::vector<QueuedQuad> ascii;
  for (const QueuedQuad& q : QueuedQuads(*f.game->graphics))
    if (q.slot == kAsciiTexture && q.y == H - 136 && q.x >= 642 && q.x < 642 + 154) ascii.push_back(q);
  const char16_t* line = u"HP 1";
  ASSERT_EQ(ascii.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const int32_t c = line[i];
    EXPECT_EQ(ascii[i], (QueuedQuad{kAsciiTexture, 642 + 10 * i, H - 136, 16, 32, (c & 0xF) * 16, (c & 0xF0) * 2, 16,
                                    32, 0xFFFFFFFFu}))
        << i;
  }
}

}  // namespace
