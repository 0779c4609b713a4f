#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "os/ft_font.h"
#include "os/utf.h"
#include "platform/font.h"
#include "platform/renderer.h"
#include "platform/shell.h"
#include "support/data_folder.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

const char kVlGothic[] = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Lines of standard error that the font layer wrote.
int FontLines(const std::string& err) {
  int n = 0;
  for (size_t at = err.find("font: "); at != std::string::npos; at = err.find("font: ", at + 1))
    ++n;
  return n;
}

// Pixels that 'あ' of face "VL ゴシック" inks at 28 x 11 (-1: no font).
int Ink(os::FontRasterizer& r) {
  auto font = r.CreateFont(u"VL ゴシック", 28, 11, false);
  if (!font) return -1;
  os::Bitmap32 bm(32, 32);
  font->DrawChar(bm, {0, 0, 32, 32}, u'あ', 0xFFFFFF);
  return static_cast<int>(bm.pixels.size() - std::count(bm.pixels.begin(), bm.pixels.end(), 0u));
}

// A game folder with the start-up data and the data folder's font as given (none: no file).
struct FontGame {
  fake::Host host;
  TempDir dir;
  std::unique_ptr<os::FtFontRasterizer> fonts;

  explicit FontGame(const std::optional<std::vector<uint8_t>>& dataFont) {
    dir.Write("dir.txt", Utf16File(u"data\\"));
    // The default settings without sound.
    dir.Write("Game.ini", {0, 1, 0, 1, 1, 0xBD, 0x37, 0x86, 0x35, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 1,
                           0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    fixture::WriteStartupData(dir.path() / "data");
    if (dataFont) dir.Write("data/VLGothic/VL-Gothic-Regular.ttf", *dataFont);
  }
  ~FontGame() { host.host.font = nullptr; }

  // The host's rasterizer, with these system fonts.
  void SystemFonts(std::vector<std::u16string> systemFonts) {
    host.host.font = nullptr;
    fonts = std::make_unique<os::FtFontRasterizer>(host.files, std::move(systemFonts));
    host.host.font = fonts.get();
  }

  // Runs the game for one frame that renders 'あ' into the typewriter's first slot; the texels
  // it inked (-1: the game never ran a frame).
  int RunOneGlyph(int& exitCode) {
    int opaque = -1;
    Shell shell{Shell::Hooks{[&](int32_t) {
                               CFontDX font;
                               font.RenderGlyph(528, u'あ', 28, 11, 1);
                               opaque = 0;
                               if (g_game->graphics->HasTexture(528))
                                 for (uint16_t v : host.gpu.Of(g_game->graphics->textures[528])->texels)
                                   opaque += v != 0;
                               host.window.events.push_back({os::WindowEvent::Command, 40});
                               return 1;
                             },
                             [] {}}};
    shell.SetExeFolder(dir.u16());
    exitCode = shell.Run();
    return opaque;
  }
};

// The shell adds "VLGothic\VL-Gothic-Regular.ttf" of the data folder at start-up and takes it
// back at shutdown; the text drawn in between comes from it.
TEST(FontFile, TheShellAddsTheDataFolderFontAndRemovesItAtShutdown) {
  FontGame game(FileBytes(kVlGothic));
  game.SystemFonts({});
  int exitCode = -1;
  testing::internal::CaptureStderr();
  EXPECT_GT(game.RunOneGlyph(exitCode), 40);
  EXPECT_EQ(FontLines(testing::internal::GetCapturedStderr()), 0);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(game.fonts->CreateFont(u"VL ゴシック", 26, 9, false), nullptr) << "removed at shutdown";
}

// A data folder's font that is missing or damaged: the system's VL Gothic takes its place, the
// text shows, and standard error says once which file could not be read.
TEST(FontFile, TheSystemFontStandsInForAMissingOrDamagedDataFont) {
  const std::vector<uint8_t> real = FileBytes(kVlGothic);
  const std::vector<uint8_t> head(real.begin(), real.begin() + 12);  // the header alone
  std::vector<uint8_t> scrambled = real;
  for (size_t i = 0; i < 4096; ++i) scrambled[i] ^= 0x5A;
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> file;
  };
  const Case cases[] = {{"missing", std::nullopt},
                        {"empty", std::vector<uint8_t>{}},
                        {"header only", head},
                        {"scrambled tables", scrambled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first system font is not there either: the next one is taken.
    FontGame game(c.file);
    game.SystemFonts({u"/no/such/system/font.ttf", os::FromUtf8(kVlGothic)});
    int exitCode = -1;
    testing::internal::CaptureStderr();
    EXPECT_GT(game.RunOneGlyph(exitCode), 40);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(FontLines(err), 1) << err;
    EXPECT_NE(err.find("data/VLGothic/VL-Gothic-Regular.ttf"), std::string::npos) << err;
    EXPECT_NE(err.find(kVlGothic), std::string::npos) << err;
    EXPECT_TRUE(game.host.messageBox.shown.empty());
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(game.fonts->CreateFont(u"VL ゴシック", 26, 9, false), nullptr) << "removed at shutdown";
  }
}

// With no font at all the game says so and ends before its first frame.
TEST(FontFile, WithNoFontAtAllTheGameShowsAFailureAndEnds) {
  FontGame game(std::nullopt);
  game.dir.Write("junk.ttf", std::vector<uint8_t>(5000, 0xAB));
  game.SystemFonts({u"/no/such/system/font.ttf", game.dir.u16() + u"junk.ttf"});
  int exitCode = -1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(game.RunOneGlyph(exitCode), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(FontLines(err), 1) << err;
  EXPECT_NE(err.find("data/VLGothic/VL-Gothic-Regular.ttf"), std::string::npos) << err;
  ASSERT_EQ(game.host.messageBox.shown.size(), 1u);
  EXPECT_EQ(game.host.messageBox.shown[0].text, u"フォントの初期化に失敗しました。");
  EXPECT_EQ(game.host.messageBox.shown[0].caption, u"Message");
  EXPECT_FALSE(game.host.window.exists);
  EXPECT_EQ(g_game, nullptr);
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// A face reads its file as it needs it: a 1 GB font file (a real font, then a hole) is not
// brought into memory, and its glyphs draw.
TEST(FontFile, AHugeFontFileIsNotReadWhole) {
  TempDir dir;
  const auto huge = dir.path() / "huge.ttf";
  std::filesystem::copy_file(kVlGothic, huge);
  std::filesystem::resize_file(huge, size_t{1} << 30);  // sparse: costs no disk
  fake::Host host;
  os::FtFontRasterizer r{host.files, {}};
  const size_t before = ResidentBytes();
  ASSERT_EQ(r.AddFontFile(os::FromUtf8(huge.string())), 1);
  EXPECT_LT(ResidentBytes(), before + (size_t{64} << 20));
  EXPECT_GT(Ink(r), 40);
  EXPECT_TRUE(r.RemoveFontFile(os::FromUtf8(huge.string())));
}

}  // namespace
