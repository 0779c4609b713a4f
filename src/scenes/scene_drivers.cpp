// The scene switch and the drivers of the title, the battle and the ending picture: each frame
// builds its views on the stack, empties the sprite queue, runs its scene in a fixed order and
// ends with the fades and the frame overlays.
#include "battle/action_resolver.h"
#include "battle/battle_setup.h"
#include "battle/damage_application.h"
#include "battle_view/battle_field.h"
#include "battle_view/battle_results.h"
#include "game/game.h"
#include "game/object_view.h"
#include "game/state_records.h"
#include "menu/battle_menu.h"
#include "menu/menu_vodx.h"
#include "menu/title.h"
#include "platform/messages.h"
#include "platform/renderer.h"
#include "platform/texture_set.h"
#include "scenes/scene_picture.h"
#include "scenes/scenes.h"

int32_t g_endingFrameCount = 0;

namespace {

bool g_titleFailureShown = false;

void EndFrame(CObjectVoDX& objects) {
  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  objects.DrawFade();
  objects.DrawBorders();
}

}  // namespace

ScenePicture BattleBackgroundPicture(int32_t battleBackground) {
  const int32_t n = battleBackground >= 0 && battleBackground <= 15 ? battleBackground : 0;
  return {280 + n, 0, 0, 432, 256, -8, 0, 1296, 768, 1.0f, 1.0f, 0xFFFFFFFFu, 0};
}

ScenePicture EndingPicture() {
  return {3, 0, 0, 512, 256, 16, 0, 1536, 768, 1.0f, 1.0f, 0xFFFFFFFFu, 0};
}

int RunScene(int32_t sceneId) {
  switch (sceneId) {
    case kSceneTitle: return RunTitleScene();
    case kSceneBattle: return RunBattleScene();
    case kSceneField: return RunFieldScene();
    case kSceneEnding: return RunEndingScene();
    default: return 1;
  }
}

int RunTitleScene() {
  CTitleVoDX title;
  CObjectVoDX objects;
  CReSur loader;
  if (!loader.LoadTextures(0)) {
    // Shown once; the game then ends in its normal order.
    if (!g_titleFailureShown) {
      g_titleFailureShown = true;
      ShowMessage(u"失敗しました。4", u"Error");
      EndAfterFailure();
    }
    return 0;
  }
  g_game->graphics->ClearSpriteQueue();
  title.Draw();
  // A game that could not start has shown its message once; the title takes over again.
  if (g_game->mapScene->texturesReloading == 0 && title.Update() == 0)
    ReopenTitleAfterFailedStart(*g_game->mapScene);
  EndFrame(objects);
  return 1;
}

int RunBattleScene() {
  CObjectVoDXBtl battle;
  CObjectVoDXBtl20 resolver;
  CObjectVoDXBtl21 damage;
  CObjectVoDXBtl30 field;
  CObjectVoDXBtl40 results;
  CMenuVoDXBtl menu;
  CObjectVoDX objects;
  g_game->graphics->ClearSpriteQueue();
  battle.SetUpBattle();
  menu.UpdateBattleMenu();
  QueueScenePicture(BattleBackgroundPicture(g_game->mapScene->battleBackground));
  battle.UpdateTurn();
  resolver.ResolveAction();
  damage.ApplyDamage();
  field.DrawBattleField();
  results.UpdateResults();
  menu.DrawBattleMenu();
  results.DrawAilmentMarks();
  field.DrawCriticalFlash();
  EndFrame(objects);
  return 1;
}

int RunEndingScene() {
  CObjectVoDX objects;
  CMenuVoDX menu;
  g_game->graphics->ClearSpriteQueue();
  QueueScenePicture(EndingPicture());
  EndFrame(objects);
  if (g_endingFrameCount <= 180) {
    ++g_endingFrameCount;
  } else {
    MapSceneEntity& m = *g_game->mapScene;
    m.fadeCover = 1;
    m.fadeUncover = 0;
    m.menuState.windowState[kMenuSlotTalk] = kWindowClosed;
    g_endingFrameCount = 0;
    menu.ReturnToTitle(0);
  }
  return 1;
}
