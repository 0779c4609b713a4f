// What the people's figures look like (world/figures.txt): "kind GRAPHIC KIND" lines give the
// kind of a figure, "fits SPEAKER KIND..." the kinds of figure that fit a speaker of talk.txt.
// The generator wants a kind for every person of the maps; the world check holds every person
// the party talks to to a figure that fits its speaker.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace datagen {

struct FigureTable {
  std::map<int, std::string> kinds;                   // graphic id → kind
  std::map<std::string, std::set<std::string>> fits;  // speaker (UTF-8) → kinds
};

// The table of `file`; throws std::runtime_error when it cannot be read or a line is not one of
// these (lines starting with '#' and blank lines aside).
FigureTable ReadFigureTable(const std::filesystem::path& file);

}  // namespace datagen
