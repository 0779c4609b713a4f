/*
 * Runs the shell from start to shutdown over a fake host, with a real font rasterizer that starts
 * without a font. A temporary folder holds the settings, the start-up data and a copy of the font
 * file. The shell's hook draws one glyph while the shell is up and records what reached the
 * texture; the checks after the run read that record and ask the rasterizer for the face again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/game.h"
#include "os/ft_font.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "support/data_folder.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// The shell adds "VLGothic\VL-Gothic-Regular.ttf" of the data folder at start-up and takes it
// back at shutdown; the text drawn in between comes from it.
TEST(FontFile, TheShellAddsTheDataFolderFontAndRemovesItAtShutdown) {
  fake::Host host;
  os::FtFontRasterizer fonts{host.files};
  host.host.font = &fonts;
  TempDir dir;
  dir.Write("dir.txt", Utf16File(u"data\\"));
  // The default settings without sound, and the data files start-up loading needs.
  dir.Write("Game.ini", {0, 1, 0, 1, 1, 0xBD, 0x37, 0x86, 0x35, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1,
                         0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  fixture::WriteStartupData(dir.path() / "data");
  std::filesystem::create_directories(dir.path() / "data" / "VLGothic");
  std::filesystem::copy_file("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
                             dir.path() / "data" / "VLGothic" / "VL-Gothic-Regular.ttf");
  // Stays -1 when the hook does not run or the slot has no texture, so the count check after the
  // run fails in both cases.
  int opaque = -1;
  bool hadTexture = false;
  Shell shell{Shell::Hooks{[&](int32_t) {
                             CFontDX font;
                             font.RenderGlyph(528, u'あ', 28, 11, 1);
                             hadTexture = g_game->graphics->HasTexture(528);
                             if (hadTexture) {
                               opaque = 0;
                               for (uint16_t v : host.gpu.Of(g_game->graphics->textures[528])->texels) opaque += v != 0;
                             }
                             host.window.events.push_back({os::WindowEvent::Command, 40});
                             return 1;
                           },
                           [] {}}};
  shell.SetExeFolder(dir.u16());
  EXPECT_EQ(shell.Run(), 0);
  EXPECT_TRUE(hadTexture);
  EXPECT_GT(opaque, 40);
  EXPECT_EQ(fonts.CreateFont(u"VL ゴシック", 26, 9, false), nullptr) << "removed at shutdown";
  // The rasterizer is declared after the host and so is destroyed first; the host must not keep a
  // pointer to it.
  host.host.font = nullptr;
}

}  // namespace
