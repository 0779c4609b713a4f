#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "os/files.h"
#include "support/folder_counting_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(FilesNative, SeparatorsAndUtf8) {
  EXPECT_EQ(os::Files::Native(u"sys\\item0000.txt"), "sys/item0000.txt");
  EXPECT_EQ(os::Files::Native(u"/tmp/x\\データ\\a.png"), "/tmp/x/データ/a.png");
  EXPECT_EQ(os::Files::Native(u"plain"), "plain");
}

TEST(FilesStaysInside, AbsoluteAndClimbingNamesLeaveTheFolder) {
  struct Case {
    const char16_t* name;
    bool inside;
  };
  const Case cases[] = {
      {u"grp\\title.png", true},
      {u"a/b/c.png", true},
      {u"a\\..\\b.png", true},        // down and up again
      {u".\\x.png", true},
      {u"..x\\y.png", true},           // a name that only begins with dots
      {u"..\\..\\..\\etc\\passwd", false},
      {u"../x.png", false},
      {u"a\\..\\..\\b.png", false},
      {u"a/./../..", false},
      {u"\\etc\\passwd", false},       // absolute, either separator
      {u"/etc/passwd", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(os::Files::StaysInside(c.name), c.inside) << os::Files::Native(c.name);
}

struct FilesFixture : ::testing::Test {
  TempDir dir;
  os::Files files;
  std::u16string At(std::u16string_view rel) const { return dir.u16() + std::u16string(rel); }
};

TEST_F(FilesFixture, NamesFoundWithoutRegardToCase) {
  dir.Write("sys/item0000.txt", Bytes("items"));
  dir.Write("grp/Title.PNG", Bytes("png"));
  struct Case {
    std::u16string_view asked;
    const char* found;  // relative to the folder, nullptr = not found
  } cases[] = {
      {u"sys\\item0000.txt", "sys/item0000.txt"},
      {u"SYS\\Item0000.TXT", "sys/item0000.txt"},
      {u"Sys/ITEM0000.txt", "sys/item0000.txt"},
      {u"grp\\title.png", "grp/Title.PNG"},
      {u"GRP\\TITLE.PNG", "grp/Title.PNG"},
      {u"sys\\\\item0000.txt", "sys/item0000.txt"},  // doubled separator
      {u"sys\\item0001.txt", nullptr},
      {u"nope\\item0000.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(os::Files::Native(c.asked));
    std::string resolved = files.Resolve(At(c.asked));
    if (!c.found) {
      EXPECT_EQ(resolved, "");
      EXPECT_FALSE(files.Read(At(c.asked)).has_value());
      continue;
    }
    ASSERT_NE(resolved, "");
    EXPECT_TRUE(fs::equivalent(resolved, dir.path() / c.found));
    auto bytes = files.Read(At(c.asked));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, dir.Read(c.found));
  }
}

TEST_F(FilesFixture, DirectoriesAreNotFiles) {
  fs::create_directories(dir.path() / "sys" / "folder");
  // A folder whose name differs only in case from a file: the file is the one found.
  dir.Write("sys/FOLDER", Bytes("file"));
  EXPECT_EQ(files.Resolve(At(u"sys\\folder")), (dir.path() / "sys/FOLDER").string());
  fs::create_directories(dir.path() / "only_dir");
  for (std::u16string_view p : {u"only_dir", u"ONLY_DIR", u"only_dir\\", u"sys"}) {
    SCOPED_TRACE(os::Files::Native(p));
    EXPECT_EQ(files.Resolve(At(p)), "");
    EXPECT_FALSE(files.Exists(At(p)));
    EXPECT_FALSE(files.Read(At(p)).has_value());
    EXPECT_EQ(files.OpenRead(At(p)), nullptr);
  }
  EXPECT_FALSE(files.WriteAtomic(At(u"only_dir"), Bytes("x")));
  EXPECT_TRUE(fs::is_directory(dir.path() / "only_dir"));
}

// A stamp tells a rewritten file from the one before, even at the same size.
TEST_F(FilesFixture, StampChangesWithEveryWriteAndIsEmptyWithoutAFile) {
  EXPECT_FALSE(files.Stamp(At(u"save0001.dat")).has_value());
  fs::create_directories(dir.path() / "folder");
  EXPECT_FALSE(files.Stamp(At(u"folder")).has_value());
  ASSERT_TRUE(files.WriteAtomic(At(u"save0001.dat"), Bytes("first")));
  const auto first = files.Stamp(At(u"SAVE0001.DAT"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 5u);
  EXPECT_EQ(files.Stamp(At(u"save0001.dat")), first);
  ASSERT_TRUE(files.WriteAtomic(At(u"save0001.dat"), Bytes("other")));
  const auto second = files.Stamp(At(u"save0001.dat"));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->size, 5u);
  EXPECT_NE(second, first);
  fs::remove(dir.path() / "save0001.dat");
  EXPECT_FALSE(files.Stamp(At(u"save0001.dat")).has_value());
}

// The exact stamp looks at the name as spelled only; the plain one finds it in any case.
TEST_F(FilesFixture, ExactStampTakesTheSpellingAsItIs) {
  dir.Write("SAVE0001.DAT", Bytes("save"));
  fs::create_directories(dir.path() / "folder");
  EXPECT_TRUE(files.Stamp(At(u"save0001.dat")).has_value());
  EXPECT_FALSE(files.StampExact(At(u"save0001.dat")).has_value());
  const auto exact = files.StampExact(At(u"SAVE0001.DAT"));
  ASSERT_TRUE(exact.has_value());
  EXPECT_EQ(exact, files.Stamp(At(u"save0001.dat")));
  EXPECT_FALSE(files.StampExact(At(u"folder")).has_value());
  EXPECT_FALSE(files.StampExact(At(u"missing.dat")).has_value());
}

void SetBack(const fs::path& folder) {
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A folder is read once for all the names searched in it, and again once it has changed; one
// that has only just changed is read for each name, as a change in the same tick of the file
// system's clock would not show.
TEST_F(FilesFixture, AFolderIsReadOnceUntilItChanges) {
  FolderCountingFiles counting;
  for (int i = 0; i < 50; ++i) dir.Write("grp/PIC" + std::to_string(i) + ".PNG", Bytes("png"));
  SetBack(dir.path() / "grp");
  SetBack(dir.path());
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_NE(counting.Resolve(At(u"grp\\pic" + std::u16string(n.begin(), n.end()) + u".png")), "");
  }
  EXPECT_EQ(counting.Resolve(At(u"grp\\new.png")), "");
  EXPECT_EQ(counting.Resolve(At(u"GRP\\PIC1.PNG")), (dir.path() / "grp/PIC1.PNG").string());
  EXPECT_EQ(counting.folders.size(), 2u) << "grp once, its parent once";

  dir.Write("grp/New.png", Bytes("png"));
  EXPECT_EQ(counting.Resolve(At(u"grp\\new.png")), (dir.path() / "grp/New.png").string());
  EXPECT_EQ(counting.folders.size(), 3u);
  EXPECT_NE(counting.Resolve(At(u"grp\\pic2.png")), "");
  EXPECT_EQ(counting.folders.size(), 4u) << "a folder changed a moment ago is not kept";
}

TEST_F(FilesFixture, WholeAndBoundedReads) {
  std::vector<uint8_t> big(200000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  dir.Write("big.dat", big);
  dir.Write("empty.dat", {});
  EXPECT_EQ(files.Read(At(u"big.dat")), big);
  EXPECT_EQ(files.Read(At(u"big.dat"), 3), std::vector<uint8_t>(big.begin(), big.begin() + 3));
  EXPECT_EQ(files.Read(At(u"big.dat"), 70000),
            std::vector<uint8_t>(big.begin(), big.begin() + 70000));
  EXPECT_EQ(files.Read(At(u"big.dat"), 500000), big);  // a bound past the end: the whole file
  EXPECT_EQ(files.Read(At(u"big.dat"), 0), std::vector<uint8_t>{});
  EXPECT_EQ(files.Read(At(u"empty.dat")), std::vector<uint8_t>{});
}

TEST_F(FilesFixture, AtomicWriteReplacesAndKeepsSpelling) {
  dir.Write("Save/SAVE0001.DAT", Bytes("old contents"));
  ASSERT_TRUE(files.WriteAtomic(At(u"save\\save0001.dat"), Bytes("new")));
  EXPECT_EQ(dir.Read("Save/SAVE0001.DAT"), Bytes("new"));
  // A new file lands in the folder that matches without regard to case.
  ASSERT_TRUE(files.WriteAtomic(At(u"SAVE\\save0002.dat"), Bytes("two")));
  EXPECT_EQ(dir.Read("Save/save0002.dat"), Bytes("two"));
  // A missing folder is not created.
  EXPECT_FALSE(files.WriteAtomic(At(u"missing\\a.dat"), Bytes("x")));
  // No temporary file is left behind.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path() / "Save")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SAVE0001.DAT", "save0002.dat"}));
}

// A write that runs out of room (here: the file-size limit) fails and leaves the old file whole.
TEST_F(FilesFixture, FailedAtomicWriteLeavesOldFileWhole) {
  const std::vector<uint8_t> old = Bytes("the old save, intact");
  dir.Write("Game.ini", old);
  const std::vector<uint8_t> big(64 * 1024, 0xAB);

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = files.WriteAtomic(At(u"Game.ini"), big);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(ok);
  EXPECT_EQ(dir.Read("Game.ini"), old);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);  // the temporary file was removed
}

// Saves killed while they write (here by the file-size limit's signal, in child processes):
// the old save stays whole, and the temporary files they leave do not pile up; the next save
// takes over the one that is left.
TEST_F(FilesFixture, InterruptedWritesLeaveOneTemporaryFileThatTheNextWriteTakesOver) {
  const std::vector<uint8_t> old(65536, 0x11), next(65536, 0x22);
  dir.Write("save0001.dat", old);
  for (int i = 0; i < 3; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_DFL);
      rlimit small{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &small);
      files.WriteAtomic(At(u"save0001.dat"), next);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));  // killed in the middle of its write
    EXPECT_EQ(dir.Read("save0001.dat"), old);
  }
  auto names = [&] {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir.path())) v.push_back(e.path().filename());
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"save0001.dat", "save0001.dat.tmp"}));
  ASSERT_TRUE(files.WriteAtomic(At(u"save0001.dat"), next));
  EXPECT_EQ(dir.Read("save0001.dat"), next);
  EXPECT_EQ(names(), std::vector<std::string>{"save0001.dat"});
}

}  // namespace
