/*
 * Checks the talk window frame by frame: typewriter text, paging, the yes/no question, closing,
 * placement and facing. Tests either draw the text alone with Type or run a whole talk with
 * TalkFrame, which does the event update, then the choice window, then the talk window. Progress
 * is kept in the scene's textProgress and menuState, so each frame continues from the one before.
 * Results are read from that state and from the quads queued in the renderer, which both helpers
 * clear at the start of a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "menu/talk_window.h"
#include "support/game_fixture.h"
#include "support/queued_quads.h"
#include "support/talk_frame.h"

namespace {

using talk_test::SetEntry;
using talk_test::SetTalk;

struct TalkFixture : ::testing::Test {
  // Must stay the first member: m and s bind to objects it creates, and members are initialised in
  // declaration order.
  fake::GameFixture fixture;
  MapSceneEntity& m = fixture.scene();
  System& s = *fixture.game->system;
  void SetUp() override {
    // GameFixture does not reset this global, so a count left by one test would carry into the
    // next.
    g_talkPressCount = 0;
    s.runtime.fontChoice = 1;
    m.mapObjects[0].screenY = 300;  // the window at the bottom
    g_game->graphics->system = g_game->system;
    g_game->graphics->mapScene = g_game->mapScene;
    ASSERT_EQ(g_game->graphics->InitDevice(), 1);
    g_game->graphics->ClearSpriteQueue();
  }
  std::vector<QueuedQuad> Quads() const { return QueuedQuads(*g_game->graphics); }
  // Filters by texture slot and keeps queue order, so an index counts glyphs and is not shifted by
  // quads of the window itself.
  std::vector<QueuedQuad> GlyphQuads() const {
    std::vector<QueuedQuad> out;
    for (const QueuedQuad& q : Quads())
      if (q.slot >= kFirstTypewriterGlyph && q.slot <= kLastTypewriterGlyph) out.push_back(q);
    return out;
  }
  // One typewriter frame of a talk page.
  void Type() {
    // Without the clear, glyphs of earlier frames would still be queued and counted again.
    g_game->graphics->ClearSpriteQueue();
    CMenuVoDX().DrawTypewriterText(0, 0, 0, 0);
  }
  // One frame of a talk as an event runs it: its update, then the field's draw.
  void TalkFrame(int32_t buttons, int32_t pages, int32_t hasChoice = 0, int32_t closeAtOnce = 0) {
    s.input.buttonBits = buttons;
    g_game->graphics->ClearSpriteQueue();
    ShowEventMessage(10, pages, hasChoice, closeAtOnce);
    CMenuVoDX view;
    // pagesLeft is 1 on the last page, so the yes/no window gets no step until that page is fully
    // shown. FieldFrame uses the same condition.
    if (m.choiceRequest == 1 && m.textProgress.pageDone == 1 && m.textProgress.pagesLeft == 1)
      view.RunChoiceWindow();
    // Read after the update, so a state changed in this frame already decides whether the window
    // is drawn.
    const int32_t st = m.menuState.windowState[kMenuSlotTalk];
    if (st >= kWindowOpening && st <= kWindowFinished) view.DrawTalkWindow();
  }
  int32_t TalkState() const { return m.menuState.windowState[kMenuSlotTalk]; }
  // Frames with `buttons` until the page is complete (at most 200).
  void UntilPageDone(int32_t buttons, int32_t pages, int32_t hasChoice = 0) {
    for (int i = 0; i < 200 && m.textProgress.pageDone == 0; ++i) TalkFrame(buttons, pages, hasChoice);
    // The limit of 200 makes a page that never completes fail here instead of looping forever.
    // ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(m.textProgress.pageDone, 1);
  }
};

TEST_F(TalkFixture, TypewriterRevealsOneUnitAFrameAndEndsAtTheFifthLineEnd) {
  // SetTalk fills the six hidden units with NAME and CR LF, so the page starts at 'a'. The sixth
  // line, kl, lies past the fifth line end and must not be revealed.
  SetTalk(m, 10, u"ab\r\ncd\r\nef\r\ngh\r\nij\r\nkl\r\n");
  m.textProgress.messageIndex = 10;

  Type();
  EXPECT_EQ(m.textProgress.charsShown, 1);
  EXPECT_TRUE(GlyphQuads().empty()) << "the unit revealed in a frame is drawn from the next frame on";
  EXPECT_EQ(m.typewriterBuffer[0], u'a');

  Type();
  ASSERT_EQ(GlyphQuads().size(), 1u);
  EXPECT_EQ(GlyphQuads()[0], (QueuedQuad{528, 36, 576 + 6, 25, 25, 0, 0, 25, 25, 0xFF00FFFF}))
      << "line 0 is cyan, at the window's base";

  for (int i = 0; i < 30 && m.textProgress.pageDone == 0; ++i) Type();
  EXPECT_EQ(m.textProgress.pageDone, 1);
  EXPECT_EQ(m.textProgress.charsShown, 20) << "five lines of two units and CR LF";
  const std::vector<QueuedQuad> quads = GlyphQuads();
  ASSERT_EQ(quads.size(), 20u);
  // CR and LF take a quad each, so 'c' has index 4 after a, b, CR, LF. Its slot is 528 + 4 = 532,
  // and x returns to 36 one 25-pixel line lower.
  EXPECT_EQ(quads[4].x, 36);  // 'c', line 1
  EXPECT_EQ(quads[4].y, 576 + 6 + 25);
  EXPECT_EQ(quads[4].color, 0xFFFFFFFFu);
  EXPECT_EQ(quads[4].slot, 532);

  Type();
  EXPECT_EQ(m.textProgress.charsShown, 20) << "a complete page reveals nothing more";
}

TEST_F(TalkFixture, APageEndsAtTheEndOfItsEntry) {
  struct Case {
    const char* what;
    std::u16string page;
    int32_t expectedUnits;
  };
  // With the six hidden units this fills the entry to its last unit, leaving no zero to mark the
  // end.
  const std::u16string full(kTextEntryUnits - 6, u'a');
  const std::vector<Case> cases = {
      {"text ends before its fifth line end", u"hello\r\nthere", 12},
      {"an empty page", u"", 0},
      {"the slot is full without a line end", full, kTextEntryUnits - 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTalk(m, 10, c.page);
    m.textProgress.messageIndex = 10;
    // The case before left pageDone at 1; without a reset the typing loop would not run at all.
    CMenuVoDX().ResetTextProgress();
    for (int i = 0; i < 2 * kTextEntryUnits && m.textProgress.pageDone == 0; ++i) Type();
    EXPECT_EQ(m.textProgress.pageDone, 1);
    EXPECT_EQ(m.textProgress.charsShown, c.expectedUnits);
    // The last unit is drawn one frame after its reveal, so the quad count needs this extra frame.
    // It also shows that a finished page stops growing.
    Type();
    EXPECT_EQ(m.textProgress.charsShown, c.expectedUnits);
    EXPECT_EQ(static_cast<int32_t>(GlyphQuads().size()), c.expectedUnits);
  }

  // After a device re-creation the whole short page is drawn again at once, and the draw ends.
  SetTalk(m, 10, u"hello");
  // charsShown still holds the full entry's count from the last case, so the 5 expected below must
  // come from the redraw itself.
  m.textProgress.redrawPage = 1;
  g_game->graphics->ClearSpriteQueue();
  CMenuVoDX().DrawTypewriterPage(0, 0, 0, 0);
  EXPECT_EQ(m.textProgress.pageDone, 1);
  EXPECT_EQ(m.textProgress.charsShown, 5);
  EXPECT_EQ(m.textProgress.redrawPage, 0);
}

TEST_F(TalkFixture, TwoPageTalkAdvancesOnePagePerPressAndClosesOnTheNext) {
  for (int32_t button : {kButtonZ, kButtonX}) {
    SCOPED_TRACE(button == kButtonZ ? "Z" : "X");
    SetTalk(m, 10, u"one");
    SetTalk(m, 11, u"two");
    g_talkPressCount = 0;
    // Set by hand because the second round, for X, reuses the fixture with the states the first
    // round left.
    m.menuState.windowState[kMenuSlotTalk] = kWindowOpening;
    m.menuState.windowState[kMenuSlotCommand] = 0;

    // The press that started the talk is still held: the window opens in eight frames and
    // then waits in Open for Z to be released.
    for (int i = 1; i <= 8; ++i) {
      TalkFrame(kButtonZ, 2);
      EXPECT_EQ(TalkState(), kWindowOpening);
      EXPECT_EQ(m.menuState.openStep[0], i);
    }
    EXPECT_EQ(m.textProgress.talking, 1);
    // The talk blocks the command window and the shop while it runs; both must be back to Closed
    // once it has finished.
    EXPECT_EQ(m.menuState.windowState[kMenuSlotCommand], kWindowBlocked);
    EXPECT_EQ(m.menuState.shopState, kWindowBlocked);
    TalkFrame(kButtonZ, 2);
    EXPECT_EQ(TalkState(), kWindowOpen);
    TalkFrame(kButtonZ, 2);
    EXPECT_EQ(TalkState(), kWindowOpen);
    TalkFrame(0, 2);
    EXPECT_EQ(TalkState(), kWindowActive);
    UntilPageDone(0, 2);

    // Holding through the whole talk advances one page only.
    TalkFrame(button, 2);
    EXPECT_EQ(m.textProgress.messageIndex, 11);
    EXPECT_EQ(m.textProgress.pagesLeft, 1);
    UntilPageDone(button, 2);
    // The page is complete but the button was never let go, so these frames must neither close the
    // talk nor turn a page.
    for (int i = 0; i < 5; ++i) TalkFrame(button, 2);
    EXPECT_EQ(TalkState(), kWindowActive);
    EXPECT_EQ(m.textProgress.messageIndex, 11);

    // One frame with nothing held makes the next frame count as a new press.
    TalkFrame(0, 2);
    TalkFrame(button, 2);
    EXPECT_EQ(TalkState(), kWindowClosing);
    EXPECT_EQ(m.menuState.openStep[0], 7);
    // The press frame already took openStep from 8 to 7. At one step a frame, seven more bring it
    // to 0 with the state still Closing, and the frame after that reaches Finished.
    for (int i = 0; i < 7; ++i) TalkFrame(button, 2);
    EXPECT_EQ(TalkState(), kWindowClosing);
    TalkFrame(button, 2);
    EXPECT_EQ(TalkState(), kWindowFinished);
    EXPECT_EQ(m.textProgress.talking, 0);
    EXPECT_EQ(m.menuState.windowState[kMenuSlotCommand], kWindowClosed);
    EXPECT_EQ(m.menuState.shopState, kWindowClosed);
    EXPECT_EQ(m.textProgress.charsShown, 0);

    // Finished waits for the release, then frees the glyph textures.
    const uint16_t texel = 0x7FFF;
    // Puts a texture in the first glyph slot, so the last check proves a release and not a slot
    // that was empty all along.
    ASSERT_TRUE(g_game->graphics->CreateTextureFromDib16(528, &texel, 1, 1));
    TalkFrame(button, 2);
    EXPECT_EQ(TalkState(), kWindowFinished);
    TalkFrame(0, 2);
    EXPECT_EQ(TalkState(), kWindowClosed);
    EXPECT_FALSE(g_game->graphics->HasTexture(528));
  }
}

TEST_F(TalkFixture, QuestionClosesWithTheYesNoWindowOnTheConfirmingPress) {
  SetTalk(m, 10, u"which?");
  // Row 0 shows string 14 and row 1 string 15, so a choiceResult of 1 means YES.
  talk_test::SetSystemString(m, 14, u"NO");
  talk_test::SetSystemString(m, 15, u"YES");
  m.menuState.windowState[kMenuSlotTalk] = kWindowOpening;
  m.menuState.windowState[kMenuSlot2] = kWindowOpening;
  m.choiceRequest = 1;
  // Eight frames open the window and the ninth reaches Open, where the release in the next frame
  // makes it Active.
  for (int i = 0; i < 9; ++i) TalkFrame(kButtonZ, 1, 1);
  TalkFrame(0, 1, 1);
  UntilPageDone(0, 1, 1);
  // The typewriter sets pageDone during the draw, after TalkFrame has tested it, so the yes/no
  // window has not had its first step yet.
  EXPECT_EQ(m.menuState.windowState[kMenuSlot2], kWindowOpening);

  // A press while the yes/no window is still opening does not close the talk.
  TalkFrame(kButtonZ, 1, 1);
  EXPECT_EQ(TalkState(), kWindowActive);
  for (int i = 0; i < 12; ++i) TalkFrame(kButtonZ, 1, 1);
  EXPECT_EQ(TalkState(), kWindowActive);
  EXPECT_EQ(m.menuState.windowState[kMenuSlot2], kWindowOpen) << "waits for the release of Z";

  TalkFrame(0, 1, 1);
  EXPECT_EQ(m.menuState.windowState[kMenuSlot2], kWindowActive);
  // Up from row 0 selects row 1 (the row of string 15).
  s.input.dirBits = kDirUp;
  TalkFrame(0, 1, 1);
  // TalkFrame writes buttonBits only; a direction left set would stay held in the following
  // frames.
  s.input.dirBits = 0;
  EXPECT_EQ(m.menuState.cursorY[1], 1);
  EXPECT_EQ(m.choiceResult, 1);
  bool labels = false;
  for (const QueuedQuad& q : Quads()) labels = labels || (q.x == 855 && q.y == 720 - 200);
  EXPECT_TRUE(labels) << "the row labels are drawn while the window is active";

  // X confirms the selected row here instead of cancelling: both windows start closing together
  // and the answer stays 1.
  TalkFrame(kButtonX, 1, 1);
  EXPECT_EQ(TalkState(), kWindowClosing);
  EXPECT_EQ(m.menuState.windowState[kMenuSlot2], kWindowClosing);
  for (int i = 0; i < 8; ++i) TalkFrame(0, 1, 1);
  EXPECT_EQ(TalkState(), kWindowFinished);
  EXPECT_EQ(m.choiceResult, 1) << "the answer stays for the event to read";
}

TEST_F(TalkFixture, CloseAtOnceVanishesOnThePress) {
  SetTalk(m, 10, u"farewell");
  m.menuState.windowState[kMenuSlotTalk] = kWindowOpening;
  for (int i = 0; i < 9; ++i) TalkFrame(0, 1, 0, 1);
  TalkFrame(0, 1, 0, 1);
  // This helper passes closeAtOnce as 0, so the press below has to pass it as 1 again.
  UntilPageDone(0, 1);
  TalkFrame(kButtonZ, 1, 0, 1);
  EXPECT_EQ(TalkState(), kWindowClosing);
  // An ordinary close would show 7 here, one step down from 8.
  EXPECT_EQ(m.menuState.openStep[0], 0);
  EXPECT_EQ(m.textProgress.charsShown, 0);
}

TEST_F(TalkFixture, WindowAndPromptMoveToTheTopWhenThePlayerStandsLow) {
  SetTalk(m, 10, u"x");
  m.mapObjects[0].screenY = 600;
  // Step 8 is fully open; it is set by hand because this test draws the window without running an
  // event update.
  m.menuState.openStep[0] = 8;
  m.textProgress.messageIndex = 10;
  talk_test::SetSystemString(m, 11, u"v");
  // 'x' is drawn only from the frame after its reveal, so one draw would not be enough. The checks
  // see the last frame alone.
  for (int i = 0; i < 5; ++i) {
    g_game->graphics->ClearSpriteQueue();
    CMenuVoDX().DrawTalkWindow();
  }
  const std::vector<QueuedQuad> quads = Quads();
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[1].y, 0) << "the window's top-left corner";
  // The text keeps its 6-pixel inset: 576 + 6 at the bottom becomes 0 + 6 at the top.
  EXPECT_EQ(GlyphQuads().at(0).y, 6);
  EXPECT_EQ(quads.back().x, 640);
  EXPECT_EQ(quads.back().y, 130 + 0) << "the prompt under the top window";
}

TEST_F(TalkFixture, PlayerAndPartnerTurnTowardEachOther) {
  struct Case {
    int32_t dx, dy, player, partner;
  };
  // dx and dy are the partner's position minus the player's. Opposite offsets swap the two
  // facings: 48,48 gives 70 and 30, while -48,-48 gives 30 and 70.
  const Case cases[] = {
      {48, 48, 70, 30},  {-48, -48, 30, 70}, {48, -48, 60, 40}, {-48, 48, 40, 60},
      {0, 48, 10, 0},    {0, -48, 0, 10},    {48, 0, 50, 20},   {-48, 0, 20, 50},
  };
  m.textProgress.talkPartner = 3;
  // Selects the partner's page whose turnsToPlayer flag counts, which is why the loop sets it on
  // pages[2].
  m.objectPage = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    m.mapObjects[0].mapX = 480, m.mapObjects[0].mapY = 480;
    m.mapObjects[3].mapX = 480 + c.dx, m.mapObjects[3].mapY = 480 + c.dy;
    // 99 is no facing in the table, so a value that was never written stands out.
    m.mapObjects[0].facing = m.mapObjects[3].facing = 99;
    m.mapObjects[3].pages[2].turnsToPlayer = 1;
    CMenuVoDX().FaceTalkPartner();
    EXPECT_EQ(m.mapObjects[0].facing, c.player);
    EXPECT_EQ(m.mapObjects[3].facing, c.partner);
    m.mapObjects[3].pages[2].turnsToPlayer = 0;
    m.mapObjects[3].facing = 99;
    CMenuVoDX().FaceTalkPartner();
    EXPECT_EQ(m.mapObjects[3].facing, 99) << "only a partner whose page turns it";
  }
  m.mapObjects[3].mapX = m.mapObjects[0].mapX;
  m.mapObjects[3].mapY = m.mapObjects[0].mapY;
  m.mapObjects[0].facing = 99;
  CMenuVoDX().FaceTalkPartner();
  EXPECT_EQ(m.mapObjects[0].facing, 99) << "same position: unchanged";
}

}  // namespace
