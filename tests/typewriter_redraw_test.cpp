// A typewriter page drawn again after a device re-creation: every glyph rendered again in one
// frame and queued once, so the frame keeps the sprites queued after the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

#include "menu/battle_menu.h"
#include "menu/menu.h"
#include "platform/shell.h"
#include "platform/texture_set.h"
#include "support/game_fixture.h"
#include "support/recording_textures.h"
#include "support/talk_frame.h"

namespace {

// The check at the end expects one glyph slot per unit, numbered upward without a gap from
// kFirstTypewriterGlyph.
constexpr int32_t kPageUnits = kTextEntryUnits - kTextPageStart;  // a page that fills its entry
// Must lie outside the typewriter glyph slots, or the filter at the end would count it as a glyph.
constexpr int32_t kMarkerSlot = 7;  // a sprite the frame queues after the page

struct Window {
  const char* name;
  std::function<void(MapSceneEntity&)> open;  // the full page, open
  std::function<void()> draw;
};

TEST(TypewriterRedraw, AFullPageAfterADeviceLossIsQueuedOnceWithTheRestOfTheFrame) {
  const Window windows[] = {
      {"talk window",
       [](MapSceneEntity& m) {
         talk_test::SetTalk(m, 10, std::u16string(kPageUnits, u'字'));
         m.textProgress.messageIndex = 10;
         m.menuState.openStep[0] = 8;
       },
       [] { CMenuVoDX().DrawTalkWindow(); }},
      {"battle description",
       [](MapSceneEntity& m) {
         // Row 1 holds the text of item 0, the one DrawDescription(0, 0) draws. Filling the whole
         // row leaves no zero unit in it.
         std::fill(std::begin(m.itemDescriptions[1]), std::end(m.itemDescriptions[1]), u'字');
         m.textProgress.descriptionIndex = m.textProgress.lastDescriptionIndex = 1;  // item 0's
       },
       [] { CMenuVoDXBtl().DrawDescription(0, 0); }},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    // Built anew for each window, so no text progress or lost device carries over from the
    // previous case.
    fake::GameFixture game;
    fake::RecordingTextures textures;
    TextureSetBackend* previous = SetTextureSetBackend(&textures);
    System& s = *game.game->system;
    MapSceneEntity& m = game.scene();
    s.runtime.soundMode = kSoundNone;
    s.runtime.fontChoice = 1;
    s.display.timerMode = kTimerNoWait;
    m.sceneId = kSceneField;
    m.texturesReloading = 0;
    game.host.window.Create(u"Lunor", 1280, 720);
    game.game->graphics->system = game.game->system;
    game.game->graphics->mapScene = game.game->mapScene;
    ASSERT_EQ(game.game->graphics->InitDevice(), 1);
    w.open(m);
    // Each frame rebuilds the queue from nothing: the page first, the marker last. The marker can
    // therefore end the frame only if the page left room for it. The hook holds references to game
    // and w, which outlive the shell.
    Shell shell{Shell::Hooks{[&](int32_t) {
                               game.game->graphics->ClearSpriteQueue();
                               w.draw();
                               QueueQuad(kMarkerSlot, 0, 0, 8, 8, 0, 0, 8, 8);
                               return 1;
                             },
                             {}}};
    // At most kPageUnits + 1 frames, so a page that never completes fails the assertion below
    // instead of looping forever.
    for (int i = 0; i <= kPageUnits && m.textProgress.pageDone == 0; ++i)
      ASSERT_EQ(shell.Frame(), Shell::Step::Continue);
    ASSERT_EQ(m.textProgress.pageDone, 1);

    game.host.gpu.loseDeviceOnNextFrame = true;
    ASSERT_EQ(shell.Frame(), Shell::Step::Continue);  // lost at its present, made again
    ASSERT_EQ(m.textProgress.redrawPage, 1);
    ASSERT_EQ(shell.Frame(), Shell::Step::Continue);  // the page drawn again

    EXPECT_EQ(m.textProgress.redrawPage, 0);
    EXPECT_EQ(m.textProgress.pageDone, 1);
    // The count is still full: the redraw did not start the typing over.
    EXPECT_EQ(m.textProgress.charsShown, kPageUnits);
    const auto& frame = game.host.gpu.lastFrame;
    EXPECT_LT(static_cast<int32_t>(frame.size()), kMaxQuadsPerFrame);
    // glyphs starts empty and collects slots in draw order, while once is sized up front for iota
    // to number.
    std::vector<int32_t> glyphs, once(kPageUnits);
    for (const auto& q : frame)
      if (q.slot() >= kFirstTypewriterGlyph && q.slot() <= kLastTypewriterGlyph) glyphs.push_back(q.slot());
    std::iota(once.begin(), once.end(), kFirstTypewriterGlyph);
    // Comparing whole vectors catches a missing, repeated or misplaced glyph. EXPECT_TRUE keeps a
    // failure to the count instead of printing both lists.
    EXPECT_TRUE(glyphs == once) << glyphs.size() << " glyph quads: each unit once, in order";
    // Stops here on an empty frame, since back() needs an element.
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame.back().slot(), kMarkerSlot) << "the sprites after the page are drawn";
    // textures ends with this iteration, so the earlier backend goes back in first.
    SetTextureSetBackend(previous);
  }
}

}  // namespace
