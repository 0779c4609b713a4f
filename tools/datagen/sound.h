// The music tracks, their loop-point files, the sound effects and the sound list.
#pragma once
#include <filesystem>

namespace datagen {

void WriteSound(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir);

}  // namespace datagen
