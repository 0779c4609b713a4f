// The story event framework: one event runs at a time, from its start (the confirm button on
// the person or thing the player faces) through its talks and effects to its end. Its progress
// lives in latches here, never saved; lasting progress in the story flags.
#include "scenes/event.h"

#include "game/game.h"
#include "game/map_loading.h"
#include "game/saved_numbers.h"
#include "game/state_records.h"
#include "menu/menu_vodx.h"
#include "menu/shop.h"
#include "menu/talk_window.h"
#include "menu/typewriter.h"
#include "platform/load_file.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "scenes/event_tables.h"

namespace {

// The event object of the current frame (the talk partner).
int32_t g_currentEventObject = 0;

// The event in progress and its latches.
struct RunningEvent {
  const StoryEvent* event = nullptr;
  int32_t map = 0;
  int32_t object = 0;
  int32_t window = 0;    // its talk window was opened
  int32_t answered = 0;  // the question's talk finished
  int32_t answer = 0;
  int32_t farewell = 0;  // the shop closed, the farewell talk runs
  int32_t battle = 0;    // the boss battle was asked for
  int32_t result = 0;    // the talk after the battle was opened
  int32_t lost = 0;
  int32_t outcome = 0;   // inn: the message of the answer
  int32_t paid = 0;      // inn: the party paid and rests
  int32_t talkDone = 0;  // inn: the answer's talk finished
  int32_t restRuns = 0;  // inn: runs of the rest timer
  int32_t refused = 0;   // chest: the bag cannot hold its item
};
RunningEvent g_event;

// A map change in progress. Its target is fixed when the cover starts, so it always completes.
struct PendingExit {
  const MapExit* exit = nullptr;
  int32_t object = 0;
  int32_t coverStarted = 0;
};
PendingExit g_exit;

bool ZHeld(const System& s) { return (s.input.buttonBits & kButtonZ) != 0; }

ObjectPage& ActivePage(MapSceneEntity& m, int32_t object) {
  const int32_t p = m.objectPage >= 0 && m.objectPage < kObjectPageCount ? m.objectPage : 0;
  const int32_t o = object >= 0 && object < kMapObjectCount ? object : 0;
  return m.mapObjects[o].pages[p];
}

void SetFlag(MapSceneEntity& m, int32_t f) {
  if (f >= 0 && f < kStoryFlagCount) m.storyFlags[f] = 1;
}

void EndEvent() { g_event = RunningEvent{}; }

}  // namespace

void ResetStoryEventLatches() {
  g_event = RunningEvent{};
  g_exit = PendingExit{};
  g_currentEventObject = 0;
}

bool MapExitInProgress() { return g_exit.exit != nullptr; }

CEvent001::CEvent001()
    : audio(g_game->audio), system(g_game->system), mapScene(g_game->mapScene), battleScene(g_game->battleScene) {}

int32_t CEvent001::LeaveMap() {
  mapScene->objectsResetPending = 1;
  mapScene->areaSettingsPending = 1;
  CLoadFile(system, mapScene).FreeMapPlanes();
  return 1;
}

void CEvent001::SetBossBattle(int32_t kind, int32_t, int32_t formation) {
  mapScene->bossBattleKind = kind;
  mapScene->randomEncounter = 0;
  mapScene->currentFormation = formation;
}

int32_t CEvent001::Update() {
  g_currentEventObject = mapScene->textProgress.talkPartner;
  ApplyPageEdits();
  if (!StepExits()) return 0;
  StepEvents();
  return 1;
}

void CEvent001::ApplyPageEdits() { ApplyStoryPageEdits(*mapScene); }

bool CEvent001::StepExits() {
  MapSceneEntity& m = *mapScene;
  if (!g_exit.exit) {
    if (g_event.event) return true;  // another event holds the player
    const int32_t object = g_currentEventObject;
    if (object <= 0 || object >= kMapObjectCount) return true;
    const MapExit* exit = FindMapExit(m.currentMap, object);
    if (!exit) return true;
    g_exit = PendingExit{exit, object, 0};
  }
  const MapExit& x = *g_exit.exit;

  if (x.door) {
    // The door opens, then the screen covers.
    m.menuState.windowState[kMenuSlotTalk] = kWindowClosed;
    m.menuState.windowState[kMenuSlotCommand] = kWindowClosed;
    const int32_t frames = m.exitAnimationFrames > 0 ? m.exitAnimationFrames : 1;
    if (m.eventTimer < frames) ++m.eventTimer;
    ObjectPage& door = ActivePage(m, g_exit.object);
    if (m.eventTimer > 0) door.animationMode = m.eventTimer >= frames / 2 - 1 ? 0 : 2;
    if (m.eventTimer < frames - 1) return true;
  }

  m.fadeCover = 1;
  m.fadeUncover = 0;
  m.playerControl = 0;
  g_exit.coverStarted = 1;
  if (m.fadeAlpha != 255) return true;

  if (x.door) ActivePage(m, g_exit.object).animationMode = 1;
  LeaveMap();
  MapObject& player = m.mapObjects[0];
  player.mapX = x.x;
  player.mapY = x.y;
  m.currentMap = x.target;
  if (x.previousMap >= 0) m.previousMap = x.previousMap;
  g_currentEventObject = 0;
  m.textProgress.talkPartner = 0;
  if (x.faceDown) player.facing = kFacingDown;
  g_exit = PendingExit{};
  if (!LoadScenario(x.target)) {
    // The loader has shown its message; the screen is covered, so the game goes back to the
    // title rather than drawing a field without its map.
    ResetStoryEventLatches();
    CMenuVoDX().ReturnToTitle(0);
    return false;
  }
  if (x.door) m.eventTimer = 0;
  return true;
}

namespace {

// Start: the event of the event object begins when Z is held at a closed talk window while the
// player stands blocked by it. False when no event runs this frame.
bool StartEvent(MapSceneEntity& m, const System& s) {
  MenuState& ms = m.menuState;
  const int32_t object = g_currentEventObject;
  if (object <= 0 || object >= kMapObjectCount) return false;
  const StoryEvent* e = FindStoryEvent(m, m.currentMap, object);
  if (!e) return false;
  if (!ZHeld(s) || ms.windowState[kMenuSlotTalk] != kWindowClosed || m.playerBlocked != 1 ||
      ActivePage(m, object).eventEnabled != 1)
    return false;
  if (m.encounterTriggered) return false;
  g_event = RunningEvent{};
  g_event.event = e;
  g_event.map = m.currentMap;
  g_event.object = object;
  return true;
}

// One frame of the running event, one step per kind of event.
struct EventStep {
  CEvent001& owner;
  MapSceneEntity& m;
  MenuState& ms;
  const StoryEvent& e;
  int32_t& talk;

  EventStep(CEvent001& ev, MapSceneEntity& map)
      : owner(ev),
        m(map),
        ms(map.menuState),
        e(*g_event.event),
        talk(map.menuState.windowState[kMenuSlotTalk]) {}

  void OpenTalkOnce() {
    if (talk == kWindowClosed && !g_event.window) {
      g_event.window = 1;
      talk = kWindowOpening;
    }
  }
  void OpenQuestionOnce() {
    if (talk == kWindowClosed && !g_event.window) {
      g_event.window = 1;
      talk = kWindowOpening;
      ms.windowState[kMenuSlot2] = kWindowOpening;
      m.choiceRequest = 1;
    }
  }
  void CloseChoice() {
    ms.windowState[kMenuSlot2] = kWindowClosed;
    ms.cursorY[1] = 0;
  }
  // The question's pages until the talk window is Finished; then its answer is taken once.
  bool Answered() {
    ShowEventMessage(e.message, e.pages, 1, 0);
    if (talk != kWindowFinished) return false;
    g_event.answered = 1;
    g_event.answer = m.choiceResult;
    m.choiceRequest = 0;
    return true;
  }

  void PlainTalk() {
    OpenTalkOnce();
    ShowEventMessage(e.message, e.pages, 0, 0);
    if (talk == kWindowClosed && g_event.window) {
      EndEvent();
      talk = kWindowClosed;
    }
  }

  void Chest() {
    // An item the bag cannot hold is refused as the shop refuses it; the chest stays closed.
    if (!g_event.window && e.item > 0 && !InventoryFits(m, e.item, 1)) {
      g_event.refused = 1;
      PrepareBagFullPage(m, e.message);
    }
    OpenTalkOnce();
    ShowEventMessage(g_event.refused ? kBagFullMessage : e.message, 1, 0, 0);
    if (talk == kWindowFinished && g_event.window && g_event.refused) {
      EndEvent();
    } else if (talk == kWindowFinished && g_event.window) {
      owner.audio->PlaySe(15);
      ActivePage(m, g_event.object).animationMode = 1;
      SetFlag(m, e.setFlag);
      if (e.item > 0) InventoryAdd(m, e.item, 1);
      else m.gold = AddWithin(m.gold, e.gold, kGoldLimit);
      EndEvent();
    }
  }

  void Shop() {
    OpenTalkOnce();
    if (m.shopRequest == 0 && !g_event.farewell) {
      ShowEventMessage(e.message, 1, 0, 0);
      if (talk == kWindowFinished) m.shopRequest = 1;
    }
    if (m.shopRequest == 1) {
      for (int32_t i = 0; i < kShopItemCapacity; ++i)
        m.shopItems[i] = i < static_cast<int32_t>(e.goods.size()) ? e.goods[i] : 0;
      m.shopItemCount = static_cast<int32_t>(e.goods.size());
      if (ms.shopState == kWindowFinished) {
        m.shopRequest = 0;
        g_event.farewell = 1;
        talk = kWindowOpening;
      }
    }
    if (g_event.farewell) {
      ShowEventMessage(kFarewellMessage, 1, 0, 0);
      // Left Finished: it closes once the buttons are released, so the press that ended the
      // farewell cannot greet again.
      if (talk == kWindowFinished) EndEvent();
    }
  }

  void JoinQuestion() {
    OpenQuestionOnce();
    if (!g_event.answered) {
      if (Answered()) {
        talk = kWindowOpening;
        if (g_event.answer == 1) {
          owner.audio->PlaySe(15);
          for (int32_t k = 0; k < kPartySize; ++k) {
            const int32_t c = m.partyMembers[k];
            if (c >= 0 && c < kCharacterCount) m.characterAbsent[c] = 0;
          }
        }
      }
    } else {
      ShowEventMessage(g_event.answer == 1 ? e.victoryMessage : e.defeatMessage, 1, 0, 0);
      if (talk == kWindowFinished) {
        CloseChoice();
        if (g_event.answer == 1) {
          SetFlag(m, e.setFlag);
          m.playerControl = 1;
        }
        EndEvent();
      }
    }
  }

  // The boss's question: answer 1 asks for the battle, answer 0 ends the event.
  void BossAnswer() {
    if (!Answered()) return;
    if (g_event.answer == 1) {
      g_event.battle = 1;
      m.battleReturnFlag = 0;
      m.playerControl = 0;
      owner.SetBossBattle(e.battleKind, 0, e.formation);
    } else {
      m.battleReturnFlag = 1;
      CloseChoice();
      m.playerControl = 1;
      talk = kWindowFinished;
      ms.windowState[kMenuSlotCommand] = kWindowFinished;
      EndEvent();
    }
  }

  // The party ran: no reward, no flag, and the boss may be challenged again.
  void BossEscaped() {
    m.battleReturnFlag = 0;
    m.choiceResult = 0;
    m.playerControl = 1;
    EndEvent();
  }

  // The talk after the battle, then the reward of a victory or the way back to the title.
  void BossResult() {
    if (!g_event.result) {
      g_event.result = 1;
      g_event.lost = (m.storyBattleLost != 0 || m.defeatContinues != 0) ? 1 : 0;
      talk = kWindowOpening;
    }
    ShowEventMessage(g_event.lost ? e.defeatMessage : e.victoryMessage, 1, 0, 0);
    if (talk != kWindowFinished) return;
    if (!g_event.lost) {
      InventoryAdd(m, e.item, 1);
      SetFlag(m, e.setFlag);
      m.battleReturnFlag = 0;
      m.choiceResult = 0;
      m.textProgress.talking = 0;
      m.playerControl = 1;
    } else {
      CloseChoice();
      m.fadeCover = 1;
      m.fadeUncover = 0;
      m.sceneChangeRequest = kSceneChangeTitle;
    }
    talk = kWindowFinished;
    ms.windowState[kMenuSlotCommand] = kWindowFinished;
    EndEvent();
  }

  void BossBattle() {
    OpenQuestionOnce();
    if (!g_event.answered) BossAnswer();
    else if (g_event.battle && m.battleReturnFlag == kBattleReturnEscaped) BossEscaped();
    else if (g_event.battle && m.battleReturnFlag == 1) BossResult();
  }

  void Ending() {
    OpenTalkOnce();
    ShowEventMessage(e.message, 1, 0, 1);
    if (talk == kWindowClosing && g_event.window) {
      EndEvent();
      m.fadeCover = 1;
      m.fadeUncover = 0;
      m.sceneChangeRequest = kSceneChangeEnding;
    }
  }
};

}  // namespace

void CEvent001::StepEvents() {
  MapSceneEntity& m = *mapScene;
  if (g_event.event && g_event.map != m.currentMap) EndEvent();
  if (g_exit.exit) return;
  if (!g_event.event && !StartEvent(m, *system)) return;

  EventStep step(*this, m);
  switch (step.e.kind) {
    case StoryEventKind::Talk: step.PlainTalk(); break;
    case StoryEventKind::Chest: step.Chest(); break;
    case StoryEventKind::Shop: step.Shop(); break;
    case StoryEventKind::Inn: RunInn(kInnPrice); break;
    case StoryEventKind::Join: step.JoinQuestion(); break;
    case StoryEventKind::Boss: step.BossBattle(); break;
    case StoryEventKind::Ending: step.Ending(); break;
  }
}

void CEvent001::RunInn(int32_t) {
  MapSceneEntity& m = *mapScene;
  MenuState& ms = m.menuState;
  int32_t& talk = ms.windowState[kMenuSlotTalk];
  if (!g_event.event) return;

  if (!g_event.window) {
    g_event.window = 1;
    talk = kWindowOpening;
    ms.windowState[kMenuSlot2] = kWindowOpening;
    m.choiceRequest = 1;
  }
  if (!g_event.answered) {
    ShowEventMessage(kInnQuestion, 1, 1, 0);
    if (talk != kWindowFinished) return;
    g_event.answered = 1;
    talk = kWindowOpening;
    if (m.choiceResult == 1) {
      if (m.gold < kInnPrice) {
        g_event.outcome = kInnTooPoor;
      } else {
        g_event.outcome = kInnRest;
        g_event.paid = 1;
        audio->PlaySe(1);
        m.gold -= kInnPrice;
        for (int32_t k = 0; k < m.partyCount && k < kPartySize; ++k) {
          const int32_t c = m.partyMembers[k];
          if (c < 0 || c >= kCharacterCount || m.characterAbsent[c] != 0) continue;
          CharacterRecord& r = m.characters[c];
          r.hp = r.maxHp;
          r.en = r.maxEn;
          r.mp = r.maxMp;
          for (int32_t& a : r.ailments) a = 0;
        }
      }
    } else {
      g_event.outcome = kInnDeclined;
    }
    m.choiceRequest = 0;
    m.playerControl = 0;
    return;
  }
  if (!g_event.talkDone) {
    ShowEventMessage(g_event.outcome, 1, 0, 0);
    if (talk != kWindowFinished) return;
    g_event.talkDone = 1;
    talk = kWindowClosed;
    ms.windowState[kMenuSlotCommand] = kWindowClosed;
    ms.cursorY[0] = 0;
    ms.cursorY[1] = 0;
    ms.windowState[kMenuSlot2] = kWindowClosed;
    if (g_event.paid) {
      m.fadeCover = 1;
      m.fadeUncover = 0;
      m.choiceResult = 0;
    }
    return;
  }
  if (!g_event.paid) {
    if (!ZHeld(*system)) {
      m.playerControl = 1;
      EndEvent();
    }
    return;
  }
  // The rest: three runs of the rest timer under the cover, then the screen uncovers.
  const int32_t frames = m.innRestFrames > 0 ? m.innRestFrames : 1;
  if (g_event.restRuns < 3) {
    if (m.eventTimer < frames - 1) {
      ++m.eventTimer;
    } else {
      m.eventTimer = 0;
      if (++g_event.restRuns == 3) m.StartUncovering();
    }
    return;
  }
  if (m.fadeAlpha == 0) {
    m.fadeUncover = 0;
    m.playerControl = 1;
    EndEvent();
  }
}
