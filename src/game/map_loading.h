// Scenario and map loading: a map number names its lists, Game::LoadMap loads them.
#pragma once
#include <cstdint>
#include <string>

// The list names of map number n: list 0 = "scn\scnNNN_0.txt" (scenario list), 1 = its
// "_1.txt" (map textures), 2 = "scn\scn000_2.txt" (common textures). Each digit of n
// (hundreds, tens, units) outside 0..9 becomes "0".
std::u16string ScenarioListName(int32_t n, int list);

// Loads the scenario of map number n through Game::LoadMap on g_game.
bool LoadScenario(int32_t n);
