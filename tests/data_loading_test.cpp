/*
 * Runs the data load and the shell's start-up over a generated data folder in a temporary
 * directory, with a fake host that collects message boxes, window calls and device calls. The
 * loading tests hand LoadGameData a system, a scene and a loader double directly, while the
 * start-up tests install the same double through SetStartupLoaders and reach it by way of
 * Shell::Startup. Loaders, texture backends and host files are installed as plain pointers to test
 * objects, so each has to be put back before its object goes. A successful Startup leaves g_game
 * set, and Finish or ShutdownGame has to clear it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data_loading.h"
#include "game/game.h"
#include "game/save_files.h"
#include "game/state_records.h"
#include "os/utf.h"
#include "platform/le_bytes.h"
#include "platform/messages.h"
#include "platform/ogg_stream.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "support/data_folder.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"
#include "support/game_fixture.h"
#include "support/ogg_writer.h"
#include "support/recording_textures.h"
#include "support/temp_dir.h"

namespace {

// Records the sound and texture calls in order; any of them can be told to fail.
struct RecordingLoaders final : StartupLoaders {
  // One string per call, the step's word first and then its number and path, so a test can compare
  // the whole run at once or match just the start of an entry.
  std::vector<std::string> calls;
  // Slot numbers start at 0, so -1 matches none of them and nothing fails until a test sets a
  // number.
  int failEffect = -1, failOpen = -1;
  bool failVoice = false, failThread = false, failTextures = false;

  // The call is logged before its result is decided, here and in the other steps, so a step that
  // fails is still the last entry in the list.
  bool LoadSeOgg(std::u16string_view path, int n) override {
    calls.push_back("se " + std::to_string(n) + " " + os::ToUtf8(path));
    return n != failEffect;
  }
  bool OpenBgmSlot(std::u16string_view path, int n) override {
    calls.push_back("open " + std::to_string(n) + " " + os::ToUtf8(path));
    return n != failOpen;
  }
  bool CreateBgmVoice() override {
    calls.push_back("voice");
    return !failVoice;
  }
  bool StartBgmThread() override {
    calls.push_back("thread");
    return !failThread;
  }
  bool LoadTextures(int32_t mode) override {
    calls.push_back("textures " + std::to_string(mode));
    return !failTextures;
  }
  bool Called(const std::string& prefix) const {
    for (const std::string& c : calls)
      if (c.starts_with(prefix)) return true;
    return false;
  }
};

// Drives LoadGameData without a shell: the data path and sound settings that start-up would work
// out are filled in by hand, and g_game is not involved.
struct LoadingFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  std::unique_ptr<MapSceneEntity> scene = std::make_unique<MapSceneEntity>();
  RecordingLoaders loaders;

  void SetUp() override {
    fixture::WriteStartupData(dir.path() / "data");
    // File names are appended to this path as they are, so it has to end with a separator. It
    // keeps the backslash form, while the messages show '/', which is why ShownPath builds its own
    // text.
    sys.runtime.dataPath = dir.u16() + u"data\\";
    sys.runtime.soundMode = kSoundOgg;
    sys.runtime.soundFailed = 0;
  }
  // A data file as the messages name it: the folder as the file system has it, '/' separators.
  std::u16string ShownPath(const std::string& rel) const { return dir.u16() + u"data/" + os::FromUtf8(rel); }
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> t;
    for (const auto& m : host.messageBox.shown) t.push_back(m.text);
    return t;
  }
};

TEST_F(LoadingFixture, LoadsEveryTableAndCallsTheSoundAndTextureStepsInOrder) {
  // Records of 256 bytes follow the first 64 bytes, so record 5 starts at 64 + 1280 = 1344. All
  // 304 are present, and the last one is checked through its id.
  std::vector<uint8_t> items(64 + 304 * 256, 0);
  const size_t r5 = 64 + 5 * 256;
  // Offsets 0 to 10 get 200 to 210, so each field tells which byte it came from: targetKind is 200
  // from offset 0 and consumable 210 from offset 10. Read as signed bytes these would turn
  // negative, 210 becoming -46.
  for (int i = 0; i <= 10; ++i) items[r5 + i] = static_cast<uint8_t>(200 + i);
  le::PutI32(items, r5 + 16, -1234);
  le::PutI32(items, r5 + 20, 56789);
  items[r5 + 32 + 47] = 1;
  items[r5 + 11] = 99;  // not read
  fixture::WriteBytes(dir.path() / "data/sys/item0003.dat", items);
  std::vector<uint8_t> magic(64 + 121 * 256, 0);
  // Fills the last of the 121 records. No id is written in either table, so the ids 5 and 120
  // expected below have to come from the record's position.
  for (int i = 0; i < 6; ++i) magic[64 + 120 * 256 + i] = static_cast<uint8_t>(250 + i);
  fixture::WriteBytes(dir.path() / "data/sys/magi0001.dat", magic);
  fixture::WriteBytes(dir.path() / "data/sys/name0003.txt", fixture::Utf16(u"アキラ\r\n"));
  // The scene and the track get leftovers of an earlier game, so that the null and zero checks
  // further down prove a reset and not just untouched defaults.
  scene->mapPlanes = new uint16_t[4];
  scene->currentMap = scene->previousMap = 905;
  sys.runtime.bgmTrack = 6;

  ASSERT_TRUE(LoadGameData(sys, *scene, loaders));
  EXPECT_TRUE(host.messageBox.shown.empty());

  const ItemRecord& it = scene->items[5];
  EXPECT_EQ(it.id, 5);
  EXPECT_EQ(it.targetKind, 200);
  EXPECT_EQ(it.consumable, 210);  // bytes are unsigned
  EXPECT_EQ(it.effectPower, -1234);
  EXPECT_EQ(it.price, 56789);
  EXPECT_EQ(it.equipRestriction[47], 1);
  EXPECT_EQ(it.equipRestriction[0], 0);
  EXPECT_EQ(scene->items[303].id, 303);
  const MagicRecord& mg = scene->magic[120];
  EXPECT_EQ((std::vector<int32_t>{mg.id, mg.targetKind, mg.effectType, mg.element, mg.effectPower, mg.mpCost, mg.enCost}),
            (std::vector<int32_t>{120, 250, 251, 252, 253, 254, 255}));

  // The tables divide a full turn into 256 steps: index 64 is a quarter turn and 128 a half. The
  // cosine of a quarter turn is not exactly 0 in double arithmetic, hence the tolerance on the
  // next check.
  EXPECT_DOUBLE_EQ(scene->cosTable[0], 1.0);
  EXPECT_NEAR(scene->cosTable[64], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(scene->sinTable[64], 1.0);
  EXPECT_DOUBLE_EQ(scene->cosTable[128], -1.0);
  // Both numbers fit 2 * n * n: entry 10 is 200, and the total at 3 adds the entries 0, 1 and 2,
  // which are 0, 2 and 8.
  EXPECT_EQ(scene->expTable[10], 200);
  EXPECT_EQ(scene->expTotals[3], 0 + 2 + 8);
  EXPECT_EQ(scene->monsters[0].maxHp, scene->monsterBase[0].maxHp);
  EXPECT_EQ(std::u16string(scene->characterNames, 3), u"アキラ");
  // The name file holds three characters and a line end; a length of 3 shows that the line end is
  // not counted.
  EXPECT_EQ(scene->characterNameLengths[0], 3);

  EXPECT_EQ(scene->glyphCodes[0], u' ');
  EXPECT_EQ(scene->glyphCodes[96], u'\u2160');
  EXPECT_EQ(scene->glyphCodes[21488], u'\uFF00');  // full-width forms come last
  // The block from U+FF00 to U+FFEF is 240 codes, which fills 21488 to 21727, and the entry after
  // it is 0.
  EXPECT_EQ(scene->glyphCodes[21727], u'\uFFEF');
  EXPECT_EQ(scene->glyphCodes[21728], 0);

  EXPECT_EQ(scene->mapPlanes, nullptr);
  EXPECT_EQ(scene->currentMap, 0);
  EXPECT_EQ(scene->previousMap, 0);
  EXPECT_EQ(sys.runtime.bgmTrack, 0);

  // The full list pins the order and also rules out extra calls: 32 effects, 64 music slots, then
  // voice, thread and textures, 99 entries in all.
  std::vector<std::string> expected;
  const std::string data = os::ToUtf8(sys.runtime.dataPath);
  for (int n = 0; n < 32; ++n)
    expected.push_back("se " + std::to_string(n) + " " + data + os::ToUtf8(fixture::EffectLine(n)));
  for (int n = 0; n < 64; ++n) {
    const std::string music = data + os::ToUtf8(fixture::MusicLine(n));
    expected.push_back("open " + std::to_string(n) + " " + music);
  }
  expected.insert(expected.end(), {"voice", "thread", "textures 0"});
  EXPECT_EQ(loaders.calls, expected);
}

TEST_F(LoadingFixture, EachMissingFileStopsTheLoadWithItsOwnMessage) {
  const auto& files = fixture::StartupDataFiles();
  // Files 0 to 4 are needed before the first effect is loaded, so losing one of them leaves no "se
  // " call. Losing a later file leaves the effect calls in the list.
  const size_t soundList = 4;  // files are listed in loading order
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& rel = files[i];
    SCOPED_TRACE(rel);
    // Writes the whole set again, which brings back the file removed in the round before; just one
    // file is missing at a time.
    fixture::WriteStartupData(dir.path() / "data");
    std::filesystem::remove(dir.path() / "data" / rel);
    host.messageBox.shown.clear();
    loaders.calls.clear();

    EXPECT_FALSE(LoadGameData(sys, *scene, loaders));
    // The not-found box comes first in each round. Three of the files add a numbered box after it,
    // and that second box carries the caption "Error" where a lone one has "Message".
    std::vector<std::u16string> want = {ShownPath(rel) + u" ファイルが見つかりません"};
    if (rel == "grp/grp_0003.txt") want.push_back(u"失敗しました。1");
    if (rel == "scn/scn000_1.txt") want.push_back(u"失敗しました。2");
    if (rel == "scn/scn000_2.txt") want.push_back(u"失敗しました。3");
    EXPECT_EQ(Texts(), want);
    EXPECT_EQ(host.messageBox.shown.back().caption, want.size() == 2 ? u"Error" : u"Message");
    EXPECT_EQ(loaders.Called("se "), i > soundList);
    // Textures are the last step of the load, so no missing file lets it get that far.
    EXPECT_FALSE(loaders.Called("textures"));
  }
}

TEST_F(LoadingFixture, WithoutSoundNoSoundFileIsNeeded) {
  // This removes the sound list together with the Ogg files, so the load must skip reading the
  // list as well as playing from it.
  std::filesystem::remove_all(dir.path() / "data" / "ogg");
  for (int failed : {0, 1}) {
    // The first round has the mode at none with no failure recorded. The second keeps Ogg mode but
    // marks the sound as failed. Either one alone has to skip all the sound steps.
    sys.runtime.soundMode = failed ? kSoundOgg : kSoundNone;  // switched off, or no engine
    sys.runtime.soundFailed = failed;
    loaders.calls.clear();
    EXPECT_TRUE(LoadGameData(sys, *scene, loaders)) << failed;
    EXPECT_EQ(loaders.calls, std::vector<std::string>{"textures 0"});
    EXPECT_TRUE(host.messageBox.shown.empty());
  }
}

TEST_F(LoadingFixture, ASoundFailureEndsTheLoadAtThatStep) {
  struct Case {
    const char* name;
    void (*arm)(RecordingLoaders&);
    std::string lastCall;
  };
  const Case cases[] = {
      {"effect 5", [](RecordingLoaders& l) { l.failEffect = 5; }, "se 5"},
      {"music 0", [](RecordingLoaders& l) { l.failOpen = 0; }, "open 0"},
      {"music 63", [](RecordingLoaders& l) { l.failOpen = 63; }, "open 63"},
      {"voice", [](RecordingLoaders& l) { l.failVoice = true; }, "voice"},
      {"thread", [](RecordingLoaders& l) { l.failThread = true; }, "thread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new double for each case, because a failure that has been armed stays armed and the call
    // list keeps growing.
    RecordingLoaders l;
    c.arm(l);
    EXPECT_FALSE(LoadGameData(sys, *scene, l));
    ASSERT_FALSE(l.calls.empty());
    EXPECT_TRUE(l.calls.back().starts_with(c.lastCall)) << l.calls.back();
    EXPECT_TRUE(host.messageBox.shown.empty());  // the sound code shows its own
  }
}

TEST_F(LoadingFixture, ASoundListNameOutsideTheDataFolderIsRefused) {
  struct Case {
    int line;
    const char16_t* name;
    std::string lastCall;  // the loader call before the refusal
  };
  const Case cases[] = {
      {64 + 2, u"..\\..\\se.ogg", "se 1"},
      {5, u"/tmp/bgm.ogg", "open 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::u16string> sounds(96);
    for (int n = 0; n < 64; ++n) sounds[n] = fixture::MusicLine(n);
    for (int n = 0; n < 32; ++n) sounds[64 + n] = fixture::EffectLine(n);
    sounds[size_t(c.line)] = c.name;
    fixture::WriteBytes(dir.path() / "data/ogg/ogg_0000.txt", fixture::Utf16(fixture::FixedLines(sounds)));
    host.messageBox.shown.clear();
    RecordingLoaders l;
    EXPECT_FALSE(LoadGameData(sys, *scene, l));
    ASSERT_FALSE(l.calls.empty());
    EXPECT_TRUE(l.calls.back().starts_with(c.lastCall)) << l.calls.back();
    // A refused name is reported like a missing file, with the data path in front and each
    // backslash turned to '/'. The absolute name therefore shows as "data//tmp/bgm.ogg" behind the
    // folder.
    std::u16string shown = sys.runtime.dataPath + c.name;
    std::replace(shown.begin(), shown.end(), u'\\', u'/');
    EXPECT_EQ(Texts(), std::vector<std::u16string>{shown + u" ファイルが見つかりません"});
  }
}

// The texture step comes last, so each table and sound step has succeeded here and this box is the
// only one.
TEST_F(LoadingFixture, ATextureFailureShowsTheFourthFailureBox) {
  loaders.failTextures = true;
  EXPECT_FALSE(LoadGameData(sys, *scene, loaders));
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"失敗しました。4");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Error");
}

// Files that count how often each file is opened (every read opens its file).
class CountingFiles final : public os::Files {
 public:
  // Keyed by the native form of the path; a lookup has to go through Native too, or it finds a new
  // entry with count 0.
  std::map<std::string, int> opens;
  FILE* OpenRead(std::u16string_view path) override {
    ++opens[Native(path)];
    return os::Files::OpenRead(path);
  }
};

// The game's own sound loaders over real Ogg files: every loop-point file is read once.
TEST(StartupSound, EachLoopPointFileIsReadOnce) {
  fake::GameFixture game;
  CountingFiles files;
  game.host.host.files = &files;
  fake::AudioDevice device;
  game.host.host.audio = &device;
  fake::RecordingTextures textures;
  TextureSetBackend* previousTextures = SetTextureSetBackend(&textures);
  TempDir dir;
  fixture::WriteStartupData(dir.path() / "data");
  const std::vector<uint8_t> tone = testogg::Tone(2, 44100, 441);
  auto write = [&](const std::u16string& line, const std::vector<uint8_t>& bytes) {
    // The list names files in the game's own path form, so Native turns each line into one the
    // file system can create.
    fixture::WriteBytes(dir.path() / "data" / os::Files::Native(line), bytes);
  };
  for (int n = 0; n < 64; ++n) {
    write(fixture::MusicLine(n), tone);
    // The suffix goes after the complete music name. Only music gets such a file, and its loop
    // length equals the 441 passed to Tone.
    write(fixture::MusicLine(n) + u".sli", Utf16File(u"LoopStart=0\r\n\r\nLoopLength=441\r\n"));
  }
  for (int n = 0; n < 32; ++n) write(fixture::EffectLine(n), tone);
  System& sys = *game.game->system;
  sys.runtime.dataPath = dir.u16() + u"data\\";
  sys.runtime.soundMode = kSoundOgg;
  sys.runtime.soundFailed = 0;
  CXa2& audio = *game.game->audio;
  audio.system = &sys;
  // The audio object needs its system pointer and a successful Init before the load, which goes
  // through the game's own sound loaders here.
  ASSERT_TRUE(audio.Init());

  // This form takes no arguments, so the path and sound settings above had to be made on the
  // fixture's game itself.
  EXPECT_TRUE(LoadGameData());
  audio.Shutdown();
  for (int n = 0; n < kBgmTrackCount; ++n) COggVStm(&sys).CloseSlot(n);
  // The recording backend is a local of this test, so the global pointer must be put back before
  // it goes out of scope.
  SetTextureSetBackend(previousTextures);
  EXPECT_TRUE(game.host.messageBox.shown.empty());
  for (int n = 0; n < 64; ++n) {
    const std::string sli = os::Files::Native(sys.runtime.dataPath + fixture::MusicLine(n) + u".sli");
    EXPECT_EQ(files.opens[sli], 1) << sli;
  }
}

// The shell's start-up over a data folder, with the test's sound and texture doubles.
struct StartupFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  RecordingLoaders loaders;
  // The installed loaders are a member of this fixture; TearDown puts the earlier ones back so
  // that no pointer to them outlives the test.
  StartupLoaders* previous = nullptr;
  // The scene hook answers 1, which keeps the frames going, and the second hook does nothing, so
  // these tests need no real scene or drawing.
  Shell shell{Shell::Hooks{[](int32_t) { return 1; }, [] {}}};

  void SetUp() override {
    previous = SetStartupLoaders(&loaders);
    dir.Write("dir.txt", Utf16File(u"data\\"));
    fixture::WriteStartupData(dir.path() / "data");
    shell.SetExeFolder(dir.u16());
  }
  void TearDown() override {
    SetStartupLoaders(previous);
    // Ends the game for tests that start it and never call Finish. It also runs after tests where
    // g_game is already null.
    ShutdownGame();
  }
};

TEST_F(StartupFixture, ReadsSettingsAndSavesAndComposesTheDataPath) {
  // Save files count from 1 and slots from 0, so "save0004.dat" has to appear in slot 3; slot 2,
  // which has no file, stays at 0.
  std::vector<uint8_t> save(SaveFile::kSize, 0);
  le::PutI32(save, SaveFile::kGold, 4321);
  dir.Write("save0004.dat", save);
  // Replaces the folder file from SetUp with one that has a line end. The line end must not get
  // into the data path, and its absence after Finish proves that the file was written again.
  dir.Write("dir.txt", Utf16File(u"data\\\r\n"));

  ASSERT_TRUE(shell.Startup());
  const System& s = *g_game->system;
  EXPECT_EQ(s.runtime.dataFolderRelative, 1);  // the default without "Game.ini"
  EXPECT_EQ(s.runtime.dataPath, dir.u16() + u"data\\");
  EXPECT_EQ(g_game->mapScene->saveSlots[3].savedGold, 4321);
  EXPECT_EQ(g_game->mapScene->saveSlots[2].savedGold, 0);
  EXPECT_TRUE(host.messageBox.shown.empty());

  // At exit: the default settings bytes and the folder name as read (without its line end).
  EXPECT_EQ(shell.Finish(Shell::Step::Quit), 0);
  const std::vector<uint8_t> defaults = {0, 1, 0, 1, 1, 0xBD, 0x37, 0x86, 0x35, 0, 0, 0, 0, 1,
                                         0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(dir.Read("Game.ini"), defaults);
  EXPECT_EQ(dir.Read("dir.txt"), Utf16File(u"data\\"));
}

// Files whose atomic write always fails.
class FailingFiles final : public os::Files {
 public:
  // Only the atomic write is replaced; reading still works as in the base class.
  bool WriteAtomic(std::u16string_view, std::span<const uint8_t>) override { return false; }
};

TEST_F(StartupFixture, ASettingsFileThatCannotBeWrittenLeavesDirTxtAlone) {
  dir.Write("dir.txt", Utf16File(u"data\\\r\n"));
  ASSERT_TRUE(shell.Startup());
  // Installed after Startup, so the start reads its files as usual and just the writes in Finish
  // fail.
  FailingFiles failing;
  host.host.files = &failing;
  EXPECT_EQ(shell.Finish(Shell::Step::Quit), Shell::kExitFailure);
  // The failing object is a local, so the host gets its own files back before the object goes and
  // before TearDown runs.
  host.host.files = &host.files;
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"ini書き込みに失敗しました。");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Error");
  // The line end is the telltale: a rewrite would have dropped it. The settings are written first,
  // and their failure keeps Finish from touching this file.
  EXPECT_EQ(dir.Read("dir.txt"), Utf16File(u"data\\\r\n"));  // not written
  EXPECT_EQ(g_game, nullptr);
}

// A logout or Ctrl+C: the game ends as on a close request, with the settings written.
TEST_F(StartupFixture, ATerminateOrInterruptSignalEndsTheGameInItsNormalOrder) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    // Removes the settings of the round before, so the 40 bytes found below were written in this
    // one. The new window likewise starts its destroy count at 0.
    std::filesystem::remove(dir.path() / "Game.ini");
    host.window = fake::Window{};
    ASSERT_TRUE(shell.Startup());
    ASSERT_EQ(shell.Frame(), Shell::Step::Continue);
    // Raised only after Startup, when the shell's handler is in place; the default action of
    // either signal would end the test process.
    raise(sig);
    Shell::Step step = Shell::Step::Continue;
    // The request may need more than one frame to take effect, so up to three are allowed.
    for (int frame = 0; frame < 3 && step == Shell::Step::Continue; ++frame) step = shell.Frame();
    EXPECT_EQ(step, Shell::Step::Quit);
    EXPECT_EQ(host.window.destroyCalls, 1);
    EXPECT_EQ(shell.Finish(step), 0);
    EXPECT_EQ(dir.Read("Game.ini").size(), 40u);
    EXPECT_EQ(g_game, nullptr);
    // Afterwards the signal has its own action again.
    struct sigaction now{};
    // With no new action given, this call only reads the current one.
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

// The exit status a launcher sees: 0 for an ending the player chose, a failure for a start that
// failed and for any ending after a failure box.
TEST_F(StartupFixture, ExitStatusOfEachEnding) {
  fake::RecordingTextures failingTextures;
  failingTextures.fail = true;
  // The setter hands back the backend in use, which is then put back after each case, since one
  // case installs the failing one.
  TextureSetBackend* textures = SetTextureSetBackend(nullptr);
  struct Case {
    const char* name;
    std::function<void()> arm;          // before the start
    std::function<void()> duringScene;  // in the first frame's scene
    int status;
  };
  using Event = os::WindowEvent;
  const Case cases[] = {
      {"Esc", [&] { host.window.events.push_back({Event::Command, 40}); }, {}, 0},
      {"the window closed", [&] { host.window.events.push_back({Event::Close}); }, {}, 0},
      {"a failure box in a scene", {}, [] {
         ShowMessage(u"失敗しました。4", u"Error");
         EndAfterFailure();
       }, Shell::kExitFailure},
      {"a device that cannot be made again", {}, [&] {
         // Set during the first scene, when the start already has its device, so only the second
         // creation fails.
         host.gpu.createDeviceResult = -1;
         g_game->system->display.deviceLostRequest = 1;
       }, Shell::kExitFailure},
      {"a texture load that fails after a device re-creation", {}, [&] {
         SetTextureSetBackend(&failingTextures);
         // A one-letter name gives slot 0 a texture to ask for when the set is loaded again.
         g_game->mapScene->WantedTextureName(0)[0] = u'a';
         g_game->system->display.deviceLostRequest = 1;
       }, Shell::kExitFailure},
      {"no window", [&] { host.window.failCreate = true; }, {}, Shell::kExitFailure},
      {"a data file missing", [&] { std::filesystem::remove(dir.path() / "data/sys/name0003.txt"); }, {},
       Shell::kExitFailure},
      {"no dir.txt", [&] { std::filesystem::remove(dir.path() / "dir.txt"); }, {}, Shell::kExitFailure},
      {"a second copy", [&] { host.instanceLock.heldElsewhere = true; }, {}, 0},
  };
  // Window and device result are reset in each round, but removed files stay removed. The cases
  // that delete files therefore follow those that need a complete start; a case added after them
  // would find both files gone. The second copy ends with 0 even so, since it never gets as far as
  // reading them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.window = fake::Window{};
    host.gpu.createDeviceResult = 1;
    if (c.arm) c.arm();
    int frames = 0;
    // The frame counter runs the case's action once, in frame 1. If nothing ends the game, frame
    // 10 queues a close, which gives status 0 and so shows up in a case that expects a failure.
    Shell game{Shell::Hooks{[&](int32_t) {
                              if (++frames == 1 && c.duringScene) c.duringScene();
                              if (frames == 10) host.window.events.push_back({Event::Close});  // no hang
                              return 1;
                            },
                            [] {}}};
    game.SetExeFolder(dir.u16());
    EXPECT_EQ(game.Run(), c.status);
    EXPECT_EQ(g_game, nullptr);
    SetTextureSetBackend(textures);
  }
}

TEST_F(StartupFixture, AMissingDataFileEndsWithTheInitFailure) {
  std::filesystem::remove(dir.path() / "data/sys/name0003.txt");
  EXPECT_FALSE(shell.Startup());
  std::vector<std::u16string> texts;
  for (const auto& m : host.messageBox.shown) texts.push_back(m.text);
  // The load names the file first, then the shell reports the failed start in a second box.
  EXPECT_EQ(texts, (std::vector<std::u16string>{dir.u16() + u"data/sys/name0003.txt ファイルが見つかりません",
                                                u"ゲームの初期化に失敗しました。"}));
  EXPECT_EQ(g_game, nullptr);
  EXPECT_TRUE(dir.Read("Game.ini").empty());  // settings are not written on this path
}

// A picture missing from the data folder, found by the title's texture load: its message and the
// load's, then the game ends in its normal order, the settings written, with a failure status.
// The window goes with the failure; a device without its window is not a lost device.
TEST_F(StartupFixture, AMissingPictureEndsTheGameInItsNormalOrder) {
  fixture::WriteBytes(dir.path() / "data/grp/grp_0003.txt",
                      fixture::Utf16(fixture::FixedLines({u"grp\\shop.png"})));
  Shell game{Shell::Hooks{RunScene, {}}};  // the game's own scenes and present
  game.SetExeFolder(dir.u16());
  // The start passes because the texture step is the loader double, which reports success; the
  // missing picture is noticed only once the title scene loads it.
  ASSERT_TRUE(game.Startup());
  CReSur().RestartLoad();  // the title's progressive load from its first step
  Shell::Step step = Shell::Step::Continue;
  for (int frame = 0; frame < 5 && step == Shell::Step::Continue; ++frame) step = game.Frame();
  EXPECT_EQ(step, Shell::Step::Quit);
  std::vector<std::u16string> texts;
  for (const auto& m : host.messageBox.shown) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::u16string>{dir.u16() + u"data/grp/shop.png ファイルが見つかりません",
                                                u"失敗しました。4"}));
  EXPECT_EQ(host.gpu.createCalls, 1) << "no device re-creation";
  EXPECT_EQ(game.Finish(step), Shell::kExitFailure);
  EXPECT_EQ(dir.Read("Game.ini").size(), 40u);
  EXPECT_EQ(dir.Read("dir.txt"), Utf16File(u"data\\"));
  EXPECT_EQ(g_game, nullptr);
}

TEST_F(StartupFixture, SoundByteZeroNeedsNoOggFile) {
  std::vector<uint8_t> ini(40, 0);
  // The default of 1 applies only when there is no "Game.ini", so a file of zeros has to set this
  // byte for the data folder to be found beside the program.
  ini[16] = 1;  // data folder relative
  ini[21] = 0;  // no sound
  dir.Write("Game.ini", ini);
  std::filesystem::remove_all(dir.path() / "data" / "ogg");
  ASSERT_TRUE(shell.Startup());
  EXPECT_EQ(loaders.calls, std::vector<std::string>{"textures 0"});
  EXPECT_TRUE(host.messageBox.shown.empty());
}

}  // namespace
