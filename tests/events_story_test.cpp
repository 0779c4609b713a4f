/*
 * Plays story events one frame at a time on the fixture's scene and checks the talk window, flags,
 * items, gold, fades and map changes they leave. A test places the player with Face, then feeds
 * buttons through FieldFrame, directly or by the helpers that wait for a page, answer a question
 * or press through a talk. What a collision or a battle would leave in the scene is set by hand.
 * Event latches and window states carry over from one round to the next, so loops reset them
 * unless the carry-over is what they test. Tests that load real maps are skipped when the build
 * holds no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "scenes/event.h"
#include "game/inventory.h"
#include "game/map_loading.h"
#include "menu/talk_window.h"
#include "os/utf.h"
#include "platform/texture_set.h"
#include "scenes/event.h"
#include "support/game_fixture.h"
#include "support/recording_textures.h"
#include "support/talk_frame.h"

namespace {

using talk_test::FieldFrame;
using talk_test::FieldFrames;
using talk_test::Tap;

namespace fs = std::filesystem;
const fs::path kData = fs::path(LUNOR_BUILD_DIR) / "data";

struct EventFixture : ::testing::Test {
  fake::GameFixture fixture;
  // Refers into the fixture declared above it. Members are initialised in order of declaration, so
  // the two must not change places.
  MapSceneEntity& m = fixture.scene();
  fake::RecordingTextures textures;
  TextureSetBackend* previousTextures = nullptr;

  void SetUp() override {
    previousTextures = SetTextureSetBackend(&textures);
    // The latches and the press count are global and not part of the scene, so a new fixture alone
    // would still see those of the test before.
    ResetStoryEventLatches();
    g_talkPressCount = 0;
    // Every message a short page, so that a talk is quick.
    for (int n = 0; n < 120; ++n) talk_test::SetTalk(m, n, u"m");
    m.mapObjects[0].screenY = 300;
    // A collision would leave this at 1 together with the partner's number; here it is set once,
    // and Face supplies the partner.
    m.playerBlocked = 1;
    m.playerControl = 1;
  }
  void TearDown() override {
    SetTextureSetBackend(previousTextures);
    // Map loads in the tests leave an array here that the scene does not free by itself. Deleting
    // null does nothing, so tests without a load need no check.
    delete[] m.mapPlanes;  // the shell frees the planes at shutdown
    m.mapPlanes = nullptr;
  }

  // The player stands at `object` of `map`, whose active page lets its event start.
  void Face(int32_t map, int32_t object) {
    // Sets only the place and the partner. Latches, window states and story flags stay as they
    // were, so a second event in one test may need them reset first.
    m.currentMap = map;
    m.objectPage = 0;
    m.mapObjects[object].pages[0].eventEnabled = 1;
    m.textProgress.talkPartner = object;
  }
  int32_t Talk() const { return m.menuState.windowState[kMenuSlotTalk]; }
  // Presses Z and releases it until the talk window is back to Closed (or `frames` passed).
  void TalkThrough(int frames = 200) {
    // Z goes down on even frames and up on odd ones, so each press is a new one. The window is
    // still Closed before the first press takes effect, hence no check until the fourth frame; a
    // talk that never starts returns there. Running out of frames is not reported, so callers
    // check the state themselves.
    for (int i = 0; i < frames; ++i) {
      FieldFrame(i % 2 == 0 ? kButtonZ : 0);
      if (i > 2 && Talk() == kWindowClosed) return;
    }
  }
  // The message of the talk shown now.
  int32_t Message() const { return m.textProgress.messageIndex; }
  // Frames until the talk window shows its page as Active.
  void UntilActive() {
    // Waits for both conditions, because the window can be Active while its page is still being
    // typed. It gives up quietly after 40 frames.
    for (int i = 0; i < 40 && !(Talk() == kWindowActive && m.textProgress.pageDone == 1); ++i) FieldFrame(0);
  }
  // Answers the question on screen: row 1 (the row of string 15) or row 0.
  void Answer(int32_t row) {
    UntilActive();
    FieldFrames(12, 0);  // the yes/no window opens
    // A failed ASSERT leaves only this helper and the test goes on, so its later checks may fail
    // as well.
    ASSERT_EQ(m.menuState.windowState[kMenuSlot2], kWindowActive);
    // There are just two rows, so one press down reaches the other one from either side. It is
    // left out when the cursor is already there.
    if (m.menuState.cursorY[1] != row) Tap(0, 1, kDirDown);
    ASSERT_EQ(m.choiceResult, row);
    FieldFrame(kButtonZ);
    // Z stays down for ten more frames, so the answer takes effect without a second press that
    // could turn the reply's page.
    FieldFrames(10, kButtonZ);
  }
};

TEST_F(EventFixture, AChestGivesItsItemOnceAndStaysOpen) {
  Face(910, 36);  // flag 94, item 23
  m.inventoryCount = 0;
  TalkThrough();
  EXPECT_EQ(m.storyFlags[94], 1);
  ASSERT_EQ(m.inventoryCount, 1);
  EXPECT_EQ(m.inventoryEntries[0].itemId, 23);
  EXPECT_EQ(m.itemQuantities[0], 1);

  // Once the flag is set the chest no longer starts, and every frame draws it open.
  m.mapObjects[36].pages[0].animationMode = 0;
  // The page was set back to closed just before, so the 1 found afterwards comes from the
  // per-frame edit and not from the first opening.
  TalkThrough(40);
  EXPECT_EQ(m.itemQuantities[0], 1);
  EXPECT_EQ(Talk(), kWindowClosed);
  EXPECT_EQ(m.mapObjects[36].pages[0].animationMode, 1);

  // The gold chest of the same map.
  Face(910, 37);
  // Checked as a difference, so the test does not depend on the gold a new scene starts with.
  const int32_t gold = m.gold;
  TalkThrough();
  EXPECT_EQ(m.gold, gold + 3000);
}

// Gold stops at the eight digits the field menu shows.
TEST_F(EventFixture, AGoldChestFillsThePurseUpToItsLimit) {
  Face(910, 37);
  // The chest holds 3000, which would make 100,001,000; the purse stops at 99,999,999 instead.
  m.gold = 99'998'000;
  TalkThrough();
  EXPECT_EQ(m.gold, 99'999'999);
}

// A chest whose item the bag cannot hold says so as the shop does and stays closed; once there
// is room it gives the item.
TEST_F(EventFixture, AChestThatCannotGiveItsItemStaysClosed) {
  // The first line of the chest's message is its heading. When the bag is full that line stays and
  // string 19 replaces the second, which is the text expected below.
  talk_test::SetTalk(m, 70, u"宝箱\r\n宝箱を開けた！");
  talk_test::SetSystemString(m, 19, u"これ以上もてません");
  struct Case {
    const char* what;
    int32_t others;  // other items held, one each
    int32_t held;    // of item 23
  };
  // The two ways to be full: 303 entries of other items leave no entry for item 23, and 99 of item
  // 23 leave no room in its stack.
  const Case cases[] = {{"every entry in use", 303, 0}, {"a full stack", 0, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetStoryEventLatches();
    m.storyFlags[94] = 0;
    m.mapObjects[36].pages[0].animationMode = 0;
    m.inventoryCount = 0;
    // Ids from 1000 up differ from item 23 and from each other, so each call takes an entry of its
    // own.
    for (int32_t k = 0; k < c.others; ++k) InventoryAdd(m, 1000 + k, 1);
    if (c.held) InventoryAdd(m, 23, c.held);
    const int32_t count = m.inventoryCount;
    Face(910, 36);  // flag 94, item 23
    FieldFrame(kButtonZ);
    UntilActive();
    EXPECT_EQ(Message(), kBagFullMessage);
    EXPECT_EQ(std::u16string(m.typewriterBuffer, m.textProgress.charsShown), u"宝箱\r\nこれ以上もてません");
    TalkThrough();
    EXPECT_EQ(Talk(), kWindowClosed);
    EXPECT_EQ(m.storyFlags[94], 0);
    EXPECT_EQ(m.mapObjects[36].pages[0].animationMode, 0);
    EXPECT_EQ(m.inventoryCount, count);
    // Only the stack case holds item 23; its count has to be 99 still, neither raised nor lost.
    for (int32_t k = 0; k < m.inventoryCount; ++k) {
      if (m.inventoryEntries[k].itemId == 23) {
        EXPECT_EQ(m.itemQuantities[k], 99);
      }
    }

    // Room again: the chest opens and gives its item.
    m.inventoryCount = 0;
    TalkThrough();
    EXPECT_EQ(m.storyFlags[94], 1);
    ASSERT_EQ(m.inventoryCount, 1);
    EXPECT_EQ(m.inventoryEntries[0].itemId, 23);
  }
}

TEST_F(EventFixture, NoTalkStartsInTheFrameOfARandomEncounter) {
  Face(905, 2);  // message 26
  m.encounterTriggered = 1;
  FieldFrame(kButtonZ);
  EXPECT_EQ(Talk(), kWindowClosed);
  m.encounterTriggered = 0;
  // A frame with Z up, so that the next one counts as a new press.
  FieldFrame(0);
  FieldFrame(kButtonZ);
  EXPECT_EQ(Talk(), kWindowOpening);
  FieldFrame(0);
  EXPECT_EQ(Message(), 26);
}

TEST_F(EventFixture, TheInnChargesFifteenAndRestoresThePresentMembers) {
  struct Case {
    int32_t gold;
    int32_t answer;
    int32_t message;
    bool rests;
  };
  // One gold short, exactly the price, and a refusal with plenty of gold. Only the second rests,
  // and its 15 gold goes down to 0.
  const Case cases[] = {{14, 1, 9, false}, {15, 1, 7, true}, {500, 0, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gold << " gold, answer " << c.answer);
    ResetStoryEventLatches();
    m.menuState = MenuState{};
    m.fadeAlpha = 0;
    m.fadeCover = m.fadeUncover = 0;
    m.gold = c.gold;
    m.partyCount = 5;
    for (int k = 0; k < 5; ++k) {
      m.partyMembers[k] = k;
      CharacterRecord& r = m.characters[k];
      r.maxHp = 100, r.hp = 3, r.maxEn = 50, r.en = 1, r.maxMp = 20, r.mp = 0;
      r.ailments[kAilmentPoison] = 1;
      // Member 4 is in the party list but marked absent, so he must keep his 3 hp while members 0
      // to 3 recover.
      m.characterAbsent[k] = k == 4 ? 1 : 0;
    }
    Face(902, 32);
    FieldFrame(kButtonZ);
    FieldFrame(0);
    EXPECT_EQ(Message(), 1);
    Answer(c.answer);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(m.playerControl, 0);
    // The stay takes control from the player and covers the screen, so the loop waits for control
    // as well as for the closed window. Z alternates to get through the messages.
    for (int i = 0; i < 400 && (m.playerControl == 0 || Talk() != kWindowClosed); ++i)
      FieldFrame(i % 2 == 0 ? kButtonZ : 0);
    EXPECT_EQ(m.playerControl, 1);
    EXPECT_EQ(m.fadeAlpha, 0);
    // The doors count with the same timer, so it has to be back at 0 when the inn is done.
    EXPECT_EQ(m.eventTimer, 0);
    EXPECT_EQ(m.gold, c.rests ? c.gold - 15 : c.gold);
    EXPECT_EQ(m.characters[0].hp, c.rests ? 100 : 3);
    EXPECT_EQ(m.characters[3].mp, c.rests ? 20 : 0);
    EXPECT_EQ(m.characters[2].ailments[kAilmentPoison], c.rests ? 0 : 1);
    EXPECT_EQ(m.characters[4].hp, 3) << "an absent member does not rest";
  }
}

TEST_F(EventFixture, BossBattleAskedAcceptedWonOrLost) {
  // Declined: no battle, the question can be asked again.
  Face(913, 1);
  FieldFrame(kButtonZ);
  FieldFrame(0);
  EXPECT_EQ(Message(), 76);
  Answer(0);
  EXPECT_EQ(m.bossBattleKind, 0);
  EXPECT_EQ(m.storyFlags[19], 0);
  FieldFrames(3, 0);
  EXPECT_EQ(Talk(), kWindowClosed);

  // Escaped (the battle's way back says so): no reward, no flag, asked again next time.
  ResetStoryEventLatches();
  m.menuState = MenuState{};
  Face(913, 1);
  FieldFrame(kButtonZ);
  FieldFrame(0);
  Answer(1);
  ASSERT_EQ(m.bossBattleKind, 3);
  // From here the test sets what an escaped battle leaves: no open windows, no pending battle or
  // question, and the escape value in the return flag.
  m.menuState = MenuState{};
  m.bossBattleKind = 0;
  m.choiceRequest = 0;
  m.battleReturnFlag = kBattleReturnEscaped;
  m.inventoryCount = 0;
  FieldFrames(3, 0);
  EXPECT_EQ(m.storyFlags[19], 0);
  EXPECT_EQ(m.inventoryCount, 0);
  EXPECT_EQ(m.playerControl, 1);
  EXPECT_EQ(Talk(), kWindowClosed);
  FieldFrame(kButtonZ);
  FieldFrame(0);
  EXPECT_EQ(Message(), 76) << "the question again";

  // Both rounds start from the same accepted question; only the outcome set after it differs.
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost" : "won");
    ResetStoryEventLatches();
    m.menuState = MenuState{};
    m.fadeAlpha = 0;
    m.storyFlags[19] = 0;
    m.inventoryCount = 0;
    Face(913, 1);
    FieldFrame(kButtonZ);
    FieldFrame(0);
    Answer(1);
    EXPECT_EQ(m.bossBattleKind, 3);
    EXPECT_EQ(m.currentFormation, 80);
    EXPECT_EQ(m.randomEncounter, 0);
    EXPECT_EQ(m.playerControl, 0);

    // The battle: the field driver clears the window states; the outcome returns here.
    m.menuState = MenuState{};
    m.bossBattleKind = 0;
    m.choiceRequest = 0;
    // The return flag is 1 for a win and for a loss; storyBattleLost tells them apart and picks
    // message 77 or 82.
    m.battleReturnFlag = 1;
    m.storyBattleLost = lost ? 1 : 0;
    m.defeatContinues = lost ? 1 : 0;
    FieldFrame(0);
    FieldFrame(0);
    EXPECT_EQ(Message(), lost ? 82 : 77);
    TalkThrough();
    if (!lost) {
      EXPECT_EQ(m.storyFlags[19], 1);
      ASSERT_EQ(m.inventoryCount, 1);
      EXPECT_EQ(m.inventoryEntries[0].itemId, 147);
      // A win uses up the return flag, gives the item and hands control back. A loss gives nothing
      // and asks for the title under a covered screen.
      EXPECT_EQ(m.battleReturnFlag, 0);
      EXPECT_EQ(m.playerControl, 1);
      EXPECT_EQ(m.sceneChangeRequest, 0);
    } else {
      EXPECT_EQ(m.storyFlags[19], 0);
      EXPECT_EQ(m.inventoryCount, 0);
      EXPECT_EQ(m.sceneChangeRequest, kSceneChangeTitle);
      EXPECT_EQ(m.fadeCover, 1);
    }
  }
}

TEST_F(EventFixture, PageEditsFollowTheStoryFlags) {
  Face(901, 1);
  // Takes back the partner set by Face: the page edits have to run in any frame on the map,
  // without a talk.
  m.textProgress.talkPartner = 0;
  FieldFrame(0);
  EXPECT_EQ(m.mapObjects[5].pages[0].graphicId, 86);
  EXPECT_EQ(m.mapObjects[5].pages[0].eventEnabled, 1);
  for (int o : {7, 8, 9}) {
    EXPECT_EQ(m.mapObjects[o].pages[0].graphicId, 1);
    EXPECT_EQ(m.mapObjects[o].pages[0].eventEnabled, 0);
  }
  // The flag that winning the boss battle on map 913 sets. Person 5 stops answering and person 9
  // appears in the same frame.
  m.storyFlags[19] = 1;
  FieldFrame(0);
  EXPECT_EQ(m.mapObjects[5].pages[0].eventEnabled, 0);
  EXPECT_EQ(m.mapObjects[9].pages[0].graphicId, 15);
  EXPECT_EQ(m.mapObjects[9].pages[0].eventEnabled, 1);

  // Person 9 now starts the ending: when its talk closes the screen covers and the ending
  // picture is asked for.
  m.textProgress.talkPartner = 9;
  FieldFrame(kButtonZ);
  UntilActive();
  FieldFrame(kButtonZ);
  // The ending is asked for as soon as the window starts to close, not once it is closed.
  EXPECT_EQ(Talk(), kWindowClosing);
  EXPECT_EQ(m.sceneChangeRequest, kSceneChangeEnding);
  EXPECT_EQ(m.fadeCover, 1);
}

TEST_F(EventFixture, TheSecondPairOfShopsAnswersOnlyAfterThePartyJoined) {
  for (int32_t object : {35, 36}) {
    SCOPED_TRACE(object);
    m.storyFlags[22] = 0;
    Face(904, object);
    // Face has just enabled this page, yet the press starts nothing: with flag 22 at 0 the page
    // edit disables it before the event is looked at. The same order lets the event start in the
    // very frame that sees the flag at 1.
    FieldFrame(kButtonZ);
    EXPECT_EQ(Talk(), kWindowClosed);
    FieldFrame(0);
    m.storyFlags[22] = 1;
    FieldFrame(kButtonZ);
    EXPECT_EQ(Talk(), kWindowOpening) << "the page edit enables it and its event starts";
    FieldFrame(0);
    EXPECT_EQ(Message(), object == 35 ? 2 : 3);
    // The talk is still open at this point, so the next keeper would otherwise begin with a
    // running event.
    ResetStoryEventLatches();
    m.menuState = MenuState{};
  }
}

TEST_F(EventFixture, PartyJoinQuestionAnsweredYes) {
  for (int k = 0; k < 5; ++k) {
    m.partyMembers[k] = k;
    // Members 2, 3 and 4 are away at first; the yes has to clear the mark of member 3 before the
    // next message is shown.
    m.characterAbsent[k] = k >= 2 ? 1 : 0;
  }
  Face(911, 1);
  FieldFrame(kButtonZ);
  FieldFrame(0);
  EXPECT_EQ(Message(), 92);
  UntilActive();
  Tap(kButtonZ, 1);
  EXPECT_EQ(Message(), 93) << "the second page of the question";
  Answer(1);
  EXPECT_EQ(m.characterAbsent[3], 0);
  FieldFrame(0);
  EXPECT_EQ(Message(), 94);
  TalkThrough();
  // The same flag that makes the second pair of shops on map 904 answer.
  EXPECT_EQ(m.storyFlags[22], 1);
  FieldFrame(0);
  EXPECT_EQ(m.mapObjects[1].pages[0].eventEnabled, 0) << "the joiners leave the map";
}

TEST_F(EventFixture, AShopkeeperGreetsOpensTheShopAndSaysFarewell) {
  Face(907, 32);
  FieldFrame(kButtonZ);
  FieldFrame(0);
  EXPECT_EQ(Message(), 5);
  // Presses through the greeting until the shop is active, for at most 60 frames; the ASSERT below
  // catches a shop that never opens.
  for (int i = 0; i < 60 && m.menuState.shopState != kWindowActive; ++i) FieldFrame(i % 2 == 0 ? kButtonZ : 0);
  ASSERT_EQ(m.menuState.shopState, kWindowActive);
  EXPECT_EQ(m.shopRequest, 1);
  ASSERT_EQ(m.shopItemCount, 10);
  // The ten goods fill entries 0 to 9, and the entry after the last one is 0.
  EXPECT_EQ(m.shopItems[9], 19);
  EXPECT_EQ(m.shopItems[10], 0);
  // The talk window is not closed while the shop is open; it waits in this state and goes on to
  // the farewell afterwards.
  EXPECT_EQ(Talk(), kWindowBlocked);

  FieldFrames(10, kButtonX);  // closed from the tabs
  FieldFrame(0);
  EXPECT_EQ(m.shopRequest, 0);
  EXPECT_EQ(Message(), 4);
  UntilActive();
  // The press that ends the farewell, held on, does not greet again.
  FieldFrames(20, kButtonZ);
  EXPECT_EQ(Talk(), kWindowFinished);
  // The finished window closes only in a frame with Z up, which is what keeps a held press from
  // starting the greeting again.
  FieldFrame(0);
  EXPECT_EQ(Talk(), kWindowClosed);
  EXPECT_EQ(m.menuState.shopState, kWindowClosed);
}

// One scenario file is taken as the sign that the build's data folder has been filled. The tests
// that load maps ask this first.
bool HasWorld() { return fs::exists(kData / "scn" / "scn910_0.txt"); }

TEST_F(EventFixture, AnExitChangesTheMapOnceTheScreenIsCovered) {
  if (!HasWorld()) GTEST_SKIP() << "build/data holds no world yet";
  g_game->system->runtime.dataPath = os::FromUtf8(kData.string() + "/");
  Face(906, 35);  // to map 910 at (1488, 3120)
  FieldFrame(0);
  EXPECT_EQ(m.fadeCover, 1);
  EXPECT_EQ(m.playerControl, 0);
  // The partner changes before the cover is complete: the exit still completes.
  m.textProgress.talkPartner = 0;
  // Starts at 1 because the frame that began the cover has already run. The limit of 60 keeps a
  // stuck exit from looping on.
  int frames = 1;
  while (m.currentMap == 906 && frames < 60) {
    FieldFrame(0);
    ++frames;
  }
  EXPECT_EQ(m.currentMap, 910);
  EXPECT_EQ(frames, 27) << "two fade steps a frame: covered after 26 frames, the load on the next";
  EXPECT_EQ(m.mapObjects[0].mapX, 1488);
  EXPECT_EQ(m.mapObjects[0].mapY, 3120);
  EXPECT_NE(m.mapPlanes, nullptr);
  EXPECT_EQ(m.areaSettingsPending, 1);
  EXPECT_EQ(m.objectsResetPending, 1);
  EXPECT_TRUE(fixture.host.messageBox.shown.empty());
}

TEST_F(EventFixture, ABeatenStoryBossLeavesHisMapAsLoaded) {
  if (!HasWorld()) GTEST_SKIP() << "build/data holds no world yet";
  g_game->system->runtime.dataPath = os::FromUtf8(kData.string() + "/");
  struct Case {
    int32_t map, flag;
    std::vector<int32_t> bosses;
  };
  // Each map goes with the flag of its boss battle. Map 916 has three figures, and all of them
  // must go together.
  const Case cases[] = {{913, 19, {1}}, {916, 20, {1, 2, 3}}};
  for (const Case& c : cases)
    for (int32_t beaten : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "map " << c.map << " flag " << beaten);
      m.storyFlags[c.flag] = beaten;
      m.currentMap = c.map;
      m.objectPage = 0;
      m.textProgress.talkPartner = 0;
      // Loads the map again in each round, so page edits from the round before cannot hide a wrong
      // result.
      ASSERT_TRUE(LoadScenario(c.map));
      FieldFrame(0);
      for (int32_t o : c.bosses) {
        const ObjectPage& p = m.mapObjects[o].pages[0];
        // Compared as two truth values, so graphic 1 must appear when he is beaten and must not
        // appear when he is not.
        EXPECT_EQ(p.graphicId == 1, beaten == 1) << o;
        EXPECT_EQ(p.eventEnabled, beaten ? 0 : 1) << o;
        EXPECT_EQ(p.touchTrigger == 1, beaten == 1) << o;
      }
      // Standing where the boss stood, a press starts nothing once he is beaten.
      m.textProgress.talkPartner = c.bosses[0];
      FieldFrame(kButtonZ);
      EXPECT_EQ(Talk() != kWindowClosed, beaten == 0);
      ResetStoryEventLatches();
      m.menuState = MenuState{};
      m.choiceRequest = 0;
      delete[] m.mapPlanes;
      // Set to null after the delete because TearDown deletes the same pointer again.
      m.mapPlanes = nullptr;
    }
}

TEST_F(EventFixture, ADoorOpensThenLeadsIn) {
  if (!HasWorld()) GTEST_SKIP() << "build/data holds no world yet";
  g_game->system->runtime.dataPath = os::FromUtf8(kData.string() + "/");
  Face(901, 37);  // to map 902
  // No button is pressed: a door starts by itself once the player stands at it, and its timer is
  // at 1 after this first frame.
  FieldFrame(0);
  EXPECT_EQ(m.eventTimer, 1);
  EXPECT_EQ(m.mapObjects[37].pages[0].animationMode, 2);
  EXPECT_EQ(m.fadeCover, 0);
  FieldFrames(13, 0);  // eventTimer 14: the door's frame is back to 0
  EXPECT_EQ(m.mapObjects[37].pages[0].animationMode, 0);
  FieldFrames(15, 0);  // eventTimer 29: the cover starts
  EXPECT_EQ(m.fadeCover, 1);
  // The cover takes a number of frames after it starts, and the map changes only when it is
  // complete.
  for (int i = 0; i < 40 && m.currentMap == 901; ++i) FieldFrame(0);
  EXPECT_EQ(m.currentMap, 902);
  EXPECT_EQ(m.eventTimer, 0);
  EXPECT_EQ(m.mapObjects[0].mapX, 1296);
}

TEST_F(EventFixture, AFailedMapLoadShowsItsMessageOnceAndReturnsToTheTitle) {
  // The folder does not exist, so the map load at the end of the cover has to fail.
  g_game->system->runtime.dataPath = u"/nonexistent/";
  m.sceneId = kSceneField;
  Face(914, 32);
  int32_t result = 1;
  // A frame returns 1 while the scene goes on. The failed load returns 0 and ends the loop, so a
  // message that came again on later frames is not looked for here.
  for (int i = 0; i < 40 && result == 1; ++i) result = FieldFrame(0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fixture.host.messageBox.shown.size(), 1u);
  EXPECT_EQ(m.sceneId, kSceneTitle);
  EXPECT_EQ(m.mapPlanes, nullptr);
  // The screen is left fully covered with the uncover requested, so the title fades in and the old
  // map is not shown again.
  EXPECT_EQ(m.fadeAlpha, 255);
  EXPECT_EQ(m.fadeUncover, 1);
}

}  // namespace
