// The rule for includes between the folders of src/ (ARCHITECTURE.md): every include runs
// downward, with the two named exceptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Height of each folder: a file may include folders of a smaller height.
const std::map<std::string, int> kHeight = {{"os", 0},       {"platform", 1},    {"game", 2},
                                            {"battle", 3},   {"battle_view", 3}, {"menu", 3},
                                            {"scenes", 4}};

// The exceptions come before the height test, which would refuse both: menu and battle_view share
// height 3, and platform (1) lies below game (2). Both folder names must be keys of kHeight,
// because at() throws on others.
bool Allowed(const std::string& from, const std::string& to, const std::string& header) {
  if (from == to) return true;
  if (from == "menu" && to == "battle_view") return true;
  if (from == "platform" && to == "game") return header == "game.h" || header == "state_records.h";
  // Strictly smaller, so battle, battle_view and menu cannot include each other by height alone.
  return kHeight.at(to) < kHeight.at(from);
}

// file is the path relative to src, target the include as written, such as "platform/input.h".
struct Include {
  std::string file, target;
};

std::vector<Include> IncludesOf(const fs::path& src) {
  // Matches quoted includes with one folder and a header name. Angle brackets, a bare header name
  // and deeper paths do not match and go unchecked.
  const std::regex line(R"(^\s*#\s*include\s+"([a-z_]+)/([A-Za-z0-9_.]+)\")");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), src);
    // The first part of the path is the folder. For a file directly in src it is the file name
    // itself, which has no height, so such files are skipped.
    if (rel.begin() == rel.end() || !kHeight.count(rel.begin()->string())) continue;
    std::ifstream in(entry.path());
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      // Targets in folders without a height are dropped here, which keeps at() in Allowed from
      // throwing.
      if (std::regex_search(l, m, line) && kHeight.count(m[1].str()))
        out.push_back({rel.string(), m[1].str() + "/" + m[2].str()});
    }
  }
  return out;
}

TEST(Layout, EveryIncludeRunsDownward) {
  const fs::path src = fs::path(LUNOR_SOURCE_DIR) / "src";
  const std::vector<Include> includes = IncludesOf(src);
  // A scan that found nothing would leave no wrong includes and pass, so a minimum count is asked
  // for first.
  ASSERT_GT(includes.size(), 100u) << "the scan found the sources";
  // A set, so repeated includes are reported once and in sorted order.
  std::set<std::string> wrong;
  for (const Include& i : includes) {
    const std::string from = fs::path(i.file).begin()->string();
    const std::string to = i.target.substr(0, i.target.find('/'));
    if (!Allowed(from, to, i.target.substr(i.target.find('/') + 1)))
      wrong.insert(i.file + " -> " + i.target);
  }
  std::string list;
  for (const std::string& w : wrong) list += "\n  " + w;
  EXPECT_TRUE(wrong.empty()) << "includes against the layout:" << list;
}

// Tests the rule without the source tree. The menu exception runs one way, and platform may not
// take just any header of game.
TEST(Layout, TheRuleItselfRejectsUpwardAndSidewaysArrows) {
  struct Case {
    const char* from;
    const char* to;
    const char* header;
    bool allowed;
  } cases[] = {
      {"game", "platform", "renderer.h", true},     {"platform", "game", "game.h", true},
      {"platform", "game", "state_records.h", true}, {"platform", "game", "inventory.h", false},
      {"game", "menu", "shop.h", false},             {"menu", "battle_view", "battle_common.h", true},
      {"battle", "menu", "battle_menu.h", false},    {"battle_view", "scenes", "event.h", false},
      {"scenes", "menu", "title.h", true},           {"os", "platform", "shell.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Allowed(c.from, c.to, c.header), c.allowed) << c.from << " -> " << c.to << "/" << c.header;
}

}  // namespace
