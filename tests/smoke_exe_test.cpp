// The real executable under the test display: it opens its window titled "Lunor" with a
// 1280x720 client area, draws, and ends with code 0 on Esc (a screenshot goes to
// build/smoke.png); without a display it ends at once; its failure boxes are real windows; a
// start that fails ends with a non-zero code.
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
#include <vector>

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

// Starts `exe` in the environment `env` ("NAME=value"), its output into `log`.
pid_t Spawn(const std::string& exe, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// This process's environment without the variables named (each given as "NAME="), and with
// the extra ones.
std::vector<std::string> Environment(const std::vector<std::string>& drop, const std::vector<std::string>& add) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool dropped = false;
    for (const std::string& d : drop) dropped = dropped || v.rfind(d, 0) == 0;
    if (!dropped) env.push_back(v);
  }
  env.insert(env.end(), add.begin(), add.end());
  return env;
}

// The child's exit status once it has ended within `ms`, or -1.
int WaitFor(Child& child, int ms) {
  int status = -1;
  for (int waited = 0; waited <= ms; waited += 50) {
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.pid = 0;
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::string ReadLog(const std::filesystem::path& log) { return Sh("cat '" + log.string() + "'"); }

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
  Child child;
  // The game's output goes to a file: an inherited pipe would keep the test runner waiting.
  const std::string log = (build / "smoke.log").string();
  child.pid = Spawn((build / "lunor").string(),
                    Environment({"XDG_RUNTIME_DIR="}, {"XDG_RUNTIME_DIR=" + runtime.path().string()}), log);
  ASSERT_GT(child.pid, 0);

  std::string id;
  int status = -1;
  for (int i = 0; i < 1200 && id.empty(); ++i) {  // a sanitizer build starts slowly
    // This game's window (--all: both the pid and the name; another test may have a game open).
    id = Sh("xdotool search --all --pid " + std::to_string(child.pid) + " --name '^Lunor$' 2>/dev/null | head -1");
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
    status = WaitFor(child, 2000);
  }
  ASSERT_NE(status, -1) << "the game did not end on Esc";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without X11 or Wayland there is no window: the game says so on standard error and ends at
// once with a failure status, and its lock goes with it (a second start gets as far again).
TEST(Executable, WithoutADisplayEndsAtOnceWithItsMessage) {
  const std::filesystem::path build = LUNOR_BUILD_DIR;
  ASSERT_TRUE(std::filesystem::exists(build / "lunor"));
  TempDir runtime;
  const std::vector<std::string> env =
      Environment({"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR="}, {"XDG_RUNTIME_DIR=" + runtime.path().string()});
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const std::filesystem::path log = runtime.path() / ("start" + std::to_string(start) + ".log");
    Child child;
    child.pid = Spawn((build / "lunor").string(), env, log.string());
    ASSERT_GT(child.pid, 0);
    const int status = WaitFor(child, 60000);  // a sanitizer build starts slowly
    ASSERT_NE(status, -1) << "still running without a display; its output:\n" << ReadLog(log);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << "a start that failed";
    EXPECT_NE(ReadLog(log).find("Message: 失敗"), std::string::npos) << ReadLog(log);
  }
}

// A failure box is a real window that the player answers: a copy of the game whose data list
// names an empty folder shows its missing-file box, then the start-up failure, and ends with a
// failure status.
TEST(Executable, AFailureBoxOpensAndIsAnswered) {
  if (!HaveDisplayTools()) GTEST_SKIP() << "no X display or xdotool";
  const std::filesystem::path build = LUNOR_BUILD_DIR;
  TempDir game, runtime;
  for (const char* f : {"lunor", "SampleVS.glsl", "SamplePS.glsl"})
    std::filesystem::copy_file(build / f, game.path() / f);
  std::filesystem::create_directory(game.path() / "empty");
  game.Write("dir.txt", Utf16File(u"empty\\"));
  const std::filesystem::path log = runtime.path() / "game.log";
  Child child;
  child.pid = Spawn((game.path() / "lunor").string(),
                    Environment({"XDG_RUNTIME_DIR="}, {"XDG_RUNTIME_DIR=" + runtime.path().string()}), log.string());
  ASSERT_GT(child.pid, 0);

  // The box is found by its title (xdotool does not read the UTF-8 title SDL gives it) and
  // answered with Return; the game waits in it until then.
  bool boxSeen = false;
  int status = -1;
  for (int i = 0; i < 600 && status == -1; ++i) {  // a sanitizer build starts slowly
    std::string id = Sh("xwininfo -root -tree 2>/dev/null | awk '$2 == \"\\\"Message\\\":\" {print $1; exit}'");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (!id.empty()) {
      boxSeen = true;
      Sh("xdotool windowfocus --sync " + id + " key Return 2>/dev/null");
    }
    status = WaitFor(child, 100);
  }
  ASSERT_NE(status, -1) << "the game did not end; its output:\n" << ReadLog(log);
  EXPECT_TRUE(boxSeen) << "no box window titled Message; its output:\n" << ReadLog(log);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "a start that failed";
  const std::string out = ReadLog(log);
  EXPECT_NE(out.find((game.path() / "empty").string() + "/"), std::string::npos) << out;
  EXPECT_NE(out.find("ファイルが見つかりません"), std::string::npos) << out;
  EXPECT_NE(out.find("ゲームの初期化に失敗しました。"), std::string::npos) << out;
}

}  // namespace
