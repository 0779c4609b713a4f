// The world of the game: maps, people, story messages, scenario lists, object pages, enemy
// groups and map texture lists.
#pragma once
#include <filesystem>

void WriteWorld(const std::filesystem::path& dataDir);
