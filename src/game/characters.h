// Characters, items, magic and monsters: the experience curve, derived statistics, the learning
// of magic, the new-game characters and the derived monster records.
#pragma once
#include <cstdint>

#include "game/character_records.h"

class MapSceneEntity;
class System;

// expTable[i] = 2 i^2 and expTotals[i] = expTable[0] + ... + expTable[i - 1].
void BuildExpCurve(MapSceneEntity& scene);

// Experience still needed by a character of `level` with `exp` points; 0 from level 99 on
// (the curve has no entry past it).
int32_t ExpToNext(const MapSceneEntity& scene, int32_t level, int32_t exp);

// Steps 1..4 of the derived statistics of one character (level, growth values, equipment).
void ComputeDerivedStats(const MapSceneEntity& scene, CharacterRecord& c);

// Recomputes the derived statistics of all 48 characters, then the learning pass for the party.
bool RecalculateCharacters(MapSceneEntity& scene);

// The learning pass of one character id.
void RunLearningPass(MapSceneEntity& scene, int32_t characterId);
// The learning pass for every party member, in party order (absent members included).
void RunPartyLearningPass(MapSceneEntity& scene);

// Reads "sys\stat0002.dat" into all 48 characters; false (after the missing-file box) when the
// file is missing.
bool LoadStartingCharacters(MapSceneEntity& scene, const System& system);

// The same on g_game's records.
bool RecalculateCharacters();
bool LoadStartingCharacters();

// Fills the 352 monster records from the built-in base records.
void DeriveMonsterRecords(MapSceneEntity& scene);
