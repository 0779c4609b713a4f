/*
 * Loads text tables as lines, splits a line into fields and turns a field into a number, the order
 * in which a caller chains the functions. An unreadable file or a malformed number ends in a
 * runtime_error.
 */
#include "text_table.h"

#include <fstream>
#include <stdexcept>

namespace datagen {

std::vector<std::string> ReadTableLines(const std::filesystem::path& path) {
  std::ifstream f(path);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> SplitFields(const std::string& line, char sep) {
  // Starts with one empty field, so "a,,b" gives three fields and an empty line gives one.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == sep) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

int ToInt(const std::string& s) {
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size()) throw std::runtime_error("not a number: '" + s + "'");
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') throw std::runtime_error("not a number: '" + s + "'");
  return std::stoi(s);
}

}  // namespace datagen
