// The real executable under the test display: it opens its window titled "Lunor" with a
// 1280x720 client area, draws, and ends with code 0 on Esc. A screenshot goes to build/smoke.png.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

extern char** environ;

namespace {

std::string Sh(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// Ends the child on every way out of the test.
struct Child {
  pid_t pid = 0;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool HaveDisplayTools() {
  return std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0 &&
         std::system("xdpyinfo >/dev/null 2>&1") == 0;
}

TEST(Executable, OpensItsWindowAndQuitsOnEsc) {
  if (!HaveDisplayTools()) GTEST_SKIP() << "no X display or xdotool";
  const std::filesystem::path build = LUNOR_BUILD_DIR;
  ASSERT_TRUE(std::filesystem::exists(build / "lunor"));
  if (!std::filesystem::exists(build / "data" / "sys" / "item0003.dat"))
    GTEST_SKIP() << "no sample data in build/data: the game cannot start without it";
  if (!std::filesystem::exists(build / "dir.txt")) {
    std::ofstream(build / "dir.txt", std::ios::binary).write("\xff\xfe" "d\0a\0t\0a\0\\\0", 12);
  }
  TempDir runtime;  // a lock folder of its own, so a game already running does not matter
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);

  Child child;
  std::string exe = (build / "lunor").string();
  char* argv[] = {exe.data(), nullptr};
  // The game's output goes to a file: an inherited pipe would keep the test runner waiting.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = (build / "smoke.log").string();
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned = posix_spawn(&child.pid, exe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);

  std::string id;
  int status = -1;
  for (int i = 0; i < 1200 && id.empty(); ++i) {  // a sanitizer build starts slowly
    id = Sh("xdotool search --name '^Lunor$' 2>/dev/null | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) break;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = 0;
      break;
    }
    status = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_FALSE(id.empty()) << "no window titled Lunor; the game "
                           << (child.pid ? "still runs" : "ended with status " + std::to_string(status))
                           << "; its output:\n" << Sh("tail -c 3000 '" + log + "'");
  const std::string info = Sh("xwininfo -id " + id);
  EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 720"), std::string::npos) << info;

  std::this_thread::sleep_for(std::chrono::milliseconds(4000));  // past the texture load: the title
  // Bounded: a window that goes away under it leaves import waiting for ever.
  Sh("timeout 20 import -window " + id + " '" + (build / "smoke.png").string() + "' 2>/dev/null");
  // Esc, again every two seconds until the game is gone (a loaded machine may drop a key).
  for (int attempt = 0; attempt < 15 && status == -1; ++attempt) {
    Sh("xdotool windowfocus --sync " + id + " key Escape 2>/dev/null");
    for (int i = 0; i < 40; ++i) {
      if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
        child.pid = 0;
        break;
      }
      status = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ASSERT_NE(status, -1) << "the game did not end on Esc";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
