// The game's sound effects on the recording audio device: every effect slot holds a short tone,
// and the effects a stretch of frames played are read back from the device's log.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "os/host.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_audio.h"
#include "support/ogg_writer.h"
#include "support/temp_dir.h"

namespace fake {

// One step of a menu and the effects it must play, in order.
struct SoundStep {
  const char* what;
  std::function<void()> act;
  std::vector<int> effects;
};

class PlayedEffects {
 public:
  // Attaches the device to the game's CXa2 (g_game must be set) and loads all 32 effects.
  PlayedEffects() : audio_(*g_game->audio) {
    previous_ = g_host->audio;
    g_host->audio = &device_;
    g_game->system->runtime.soundMode = kSoundOgg;
    audio_.system = g_game->system;
    audio_.Init();
    dir_.Write("se.ogg", testogg::Tone(2, 44100, 441));
    for (int n = 0; n < CXa2::kSeCount; ++n) audio_.LoadSeOgg(dir_.u16() + u"se.ogg", n);
    Mark();
  }
  ~PlayedEffects() {
    audio_.Shutdown();
    audio_.xaudio = nullptr;
    g_host->audio = previous_;
  }
  bool Ready() const {
    for (int n = 0; n < CXa2::kSeCount; ++n)
      if (!audio_.seVoices[n]) return false;
    return true;
  }
  // Forget what was played so far.
  void Mark() { seen_ = device_.Log().size(); }
  // The effect numbers started since the last mark, in order.
  std::vector<int> Since() {
    const std::vector<std::string> log = device_.Log();
    std::vector<int> out;
    for (size_t i = seen_; i < log.size(); ++i) {
      if (log[i].rfind("Start ", 0) != 0) continue;
      const os::VoiceId v = static_cast<os::VoiceId>(std::stoul(log[i].substr(6)));
      for (int n = 0; n < CXa2::kSeCount; ++n)
        if (audio_.seVoices[n] == v) out.push_back(n);
    }
    seen_ = log.size();
    return out;
  }
  // Runs the steps in order, each checked on its own (a step may mark again inside).
  void Expect(std::span<const SoundStep> steps) {
    for (const SoundStep& step : steps) {
      Mark();
      step.act();
      EXPECT_EQ(Since(), step.effects) << step.what;
    }
  }

 private:
  CXa2& audio_;
  AudioDevice device_;
  os::AudioDevice* previous_ = nullptr;
  TempDir dir_;
  size_t seen_ = 0;
};

}  // namespace fake
