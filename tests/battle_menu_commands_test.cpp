// The battle command menu driven by scripted input: one command per member, targets, the hand-
// over of the round, and the battle menu's key repeat.
#include <gtest/gtest.h>

#include <vector>

#include "battle_view_support.h"
#include "menu/battle_menu.h"
#include "support/played_effects.h"

namespace {

using battle_view_test::BattleFixture;

struct MenuFixture : BattleFixture {
  void Frame(int32_t buttons, int32_t dirs = 0) {
    sys.input.buttonBits = buttons;
    sys.input.dirBits = dirs;
    CMenuVoDXBtl menu;
    menu.UpdateBattleMenu();
    menu.DrawBattleMenu();
  }
  void Idle(int n) {
    for (int i = 0; i < n; ++i) Frame(0);
  }
  void Press(int32_t buttons, int32_t dirs = 0) {
    Frame(buttons, dirs);
    Idle(24);  // long enough for a window to close and the next to open
  }
  int32_t State() const { return m.menuState.windowState[kMenuSlotCommand]; }
};

TEST(BattleMenu, OneCommandPerMemberThenTheRoundStarts) {
  MenuFixture f;
  f.m.partyCommands[3] = f.m.partyCommands[4] = kCommandAttack;
  f.Idle(12);
  ASSERT_EQ(f.State(), kBtlChooseCommand);
  EXPECT_EQ(f.b.party[0].commandCursor, 1);

  // Member 0: attack, target moved from enemy 0 to enemy 1.
  f.Press(kButtonZ);
  ASSERT_EQ(f.State(), kBtlChooseTarget);
  EXPECT_EQ(f.b.party[0].targetEnemy[0], 0);
  EXPECT_EQ(f.b.enemies[0].targetCursor, 1);
  f.Press(0, kDirDown);
  EXPECT_EQ(f.b.party[0].targetEnemy[0], 1);
  EXPECT_EQ(f.b.enemies[1].targetCursor, 1);
  EXPECT_EQ(f.b.enemies[0].targetCursor, 0);
  f.Press(0, kDirDown);  // wraps over the two enemies in the fight
  EXPECT_EQ(f.b.party[0].targetEnemy[0], 0);
  f.Press(0, kDirDown);
  f.Press(kButtonZ);
  EXPECT_EQ(f.b.commandMember, 1);
  EXPECT_EQ(f.m.battlerTurnFlags[0], 1);

  // Member 1: defend (two steps down).
  f.Press(0, kDirDown);
  f.Press(0, kDirDown);
  EXPECT_EQ(f.m.menuState.cursorY[1], kCommandDefend);
  f.Press(kButtonZ);
  EXPECT_EQ(f.b.commandMember, 2);
  EXPECT_EQ(f.m.battleTurnRunning, 0);

  // Member 2: up from attack wraps to escape.
  f.Press(0, kDirUp);
  EXPECT_EQ(f.m.menuState.cursorY[1], kCommandEscape);
  f.Press(kButtonZ);

  EXPECT_EQ(f.m.battleTurnRunning, 1);
  EXPECT_EQ(f.b.commandMember, 0);
  EXPECT_EQ(f.m.partyCommands[0], kCommandAttack);
  EXPECT_EQ(f.b.party[0].targetEnemy[0], 1);
  EXPECT_EQ(f.b.party[0].targetOwnSide[0], 0);
  EXPECT_EQ(f.b.party[0].targetAll[0], 0);
  EXPECT_EQ(f.m.partyCommands[1], kCommandDefend);
  EXPECT_EQ(f.m.partyCommands[2], kCommandEscape);
  // The absent members were given no action.
  EXPECT_EQ(f.m.partyCommands[3], kCommandNone);
  EXPECT_EQ(f.m.partyCommands[4], kCommandNone);
  EXPECT_EQ(f.State(), 0);

  // The menu waits while the round runs, with no command window: the one that began to open
  // for the absent members passed over is put away.
  f.Idle(20);
  EXPECT_EQ(f.m.menuState.openStep[0], 0);
}

TEST(BattleMenu, HeldCancelStepsBackOnEveryFrame) {
  MenuFixture f;
  f.Idle(12);
  for (int member = 0; member < 2; ++member) {
    f.Press(0, kDirDown);
    f.Press(0, kDirDown);
    f.Press(kButtonZ);  // defend
  }
  ASSERT_EQ(f.b.commandMember, 2);
  ASSERT_EQ(f.State(), kBtlChooseCommand);
  f.m.battlerTurnFlags[0] = f.m.battlerTurnFlags[1] = 1;
  f.Frame(kButtonX);
  EXPECT_EQ(f.b.commandMember, 1);
  f.Frame(kButtonX);  // the window is open again at once and the held cancel goes on
  EXPECT_EQ(f.b.commandMember, 0);
  EXPECT_EQ(f.m.battlerTurnFlags[1], 0);
  EXPECT_EQ(f.m.battlerTurnFlags[0], 0);
  for (int i = 0; i < 5; ++i) f.Frame(kButtonX);
  EXPECT_EQ(f.b.commandMember, 0);
  f.Idle(2);
  EXPECT_EQ(f.State(), kBtlChooseCommand);
  EXPECT_EQ(f.b.party[0].commandCursor, 1);
}

TEST(BattleMenu, CancelStepsBackAndSilenceRefusesMagic) {
  MenuFixture f;
  f.Idle(12);
  f.Press(0, kDirDown);
  f.Press(0, kDirDown);
  f.Press(kButtonZ);  // member 0 defends
  ASSERT_EQ(f.b.commandMember, 1);
  f.Press(kButtonX);  // back to member 0
  EXPECT_EQ(f.b.commandMember, 0);
  EXPECT_EQ(f.m.battlerTurnFlags[0], 0);
  EXPECT_EQ(f.State(), kBtlChooseCommand);
  f.Press(kButtonX);  // member 0's window opens again
  EXPECT_EQ(f.b.commandMember, 0);

  f.b.party[0].silenced = 1;
  f.Press(0, kDirDown);  // the cursor starts on attack again
  ASSERT_EQ(f.m.menuState.cursorY[1], kCommandMagic);
  f.Press(kButtonZ);
  EXPECT_EQ(f.State(), kBtlChooseCommand);
  EXPECT_EQ(f.m.battleMagicListOpen, 0);
}

TEST(BattleMenu, MagicFromTheListOnAPartyMember) {
  MenuFixture f;
  f.m.learnedMagicCounts[40] = 2;
  f.m.learnedMagic[40][0].magicId = 12;
  f.m.learnedMagic[40][1].magicId = 7;
  f.m.magic[7] = {7, 2, 1, 0, 10, 5, 0};   // one party member, heals, 5 MP
  f.m.magic[12] = {12, 1, 13, 0, 10, 50, 0};  // costs more MP than the member has
  f.Idle(12);
  f.Press(0, kDirDown);
  f.Press(kButtonZ);
  ASSERT_EQ(f.m.battleMagicListOpen, 1);
  ASSERT_EQ(f.m.menuState.windowState[kMenuSlot3], kWindowActive);
  // The list was sorted by id on the way: 7 first.
  EXPECT_EQ(f.b.party[0].magicId[0], 7);
  f.Press(0, kDirRight);
  EXPECT_EQ(f.b.party[0].magicId[0], 12);
  f.Press(kButtonZ);  // refused: not enough MP
  EXPECT_EQ(f.State(), kBtlChooseFromList);
  f.Press(0, kDirLeft);
  f.Press(kButtonZ);
  ASSERT_EQ(f.State(), kBtlChooseTarget);
  EXPECT_EQ(f.m.menuState.cursorX[0], kTargetOneMember);
  EXPECT_EQ(f.b.party[0].targetMember[0], 0);
  f.Press(0, kDirDown);
  f.Press(0, kDirDown);
  EXPECT_EQ(f.b.party[2].targetCursor, 1);
  f.Press(kButtonZ);
  EXPECT_EQ(f.m.partyCommands[0], kCommandMagic);
  EXPECT_EQ(f.b.party[0].targetMember[0], 2);
  EXPECT_EQ(f.b.party[0].targetOwnSide[0], 1);
  EXPECT_EQ(f.b.party[0].targetAll[0], 0);
  EXPECT_EQ(f.m.battlerTurnFlags[0], 2);
  EXPECT_EQ(f.b.commandMember, 1);
  EXPECT_EQ(f.m.menuState.openStep[2], 0);  // the list closed with the member's window
}

// The battle menu's sounds: effect 0 for each member's window, the list, the description and
// their closing by a key; nothing for the cursors and the target choice.
TEST(BattleMenu, SoundsOfTheCommandListAndDescription) {
  MenuFixture f;
  fake::PlayedEffects played;
  ASSERT_TRUE(played.Ready());
  f.m.inventoryCount = 1;
  f.m.inventoryEntries[0].itemId = 5;
  f.m.itemQuantities[0] = 2;
  f.m.items[5] = ItemRecord{};
  f.m.items[5].id = 5;
  f.m.items[5].effectType = 2;
  f.m.items[5].targetKind = 1;
  const fake::SoundStep steps[] = {
      {"member 0's window opens", [&] { f.Idle(12); }, {0}},
      {"the command cursor moves to the items", [&] { for (int i = 0; i < 3; ++i) f.Press(0, kDirDown); }, {}},
      {"the item list opens", [&] { f.Press(kButtonZ); }, {0}},
      {"the description opens", [&] { f.Press(kButtonA); }, {0}},
      {"the description closes", [&] { f.Press(kButtonA); }, {0}},
      {"the list closes on cancel", [&] { f.Press(kButtonX); }, {0}},
      {"the list again, an item chosen, the target cursor moved",
       [&] {
         f.Press(kButtonZ);
         played.Mark();
         f.Press(kButtonZ);
         f.Press(0, kDirDown);
       },
       {}},
      {"the target confirmed: member 1's window opens", [&] { f.Press(kButtonZ); }, {0}},
  };
  played.Expect(steps);
  EXPECT_EQ(f.m.partyCommands[0], kCommandItem);
  EXPECT_EQ(f.b.commandMember, 1);
}

TEST(BattleMenu, RoundStartsAtOnceWhenNobodyCanChoose) {
  MenuFixture f;
  f.b.party[0].asleep = 1;
  f.b.party[1].knockedOut = 1;
  f.b.party[2].paralysed = 1;
  f.m.partyCommands[0] = kCommandDefend;
  f.Frame(0);
  EXPECT_EQ(f.m.battleTurnRunning, 1);
  EXPECT_EQ(f.m.partyCommands[0], kCommandDefend);  // kept from the last round
  EXPECT_EQ(f.m.partyCommands[1], kCommandNone);
}

TEST(BattleMenu, HeldDirectionRepeatsAfter56FramesThenEvery4) {
  MenuFixture f;
  f.Idle(12);
  ASSERT_EQ(f.State(), kBtlChooseCommand);
  std::vector<int> steps;
  int last = f.m.menuState.cursorY[1];
  for (int frame = 0; frame < 70; ++frame) {
    f.Frame(0, kDirDown);
    if (f.m.menuState.cursorY[1] != last) steps.push_back(frame);
    last = f.m.menuState.cursorY[1];
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 56, 60, 64, 68}));
}

}  // namespace

namespace {

TEST(BattleMenu, ARevivalAimsAtTheSideWithSomeoneDown) {
  struct Case {
    int32_t partyActive, enemyActive;
    bool accepted;
    int32_t mode;
  };
  const Case cases[] = {
      {5, 6, false, kTargetWholeParty},            // nobody down: refused
      {4, 6, true, kTargetOneMember},              // a member down
      {5, 5, true, kTargetOneEnemy},               // an enemy down
      {4, 5, true, kTargetWholeParty},             // both: the record's own mode stays
  };
  for (const Case& c : cases) {
    BattleFixture f;
    f.m.partyActiveCount = c.partyActive;
    f.m.enemyActiveCount = c.enemyActive;
    int32_t mode = kTargetWholeParty;
    EXPECT_EQ(ReviveTargetMode(f.m, mode), c.accepted) << c.partyActive << "/" << c.enemyActive;
    EXPECT_EQ(mode, c.mode) << c.partyActive << "/" << c.enemyActive;
  }
}

}  // namespace
