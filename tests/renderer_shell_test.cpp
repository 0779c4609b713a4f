// The renderer in the shell: a device that cannot be created ends the start-up with its message.
#include <gtest/gtest.h>

#include "game/game.h"
#include "platform/shell.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

TEST(RendererInShell, DeviceCreationFailureShowsTheGraphicsMessage) {
  fake::Host host;
  TempDir dir;
  dir.Write("dir.txt", Utf16File(u"data\\"));
  host.gpu.createDeviceResult = -1;  // as with a missing shader file
  Shell shell;
  shell.SetExeFolder(dir.u16());
  EXPECT_EQ(shell.Run(), Shell::kExitFailure);
  ASSERT_FALSE(host.messageBox.shown.empty());
  EXPECT_EQ(host.messageBox.shown.back().text, u"DirectGraphicsの初期化に失敗しました。");
  EXPECT_EQ(host.gpu.createCalls, 1);
  EXPECT_EQ(host.gpu.shaderFolder, u"") << "no device was made";
  EXPECT_EQ(g_game, nullptr);
}

}  // namespace
