/*
 * Creates the long-lived objects and advances the screen and music fades by one step per call. The
 * fades keep their progress in the scene and runtime records, apart from the latch
 * g_bgmFadeRunning.
 */
#include "game/game.h"

#include "game/music_voice.h"
#include "game/state_records.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/sound.h"
#include "platform/system_record.h"

Game* g_game = nullptr;
int32_t g_bgmFadeRunning = 0;

Game::Game() {
  system = new System();
  mapScene = new MapSceneEntity();
  battleScene = new BattleSceneEntity();
  graphics = new CDx_Gr();
  input = new CXi();
  audio = new CXa2();
}

Game::~Game() = default;

int Game::UpdateScreenFade() {
  MapSceneEntity& m = *mapScene;
  if (m.fadeCover) m.fadeAlpha = static_cast<uint8_t>(m.fadeAlpha > 250 ? 255 : m.fadeAlpha + 5);
  if (m.fadeUncover) {
    if (m.fadeAlpha > 0) {
      m.fadeAlpha = static_cast<uint8_t>(m.fadeAlpha < 5 ? 0 : m.fadeAlpha - 5);
    } else {
      // Both requests are cleared one call after the alpha has reached 0.
      m.fadeCover = 0;
      m.fadeUncover = 0;
    }
  }
  return 1;
}

bool StepBgmFade(RuntimeState& r, float& volume) {
  if (!r.bgmFadeInRequest) return false;
  const int32_t bgmVolume = r.bgmVolume;
  // Volume 10000 rises in 100 steps of 100. Below 100 the division would give 0, so 500 is used
  // and the fade ends on its first call.
  const int32_t step = bgmVolume < 100 ? 500 : bgmVolume / 100;
  if (!g_bgmFadeRunning) {
    r.bgmFadeStep = 0;
    g_bgmFadeRunning = 1;
  }
  if (r.bgmFadeStep < bgmVolume / step) {
    volume = static_cast<float>(r.bgmFadeStep * step * 0.0001);
    ++r.bgmFadeStep;
  } else {
    r.bgmFadeStep = 0;
    r.bgmFadeInRequest = 0;
    volume = static_cast<float>(bgmVolume * 0.0001);
    g_bgmFadeRunning = 0;
  }
  return true;
}

int Game::UpdateBgmFade() {
  RuntimeState& r = system->runtime;
  float volume = 0.0f;
  // StepBgmFade comes first so that the fade runs to its end even without sound.
  if (StepBgmFade(r, volume) && r.soundMode != kSoundNone && r.soundFailed == 0)
    SetMusicVoiceVolume(audio, volume);
  return 1;
}
