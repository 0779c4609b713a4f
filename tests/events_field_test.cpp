// The story events through the real field driver: the player's collision picks the partner,
// the event opens its talk, the driver draws and closes it, and the player walks on.
#include <gtest/gtest.h>

#include "field_fixture.h"
#include "menu/talk_window.h"
#include "support/talk_frame.h"

namespace {

using field_test::Field;

TEST_F(Field, TalkingToAPersonThroughTheFieldDriver) {
  ResetStoryEventLatches();
  g_talkPressCount = 0;
  for (int n = 0; n < 100; ++n) talk_test::SetTalk(m, n, u"hi");
  m.currentMap = m.previousMap = 905;
  PlacePerson(2, 10, 9);  // right above the player: message 26
  m.mapObjects[2].pages[0].eventEnabled = 1;
  m.objectPage = 0;
  for (int i = 0; i < 5; ++i) Frame();
  for (int i = 0; i < 5; ++i) Frame(kDirUp);
  ASSERT_EQ(m.playerBlocked, 1);
  ASSERT_EQ(m.textProgress.talkPartner, 2);

  Frame(0, kButtonZ);
  Frame(0, kButtonZ);
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowOpening);
  EXPECT_EQ(m.textProgress.messageIndex, 26);
  Frame(kDirDown);  // no walking while the talk runs
  EXPECT_EQ(Row(), 10);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowActive);
  EXPECT_EQ(m.textProgress.pageDone, 1);
  for (int i = 0; i < 12; ++i) Frame(0, kButtonZ);
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowFinished);
  Frame();
  EXPECT_EQ(m.menuState.windowState[kMenuSlotTalk], kWindowClosed);

  for (int i = 0; i < 40; ++i) Frame(kDirDown);
  EXPECT_GT(Row(), 10) << "control is back";
}

}  // namespace
