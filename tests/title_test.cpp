#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/title.h"
#include "os/utf.h"
#include "platform/load_file.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "support/folder_counting_files.h"
#include "support/game_fixture.h"
#include "support/played_effects.h"
#include "support/queued_quads.h"
#include "support/temp_dir.h"

namespace {

TEST(SaveSlotTimes, FormattedAndCapped) {
  struct Case {
    uint32_t frames, high;
    std::u16string text;
  };
  const Case cases[] = {
      {0, 0, u"   0: 0: 0"},
      {666420, 0, u"   3: 5: 7"},
      {666420 + 59, 0, u"   3: 5: 7"},
      {2160000000u, 0, u"9999:59:59"},
      {2160000000u - 1, 0, u"9999:59:59"},
      {5, 1, u"9999:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPlayTime(c.frames, c.high), c.text) << c.frames;
}

// The title on the fake host, with the generated data folder when there is one.
struct TitleFixture : ::testing::Test {
  fake::GameFixture fx;
  TempDir exe;
  const std::filesystem::path data = std::filesystem::path(LUNOR_BUILD_DIR) / "data";

  void SetUp() override {
    ResetTitleState();
    System& s = *fx.game->system;
    s.runtime.exeFolder = exe.u16();
    s.runtime.dataPath = os::FromUtf8(data.string() + "/");
    s.runtime.soundMode = kSoundNone;
    fx.game->graphics->system = fx.game->system;
    fx.game->graphics->mapScene = fx.game->mapScene;
    ASSERT_GT(fx.game->graphics->InitDevice(), 0);
    fx.scene().texturesReloading = 0;
  }

  bool HaveWorld() const { return std::filesystem::exists(data / "scn" / "scn901_0.txt"); }

  // One frame of the title with these buttons and directions held.
  int32_t Frame(int32_t buttons = 0, int32_t dirs = 0) {
    fx.game->system->input.buttonBits = buttons;
    fx.game->system->input.dirBits = dirs;
    fx.game->graphics->ClearSpriteQueue();
    CTitleVoDX title;
    title.Draw();
    const int32_t rc = title.Update();
    fx.game->UpdateScreenFade();
    return rc;
  }
  int32_t& TitleState() { return fx.scene().menuState.windowState[kMenuSlot2]; }
  int32_t& LoadState() { return fx.scene().menuState.windowState[kMenuSlot3]; }
  void OpenTitle() {
    for (int i = 0; i < 12 && TitleState() != kWindowActive; ++i) Frame();
    ASSERT_EQ(TitleState(), kWindowActive);
  }
  // Presses confirm for a few frames as a player does, then runs frames until the screen is
  // covered and the field starts.
  void ConfirmAndCover() {
    for (int i = 0; i < 3; ++i) Frame(kButtonZ);
    for (int i = 0; i < 80 && fx.scene().sceneId == kSceneTitle; ++i) Frame();
  }
};

TEST_F(TitleFixture, TheTitleWindowOpensByItselfAndIgnoresInputWhileLoading) {
  fx.scene().texturesReloading = 1;
  for (int i = 0; i < 20; ++i) Frame(kButtonZ, kDirDown);
  EXPECT_EQ(TitleState(), kWindowOpen) << "open, but not active until the textures are loaded";
  EXPECT_EQ(fx.scene().menuState.cursorY[1], 0);
  auto q = QueuedQuads(*fx.game->graphics);
  ASSERT_GE(q.size(), 2u);
  EXPECT_EQ(q[0], (QueuedQuad{2, 0, 0, 1536, 768, 0, 256, 512, 256, 0xFFFFFFFF}));  // the loading picture
}

TEST_F(TitleFixture, DrawsTheBackgroundLogoAndChoices) {
  OpenTitle();
  Frame();
  auto q = QueuedQuads(*fx.game->graphics);
  ASSERT_GE(q.size(), 5u);
  EXPECT_EQ(q[0].slot, 0);
  EXPECT_EQ(q[2], (QueuedQuad{2, 413, 144, 480, 144, 0, 0, 160, 48, 0xFFFFFFFF}));
  EXPECT_EQ(q[3].sx, 160);  // new game, chosen: it bounces
  EXPECT_EQ(q[4], (QueuedQuad{2, 512, 561, 288, 96, 160, 32, 96, 32, 0xFFFFFFFF}));
}

TEST_F(TitleFixture, DownMovesTheChoiceAndWraps) {
  OpenTitle();
  Frame(0, 0);
  Frame(0, kDirDown);
  EXPECT_EQ(fx.scene().menuState.cursorY[1], kTitleContinue);
  Frame(0, 0);
  Frame(0, kDirDown);
  EXPECT_EQ(fx.scene().menuState.cursorY[1], kTitleNewGame);
}

TEST_F(TitleFixture, NewGameStartsOnMap901AtItsStartCell) {
  if (!HaveWorld()) GTEST_SKIP() << "no generated world in build/data";
  fx.game->system->runtime.playFramesLow = 12345;
  OpenTitle();
  ConfirmAndCover();
  MapSceneEntity& m = fx.scene();
  ASSERT_EQ(m.sceneId, kSceneField) << (fx.host.messageBox.shown.empty() ? std::string("no message")
                                                                          : os::ToUtf8(fx.host.messageBox.shown[0].text));
  EXPECT_EQ(m.currentMap, 901);
  EXPECT_EQ(m.previousMap, 901);
  EXPECT_EQ(m.mapObjects[0].mapX, 2208);
  EXPECT_EQ(m.mapObjects[0].mapY, 2736);
  EXPECT_EQ(m.gold, 1000);
  EXPECT_EQ(m.partyMembers[0], 40);
  EXPECT_EQ(m.partyMembers[4], 43);
  EXPECT_EQ(fx.game->system->runtime.playFramesLow, 0u);
  EXPECT_EQ(m.fadeAlpha, 250);  // the field starts covered; this frame took one uncover step
  EXPECT_EQ(m.fadeCover, 0);
  EXPECT_EQ(m.fadeUncover, 1);
  EXPECT_EQ(fx.game->system->runtime.bgmFadeInRequest, 1);
  EXPECT_NE(m.mapPlanes, nullptr);
}

TEST_F(TitleFixture, NewGameClosesTheTitleWindowInEightFramesThenCovers) {
  OpenTitle();
  Frame(kButtonZ);
  int frames = 1;
  while (TitleState() == kWindowClosing && frames < 20) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(TitleState(), kWindowFinished);
  EXPECT_EQ(fx.scene().menuState.openStep[1], 0);
  EXPECT_EQ(fx.scene().fadeCover, 0);
  Frame();
  EXPECT_EQ(fx.scene().fadeCover, 1);
}

TEST_F(TitleFixture, SoundsOfTheTitleAndLoadWindows) {
  fake::PlayedEffects played;
  ASSERT_TRUE(played.Ready());
  const fake::SoundStep steps[] = {
      {"the title window opens by itself", [&] { OpenTitle(); }, {}},
      {"the cursor moves to continue", [&] { Frame(0, kDirDown); Frame(); }, {}},
      {"the load window opens", [&] { Frame(kButtonZ); for (int i = 0; i < 12; ++i) Frame(); }, {0}},
      {"the load cursor moves", [&] { Frame(0, kDirRight); Frame(); }, {}},
      {"a slot without a file is confirmed", [&] { Frame(kButtonZ); Frame(); }, {}},
      {"cancel closes the load window", [&] { Frame(kButtonX); for (int i = 0; i < 12; ++i) Frame(); }, {0}},
      {"a new game closes the title window", [&] { Frame(0, kDirUp); Frame(); Frame(kButtonZ); }, {0}},
  };
  played.Expect(steps);
}

TEST_F(TitleFixture, ContinueOnAnEmptySlotDoesNothing) {
  OpenTitle();
  Frame(0, kDirDown);  // continue
  Frame();
  Frame(kButtonZ);     // opens the load window
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(LoadState(), kWindowActive);
  for (int i = 0; i < 5; ++i) Frame(kButtonZ);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(fx.scene().saveExists, 0);
  EXPECT_EQ(TitleState(), kWindowActive);
  EXPECT_EQ(LoadState(), kWindowActive);
  EXPECT_EQ(fx.scene().fadeCover, 0);
  Frame(kButtonX);  // cancel closes the load window, Finished on the eighth frame
  for (int i = 1; i < 7; ++i) Frame();
  EXPECT_EQ(LoadState(), kWindowClosing);
  EXPECT_EQ(fx.scene().menuState.openStep[2], 1);
  Frame();
  EXPECT_EQ(LoadState(), kWindowFinished);
  Frame();
  EXPECT_EQ(LoadState(), kWindowClosed);
}

TEST_F(TitleFixture, ContinueRestoresTheSavedGame) {
  if (!HaveWorld()) GTEST_SKIP() << "no generated world in build/data";
  MapSceneEntity& m = fx.scene();
  System& s = *fx.game->system;
  // A game on map 901 at tile (40, 50), with its own gold and play time, saved into slot 3.
  m.ResetForNewGame();
  m.currentMap = 901;
  m.mapObjects[0].mapX = 40 * 48;
  m.mapObjects[0].mapY = 50 * 48;
  m.gold = 4321;
  s.runtime.playFramesLow = 666420;
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"save0004.dat", 3));
  m.ResetGameState();
  m.texturesReloading = 0;
  s.runtime.playFramesLow = 0;

  OpenTitle();
  Frame(0, kDirDown);
  Frame();
  Frame(kButtonZ);
  for (int i = 0; i < 12; ++i) Frame();
  ASSERT_EQ(LoadState(), kWindowActive);
  Frame(0, kDirDown);  // row 1, column 1: slot 3
  Frame();
  Frame(0, kDirRight);
  Frame();
  ConfirmAndCover();
  ASSERT_EQ(m.sceneId, kSceneField);
  EXPECT_EQ(m.currentMap, 901);
  EXPECT_EQ(m.mapObjects[0].mapX, 40 * 48);
  EXPECT_EQ(m.mapObjects[0].mapY, 50 * 48);
  EXPECT_EQ(m.gold, 4321);
  EXPECT_EQ(s.runtime.playFramesLow, 666420u);
}

TEST_F(TitleFixture, ContinueInTheCaveShowsItsBossOnlyUntilHeIsBeaten) {
  if (!HaveWorld()) GTEST_SKIP() << "no generated world in build/data";
  MapSceneEntity& m = fx.scene();
  for (int32_t beaten : {0, 1}) {
    SCOPED_TRACE(beaten ? "beaten" : "not beaten");
    // A game saved in the deepest hall of the cave, where the moon guardian (object 1) stands.
    m.ResetForNewGame();
    m.currentMap = 913;
    m.mapObjects[0].mapX = 60 * 48;
    m.mapObjects[0].mapY = 53 * 48;
    m.storyFlags[19] = beaten;
    CLoadFile loader(fx.game->system, fx.game->mapScene);
    ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"save0001.dat", 0));
    ResetTitleState();
    m.ResetGameState();
    m.sceneId = kSceneTitle;
    m.texturesReloading = 0;

    OpenTitle();
    Frame(0, kDirDown);  // continue, slot 0
    Frame();
    Frame(kButtonZ);
    for (int i = 0; i < 12; ++i) Frame();
    ASSERT_EQ(LoadState(), kWindowActive);
    ConfirmAndCover();
    ASSERT_EQ(m.sceneId, kSceneField);
    ASSERT_EQ(m.currentMap, 913);
    for (int i = 0; i < 3; ++i) RunFieldScene();
    const ObjectPage& boss = m.mapObjects[1].pages[std::clamp(m.objectPage, 0, kObjectPageCount - 1)];
    EXPECT_EQ(boss.graphicId == 1, beaten == 1);
    EXPECT_EQ(boss.eventEnabled, beaten ? 0 : 1);
    delete[] m.mapPlanes;
    m.mapPlanes = nullptr;
  }
}

// A save whose map cannot be loaded (all zero: map 0 has no scenario list): the message comes
// once, then the title is back, uncovered and usable, and the file is left as it was.
TEST_F(TitleFixture, AFailedContinueShowsItsMessageOnceAndGivesTheTitleBack) {
  MapSceneEntity& m = fx.scene();
  TempDir emptyData;
  fx.game->system->runtime.dataPath = emptyData.u16();
  const std::vector<uint8_t> zeros(65536, 0);
  exe.Write("save0001.dat", zeros);
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  ASSERT_TRUE(loader.ReadSaveFile(exe.u16() + u"save0001.dat", 0));
  m.sceneId = kSceneTitle;
  auto scene = [&](int32_t buttons = 0, int32_t dirs = 0) {
    fx.game->system->input.buttonBits = buttons;
    fx.game->system->input.dirBits = dirs;
    RunTitleScene();
  };
  for (int i = 0; i < 12; ++i) scene();
  ASSERT_EQ(TitleState(), kWindowActive);
  scene(0, kDirDown);  // continue
  scene();
  scene(kButtonZ);     // the load window opens
  for (int i = 0; i < 12; ++i) scene();
  ASSERT_EQ(LoadState(), kWindowActive);
  for (int i = 0; i < 3; ++i) scene(kButtonZ);  // slot 1
  for (int i = 0; i < 80 && fx.host.messageBox.shown.empty(); ++i) scene();
  ASSERT_EQ(fx.host.messageBox.shown.size(), 1u);
  EXPECT_EQ(fx.host.messageBox.shown[0].text, emptyData.u16() + u"scn/scn000_0.txt ファイルが見つかりません");

  // Keys pressed after the answer bring no second message; the screen uncovers.
  for (int i = 0; i < 60; ++i) scene(i % 10 == 0 ? kButtonX : 0, i % 10 == 5 ? kDirLeft : 0);
  EXPECT_EQ(fx.host.messageBox.shown.size(), 1u);
  EXPECT_EQ(m.sceneId, kSceneTitle);
  EXPECT_EQ(m.fadeAlpha, 0);
  EXPECT_EQ(m.fadeCover, 0);
  EXPECT_EQ(TitleState(), kWindowActive);
  EXPECT_EQ(LoadState(), kWindowClosed);
  EXPECT_EQ(m.menuState.cursorY[1], kTitleContinue) << "the cursor where it was";
  EXPECT_EQ(exe.Read("save0001.dat"), zeros);

  // Usable: confirm opens the load window again.
  scene(kButtonZ);
  for (int i = 0; i < 12; ++i) scene();
  EXPECT_EQ(LoadState(), kWindowActive);
}

TEST_F(TitleFixture, SlotSummariesShowLabelsAndPresentMembersOnly) {
  MapSceneEntity& m = fx.scene();
  const int32_t labelSlot = 75 + 1;  // system string 75 labels slot 0
  m.systemStrings[labelSlot * kSystemStringWidth] = u'A';
  m.systemStringLengths[labelSlot] = 1;
  m.ResetForNewGame();
  m.characterAbsent[42] = 1;  // the third member is out of the line-up
  m.characterAbsent[43] = 0;
  m.characterAbsent[44] = 0;
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"save0001.dat", 0));
  CMenuVoDX view;
  ASSERT_EQ(view.RefreshSaveSlots(), 1);
  fx.game->graphics->ClearSpriteQueue();
  view.DrawSaveSlotSummaries();
  auto q = QueuedQuads(*fx.game->graphics);
  ASSERT_EQ(q.size(), 1u + 4u);
  EXPECT_EQ(q[0].x, 314);
  EXPECT_EQ(q[0].y, 4);
  std::vector<int32_t> xs;
  for (size_t i = 1; i < q.size(); ++i) {
    EXPECT_EQ(q[i].slot, 131);
    xs.push_back(q[i].x);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{496, 544, 640, 688}));  // a gap at the third place
}

// Files that count their whole-file reads.
struct CountingFiles final : os::Files {
  int reads = 0;
  std::optional<std::vector<uint8_t>> Read(std::u16string_view path, size_t maxBytes) override {
    ++reads;
    return os::Files::Read(path, maxBytes);
  }
};

// The list follows the files while it is open: a save replaced or deleted behind its back shows
// at the next frame, and an unchanged file is not read again.
TEST_F(TitleFixture, SlotListFollowsTheFilesFrameByFrame) {
  namespace fs = std::filesystem;
  MapSceneEntity& m = fx.scene();
  System& s = *fx.game->system;
  m.ResetForNewGame();
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  const fs::path save = exe.path() / "save0001.dat";
  s.runtime.playFramesLow = 666420;  // 3:05:07
  ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"save0001.dat", 0));
  fs::copy_file(save, exe.path() / "first.dat");
  s.runtime.playFramesLow = 216000;  // 1:00:00
  m.characterAbsent[m.partyMembers[1]] = 1;
  ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"save0001.dat", 0));
  fs::copy_file(save, exe.path() / "second.dat");
  fs::copy_file(exe.path() / "first.dat", save, fs::copy_options::overwrite_existing);

  CountingFiles files;
  fx.host.host.files = &files;
  CMenuVoDX view;
  struct Shown {
    int times = 0, portraits = 0;
  };
  auto frame = [&]() {
    fx.game->graphics->ClearSpriteQueue();
    view.DrawSaveSlotTimes();
    view.DrawSaveSlotSummaries();
    Shown out;
    for (const QueuedQuad& q : QueuedQuads(*fx.game->graphics)) {
      if (q.slot == kAsciiTexture && q.y == 60 && q.x < 744) ++out.times;
      if (q.slot == 131 && q.x < 744) ++out.portraits;
    }
    return out;
  };
  ASSERT_EQ(view.RefreshSaveSlots(), 1);  // the list opens
  Shown shown = frame();
  EXPECT_EQ(m.saveSlots[0].playTimeFrames, 666420u);
  EXPECT_EQ(shown.times, 10);
  const int portraitsBefore = shown.portraits;
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(files.reads, 1);  // the read when the list opened

  // Replaced by another game, the way a save is written: a new file renamed over the old one.
  fs::copy_file(exe.path() / "second.dat", exe.path() / "incoming.tmp");
  fs::rename(exe.path() / "incoming.tmp", save);
  shown = frame();
  EXPECT_EQ(m.saveSlots[0].playTimeFrames, 216000u);
  EXPECT_EQ(shown.portraits, portraitsBefore - 1);
  EXPECT_EQ(files.reads, 2);

  // Rewritten in place (a moment later: the clock of file times is coarser than a frame here).
  const auto before = fs::last_write_time(save);
  fs::copy_file(exe.path() / "first.dat", save, fs::copy_options::overwrite_existing);
  fs::last_write_time(save, before + std::chrono::seconds(1));
  frame();
  EXPECT_EQ(m.saveSlots[0].playTimeFrames, 666420u);

  fs::remove(save);
  shown = frame();
  EXPECT_EQ(shown.times, 0);
  EXPECT_EQ(shown.portraits, 0);
  fx.host.host.files = &fx.host.files;
}

// The list's frames look at each file under one spelling and never read the folder; a file
// whose name differs in case is found when the list opens.
TEST_F(TitleFixture, SlotFramesReadNoFolderAndTheListFindsOtherSpellingsWhenItOpens) {
  namespace fs = std::filesystem;
  fx.scene().ResetForNewGame();
  fx.runtime().playFramesLow = 666420;
  CLoadFile loader(fx.game->system, fx.game->mapScene);
  ASSERT_TRUE(loader.WriteSaveFile(exe.u16() + u"SAVE0002.DAT", 1));
  fx.scene().saveSlots[1].playTimeFrames = 0;
  for (int i = 0; i < 20; ++i) exe.Write("other" + std::to_string(i) + ".txt", {});

  FolderCountingFiles files;
  fx.host.host.files = &files;
  CMenuVoDX view;
  // The play-time characters of slot k.
  auto frame = [&](int k) {
    fx.game->graphics->ClearSpriteQueue();
    view.DrawSaveSlotTimes();
    view.DrawSaveSlotSummaries();
    int times = 0;
    for (const QueuedQuad& q : QueuedQuads(*fx.game->graphics))
      if (q.slot == kAsciiTexture && q.y == 90 * (k / 2) + 60 && (q.x >= 754) == (k % 2 == 1)) ++times;
    return times;
  };
  ASSERT_EQ(view.RefreshSaveSlots(), 1);  // the list opens
  EXPECT_EQ(fx.scene().saveSlots[1].playTimeFrames, 666420u) << "the image a continue applies";
  EXPECT_EQ(frame(1), 10);
  const size_t readsAtOpen = files.folders.size();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(1), 10);
  EXPECT_EQ(files.folders.size(), readsAtOpen);

  fs::copy_file(exe.path() / "SAVE0002.DAT", exe.path() / "Save0003.dat");
  EXPECT_EQ(frame(2), 0);
  EXPECT_EQ(files.folders.size(), readsAtOpen);
  ASSERT_EQ(view.RefreshSaveSlots(), 1);  // opened again
  EXPECT_EQ(frame(2), 10);
  EXPECT_EQ(frame(1), 10);
  fx.host.host.files = &fx.host.files;
}

}  // namespace
