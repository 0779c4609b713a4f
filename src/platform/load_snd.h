// CLoadSnd: the music side of start-up loading: the loop-point files, the music voice and the
// music thread.
#pragma once
#include <string_view>

class CXa2;
class System;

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
