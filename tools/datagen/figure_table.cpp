/*
 * Parses the figure list word by word into two lookups, graphic id to kind and speaker to the set
 * of fitting kinds, and throws at the first line of another shape.
 */
#include "datagen/figure_table.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace datagen {

FigureTable ReadFigureTable(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  FigureTable table;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string head, name, kind;
    words >> head;
    int graphic = 0;
    if (head == "kind" && words >> graphic >> kind) {
      table.kinds[graphic] = kind;
    } else if (head == "fits" && words >> name >> kind) {
      // The condition has already read one kind, so it is stored before the next read.
      do table.fits[name].insert(kind);
      while (words >> kind);
    } else {
      throw std::runtime_error(file.filename().string() + ": bad line " + line);
    }
  }
  return table;
}

}  // namespace datagen
