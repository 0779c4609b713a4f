// Reading the generator's own text tables (UTF-8, '#' comment lines, comma-separated fields).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// The non-empty, non-comment lines of a UTF-8 text file (CR stripped).
std::vector<std::string> ReadTableLines(const std::filesystem::path& path);
std::vector<std::string> SplitFields(const std::string& line, char sep = ',');
int ToInt(const std::string& field);  // throws on anything but an optional sign and digits

}  // namespace datagen
