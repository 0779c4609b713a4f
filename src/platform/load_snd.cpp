/*
 * Creates the music voice and its PCM buffers, then runs CXa2::StreamBgm on a separate thread.
 * Voice, buffers and thread are all stored in the CXa2, and a silent game counts as success in
 * both steps.
 */
#include "platform/load_snd.h"

#include <system_error>
#include <thread>

#include "game/game.h"
#include "os/host.h"
#include "platform/loop_points.h"
#include "platform/messages.h"
#include "platform/ogg_stream.h"
#include "platform/sound.h"
#include "platform/system_record.h"

namespace {

void BgmThreadProc(CXa2* audio) { audio->StreamBgm(); }

}  // namespace

CLoadSnd::CLoadSnd()
    : audio(g_game ? g_game->audio : nullptr), system(g_game ? g_game->system : nullptr) {}
CLoadSnd::CLoadSnd(CXa2* a, System* s) : audio(a), system(s) {}
CLoadSnd::~CLoadSnd() = default;

bool CLoadSnd::LoadLoopFile(std::u16string_view path, int n) { return ReadLoopFile(system, path, n); }

bool CLoadSnd::CreateBgmVoice() {
  if (!audio || !audio->SoundOn()) return true;  // silent game: nothing to make
  os::AudioDevice* dev = audio->xaudio;
  if (audio->bgmVoice == 0) audio->bgmVoice = dev->CreateSourceVoice();
  if (audio->bgmVoice == 0) return false;
  for (int n = 0; n < kBgmTrackCount; ++n) {
    // Three chunks per track; a repeated call keeps the memory and only resets the descriptor
    // below.
    if (!audio->bgmPcm[n]) audio->bgmPcm[n] = std::make_unique<uint8_t[]>(3 * CXa2::kBgmChunkBytes);
    audio->bgmBuffers[n] = {};
  }
  // bgmVolume counts in ten-thousandths: 5000 gives 0.5.
  dev->SetVolume(audio->bgmVoice,
                 static_cast<float>(audio->system->runtime.bgmVolume.load()) * 0.0001f);
  return true;
}

bool CLoadSnd::StartBgmThread() {
  if (!audio || !audio->SoundOn()) return true;  // silent game: no music thread
  // Assigning over a joinable std::thread would terminate the program, so a second call leaves the
  // first thread in place.
  if (audio->bgmThread.joinable()) return true;
  try {
    audio->bgmThread = std::thread(BgmThreadProc, audio);
  } catch (const std::system_error&) {
    // The failed constructor leaves bgmThread unassigned, so a later call can try again.
    ShowMessage(u"スレッドの生成に失敗", u"Error");
    return false;
  }
  audio->bgmThreadId = audio->bgmThread.get_id();
  return true;
}
