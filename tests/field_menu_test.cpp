/*
 * Drives the field menu on a fake host, one frame at a time, and checks the party, the inventory,
 * the save file and the drawn quads. The fixture builds a fixed party, and its frame helper runs
 * the menu's input step, its act step and the screen fade in that order. Most tests open the menu,
 * choose a command and press their way through nested windows, letting each one settle before the
 * next press. The steps share the scene and its menu record, so a check reads what the last frame
 * left there. A few tests call the party upkeep or the icon functions directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/field_menu.h"
#include "menu/menu_vodx.h"
#include "os/utf.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/fake_input.h"
#include "support/game_fixture.h"
#include "support/played_effects.h"
#include "support/queued_quads.h"
#include "support/temp_dir.h"

namespace {

constexpr int32_t kPotion = 10;      // heals 100 HP, spent on use
constexpr int32_t kSword = 20;       // weapon
constexpr int32_t kBlade = 21;       // weapon
constexpr int32_t kHealMagic = 30;   // one member or the whole party
constexpr int32_t kTextFirstPage = 424;

// The field menu on the fake host: a party of five (character ids 0..4) at level 10 with
// 400 HP, a few items and a healing magic.
struct FieldMenuFixture : ::testing::Test {
  fake::GameFixture fx;
  TempDir exe;

  MapSceneEntity& m() { return fx.scene(); }
  System& sys() { return *fx.game->system; }
  // For the inner windows, the cursor index is one less than the window index: the member window
  // is windowState[2] with cursorY[1], the target window windowState[4] with cursorY[3], and the
  // action window windowState[5] with cursorX[4]. The command window uses cursor 0.
  MenuState& ms() { return m().menuState; }
  CharacterRecord& ch(int32_t c) { return m().characters[c]; }

  void SetUp() override {
    // Clears the menu state kept outside the scene, so that nothing from an earlier test carries
    // over.
    ResetFieldMenuState();
    sys().runtime.exeFolder = exe.u16();
    sys().runtime.soundMode = kSoundNone;
    fx.game->graphics->system = fx.game->system;
    fx.game->graphics->mapScene = fx.game->mapScene;
    ASSERT_GT(fx.game->graphics->InitDevice(), 0);
    MapSceneEntity& s = m();
    s.sceneId = kSceneField;
    // Level k starts at (k - 1) * 100 experience, so the 900 given below is exactly level 10, and
    // 1500 would be level 16.
    for (int32_t k = 1; k <= kMaxLevel; ++k) s.expTotals[k] = (k - 1) * 100;
    s.partyCount = 5;
    for (int32_t p = 0; p < 5; ++p) {
      s.partyMembers[p] = p;
      CharacterRecord& r = s.characters[p];
      r.level = 10;
      r.exp = 900;
      r.powerGrowth = r.speedGrowth = 5;
      r.vitalityGrowth = 10;  // vitality 100: max HP 400, max EN 25
      r.magicGrowth = 8;      // magic 80: max MP 20
      r.maxHp = r.hp = 400;
      r.maxEn = r.en = 25;
      r.maxMp = r.mp = 20;
    }
    s.items[kPotion].effectType = 2;
    s.items[kPotion].effectPower = 100;
    s.items[kPotion].consumable = 1;
    s.items[kSword].effectType = 14;
    s.items[kSword].effectPower = 7;
    s.items[kBlade].effectType = 14;
    s.items[kBlade].effectPower = 9;
    s.magic[kHealMagic] = MagicRecord{kHealMagic, 0, 1, 0, 2, 5, 0};  // heal: power 2, 5 MP
    // The first index is the character, the second the place in its list. Only character 1 gets a
    // magic here, which is why the healing test moves the caster cursor down by one.
    s.learnedMagic[1][0].magicId = kHealMagic;
    s.learnedMagicCounts[1] = 1;
    SetInventory({{kPotion, 2}, {kSword, 1}, {kBlade, 1}});
  }

  // Replaces the inventory. Entries and quantities are parallel arrays, so both are written at the
  // same index before the count moves on. Quantities and order are stored as given, even above 99
  // or unsorted; the upkeep test relies on that.
  void SetInventory(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    m().inventoryCount = 0;
    for (auto [id, qty] : entries) {
      m().inventoryEntries[m().inventoryCount] = InventoryEntry{0, id};
      m().itemQuantities[m().inventoryCount++] = qty;
    }
  }

  // One field frame: the menu's input step, its draw-and-act step while the command window is
  // shown, then the screen fade. Returns RunFieldMenu's result (1 when it did not run).
  int32_t Frame(int32_t buttons = 0, int32_t dirs = 0) {
    sys().input.buttonBits = buttons;
    sys().input.dirBits = dirs;
    fx.game->graphics->ClearSpriteQueue();
    CMenuVoDX view;
    view.UpdateFieldMenu();
    int32_t rc = 1;
    // A reference, because RunFieldMenu can change the state: a window that finishes in this frame
    // is also closed in it. The range test relies on the order of the window state values.
    int32_t& st = ms().windowState[kMenuSlotCommand];
    if (st >= kWindowOpening && st <= kWindowFinished) {
      rc = view.RunFieldMenu();
      if (st == kWindowFinished) st = kWindowClosed;
    }
    fx.game->UpdateScreenFade();
    return rc;
  }
  // A press of one frame followed by a frame with nothing held.
  void Tap(int32_t buttons, int32_t dirs = 0) {
    Frame(buttons, dirs);
    Frame();
  }
  // Opening and closing the command window take eight frames each, and an opened window also needs
  // a frame with A released to become active, so twelve cover one change.
  void Settle(int frames = 12) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  void OpenMenu() {
    Frame(kButtonA);
    Settle();
    ASSERT_EQ(ms().windowState[kMenuSlotCommand], kWindowActive);
  }
  // Presses only Down and has no frame limit, so command must be a row the cursor can reach, and
  // the command window must already be active.
  void ChooseCommand(int32_t command) {
    while (ms().cursorY[0] != command) Tap(0, kDirDown);
    Tap(kButtonZ);
    Settle();
  }
  int GlyphQuads() {
    auto q = QueuedQuads(*fx.game->graphics);
    return static_cast<int>(std::count_if(q.begin(), q.end(), [](const QueuedQuad& x) {
      return x.slot >= kTextFirstPage || x.slot == kAsciiTexture;
    }));
  }
};

TEST_F(FieldMenuFixture, CommandWindowOpensOnABlocksTheOtherWindowsAndClosesOnCancel) {
  Frame(kButtonA);
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], kWindowOpening);
  EXPECT_EQ(ms().windowState[kMenuSlotTalk], kWindowBlocked);
  EXPECT_EQ(ms().shopState, kWindowBlocked);
  // The press above was the first frame; these six bring the counter to 7 and the next frame to 8.
  // A stays held throughout, so the opening itself does not wait for its release.
  for (int i = 0; i < 6; ++i) {
    Frame(kButtonA);
    EXPECT_EQ(GlyphQuads(), 0) << "no text while the window opens, frame " << i;
  }
  Frame(kButtonA);  // the counter reaches 8: names, labels and numbers appear
  EXPECT_EQ(ms().openStep[0], 8);
  EXPECT_GT(GlyphQuads(), 0);
  Frame(kButtonA);
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], kWindowOpen) << "waits for A to be released";
  Frame();
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], kWindowActive);

  // The command screen closes first, one window per cancel; the command window goes last.
  Tap(0, kDirDown);
  Tap(0, kDirDown);
  Tap(0, kDirDown);
  ChooseCommand(kFieldStatus);
  EXPECT_EQ(ms().windowState[3], kWindowActive);
  Frame(kButtonX);
  Settle();
  EXPECT_EQ(ms().windowState[3], kWindowClosed);
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], kWindowActive);
  EXPECT_EQ(ms().windowState[kMenuSlotTalk], kWindowBlocked);
  // The command window: its counter falls from 8 on the cancel frame and it is done on the
  // frame it reaches 0, the eighth.
  int frames = 0;
  for (int32_t buttons = kButtonX; ms().windowState[kMenuSlotCommand] != kWindowClosed && frames < 20; buttons = 0) {
    Frame(buttons);
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(ms().openStep[0], 0);
  EXPECT_EQ(ms().windowState[kMenuSlotTalk], 0);
  EXPECT_EQ(ms().shopState, 0);
  EXPECT_EQ(ms().cursorY[0], 0) << "the menu reopens on Items";
}

TEST_F(FieldMenuFixture, AHealingItemHealsTheChosenMemberAndTheLastUnitLeavesTheList) {
  m().characterAbsent[0] = 1;  // the target cursor starts on the lowest present position
  ch(1).hp = 250;
  ch(2).hp = 390;
  OpenMenu();
  ChooseCommand(kFieldItems);
  Tap(kButtonZ);  // the action window, on Use
  Settle();
  ASSERT_EQ(ms().windowState[5], kWindowActive);
  Tap(kButtonZ);  // the target window
  Settle();
  ASSERT_EQ(ms().windowState[4], kWindowActive);
  EXPECT_EQ(ms().cursorY[3], 1);
  Tap(kButtonZ);
  EXPECT_EQ(ch(1).hp, 350);
  EXPECT_EQ(m().itemQuantities[0], 1);

  Tap(0, kDirDown);
  EXPECT_EQ(ms().cursorY[3], 2);
  // Frame and not Tap, so that the cut from 490 to 400 is seen in the frame of the press itself.
  // This was the second and last potion, so the sword moves to entry 0.
  Frame(kButtonZ);  // 390 + 100 passes the maximum for an instant; the upkeep limits it
  EXPECT_EQ(ch(2).hp, 400);
  EXPECT_EQ(m().inventoryCount, 2) << "the last unit used: the entry is gone";
  EXPECT_EQ(m().inventoryEntries[0].itemId, kSword);
  Frame();
  // A weapon now lies under the cursor: cancel still closes the target window.
  Frame(kButtonX);
  Settle();
  EXPECT_EQ(ms().windowState[4], kWindowClosed);
  EXPECT_EQ(ms().windowState[5], kWindowActive);
}

// The field menu's sounds: every window opens with effect 0, the inner windows close on cancel
// with it, the command window closes silently, and a used-up unit sounds effect 15.
TEST_F(FieldMenuFixture, SoundsOfOpeningUsingAndClosing) {
  fake::PlayedEffects played;
  ASSERT_TRUE(played.Ready());
  ch(0).hp = 250;
  // The steps run on one menu, each starting from the windows the step before left open, so their
  // order matters. Each holds a label, an action and the effects expected from it; an empty list
  // means silence.
  const fake::SoundStep steps[] = {
      {"the command window opens", [&] { OpenMenu(); }, {0}},
      {"the cursor moves", [&] { Tap(0, kDirDown); Tap(0, kDirUp); }, {}},
      {"the item screen opens", [&] { ChooseCommand(kFieldItems); }, {0}},
      {"the action window opens", [&] { Tap(kButtonZ); Settle(); }, {0}},
      {"the target window opens", [&] { Tap(kButtonZ); Settle(); }, {0}},
      {"a potion is used", [&] { Tap(kButtonZ); }, {15}},
      {"cancel closes the target window", [&] { Frame(kButtonX); Settle(); }, {0}},
      {"cancel closes the action window", [&] { Frame(kButtonX); Settle(); }, {0}},
      {"cancel closes the item screen", [&] { Frame(kButtonX); Settle(); }, {0}},
      {"cancel closes the command window without a sound", [&] { Frame(kButtonX); Settle(); }, {}},
  };
  played.Expect(steps);
  EXPECT_EQ(ch(0).hp, 350);
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], kWindowClosed);
}

TEST_F(FieldMenuFixture, AUseThatTakesNoEffectSpendsNothing) {
  OpenMenu();
  ChooseCommand(kFieldItems);
  Tap(kButtonZ);
  Settle();
  Tap(kButtonZ);
  Settle();
  Tap(kButtonZ);  // member 0 is at full HP
  EXPECT_EQ(ch(0).hp, 400);
  EXPECT_EQ(m().itemQuantities[0], 2);
}

TEST_F(FieldMenuFixture, FieldHealOnOneMemberAndOnTheWholeParty) {
  ch(0).hp = 100;
  ch(3).hp = 100;
  OpenMenu();
  ChooseCommand(kFieldMagic);  // the member window
  Tap(0, kDirDown);            // caster: character 1
  ASSERT_EQ(ms().cursorY[1], 1);
  Tap(kButtonZ);
  Settle();
  ASSERT_EQ(ms().windowState[3], kWindowActive);
  Tap(kButtonZ);
  Settle();
  ASSERT_EQ(ms().windowState[4], kWindowActive);
  // Magic 80 times power 2 is 160 HP, so 100 becomes 260, and the cast takes 5 of the caster's 20
  // MP.
  Tap(kButtonZ);  // on member 0: 80 x 2
  EXPECT_EQ(ch(0).hp, 260);
  EXPECT_EQ(ch(1).mp, 15);
  Tap(0, kDirLeft);  // the whole party: half each
  EXPECT_EQ(ms().cursorX[3], 1);
  // Each member gets 80 here: 260 becomes 340, 100 becomes 180, and the full member 4 stays at
  // 400. The 5 MP are paid once for the party, not once per member.
  Tap(kButtonZ);
  EXPECT_EQ(ch(0).hp, 340);
  EXPECT_EQ(ch(3).hp, 180);
  EXPECT_EQ(ch(4).hp, 400);
  EXPECT_EQ(ch(1).mp, 10);
  // With every member healed a cast costs nothing.
  ch(0).hp = ch(3).hp = 400;
  // Members 1, 2 and 4 were never hurt, so with 0 and 3 restored nobody can gain HP and the MP
  // must stay at 10.
  Tap(kButtonZ);
  EXPECT_EQ(ch(1).mp, 10);
}

TEST_F(FieldMenuFixture, ASilencedMemberOpensNoMagicScreen) {
  ch(0).ailments[kAilmentSilence] = 1;
  OpenMenu();
  ChooseCommand(kFieldMagic);
  Tap(kButtonZ);
  Settle();
  EXPECT_EQ(ms().windowState[3], kWindowClosed);
  EXPECT_EQ(ms().windowState[2], kWindowActive);
}

struct EquipmentFixture : FieldMenuFixture {
  // Opens the candidate list of member 0's weapon slot.
  void OpenCandidates() {
    OpenMenu();
    ChooseCommand(kFieldEquipment);
    // This press picks member 0; the next one picks the slot under the cursor, the weapon.
    Tap(kButtonZ);
    Settle();
    ASSERT_EQ(ms().windowState[3], kWindowActive);
    Tap(kButtonZ);
    Settle();
    ASSERT_EQ(ms().windowState[4], kWindowActive);
  }
  // Sets the cursor directly instead of pressing keys. The grid has three columns, so 5 is row 1,
  // column 2. The index counts from the first row shown, not from the start of the inventory.
  void Candidate(int32_t e) {
    ms().cursorY[3] = e / 3;
    ms().cursorX[3] = e % 3;
  }
};

TEST_F(EquipmentFixture, PutOnSwapAndTakeOff) {
  OpenCandidates();
  // Entry 1 of potion, sword, blade. Once the sword is worn the blade moves up to entry 1, so the
  // same position is chosen again for the swap.
  Candidate(1);
  Tap(kButtonZ);  // the sword from a stack of one: the entry goes
  EXPECT_EQ(ch(0).equipment[0], kSword);
  EXPECT_EQ(m().inventoryCount, 2);
  EXPECT_EQ(ch(0).power, 5 * 10 + 7) << "the statistics follow the equipment at once";
  Candidate(1);   // the blade; the sword goes back as a new entry, sorted into its place
  Tap(kButtonZ);
  EXPECT_EQ(ch(0).equipment[0], kBlade);
  ASSERT_EQ(m().inventoryCount, 2);
  EXPECT_EQ(m().inventoryEntries[1].itemId, kSword);
  EXPECT_EQ(m().itemQuantities[1], 1);
  Candidate(5);   // an empty candidate takes the weapon off
  Tap(kButtonZ);
  EXPECT_EQ(ch(0).equipment[0], 0);
  EXPECT_EQ(m().inventoryCount, 3);
  EXPECT_EQ(m().inventoryEntries[2].itemId, kBlade);
}

// Each case must leave both the worn weapon and the number of entries as they were. The candidate
// window stays open across the cases, so the weapon and the inventory are rewritten underneath it.
TEST_F(EquipmentFixture, RefusedChanges) {
  struct Case {
    const char* what;
    int32_t worn, candidate;
    std::vector<std::pair<int32_t, int32_t>> inventory;
    int32_t fill;  // extra distinct entries up to this count
  };
  const Case cases[] = {
      {"a stack of 0 is not a candidate", 0, 1, {{kPotion, 1}, {kSword, 0}}, 0},
      {"taking off into a stack of 99", kSword, 5, {{kPotion, 1}, {kSword, 99}}, 0},
      {"swapping into a stack of 99", kSword, 2, {{kPotion, 1}, {kSword, 99}, {kBlade, 1}}, 0},
      {"taking off with all 303 entries in use", kBlade, 303, {}, 303},
      {"a potion does not fit the weapon slot", kSword, 0, {{kPotion, 1}}, 0},
  };
  OpenCandidates();
  for (const Case& c : cases) {
    m().inventoryCount = 0;
    for (auto [id, q] : c.inventory) {
      m().inventoryEntries[m().inventoryCount] = InventoryEntry{0, id};
      m().itemQuantities[m().inventoryCount++] = q;
    }
    // The ids rise with the entries, so sorting leaves them in place, and effectType 2 makes them
    // healing items, not weapons. With all 303 entries taken there is no room for the blade.
    for (int32_t k = 0; m().inventoryCount < c.fill; ++k) {
      m().items[100 + k].effectType = 2;
      m().inventoryEntries[m().inventoryCount] = InventoryEntry{0, 100 + k};
      m().itemQuantities[m().inventoryCount++] = 1;
    }
    ch(0).equipment[0] = c.worn;
    const int32_t count = m().inventoryCount;
    // Scrolls the list so that a far candidate can be reached. For 303 the top is 303 - 54 = 249,
    // and the remaining 54 is row 18, column 0. Entries end at 302, so this candidate is empty and
    // asks to take the weapon off. The small indexes give a negative number, which becomes 0.
    m().itemListTop = std::max(0, c.candidate / 3 * 3 - 54);
    Candidate(c.candidate - m().itemListTop);
    Tap(kButtonZ);
    EXPECT_EQ(ch(0).equipment[0], c.worn) << c.what;
    EXPECT_EQ(m().inventoryCount, count) << c.what;
  }
}

TEST_F(FieldMenuFixture, OrderSwapsTwoPositionsAndFormationTogglesTheRow) {
  OpenMenu();
  ChooseCommand(kFieldOrder);
  Tap(kButtonZ);  // the first position: 0
  Settle();
  ASSERT_EQ(ms().windowState[3], kWindowActive);
  Tap(kButtonZ);  // the same position twice: nothing happens
  EXPECT_EQ(ms().windowState[3], kWindowActive);
  Tap(0, kDirDown);
  Tap(0, kDirDown);
  Tap(kButtonZ);
  EXPECT_EQ(m().partyMembers[0], 2);
  EXPECT_EQ(m().partyMembers[2], 0);
  Settle();
  EXPECT_EQ(ms().windowState[3], kWindowClosed);
  EXPECT_EQ(ms().windowState[2], kWindowClosed);

  ChooseCommand(kFieldFormation);
  // The swap moved only positions 0 and 2, so one step down is still character 1.
  Tap(0, kDirDown);
  Tap(kButtonZ);
  EXPECT_EQ(ch(1).backRow, 1);
  Tap(kButtonZ);
  EXPECT_EQ(ch(1).backRow, 0);
  EXPECT_EQ(ms().windowState[2], kWindowActive) << "stays open for further changes";
}

TEST_F(FieldMenuFixture, ConfigurationChangesVolumesTimerModeAndPadButtons) {
  fake::Pad pad;
  fx.host.host.pad = &pad;
  // Level and volume start as a matching pair at 500 a level: 10 is 5000, 8 is 4000 and the
  // highest, 20, is 10000.
  sys().runtime.bgmVolume = 5000;
  sys().display.configValues[4] = 10;
  sys().runtime.seVolume = 5000;
  sys().display.configValues[5] = 10;
  OpenMenu();
  ChooseCommand(kFieldConfig);
  ASSERT_EQ(ms().windowState[3], kWindowActive);
  auto toRow = [&](int32_t row) {
    while (ms().cursorY[2] != row) Tap(0, kDirDown);
  };
  toRow(kConfigTimerMode);
  Tap(0, kDirRight);
  Tap(0, kDirRight);
  EXPECT_EQ(sys().display.configValues[2], kTimerSleep);
  EXPECT_EQ(sys().display.timerMode, kTimerSleep);
  // A single frame, because VSync is forced on only in the frame that applies the mode; a Tap
  // would already run the next one and miss it.
  Frame(0, kDirRight);
  EXPECT_EQ(sys().display.timerMode, kTimerNoWait);
  EXPECT_EQ(sys().display.vsync, 1) << "on for the frame No Wait is applied";
  Frame();
  EXPECT_EQ(sys().display.vsync, 0) << "then the VSync row rules again";
  toRow(kConfigBgmVolume);
  Tap(0, kDirLeft);
  Tap(0, kDirLeft);
  EXPECT_EQ(sys().display.configValues[4], 8);
  EXPECT_EQ(sys().runtime.bgmVolume, 4000);
  toRow(kConfigSeVolume);
  for (int i = 0; i < 12; ++i) Tap(0, kDirRight);
  EXPECT_EQ(sys().display.configValues[5], 20) << "the level stops at 20";
  EXPECT_EQ(sys().runtime.seVolume, 10000);

  toRow(kConfigPadButtonZ);
  sys().input.inputMode = 1;
  // The pad row takes whichever button is held, without a press of Z. The result must reach both
  // the button map in use and the configuration value.
  pad.Hold(os::kPadX);
  Frame();
  EXPECT_EQ(sys().input.padButtonMap[0], 2);
  EXPECT_EQ(sys().display.configValues[6], 2);
  pad.Hold(0);
  Frame(kButtonX);
  Settle();
  EXPECT_EQ(ms().windowState[3], kWindowActive) << "cancel does nothing on a pad row";
}

TEST_F(FieldMenuFixture, SaveWritesTheChosenSlotAndTheListShowsIt) {
  // 216000 is 60 * 60 * 60, the frames of one hour at 60 a second, and 60 * 5 adds five seconds.
  sys().runtime.playFramesLow = 3 * 216000 + 60 * 5;  // 3:00:05
  OpenMenu();
  ChooseCommand(kFieldSave);
  ASSERT_EQ(ms().windowState[3], kWindowActive);
  Tap(0, kDirRight);  // slot 1
  Tap(kButtonZ);
  // The number in the file name is one more than the slot's.
  const auto file = std::filesystem::path(exe.path()) / "save0002.dat";
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 65536u);
  EXPECT_TRUE(fx.host.messageBox.shown.empty());
  Frame();
  // The slot's play time is drawn in its window: "   3: 0: 5" from x 754.
  auto q = QueuedQuads(*fx.game->graphics);
  // Characters are 10 pixels apart, so the 3, after three spaces, stands at 754 + 30. Its glyph
  // comes from column 3 of the texture: '3' is 0x33, its low four bits are 3, and 3 * 16 = 48.
  const bool timeShown = std::any_of(q.begin(), q.end(), [](const QueuedQuad& x) {
    return x.slot == kAsciiTexture && x.x == 754 + 30 && x.y == 60 && x.sx == ('3' & 15) * 16;
  });
  EXPECT_TRUE(timeShown);
  EXPECT_EQ(ms().windowState[3], kWindowActive) << "the screen stays open";
}

TEST_F(FieldMenuFixture, AFailedSaveShowsItsMessageOncePerPress) {
  sys().runtime.exeFolder = exe.u16() + u"missing\\";
  OpenMenu();
  ChooseCommand(kFieldSave);
  EXPECT_EQ(Frame(kButtonZ), 0);
  // Z stays down for five more frames; this is still the same press, so no second box may appear.
  for (int i = 0; i < 5; ++i) Frame(kButtonZ);
  EXPECT_EQ(fx.host.messageBox.shown.size(), 1u);
  EXPECT_EQ(os::ToUtf8(fx.host.messageBox.shown[0].text), "書き込みに失敗しました。");
  EXPECT_EQ(ms().windowState[3], kWindowActive);
}

TEST_F(FieldMenuFixture, QuitCompletesAfterTheCoverWhateverTheMenuDoes) {
  sys().runtime.bgmTrack = 5;
  m().gold = 777;
  OpenMenu();
  ChooseCommand(kFieldQuit);
  ASSERT_EQ(ms().windowState[2], kWindowActive);
  Tap(0, kDirDown);
  // Choosing the second row only marks the quit as pending and starts the fade. The scene changes
  // later, when the screen is covered, so the frames in between must not cancel it.
  Frame(kButtonZ);
  EXPECT_EQ(m().fadeCover, 1);
  EXPECT_EQ(FieldMenuQuitPending(), 1);
  // The player keeps pressing cancel and up while the screen covers.
  for (int i = 0; i < 120 && m().sceneId == kSceneField; ++i) Frame(i % 2 ? kButtonX : 0, i % 3 ? kDirUp : 0);
  EXPECT_EQ(m().sceneId, kSceneTitle);
  EXPECT_EQ(FieldMenuQuitPending(), 0);
  EXPECT_EQ(sys().runtime.bgmTrack, 0);
  EXPECT_EQ(m().fadeUncover, 1);
  EXPECT_EQ(ms().windowState[kMenuSlotCommand], 0);
  EXPECT_EQ(m().gold, 0);
}

// The box starts on its first row, so pressing Z without moving declines: no fade starts and no
// quit is left pending.
TEST_F(FieldMenuFixture, QuitOnTheFirstRowOnlyClosesTheBox) {
  OpenMenu();
  ChooseCommand(kFieldQuit);
  Tap(kButtonZ);
  Settle();
  EXPECT_EQ(ms().windowState[2], kWindowClosed);
  EXPECT_EQ(m().fadeCover, 0);
  EXPECT_EQ(FieldMenuQuitPending(), 0);
}

TEST_F(FieldMenuFixture, PartyUpkeepSortsCapsAndRaisesLevels) {
  MapSceneEntity& s = m();
  // Ids 20, 10, 21 must end as 10, 20, 21 with their quantities moved along; 150 is cut to 99
  // while 98 is left alone.
  SetInventory({{kSword, 150}, {kPotion, 3}, {kBlade, 98}});
  CharacterRecord& r = ch(2);
  r.exp = 1500;  // qualifies for level 16
  r.hp = 900;
  // At level 16 the magic for level 12 is learned and the one for level 30 is not, so the index of
  // the next one to learn stops at 1.
  r.learnLevels[0] = 12;
  r.learnMagicIds[0] = 41;
  r.learnLevels[1] = 30;
  r.learnMagicIds[1] = 42;
  // A list with a duplicate: 9, 5, 9 must end as 5, 9 with a count of 2.
  s.learnedMagic[3][0].magicId = 9;
  s.learnedMagic[3][1].magicId = 5;
  s.learnedMagic[3][2].magicId = 9;
  s.learnedMagicCounts[3] = 3;
  // Repeated passes must not undo or double anything: hp is cut from 900 to the old maximum of 400
  // and stays there, although the new maximum is 640.
  for (int i = 0; i < 3; ++i) RunPartyUpkeep(s);

  EXPECT_EQ(s.inventoryEntries[0].itemId, kPotion);
  EXPECT_EQ(s.itemQuantities[0], 3);
  EXPECT_EQ(s.inventoryEntries[1].itemId, kSword);
  EXPECT_EQ(s.itemQuantities[1], 99);
  EXPECT_EQ(s.itemQuantities[2], 98);
  EXPECT_EQ(r.level, 16);
  EXPECT_EQ(r.vitality, 160);
  EXPECT_EQ(r.maxHp, 640);
  EXPECT_EQ(r.hp, 400) << "limited by the maximum it had before the level rose";
  EXPECT_EQ(s.learnedMagic[2][0].magicId, 41);
  EXPECT_EQ(r.nextLearnIndex, 1);
  EXPECT_EQ(s.learnNoticeFlags[2], 1);
  ASSERT_EQ(s.learnedMagicCounts[3], 2);
  EXPECT_EQ(s.learnedMagic[3][0].magicId, 5);
  EXPECT_EQ(s.learnedMagic[3][1].magicId, 9);

  WritePartyStatusLines(s);
  EXPECT_EQ(std::u16string(s.partyStatusLines[3 * 2 + 1]), u"HP   400/  640");
  s.characterAbsent[4] = 1;
  // The call before filled this line, so an absent member's text has to be overwritten with
  // blanks, not merely skipped.
  WritePartyStatusLines(s);
  EXPECT_EQ(std::u16string(s.partyStatusLines[3 * 4 + 2]), u"              ");
}

TEST(FieldMenuIcons, ItemAndMagicIcons) {
  struct ItemCase {
    int32_t type, subKind, x;
  };
  // The x for type 14 does not grow evenly with subKind: 5 gives 80, 9 gives 96 and 15 gives 144.
  // Its subKind 1 gives 48, the same as type 0.
  for (const ItemCase& c : {ItemCase{2, 0, 64}, {20, 0, 64}, {14, 5, 80}, {14, 9, 96}, {14, 15, 144}, {14, 1, 48},
                            {15, 2, 176}, {18, 0, 224}, {1, 0, 240}, {0, 0, 48}}) {
    ItemRecord item{};
    item.effectType = c.type;
    item.subKind = c.subKind;
    EXPECT_EQ(ItemIconX(item), c.x) << c.type << "/" << c.subKind;
  }
  struct MagicCase {
    int32_t type, element, n;
  };
  // For type 13 the element decides: 4 gives 5, 8 gives 12 and 1 gives 13. Element 0 gives -1, as
  // does type 33.
  for (const MagicCase& c : {MagicCase{1, 0, 0}, {12, 0, 1}, {31, 0, 2}, {32, 0, 10}, {13, 4, 5}, {13, 8, 12},
                             {13, 1, 13}, {13, 0, -1}, {33, 0, -1}}) {
    MagicRecord magic{};
    magic.effectType = c.type;
    magic.element = c.element;
    EXPECT_EQ(MagicIconNumber(magic), c.n) << c.type << "/" << c.element;
  }
}

}  // namespace

namespace {

TEST_F(FieldMenuFixture, AnOrderSwapWhoseLeaderFigureFailsEndsTheGameOnce) {
  fx.host.window.exists = true;
  sys().runtime.dataPath = exe.u16();
  const std::u16string name = u"grp\\missing_leader.png";
  // Entry 24 + character id names a leader figure, here that of character 2, whom the swap brings
  // to the front. The temporary folder has no such file, so the load fails.
  std::copy(name.begin(), name.end(), m().graphicsFileList[24 + 2]);
  OpenMenu();
  ChooseCommand(kFieldOrder);
  Tap(kButtonZ);
  Settle();
  Tap(0, kDirDown);
  Tap(0, kDirDown);
  EXPECT_EQ(Frame(kButtonZ), 0);
  // Z stays held after the failure, and the window must still be destroyed only once.
  for (int i = 0; i < 3; ++i) Frame(kButtonZ);
  EXPECT_EQ(m().partyMembers[0], 2) << "the swap is made";
  EXPECT_EQ(ms().windowState[3], kWindowActive) << "the windows stay as they were";
  EXPECT_EQ(fx.host.window.destroyCalls, 1);
}

}  // namespace

namespace {

TEST_F(FieldMenuFixture, DiscardAllRemovesTheStackButALockedItemStays) {
  for (const bool locked : {false, true}) {
    // Menu state lives both outside the scene and in it; both are reset so that the second pass
    // starts with the menu closed and the cursors back at their start.
    ResetFieldMenuState();
    m().ClearMenuState();
    SetInventory({{kPotion, 5}, {kSword, 1}});
    // Both passes go through the same windows, and the confirm window closes in both; only the
    // stack shows whether the lock held.
    m().items[kPotion].discardLock = locked ? 2 : 0;
    OpenMenu();
    ChooseCommand(kFieldItems);
    Tap(kButtonZ);  // the action window
    Settle();
    Tap(0, kDirRight);
    Tap(0, kDirRight);  // DiscardAll
    ASSERT_EQ(ms().cursorX[4], kItemDiscardAll);
    Tap(kButtonZ);  // the confirm window
    Settle();
    ASSERT_EQ(ms().windowState[6], kWindowActive);
    Tap(0, kDirRight);  // yes
    Tap(kButtonZ);
    Settle();
    EXPECT_EQ(ms().windowState[6], kWindowClosed) << locked;
    if (locked) {
      EXPECT_EQ(m().inventoryCount, 2);
      EXPECT_EQ(m().itemQuantities[0], 5);
    } else {
      EXPECT_EQ(m().inventoryCount, 1);
      EXPECT_EQ(m().inventoryEntries[0].itemId, kSword) << "the next entry moves up";
    }
  }
}

}  // namespace
