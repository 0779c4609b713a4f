// The field scene driver: one frame of the field map in its fixed order (input, camera, area
// settings and the encounter countdown, story events, the people, drawing, the windows), the
// switch to battle after the cover fade, and the story's requests to leave the field.
#include "scenes/field_scene.h"

#include <algorithm>

#include "game/dungeon.h"
#include "game/field_background.h"
#include "game/game.h"
#include "game/game_random.h"
#include "game/object_vodx.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "os/host.h"
#include "platform/renderer.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "scenes/event.h"

namespace {

// The object the player deals with this frame (the event object, else the talk partner).
int32_t g_focusObject = 0;

constexpr int32_t kFirstTypewriterGlyph = 528;
constexpr int32_t kLastTypewriterGlyph = 1327;

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// One frame of a step's phase counter: diagonal steps advance through stepPattern.
void AdvanceStepCounter(MapSceneEntity& m, MapObject& o) {
  const int32_t speed = o.moveSpeed;
  if (o.useStepTable) {
    if (o.stepTableIndex >= 0 && o.stepTableIndex < kStepPatternEntries)
      o.stepAccumulator += speed * m.stepPattern[o.stepTableIndex];
    o.stepTableIndex = std::min(o.stepTableIndex + speed, kStepTableDone);
  } else {
    o.stepAccumulator += speed;
  }
  o.stepAccumulator %= kStepPixels;
}

bool InsideViewMargin(const System& s, const MapObject& o) {
  return o.screenX >= -96 && o.screenX < s.display.viewWidth + 96 && o.screenY >= -240 &&
         o.screenY < s.display.viewHeight + 240;
}

void StartBattle(MapSceneEntity& m, RuntimeState& rt) {
  rt.fieldBgmTrack = rt.bgmTrack;
  const int32_t track = m.bossBattleKind == 2 ? 2 : m.bossBattleKind == 3 ? 3 : 4;
  rt.bgmTrack = track;
  RequestTrackRewind(track);
  m.ClearMenuState();
  if (m.bossBattleKind == 0) {
    m.randomEncounter = 1;
    m.currentFormation = 0;
  }
  m.battleTransitionPending = 0;
  m.fadeAlpha = 255;
  m.fadeCover = 0;
  m.fadeUncover = 1;
  m.bossBattleKind = 0;
  m.playerControl = 1;
  m.encounterTriggered = 0;
  m.sceneId = kSceneBattle;
}

}  // namespace

void SortDrawOrder(MapSceneEntity& m) {
  MapObject* o = m.mapObjects;
  for (int32_t k = 0; k < kMapObjectCount; ++k) {
    o[k].drawOrder = k;
    o[k].sortKey = o[k].mapY;
  }
  for (const int32_t gap : {121, 40, 13, 4, 1}) {
    for (int32_t i = gap; i < kMapObjectCount; ++i) {
      const int32_t key = o[i].sortKey, order = o[i].drawOrder;
      int32_t j = i;
      while (j >= gap && o[j - gap].sortKey > key) {
        o[j].sortKey = o[j - gap].sortKey;
        o[j].drawOrder = o[j - gap].drawOrder;
        j -= gap;
      }
      o[j].sortKey = key;
      o[j].drawOrder = order;
    }
  }
}

int RunFieldScene() {
  CDungeon dungeon;
  CEvent001 events;
  CBGVoDX background;
  CObjectVoDX objects;
  CMenuVoDX menu;
  CReSur textures;
  System& s = *g_game->system;
  RuntimeState& rt = s.runtime;
  MapSceneEntity& m = *g_game->mapScene;
  MenuState& ms = m.menuState;
  TextProgress& tp = m.textProgress;
  MapObject& player = m.mapObjects[0];
  g_game->graphics->ClearSpriteQueue();

  if (!textures.LoadLeaderFigure()) {
    // The loader has shown its message once; the game then ends in its normal order.
    if (g_host && g_host->window && g_host->window->Exists()) g_host->window->Destroy();
    return 0;
  }

  // Input, camera, area settings and the encounter countdown, between the player's steps.
  if (StepFinished(m, 0) && m.eventTimer == 0) {
    menu.UpdateFieldMenu();
    objects.ReadPlayerInput();
    objects.CheckCollision(0);
    background.UpdateCamera();
    bool areaApplied = false;
    if (m.areaSettingsPending == 1) {
      dungeon.ApplyAreaSettings(m.currentMap);
      areaApplied = true;
    }
    if (m.encountersEnabled == 1 && m.encounterStepCounted == 0) {
      if (m.encounterArmed == 0) {
        m.encounterSteps = 40 + GameRandom(0, 9);
        m.encounterArmed = 1;
      }
      if (!areaApplied) --m.encounterSteps;
      if (m.encounterSteps <= 0) {
        m.encounterTriggered = 1;
        m.encounterArmed = 0;
        if (m.currentMap == m.previousMap && !areaApplied) m.battleTransitionPending = 1;
      }
      m.encounterStepCounted = 1;
    }
  } else {
    m.encounterStepCounted = 0;
    m.previousMap = m.currentMap;
  }

  const int32_t partner = std::clamp(tp.talkPartner, 0, kMapObjectCount - 1);
  if (m.objectEventRunning[partner] == 0)
    g_focusObject = m.eventObject != 0 ? m.eventObject : tp.talkPartner;

  const int32_t mapBeforeEvents = m.currentMap;
  if (events.Update() == 0) return 0;
  // A step that leads to another map starts no random battle: the countdown goes on by the
  // new map's rules.
  if (MapExitInProgress() || m.currentMap != mapBeforeEvents) {
    m.battleTransitionPending = 0;
    m.encounterTriggered = 0;
  }

  // The player.
  player.walkSpeed = 3;
  player.stepScale = 1;
  objects.StepObject(0);
  objects.AnimateWalk(0);
  for (int32_t i = 1; i < kMapObjectCount; ++i) objects.ScrollWithPlayer(i);
  AdvanceStepCounter(m, player);

  // The people.
  for (int32_t i = 1; i < kMapObjectCount; ++i) {
    m.mapObjects[i].walkSpeed = 1;
    m.mapObjects[i].stepScale = 1;
  }
  if (m.objectsResetPending == 1) {
    for (int32_t i = 1; i < kMapObjectCount; ++i) {
      MapObject& o = m.mapObjects[i];
      o.moveSpeed = 1;
      o.stepAccumulator = kStepPixels;
      o.stepProgress = kStepPixels;
      o.stepTableIndex = kStepTableDone;
    }
    m.objectsResetPending = 0;
  }
  const int32_t page = std::clamp(m.objectPage, 0, kObjectPageCount - 1);
  const bool fieldMenuOpen = Within(ms.windowState[kMenuSlotCommand], 1, 8);
  for (int32_t i = 1; i < kMapObjectCount; ++i) {
    MapObject& o = m.mapObjects[i];
    const int32_t facing = o.pages[page].pageFacing;
    if (StepFinished(m, i)) {
      MoveOrder order{i, facing, kMoveStand, 0, 0, 0, 0, 0};
      if (o.notOnMap == 1 || fieldMenuOpen) {
        objects.UpdateNpcMovement(&order);
      } else if (Within(ms.shopState, 1, 8)) {
        menu.FaceTalkPartner();
        objects.UpdateNpcMovement(&order);
      } else if (InsideViewMargin(s, o)) {
        const bool partnerTalking = Within(ms.windowState[kMenuSlotTalk], 1, 8) &&
                                    i == tp.talkPartner && tp.talking == 1;
        if (partnerTalking || (m.eventObject != 0 && i == g_focusObject)) {
          menu.FaceTalkPartner();
          order = {i, facing, kMoveStand, 0, 0, kStepPixels, kStepTableDone, 0};
        } else {
          order = {i, facing, o.pages[page].movementMode, 0, 0, kStepPixels, kStepTableDone, 0};
        }
        objects.UpdateNpcMovement(&order);
        objects.CheckCollision(i);
      }
    }
    if (InsideViewMargin(s, o) && !fieldMenuOpen) {
      objects.StepObject(i);
      objects.AnimateWalk(i);
      AdvanceStepCounter(m, o);
    }
  }

  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  SortDrawOrder(m);
  g_walkAnimCounter = (g_walkAnimCounter + 1) % 48;

  // The switch to battle: cover the screen, then the battle music and the battle scene.
  if (StepFinished(m, 0) && (m.battleTransitionPending == 1 || m.bossBattleKind >= 1)) {
    m.playerControl = 0;
    if (m.fadeAlpha == 0) {
      m.fadeCover = 1;
      m.fadeUncover = 0;
    } else if (m.fadeAlpha == 255) {
      StartBattle(m, rt);
    }
  }

  background.DrawLayers(0);
  for (int32_t j = 0; j < kMapObjectCount; ++j) objects.DrawObject(j);
  background.DrawLayers(1);

  if (m.choiceRequest && tp.pageDone && tp.pagesLeft == 1) menu.RunChoiceWindow();

  // The story's request to leave the field, once the screen is covered.
  if ((m.sceneChangeRequest == kSceneChangeEnding || m.sceneChangeRequest == kSceneChangeTitle) &&
      m.fadeAlpha == 255)
    menu.ReturnToTitle(m.sceneChangeRequest == kSceneChangeEnding ? 1 : 0);

  if (!(s.input.buttonBits & (kButtonZ | kButtonX)) &&
      ms.windowState[kMenuSlotTalk] == kWindowFinished) {
    ms.windowState[kMenuSlotTalk] = kWindowClosed;
    for (int32_t slot = kFirstTypewriterGlyph; slot <= kLastTypewriterGlyph; ++slot)
      g_game->graphics->ReleaseTexture(slot);
  }
  if (Within(ms.windowState[kMenuSlotTalk], 1, 16)) menu.DrawTalkWindow();
  if (Within(ms.windowState[kMenuSlotCommand], 1, 16)) {
    menu.RunFieldMenu();
    if (ms.windowState[kMenuSlotCommand] == kWindowFinished)
      ms.windowState[kMenuSlotCommand] = kWindowClosed;
  }
  if (m.shopRequest) {
    menu.UpdateShop();
    menu.DrawShop();
  }

  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  objects.DrawFade();
  objects.DrawBorders();
  return 1;
}
