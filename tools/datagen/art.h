// Every picture of the data folder: the pixel-art grids under art/ composed into the sheets
// the game draws from, the graphics list and the common texture list.
#pragma once
#include <filesystem>

namespace datagen {

void WriteArt(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir);

// One picture of every texture of the data folder, labelled by slot, for a person to look at.
void WriteContactSheet(const std::filesystem::path& dataDir, const std::filesystem::path& out);

}  // namespace datagen
