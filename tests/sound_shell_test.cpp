// The shell's sound step at start-up and exit, with the recording audio device.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/data_loading.h"
#include "game/game.h"
#include "platform/shell.h"
#include "platform/system_record.h"
#include "support/data_folder.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// Loaders that succeed and count the sound calls.
struct CountingLoaders final : StartupLoaders {
  // Each sound loader returns the raised count, which converts to true from the first call on, so
  // counting and succeeding are one expression. LoadTextures stays out of the count.
  int soundCalls = 0;
  bool LoadSeOgg(std::u16string_view, int) override { return ++soundCalls; }
  bool OpenBgmSlot(std::u16string_view, int) override { return ++soundCalls; }
  bool CreateBgmVoice() override { return ++soundCalls; }
  bool StartBgmThread() override { return ++soundCalls; }
  bool LoadTextures(int32_t) override { return true; }
};

TEST(SoundShell, NoEngineRunsSilentAndAFailedMasteringVoiceEndsTheGame) {
  struct Case {
    const char* name;
    bool failEngine, failMaster;
    bool started;
    int32_t soundFailed;
    bool soundLoaded;
  };
  // Without an engine the game starts but no sound loader is called; without a mastering voice
  // Startup itself fails. That row's soundFailed value is not compared, as no game is left to read
  // it from.
  const Case cases[] = {
      {"sound comes up", false, false, true, 0, true},
      {"no engine", true, false, true, 1, false},
      {"no mastering voice", false, true, false, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Host host;
    fake::AudioDevice device;
    device.failEngine = c.failEngine;
    device.failMaster = c.failMaster;
    host.host.audio = &device;
    TempDir dir;
    dir.Write("dir.txt", Utf16File(u"data\\"));
    fixture::WriteStartupData(dir.path() / "data");
    CountingLoaders loaders;
    // The previous loaders are kept and put back below, because this set lives only as long as one
    // pass of the loop.
    StartupLoaders* previous = SetStartupLoaders(&loaders);
    Shell shell{Shell::Hooks{[](int32_t) { return 1; }, [] {}}};
    shell.SetExeFolder(dir.u16());

    EXPECT_EQ(shell.Startup(), c.started);
    if (c.started) {
      EXPECT_EQ(g_game->system->runtime.soundMode, kSoundOgg);  // the default settings
      EXPECT_EQ(g_game->system->runtime.soundFailed, c.soundFailed);
      EXPECT_TRUE(host.messageBox.shown.empty());
      EXPECT_EQ(shell.Finish(Shell::Step::Quit), 0);
    } else {
      ASSERT_EQ(host.messageBox.shown.size(), 1u);
      EXPECT_EQ(host.messageBox.shown[0].text, u"XAudio2の初期化に失敗しました。");
      EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
    }
    // Holds on both paths: Finish has torn the game down after a good start, and a failed Startup
    // leaves none behind.
    EXPECT_EQ(g_game, nullptr);
    EXPECT_EQ(loaders.soundCalls > 0, c.soundLoaded);
    EXPECT_FALSE(device.engine);  // released at exit on every path
    EXPECT_FALSE(device.master);
    SetStartupLoaders(previous);
    // Runs with g_game already null, so ShutdownGame has to accept a repeated call.
    ShutdownGame();
  }
}

}  // namespace
