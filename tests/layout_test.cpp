// The rule for includes between the folders of src/ (ARCHITECTURE.md): every include, however it
// is spelled, runs downward with the two named exceptions; only the host layer includes the host
// libraries; every folder of src/ has its place in the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Height of each folder: a file may include folders of a smaller height. "" is src/ itself, where
// main.cpp alone lives.
const std::map<std::string, int> kHeight = {{"os", 0},     {"platform", 1},    {"game", 2},   {"battle", 3},
                                            {"menu", 3},   {"battle_view", 3}, {"scenes", 4}, {"", 5}};
// FolderProblems reports a file directly under src/ that is not listed here, so a second root file
// needs an entry.
const std::set<std::string> kRootFiles = {"main.cpp"};

// Both folders must be keys of kHeight, because at() throws for an unknown one; DownwardProblems
// filters those out before it calls. The header is the path inside the target folder and matters
// only to the platform exception.
bool Allowed(const std::string& from, const std::string& to, const std::string& header) {
  if (from == to) return true;
  // Both folders have height 3, so the comparison below would refuse this pair. The exception runs
  // one way: battle_view including menu is still refused.
  if (from == "menu" && to == "battle_view") return true;
  // This returns outright, so another header of game/ is refused here: platform has height 1 and
  // game height 2.
  if (from == "platform" && to == "game") return header == "game.h" || header == "state_records.h";
  // The comparison is strict, so two different folders of equal height cannot include each other:
  // battle to menu is 3 < 3, which is false.
  return kHeight.at(to) < kHeight.at(from);
}

// What the platform exception may pull in of game/: game.h nothing, state_records.h the records.
const std::map<std::string, std::set<std::string>> kExceptionReach = {
    {"game/game.h", {}},
    {"game/state_records.h",
     {"game/battle_records.h", "game/character_records.h", "game/formation.h", "game/map_object.h",
      "game/menu_state.h", "game/monster_base.h", "game/save_slot_image.h", "game/text_progress.h"}},
};

// The libraries only src/os/ includes, by the header names (or FreeType's header macros) that
// reach them.
struct HostLibrary {
  // Must be spelled as ARCHITECTURE.md spells it, since a test compares the two sets of names.
  std::string name;
  // Has to match the whole name, taken without its quotes or angle brackets; for a header macro
  // the name is the macro itself.
  std::regex headers;
};
const std::vector<HostLibrary>& HostLibraries() {
  // A function-local static, so the expressions are compiled once and not for each include that is
  // looked up.
  static const std::vector<HostLibrary> libraries = {
      {"SDL", std::regex(R"(^SDL2?(/.*|_.*\.h|\.h)$)")},
      {"OpenGL", std::regex(R"(^((GL|GLES[0-9]*|EGL|KHR|epoxy|glad)/.*|gl\.h)$)")},
      {"OpenAL", std::regex(R"(^(AL/.*|(al|alc|alext|efx)\.h)$)")},
      {"FreeType", std::regex(R"(^(ft2build\.h|freetype2?/.*|FT_[A-Z0-9_]+)$)")},
  };
  return libraries;
}

// The first component of a path with at least two, otherwise "": scenes/scene.h gives scenes and
// main.cpp gives "". A deeper folder counts as its topmost one. The path must not be empty,
// because the code steps past its first component.
std::string FolderOf(const fs::path& rel) {
  return std::next(rel.begin()) == rel.end() ? "" : rel.begin()->string();
}

// At most one of target and library is filled: the library patterns are tried only for a name that
// was not found as a file. Both stay empty for a system header such as <vector>.
struct Include {
  std::string file;      // the including file, relative to src/
  std::string spelled;   // as written after #include
  std::string target;    // the file it reaches, relative to src/ ("../.." outside it); "" for none
  std::string library;   // the host library it reaches, if any
};

struct Scan {
  std::vector<Include> includes;
  // Finished report lines for includes whose name could not be resolved. These are not in
  // includes, so the other checks do not see them.
  std::vector<std::string> unreadable;
};

// The error_code overload turns a failed lookup into false where the other one could throw.
// Normalising folds a detour such as game/../menu/shop.h into menu/shop.h, so the folder taken
// from the result is the one really reached.
std::optional<fs::path> Existing(const fs::path& p) {
  std::error_code ec;
  if (fs::is_regular_file(p, ec)) return p.lexically_normal();
  return std::nullopt;
}

// Every include of every file under src/, resolved as the compiler does for the game's code: a
// quoted name first beside the including file, then (as an angled one) against src/, the one
// include folder; a name found in neither is a library's or the system's. A header macro is
// read only where it is a host library's.
Scan ScanSources(const fs::path& source) {
  const fs::path src = source.lexically_normal();
  // Group 1 is everything after the word include, without surrounding blanks. A trailing comment
  // stays in it, which is why the three patterns below are anchored only at the start. Lines are
  // read one by one and #if is not evaluated, so an include in an inactive branch counts too.
  const std::regex directive(R"(^\s*#\s*include\b\s*(.*[^\s])\s*$)");
  const std::regex quoted(R"(^"([^"]+)\")"), angled(R"(^<([^>]+)>)"), macro(R"(^([A-Za-z_][A-Za-z0-9_]*))");
  Scan scan;
  // The iteration order is unspecified, so problems from different files may be listed in any
  // order.
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path file = entry.path().lexically_normal();
    const std::string rel = file.lexically_relative(src).string();
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      std::smatch d, m;
      if (!std::regex_match(line, d, directive)) continue;
      const std::string spelled = d[1].str();
      Include inc{rel, spelled, "", ""};
      std::optional<fs::path> found;
      std::string name;
      const bool isQuoted = std::regex_search(spelled, m, quoted);
      if (isQuoted || std::regex_search(spelled, m, angled)) {
        name = m[1].str();
        // This is how a bare "shop.h" in menu/list.cpp becomes menu/shop.h. An angled name skips
        // this step.
        if (isQuoted) found = Existing(file.parent_path() / name);
        if (!found) found = Existing(src / name);
      } else if (std::regex_search(spelled, m, macro)) {
        name = m[1].str();
      }
      // A file above src/ comes out with a leading "..": "../../tests/x.h" in game/a.cpp
      // normalises to a path beside src/ and gives ../tests/x.h, the form Outside looks for.
      if (found) inc.target = found->lexically_relative(src).string();
      else
        for (const HostLibrary& l : HostLibraries())
          if (std::regex_match(name, l.headers)) inc.library = l.name;
      // A quoted or angled name that was not found is taken as a library's or the system's and
      // kept. A macro is kept only if it belongs to a host library: FT_FREETYPE_H passes,
      // SOME_HEADER is unreadable. Reading spelled[0] needs a non-empty string, which the
      // directive pattern ensures by demanding one non-blank character.
      if (name.empty() || (!found && inc.library.empty() && spelled[0] != '"' && spelled[0] != '<'))
        scan.unreadable.push_back(rel + ": #include " + spelled);
      else
        scan.includes.push_back(inc);
    }
  }
  return scan;
}

// True also for an empty target, so a caller that must tell a library header from a file above
// src/ has to test for empty first.
bool Outside(const std::string& target) { return target.empty() || target.rfind("..", 0) == 0; }

std::vector<std::string> DownwardProblems(const Scan& scan) {
  std::vector<std::string> out;
  for (const Include& i : scan.includes) {
    // Has to come before Outside, or each system header would be reported as lying outside src/.
    if (i.target.empty()) continue;
    if (Outside(i.target)) {
      out.push_back(i.file + " -> " + i.spelled + ", outside src/");
      continue;
    }
    const fs::path to(i.target);
    const std::string from = FolderOf(i.file), folder = FolderOf(to);
    if (!kHeight.count(from) || !kHeight.count(folder)) continue;  // the folder check reports it
    // Strips the folder, since Allowed compares bare names: game/state_records.h becomes
    // state_records.h. A root file has no folder to strip.
    const std::string header = folder.empty() ? i.target : to.lexically_relative(folder).string();
    if (!Allowed(from, folder, header)) out.push_back(i.file + " -> " + i.target);
  }
  return out;
}

// Goes by the folder alone, so a host header included from main.cpp, whose folder is "", is
// reported as well.
std::vector<std::string> LibraryProblems(const Scan& scan) {
  std::vector<std::string> out;
  for (const Include& i : scan.includes)
    if (!i.library.empty() && FolderOf(i.file) != "os")
      out.push_back(i.file + " includes " + i.spelled + " (" + i.library + ") outside src/os/");
  return out;
}

// Looks only at the top level of src/: directories must be keys of kHeight and files must be in
// kRootFiles. Subfolders need no entry, because FolderOf counts them under their top folder.
std::vector<std::string> FolderProblems(const fs::path& src) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(src)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() ? !kHeight.count(name) : !kRootFiles.count(name))
      out.push_back("src/" + name + (entry.is_directory() ? "/" : "") + " is not in the rule");
  }
  return out;
}

// Everything of game/ each header of the exception reaches, include after include.
std::vector<std::string> ExceptionProblems(const Scan& scan) {
  // Maps a file to the files it includes. Library and system headers are left out, as the scan
  // holds no includes of theirs to follow.
  std::map<std::string, std::vector<std::string>> edges;
  for (const Include& i : scan.includes)
    if (!Outside(i.target)) edges[i.file].push_back(i.target);
  std::vector<std::string> out;
  for (const auto& [root, allowed] : kExceptionReach) {
    // Starting with the root and adding each file once ends the walk on circular includes and
    // reports a header at most once per root.
    std::set<std::string> seen = {root};
    std::vector<std::string> todo = {root};
    while (!todo.empty()) {
      const std::string f = todo.back();
      todo.pop_back();
      for (const std::string& t : edges[f]) {
        if (!seen.insert(t).second) continue;
        // Followed whether or not it is permitted and whatever its folder, so a game/ header
        // reached by way of another folder is found too. If menu_state.h includes inventory.h, the
        // report names state_records.h, the root of the walk.
        todo.push_back(t);
        if (FolderOf(t) == "game" && !allowed.count(t)) out.push_back(root + " pulls in " + t);
      }
    }
  }
  return out;
}

// Each entry starts with a line break, so the list can follow a message directly; an empty list
// gives an empty string.
std::string Listed(const std::vector<std::string>& lines) {
  std::string list;
  for (const std::string& l : lines) list += "\n  " + l;
  return list;
}

const fs::path kSrc = fs::path(LUNOR_SOURCE_DIR) / "src";

// A file that cannot be opened yields an empty string. The tests then fail on the missing sentence
// or on the differing folder sets.
std::string ArchitectureMd() {
  std::ifstream in(fs::path(LUNOR_SOURCE_DIR) / "ARCHITECTURE.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Layout, EveryIncludeRunsDownward) {
  const Scan scan = ScanSources(kSrc);
  // Without a lower bound, a scan that found nothing would have no problems to report and the test
  // would pass.
  ASSERT_GT(scan.includes.size(), 100u) << "the scan found the sources";
  EXPECT_TRUE(scan.unreadable.empty()) << "includes the scan cannot resolve:" << Listed(scan.unreadable);
  const std::vector<std::string> wrong = DownwardProblems(scan);
  EXPECT_TRUE(wrong.empty()) << "includes against the layout:" << Listed(wrong);
}

// Three sets of names must agree: those in the document, those in HostLibraries and those met in
// the real sources. Adding or dropping a host library therefore means changing all three.
TEST(Layout, OnlyTheHostLayerIncludesTheHostLibraries) {
  // The libraries are ARCHITECTURE.md's: src/os/ is "the only code that includes ...".
  const std::string doc = ArchitectureMd();
  std::smatch m;
  // The capture runs to the next semicolon or full stop and may cross line breaks. It refers into
  // doc, which has to stay alive while m is used.
  ASSERT_TRUE(std::regex_search(doc, m, std::regex(R"(the only code that includes ([^;.]+))")));
  const std::string named = m[1].str();
  const std::regex separator(R"(,\s*|\s+or\s+|\s+and\s+)");
  // The -1 selects the text between separators, so a list written "A, B or C" gives A, B and C.
  std::set<std::string> inDoc(std::sregex_token_iterator(named.begin(), named.end(), separator, -1), {});
  std::set<std::string> inTest;
  for (const HostLibrary& l : HostLibraries()) inTest.insert(l.name);
  EXPECT_EQ(inDoc, inTest);

  const Scan scan = ScanSources(kSrc);
  // Guards the patterns themselves: one that no longer matched its library's headers would leave
  // LibraryProblems with nothing to report.
  std::set<std::string> seen;
  for (const Include& i : scan.includes)
    if (!i.library.empty()) seen.insert(i.library);
  EXPECT_EQ(seen, inTest) << "the scan knows each library by the headers the host layer includes";
  const std::vector<std::string> wrong = LibraryProblems(scan);
  EXPECT_TRUE(wrong.empty()) << "host libraries outside the host layer:" << Listed(wrong);
}

TEST(Layout, EveryFolderHasItsPlaceInTheRule) {
  const std::vector<std::string> unknown = FolderProblems(kSrc);
  EXPECT_TRUE(unknown.empty()) << Listed(unknown);
  // And the rule's folders are those ARCHITECTURE.md lays out.
  const std::string doc = ArchitectureMd();
  // Expects a table row at the start of a line whose first cell is just the folder in code quotes,
  // in lower-case letters and underscores. A row in another form is not seen, and the sets then
  // differ.
  const std::regex row(R"(\n\| `src/([a-z_]+)/` \|)");
  std::set<std::string> inDoc;
  for (std::sregex_iterator i(doc.begin(), doc.end(), row), end; i != end; ++i) inDoc.insert((*i)[1].str());
  std::set<std::string> inTest;
  // The entry for src/ itself is skipped, because the row pattern needs a folder name.
  for (const auto& [folder, height] : kHeight)
    if (!folder.empty()) inTest.insert(folder);
  EXPECT_EQ(inDoc, inTest);
}

TEST(Layout, ThePlatformExceptionPullsInOnlyTheRecordHeaders) {
  const std::vector<std::string> wrong = ExceptionProblems(ScanSources(kSrc));
  EXPECT_TRUE(wrong.empty()) << Listed(wrong);
}

// Feeds Allowed directly, without files, so a wrong height or exception shows up even if no source
// file currently uses that arrow.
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

// A small src/ that keeps the rule, with one file added or changed a case.
TEST(Layout, TheChecksSeeEverySpellingOfABrokenRule) {
  // Yields no problems by itself, so whatever a case reports comes from its one file. Folders
  // without a file here are no problem, since FolderProblems reports unknown folders and not
  // absent ones.
  const std::map<std::string, std::string> base = {
      {"main.cpp", "#include \"scenes/scene.h\"\n"},
      {"scenes/scene.h", "#include <vector>\n#include \"menu/shop.h\"\n"},
      {"menu/shop.h", "#include \"game/inventory.h\"\n"},
      {"game/inventory.h", ""},
      {"game/game.h", "#include <cstdint>\n"},
      {"game/state_records.h", "#include \"game/menu_state.h\"\n"},
      {"game/menu_state.h", ""},
      {"platform/shell.cpp", "#include \"game/game.h\"\n#include \"game/state_records.h\"\n"},
      {"os/window.cpp",
       "#include <SDL.h>\n#include <epoxy/gl.h>\n#include <AL/al.h>\n#include <ft2build.h>\n#include FT_FREETYPE_H\n"},
  };
  struct Case {
    const char* what;
    const char* file;
    const char* text;
    // The exact lines in the order they are gathered below: unreadable, downward, library, folder,
    // exception. An empty list means the spelling is permitted.
    std::vector<std::string> problems;
  } cases[] = {
      {"the folder's own header by its name alone", "menu/list.cpp", "#include \"shop.h\"", {}},
      {"the host layer's own libraries", "os/gl.cpp", "#include <SDL_syswm.h>\n#include <GL/glext.h>", {}},
      {"upward, quoted from src/", "game/a.cpp", "#include \"menu/shop.h\"", {"game/a.cpp -> menu/shop.h"}},
      {"upward through ../", "game/a.cpp", "#include \"../menu/shop.h\"", {"game/a.cpp -> menu/shop.h"}},
      {"upward in angle brackets", "game/a.cpp", "  #  include <menu/shop.h>", {"game/a.cpp -> menu/shop.h"}},
      {"upward by a path that turns back", "game/a.cpp", "#include \"../game/../menu/shop.h\"",
       {"game/a.cpp -> menu/shop.h"}},
      {"sideways", "battle/a.cpp", "#include \"menu/shop.h\"", {"battle/a.cpp -> menu/shop.h"}},
      {"beyond the exception", "platform/a.cpp", "#include \"game/inventory.h\"",
       {"platform/a.cpp -> game/inventory.h"}},
      {"out of src/", "game/a.cpp", "#include \"../../tests/x.h\"",
       {"game/a.cpp -> \"../../tests/x.h\", outside src/"}},
      {"SDL", "platform/a.cpp", "#include <SDL.h>", {"platform/a.cpp includes <SDL.h> (SDL) outside src/os/"}},
      {"SDL by its folder", "game/a.cpp", "#include <SDL2/SDL_timer.h>",
       {"game/a.cpp includes <SDL2/SDL_timer.h> (SDL) outside src/os/"}},
      {"OpenGL", "platform/a.cpp", "#include <GL/gl.h>",
       {"platform/a.cpp includes <GL/gl.h> (OpenGL) outside src/os/"}},
      {"OpenGL through epoxy, quoted", "menu/a.cpp", "#include \"epoxy/gl.h\"",
       {"menu/a.cpp includes \"epoxy/gl.h\" (OpenGL) outside src/os/"}},
      {"OpenAL", "platform/a.cpp", "#include <AL/alc.h>",
       {"platform/a.cpp includes <AL/alc.h> (OpenAL) outside src/os/"}},
      {"FreeType and its header macros", "platform/a.cpp", "#include <ft2build.h>\n#include FT_FREETYPE_H",
       {"platform/a.cpp includes <ft2build.h> (FreeType) outside src/os/",
        "platform/a.cpp includes FT_FREETYPE_H (FreeType) outside src/os/"}},
      {"a header macro nobody can read", "game/a.cpp", "#include SOME_HEADER", {"game/a.cpp: #include SOME_HEADER"}},
      {"a new folder", "net/a.cpp", "#include \"game/game.h\"", {"src/net/ is not in the rule"}},
      {"a new file beside main.cpp", "util.cpp", "", {"src/util.cpp is not in the rule"}},
      {"state_records.h widened", "game/state_records.h",
       "#include \"game/menu_state.h\"\n#include \"game/inventory.h\"",
       {"game/state_records.h pulls in game/inventory.h"}},
      {"state_records.h widened through a record header", "game/menu_state.h", "#include \"inventory.h\"",
       {"game/state_records.h pulls in game/inventory.h"}},
      {"game.h widened", "game/game.h", "#include \"game/menu_state.h\"", {"game/game.h pulls in game/menu_state.h"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so that one case's file is not scanned in the next.
    TempDir dir;
    auto write = [&](const std::string& rel, const std::string& text) {
      dir.Write(rel, std::vector<uint8_t>(text.begin(), text.end()));
    };
    for (const auto& [file, text] : base) write("src/" + file, text);
    // Has to exist for the case that leaves src/: a quoted name that is not found passes as a
    // library's header and would not be reported.
    write("tests/x.h", "");
    // Written after the base, because some cases, such as game/game.h, stand in place of a base
    // file of the same name.
    write(std::string("src/") + c.file, std::string(c.text) + "\n");
    const fs::path src = dir.path() / "src";
    const Scan scan = ScanSources(src);
    std::vector<std::string> problems = scan.unreadable;
    for (const auto& found :
         {DownwardProblems(scan), LibraryProblems(scan), FolderProblems(src), ExceptionProblems(scan)})
      problems.insert(problems.end(), found.begin(), found.end());
    EXPECT_EQ(problems, c.problems);
  }
}

}  // namespace
