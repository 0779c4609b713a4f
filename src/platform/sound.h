// CXa2: the game's sound: the engine and its mastering voice, one voice per sound effect with the
// effect's whole PCM data, and the music voice that the music thread keeps fed from the music
// slots (platform/ogg_stream.h).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "os/audio_device.h"

class System;

// The submit descriptor of one buffer, kept for resubmission.
struct SoundBuffer {
  const uint8_t* audioData = nullptr;
  uint32_t audioBytes = 0;
  uint32_t playBegin = 0;
  uint32_t playLength = 0;  // sample frames
  bool endOfStream = false;
};

class CXa2 {
 public:
  static constexpr int kSeCount = 32;
  static constexpr int kBgmTracks = 64;
  static constexpr int32_t kSeBytesPerSecond = 176400;
  static constexpr int32_t kSeCapacity = 3 * kSeBytesPerSecond;  // three seconds per effect
  static constexpr int32_t kBgmChunkBytes = 32768;               // 8,192 frames per submit
  static constexpr uint32_t kBgmPassMs = 100;

  CXa2();
  virtual ~CXa2();

  // Brings the engine up. No engine: soundFailed = 1 and true (the game runs silent). False only
  // when the mastering voice cannot be made.
  bool Init();
  bool LoadSeOgg(std::u16string_view path, int n);
  void PlaySe(int n);
  void StopSe(int n);
  void RestartSe0();
  void ApplySeVolume();
  void ApplyBgmVolume();
  void RearmSe();
  // Stops the music thread, then releases every voice, the mastering voice and the engine.
  void Shutdown();

  // Rewinds music track `track` to its start before it plays on. While the music thread runs the
  // rewind is handed to it, so it never overlaps the thread's reading of the slot.
  void RequestBgmRewind(int track);

  // The music thread's loop: one pass every 100 ms until stopBgmThread is set.
  void StreamBgm();
  // One pass: tops the music voice up to two chunks of the selected track.
  void BgmPass();

  // Sound mode not 0, the engine up.
  bool SoundOn() const;

  System* system = nullptr;
  os::AudioDevice* xaudio = nullptr;  // the engine; null when there is none
  bool masterVoice = false;
  os::VoiceId seVoices[kSeCount] = {};
  os::VoiceId bgmVoice = 0;
  std::thread bgmThread;
  std::thread::id bgmThreadId;
  int32_t bgmChunkBytes = kBgmChunkBytes;
  std::unique_ptr<uint8_t[]> sePcm[kSeCount];
  SoundBuffer seBuffers[kSeCount];
  std::unique_ptr<uint8_t[]> bgmPcm[kBgmTracks];
  SoundBuffer bgmBuffers[kBgmTracks];

  // The pause between two passes of the music thread. Empty: wait out the pass's 100 ms, waking
  // at once on the stop request. Tests put a clock of their own here.
  std::function<void()> bgmPassWait;
  uint32_t bgmPassMs = kBgmPassMs;

 private:
  void WaitForNextPass(std::chrono::steady_clock::time_point passStart);
  void StopBgmThread();

  // State of the music thread alone.
  uint8_t bgmHalf_[kBgmTracks] = {};  // the half of each track's buffer filled last
  int32_t bgmStarted_ = 0;
  int32_t lastBgmTrack_ = 0;

  std::mutex bgmWaitMutex_;
  std::condition_variable bgmWake_;
};

// Rewinds music track `track` of the game's CXa2 (g_game->audio) to its start.
void RequestBgmRewind(int track);
