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
#include "platform/messages.h"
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
  m.UncoverFromFullCover();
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

namespace {

// The views a field frame is built from, made afresh each frame in this order.
struct FieldViews {
  CDungeon dungeon;
  CEvent001 events;
  CBGVoDX background;
  CObjectVoDX objects;
  CMenuVoDX menu;
  CReSur textures;
};

// Input, camera, area settings and the encounter countdown, between the player's steps.
void StepBetweenSteps(FieldViews& v, MapSceneEntity& m) {
  if (StepFinished(m, 0) && m.eventTimer == 0) {
    v.menu.UpdateFieldMenu();
    v.objects.ReadPlayerInput();
    v.objects.CheckCollision(0);
    v.background.UpdateCamera();
    bool areaApplied = false;
    if (m.areaSettingsPending == 1) {
      v.dungeon.ApplyAreaSettings(m.currentMap);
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
}

void ChooseFocusObject(const MapSceneEntity& m) {
  const TextProgress& tp = m.textProgress;
  const int32_t partner = std::clamp(tp.talkPartner, 0, kMapObjectCount - 1);
  if (m.objectEventRunning[partner] == 0)
    g_focusObject = m.eventObject != 0 ? m.eventObject : tp.talkPartner;
}

// The story events; false when a map failed to load and the frame ends.
bool RunStoryEvents(FieldViews& v, MapSceneEntity& m) {
  const int32_t mapBeforeEvents = m.currentMap;
  if (v.events.Update() == 0) return false;
  // A step that leads to another map starts no random battle: the countdown goes on by the
  // new map's rules.
  if (MapExitInProgress() || m.currentMap != mapBeforeEvents) {
    m.battleTransitionPending = 0;
    m.encounterTriggered = 0;
  }
  return true;
}

void StepPlayer(FieldViews& v, MapSceneEntity& m) {
  MapObject& player = m.mapObjects[0];
  player.walkSpeed = 3;
  player.stepScale = 1;
  v.objects.StepObject(0);
  v.objects.AnimateWalk(0);
  for (int32_t i = 1; i < kMapObjectCount; ++i) v.objects.ScrollWithPlayer(i);
  AdvanceStepCounter(m, player);
}

// The people's speeds, and their steps made anew after a map load.
void ResetPeople(MapSceneEntity& m) {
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
}

// Each person near the view: its next movement between steps, then its step.
void StepPeople(FieldViews& v, const System& s, MapSceneEntity& m) {
  const MenuState& ms = m.menuState;
  const TextProgress& tp = m.textProgress;
  const int32_t page = std::clamp(m.objectPage, 0, kObjectPageCount - 1);
  const bool fieldMenuOpen = Within(ms.windowState[kMenuSlotCommand], 1, 8);
  for (int32_t i = 1; i < kMapObjectCount; ++i) {
    MapObject& o = m.mapObjects[i];
    const int32_t facing = o.pages[page].pageFacing;
    if (StepFinished(m, i)) {
      MoveOrder order{i, facing, kMoveStand, 0, 0, 0, 0, 0};
      if (o.notOnMap == 1 || fieldMenuOpen) {
        v.objects.UpdateNpcMovement(&order);
      } else if (Within(ms.shopState, 1, 8)) {
        v.menu.FaceTalkPartner();
        v.objects.UpdateNpcMovement(&order);
      } else if (InsideViewMargin(s, o)) {
        const bool partnerTalking = Within(ms.windowState[kMenuSlotTalk], 1, 8) &&
                                    i == tp.talkPartner && tp.talking == 1;
        if (partnerTalking || (m.eventObject != 0 && i == g_focusObject)) {
          v.menu.FaceTalkPartner();
          order = {i, facing, kMoveStand, 0, 0, kStepPixels, kStepTableDone, 0};
        } else {
          order = {i, facing, o.pages[page].movementMode, 0, 0, kStepPixels, kStepTableDone, 0};
        }
        v.objects.UpdateNpcMovement(&order);
        v.objects.CheckCollision(i);
      }
    }
    if (InsideViewMargin(s, o) && !fieldMenuOpen) {
      v.objects.StepObject(i);
      v.objects.AnimateWalk(i);
      AdvanceStepCounter(m, o);
    }
  }
}

// The switch to battle: cover the screen, then the battle music and the battle scene.
void StepBattleTransition(MapSceneEntity& m, RuntimeState& rt) {
  if (StepFinished(m, 0) && (m.battleTransitionPending == 1 || m.bossBattleKind >= 1)) {
    m.playerControl = 0;
    if (m.fadeAlpha == 0) {
      m.fadeCover = 1;
      m.fadeUncover = 0;
    } else if (m.fadeAlpha == 255) {
      StartBattle(m, rt);
    }
  }
}

void DrawMap(FieldViews& v) {
  v.background.DrawLayers(0);
  for (int32_t j = 0; j < kMapObjectCount; ++j) v.objects.DrawObject(j);
  v.background.DrawLayers(1);
}

// The story's request to leave the field, once the screen is covered.
void LeaveFieldWhenCovered(FieldViews& v, const MapSceneEntity& m) {
  if ((m.sceneChangeRequest == kSceneChangeEnding || m.sceneChangeRequest == kSceneChangeTitle) &&
      m.fadeAlpha == 255)
    v.menu.ReturnToTitle(m.sceneChangeRequest == kSceneChangeEnding ? 1 : 0);
}

// The talk window, the field menu and the shop.
void RunWindows(FieldViews& v, const System& s, MapSceneEntity& m) {
  MenuState& ms = m.menuState;
  if (!(s.input.buttonBits & (kButtonZ | kButtonX)) &&
      ms.windowState[kMenuSlotTalk] == kWindowFinished) {
    ms.windowState[kMenuSlotTalk] = kWindowClosed;
    for (int32_t slot = kFirstTypewriterGlyph; slot <= kLastTypewriterGlyph; ++slot)
      g_game->graphics->ReleaseTexture(slot);
  }
  if (Within(ms.windowState[kMenuSlotTalk], 1, 16)) v.menu.DrawTalkWindow();
  if (Within(ms.windowState[kMenuSlotCommand], 1, 16)) {
    v.menu.RunFieldMenu();
    if (ms.windowState[kMenuSlotCommand] == kWindowFinished)
      ms.windowState[kMenuSlotCommand] = kWindowClosed;
  }
  if (m.shopRequest) {
    v.menu.UpdateShop();
    v.menu.DrawShop();
  }
}

}  // namespace

int RunFieldScene() {
  FieldViews v;
  System& s = *g_game->system;
  MapSceneEntity& m = *g_game->mapScene;
  const TextProgress& tp = m.textProgress;
  g_game->graphics->ClearSpriteQueue();

  if (!v.textures.LoadLeaderFigure()) {
    // The loader has shown its message once; the game then ends in its normal order.
    EndAfterFailure();
    return 0;
  }

  StepBetweenSteps(v, m);
  ChooseFocusObject(m);
  if (!RunStoryEvents(v, m)) return 0;
  StepPlayer(v, m);
  ResetPeople(m);
  StepPeople(v, s, m);

  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  SortDrawOrder(m);
  g_walkAnimCounter = (g_walkAnimCounter + 1) % 48;

  StepBattleTransition(m, s.runtime);
  DrawMap(v);
  if (m.choiceRequest && tp.pageDone && tp.pagesLeft == 1) v.menu.RunChoiceWindow();
  LeaveFieldWhenCovered(v, m);
  RunWindows(v, s, m);

  g_game->UpdateScreenFade();
  g_game->UpdateBgmFade();
  v.objects.DrawFade();
  v.objects.DrawBorders();
  return 1;
}
