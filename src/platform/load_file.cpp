#include "platform/load_file.h"

#include "game/game.h"

CLoadFile::CLoadFile() : system_(g_game->system), mapScene_(g_game->mapScene) {}
