#include "world.h"

void WriteWorld(const std::filesystem::path& dataDir) { std::filesystem::create_directories(dataDir); }
