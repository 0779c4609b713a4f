#include "game/scene_picture.h"

// The sprite queue lands with the renderer; until then the picture is not drawn.
void QueueScenePicture(const ScenePicture& /*picture*/) {}
