// CLoadSnd: the music side of start-up loading: the loop-point files, the music voice and the
// music thread.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

class CXa2;
class System;

// The two values of a loop-point file; a value that is missing or does not parse is 0.
struct LoopPoints {
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
};

// Parses the text of a loop-point file: UTF-16 little-endian or UTF-8 by its byte-order mark
// (8-bit text without one), lines of at most 79 characters. Comment lines (";") are skipped, then
// "LoopStart=%u", one line ignored, comments again, "LoopLength=%u", one line ignored.
LoopPoints ParseLoopPoints(std::span<const uint8_t> bytes);

// Reads the loop-point file (its first 64 KiB at most) into entry n of System's loop tables; a
// file that cannot be read gives the missing-file message and false.
bool ReadLoopFile(System* system, std::u16string_view path, int n);

class CLoadSnd {
 public:
  CLoadSnd();  // the CXa2 and System of g_game
  CLoadSnd(CXa2* audio, System* system);
  virtual ~CLoadSnd();

  // ReadLoopFile into this System.
  bool LoadLoopFile(std::u16string_view path, int n);
  // The music voice and the 64 track buffers, at the music volume.
  bool CreateBgmVoice();
  // Starts the music thread; "スレッドの生成に失敗" when it cannot.
  bool StartBgmThread();

  CXa2* audio = nullptr;
  System* system = nullptr;
};
