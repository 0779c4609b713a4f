// CObjectVoDX lives in game/object_vodx.h.
#pragma once
#include "game/object_vodx.h"
