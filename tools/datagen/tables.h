// The database: items, magic, characters, monster names and system strings, from the text
// tables under tables/ to the record files and name lists of the data folder.
#pragma once
#include <filesystem>

namespace datagen {

void WriteTables(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir);

}  // namespace datagen
