// The conductor: the scene drivers, one frame of their scene each, and the switch the shell runs
// every frame by the scene number.
#pragma once
#include <cstdint>

// Program-memory state of the drivers (not saved): the ending counter.
extern int32_t g_endingFrameCount;

int RunTitleScene();  // 0 when the texture step failed
int RunBattleScene();
int RunFieldScene();
int RunEndingScene();

// The driver of `sceneId` for one frame (1 for a number without a scene).
int RunScene(int32_t sceneId);

// The picture a driver puts behind its scene.
struct ScenePicture;
ScenePicture BattleBackgroundPicture(int32_t battleBackground);
ScenePicture EndingPicture();
