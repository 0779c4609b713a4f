#include "world.h"

// The world's files are written elsewhere; nothing here yet.
void WriteWorld(const std::filesystem::path&) {}
