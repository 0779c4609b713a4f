// CEvent001: the story's event logic, run once a field frame. It looks at the current map and
// the field character the player deals with, and from there opens talks, asks questions, runs
// the shops and the inn, opens chests, moves the party between maps, starts the boss battles
// and asks for the ending.
#pragma once
#include <cstdint>

class CXa2;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CEvent001 {
 public:
  CEvent001();
  virtual ~CEvent001() = default;

  // 1, or 0 when a map failed to load on an exit: the message has been shown and the game is
  // back on the title (the field frame ends at once).
  int32_t Update();
  // Before a map load: the objects and area settings are redone, the map planes freed.
  int32_t LeaveMap();
  // A scripted battle with formation `formation`; kind 2 or 3 also picks its music.
  void SetBossBattle(int32_t kind, int32_t unused, int32_t formation);
  // One frame of the inn (the price is always 15).
  void RunInn(int32_t price);

  CXa2* audio = nullptr;
  System* system = nullptr;
  MapSceneEntity* mapScene = nullptr;
  BattleSceneEntity* battleScene = nullptr;

 private:
  void ApplyPageEdits();
  bool StepExits();
  void StepEvents();
};

// Forgets every event in progress (the latches live for the run of the program only).
void ResetStoryEventLatches();
// A move to another map has begun and not yet finished.
bool MapExitInProgress();
