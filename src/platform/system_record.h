// System: the one record of settings and shared platform state. It mirrors "Game.ini", holds the
// display and timing settings, the requests the game raises for the main loop, the input bits of
// the frame, the sound state shared with the music thread, the play time and the folder paths.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// The settings-file mirror: each byte is the "Game.ini" byte of the same name.
struct GameIniMirror {
  uint8_t iniSpare0 = 0;
  uint8_t iniSpare1 = 1;
  uint8_t iniFullscreen = 0;
  uint8_t iniVsync = 1;
  uint8_t iniSpare4 = 1;
  float iniUvBias = 1e-6f;  // bits 0x358637BD
  float iniSpareFloat = 0.0f;
  uint8_t iniSpare13 = 1;
  uint8_t iniSpare14 = 0;
  uint8_t iniSpare15 = 0;
  uint8_t iniDataFolderRelative = 1;
  uint8_t iniUsePad = 1;
  uint8_t iniTimerMode = 0;
  uint8_t iniFramePattern = 1;
  uint8_t iniFrameSkip = 0;
  uint8_t iniSound = 1;
  uint8_t iniFontChoice = 1;
  uint8_t iniFontSmoothing = 1;
  std::u16string dataFolderName = u"data\\";  // the text of "dir.txt"
};

enum TimerMode : int32_t {
  kTimerGetTime = 0,        // "timeGetTime": sleep-0 spin on the millisecond timer with the pattern
  kTimerPerfCounter = 1,    // "PerformanceCounter": spin for 1/60 s
  kTimerSleep = 2,          // "Sleep": 1 ms sleeps up to 16 ms
  kTimerNoWait = 3,         // "No Wait"
};

enum SoundMode : int32_t { kSoundNone = 0, kSoundOgg = 2 };

struct WindowRect {
  int32_t left = 0, top = 0, right = 1280, bottom = 720;
};

// Entries: 0 full screen, 1 vsync, 2 timer mode, 3 frame skip, 4 music level, 5 effect level,
// 6..9 pad button of the logical buttons 1, 2, 4, 8, 10 window skin, 11 spare.
struct ConfigValues {
  int32_t v[12] = {};
  int32_t& operator[](int i) { return v[i]; }
  const int32_t& operator[](int i) const { return v[i]; }
};

struct DisplaySettings {
  int32_t screenWidth = 1280;
  int32_t screenHeight = 720;
  int32_t viewWidth = 1248;   // 26 cells of 48 pixels
  int32_t viewHeight = 720;   // 15 cells of 48 pixels
  int32_t framePattern = 0;
  int32_t timerMode = 0;
  int32_t fullscreen = 0;     // 0 windowed, -1 borderless full screen
  int32_t vsync = 0;
  ConfigValues configValues;
  ConfigValues* configValuesAddress = nullptr;
  int32_t deviceLostRequest = 0;
  int32_t borderlessToggleRequest = 0;
  WindowRect windowRect;
};

// Input bits: directions 1 up, 2 down, 4 left, 8 right; buttons 1 Z, 2 X, 4 A, 8 S,
// 0x10 C, 0x20 V, 0x40 D, 0x80 F.
enum InputBits : int32_t {
  kDirUp = 1, kDirDown = 2, kDirLeft = 4, kDirRight = 8,
  kButtonZ = 1, kButtonX = 2, kButtonA = 4, kButtonS = 8,
  kButtonC = 0x10, kButtonV = 0x20, kButtonD = 0x40, kButtonF = 0x80,
};

struct InputState {
  int32_t dirBits = 0;
  int32_t dirLatch = 0;
  int32_t buttonBits = 0;
  int32_t buttonLatch = 0;
  int32_t inputMode = 0;          // 0 keyboard only, 1 keyboard and pad 0
  int32_t inputModeSetting = 0;
  uint8_t padButtonMap[10] = {};  // 0..3: pad button (0 A, 1 B, 2 X, 3 Y) of logical 1, 2, 4, 8
  uint8_t* padButtonMapAddress = nullptr;
};

struct RuntimeState {
  uint8_t keys[256] = {};
  float uvBias = 1e-6f;
  int32_t fontChoice = 0;
  int32_t fontQuality = 0;
  std::atomic<int32_t> windowActive{1};   // shared with the music thread
  int32_t frameSkip = 0;
  uint32_t playFramesLow = 0;
  uint32_t playFramesHigh = 0;
  int32_t soundFailed = 0;
  int32_t endedOnFailure = 0;  // the game ends after a failure box: the exit status says so
  std::atomic<int32_t> soundMode{0};
  std::atomic<int32_t> bgmTrack{0};
  int32_t fieldBgmTrack = 0;
  int32_t previousBgmTrack = 0;
  std::atomic<int32_t> bgmRestartRequest{1};
  std::atomic<int32_t> bgmVolume{0};
  int32_t seVolume = 0;
  int32_t bgmFadeStep = 0;
  int32_t bgmFadeOutRequest = 0;
  int32_t bgmFadeInRequest = 0;
  int32_t dataFolderRelative = 0;
  std::atomic<int32_t> stopBgmThread{0};
  std::atomic<uint32_t> loopStart[64] = {};
  std::atomic<uint32_t> loopLength[64] = {};
  std::u16string exeFolder;   // with a trailing separator
  std::u16string dataFolder;  // the folder text read from "dir.txt"
  std::u16string dataPath;    // prefix of every data-file path
};

class System {
 public:
  System();
  virtual ~System();

  DisplaySettings* GetDisplaySettings() { return &display; }
  InputState* GetInputState() { return &input; }
  RuntimeState* GetRuntimeState() { return &runtime; }

  GameIniMirror ini;
  DisplaySettings display;
  InputState input;
  RuntimeState runtime;
};
