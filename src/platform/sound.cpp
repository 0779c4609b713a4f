/*
 * Plays sound effects and streams looped music through the host's audio device. An effect is
 * decoded whole when loaded, into its slot's own PCM buffer and voice, and replayed by submitting
 * that buffer again. Music shares one voice: StreamBgm repeats BgmPass on the music thread, which
 * keeps two decoded halves of the current track queued until the stop flag is set. Until Init has
 * found an engine, loading and playback calls do nothing.
 */
#include "platform/sound.h"

#include <cstdio>

#include "game/game.h"
#include "os/host.h"
#include "platform/ogg_stream.h"
#include "platform/system_record.h"

CXa2::CXa2() = default;

CXa2::~CXa2() {
  if (bgmThread.joinable()) StopBgmThread();
}

bool CXa2::SoundOn() const {
  return system && xaudio && system->runtime.soundMode != kSoundNone &&
         system->runtime.soundFailed == 0;
}

// False only when an engine exists but its mastering voice could not be made, which makes Startup
// end the program. Without an engine the result is still true, and soundFailed keeps SoundOn false
// from then on.
bool CXa2::Init() {
  os::AudioDevice* dev = g_host ? g_host->audio : nullptr;
  if (!dev || !dev->CreateEngine()) {
    if (system) system->runtime.soundFailed = 1;  // no engine: the game goes on silent
    return true;
  }
  xaudio = dev;
  masterVoice = dev->CreateMasteringVoice();
  return masterVoice;
}

bool CXa2::LoadSeOgg(std::u16string_view path, int n) {
  if (!SoundOn()) return true;  // silent game: nothing to load
  if (n < 0 || n >= kSeCount) return false;
  // The slot's PCM memory is reused in place, so the old voice has to go before new samples
  // overwrite what it may still be playing.
  if (seVoices[n]) {
    xaudio->DestroyVoice(seVoices[n]);
    seVoices[n] = 0;
  }
  seBuffers[n] = {};
  seVoices[n] = xaudio->CreateSourceVoice();
  if (!seVoices[n]) return false;
  if (!sePcm[n]) sePcm[n] = std::make_unique<uint8_t[]>(kSeCapacity);

  FILE* f = g_host->files ? g_host->files->OpenRead(path) : nullptr;
  if (!f) return false;
  VorbisOpenError error;
  std::unique_ptr<PcmDecoder> d = OpenVorbis(f, &error);
  if (error == VorbisOpenError::NotOgg) {
    std::fprintf(stderr, "Input does not appear to be an Ogg bitstream.\n");
    return false;
  }
  if (error == VorbisOpenError::NoInfo) {
    std::fprintf(stderr, "Get Info Error\n");
    return false;
  }
  if (!d) return false;  // nothing decodes
  // The whole effect, up to the buffer's three seconds.
  uint8_t* pcm = sePcm[n].get();
  int32_t got = 0;
  int section = 0;
  // One read may return less than asked for, so reading goes on until the buffer is full. Zero or
  // a negative result ends the loop, and whatever was decoded before it is kept.
  while (got < kSeCapacity) {
    const long r = d->Read(reinterpret_cast<char*>(pcm) + got, kSeCapacity - got, &section);
    if (r <= 0) break;
    got += static_cast<int32_t>(r);
  }
  d.reset();
  if (got == 0) return false;

  SoundBuffer& b = seBuffers[n];
  b.audioData = pcm;
  b.audioBytes = static_cast<uint32_t>(got);
  b.playBegin = 0;
  b.playLength = static_cast<uint32_t>(got) / os::AudioDevice::kBytesPerFrame;
  b.endOfStream = got < kSeBytesPerSecond;
  // Queued but not started: the effect stays silent until PlaySe or RestartSe0 starts the voice.
  if (!xaudio->SubmitBuffer(seVoices[n], b.audioData, b.audioBytes, b.endOfStream)) return false;
  // Volume settings count in ten-thousandths: 10000 gives gain 1.0, 5000 gives 0.5.
  xaudio->SetVolume(seVoices[n], static_cast<float>(system->runtime.seVolume) * 0.0001f);
  return true;
}

void CXa2::PlaySe(int n) {
  if (!SoundOn() || n < 0 || n >= kSeCount || !seVoices[n]) return;
  const os::VoiceId v = seVoices[n];
  // Emptying the queue first makes a repeated effect start over instead of waiting behind its
  // earlier buffer.
  xaudio->Stop(v);
  xaudio->Flush(v);
  const SoundBuffer& b = seBuffers[n];
  xaudio->SubmitBuffer(v, b.audioData, b.audioBytes, b.endOfStream);
  xaudio->Start(v);
}

void CXa2::StopSe(int n) {
  if (!SoundOn() || n < 0 || n >= kSeCount || !seVoices[n]) return;
  xaudio->Stop(seVoices[n]);
}

// Submits nothing itself, so it relies on the buffer left queued by LoadSeOgg or RearmSe.
void CXa2::RestartSe0() {
  if (!SoundOn() || !seVoices[0]) return;
  xaudio->Stop(seVoices[0]);
  xaudio->Start(seVoices[0]);
}

void CXa2::ApplySeVolume() {
  if (!SoundOn()) return;
  const float gain = static_cast<float>(system->runtime.seVolume) * 0.0001f;
  for (os::VoiceId v : seVoices)
    if (v) xaudio->SetVolume(v, gain);
}

void CXa2::ApplyBgmVolume() {
  if (!SoundOn() || !bgmVoice) return;
  xaudio->SetVolume(bgmVoice, static_cast<float>(system->runtime.bgmVolume.load()) * 0.0001f);
}

void CXa2::RearmSe() {
  if (!SoundOn()) return;
  for (int n = 0; n < kSeCount; ++n) {
    const os::VoiceId v = seVoices[n];
    // Voices with a buffer still queued are left alone, so an effect that is playing is not cut
    // off.
    if (!v || !seBuffers[n].audioData || xaudio->QueuedBuffers(v) != 0) continue;
    xaudio->Stop(v);
    xaudio->Flush(v);
    xaudio->SubmitBuffer(v, seBuffers[n].audioData, seBuffers[n].audioBytes,
                         seBuffers[n].endOfStream);
  }
}

void CXa2::StopBgmThread() {
  if (system) {
    // Setting the flag under the mutex keeps it from slipping between the waiting thread's check
    // and its sleep, where the notify would be missed and the join would last until the time-out.
    std::lock_guard lock(bgmWaitMutex_);
    system->runtime.stopBgmThread = 1;
  }
  bgmWake_.notify_all();
  if (bgmThread.joinable()) bgmThread.join();
}

void CXa2::Shutdown() {
  // The music thread reads the voice and PCM released below, so it must have ended first. Voices
  // then go before the memory their buffers point to, and the engine last. Handles are cleared, so
  // a second call finds nothing to release.
  StopBgmThread();
  for (int n = kSeCount - 1; n >= 0; --n) {
    if (seVoices[n] && xaudio) xaudio->DestroyVoice(seVoices[n]);
    seVoices[n] = 0;
    sePcm[n].reset();
    seBuffers[n] = {};
  }
  if (bgmVoice && xaudio) xaudio->DestroyVoice(bgmVoice);
  bgmVoice = 0;
  for (int n = 0; n < kBgmTracks; ++n) {
    bgmPcm[n].reset();
    bgmBuffers[n] = {};
  }
  if (xaudio) {
    if (masterVoice) xaudio->DestroyMasteringVoice();
    xaudio->ReleaseEngine();
  }
  masterVoice = false;
  xaudio = nullptr;
  bgmThreadId = {};
}

void CXa2::RequestBgmRewind(int track) {
  if (!SoundOn() || track < 0 || track >= kBgmTracks) return;
  // While the music thread runs, only a flag is set, so the track is not rewound in the middle of
  // that thread's read.
  if (bgmThread.joinable()) {
    g_oggSlots[track].rewindPending = true;  // the music thread rewinds before its next read
  } else {
    COggVStm(system).Rewind(track);
  }
}

void RequestBgmRewind(int track) {
  if (g_game && g_game->audio) g_game->audio->RequestBgmRewind(track);
}

void CXa2::BgmPass() {
  if (!xaudio || !bgmVoice || !system) return;
  RuntimeState& rt = system->runtime;
  int32_t t = rt.bgmTrack;
  // An out-of-range track number counts as 0, which is silence.
  if (t < 0 || t >= kBgmTracks) t = 0;
  uint32_t q = xaudio->QueuedBuffers(bgmVoice);
  // A voice that ran dry while playing is filled and started again below.
  if (q == 0 && bgmStarted_) bgmStarted_ = 0;
  if (t == 0) {
    bgmStarted_ = 0;  // silence: what is queued plays out
    return;
  }
  // A new track cuts in at once, however much of the old one is queued.
  bool trackChange = t != lastBgmTrack_;
  if (q >= 2 && !trackChange) return;
  if (!bgmPcm[t]) return;
  COggVStm ogg(system);
  OggSlot& slot = g_oggSlots[t];
  // Normally tops the queue up to two halves. On a track change with q = 2, the first round
  // flushes the old track and leaves q = 1, and the second round queues the other half.
  while (q < 2 || trackChange) {
    // Leaving before lastBgmTrack_ is updated means a track change made while the window is
    // inactive is still carried out later.
    if (rt.windowActive == 0) {
      bgmStarted_ = 0;
      return;
    }
    // The halves alternate, so with one still queued the new data goes into the other.
    bgmHalf_[t] ^= 1;
    uint8_t* half = bgmPcm[t].get() + bgmHalf_[t] * bgmChunkBytes;
    if (slot.rewindPending.exchange(false)) ogg.Rewind(t);
    ogg.ReadLooped(bgmChunkBytes, t, half);
    SoundBuffer& b = bgmBuffers[t];
    b.audioData = half;
    b.audioBytes = static_cast<uint32_t>(bgmChunkBytes);
    b.playBegin = 0;
    b.playLength = static_cast<uint32_t>(bgmChunkBytes) / os::AudioDevice::kBytesPerFrame;
    b.endOfStream = false;
    xaudio->SubmitBuffer(bgmVoice, b.audioData, b.audioBytes, false);
    ++q;
    if (trackChange) {
      xaudio->Stop(bgmVoice);
      xaudio->Flush(bgmVoice);
      xaudio->SubmitBuffer(bgmVoice, b.audioData, b.audioBytes, false);
      xaudio->Start(bgmVoice);
      q = 1;
      trackChange = false;
    }
    if (!bgmStarted_) {
      xaudio->Start(bgmVoice);
      bgmStarted_ = 1;
    }
    lastBgmTrack_ = t;
  }
}

void CXa2::WaitForNextPass(std::chrono::steady_clock::time_point passStart) {
  if (bgmPassWait) {
    bgmPassWait();
    return;
  }
  std::unique_lock lock(bgmWaitMutex_);
  // The deadline counts from the start of the pass, so decoding time does not lengthen the
  // interval. A stop request ends the wait early.
  bgmWake_.wait_until(lock, passStart + std::chrono::milliseconds(bgmPassMs),
                      [this] { return system->runtime.stopBgmThread != 0; });
}

void CXa2::StreamBgm() {
  if (!system) return;
  for (auto& h : bgmHalf_) h = 0;
  bgmStarted_ = 0;
  do {
    const auto passStart = std::chrono::steady_clock::now();
    BgmPass();
    WaitForNextPass(passStart);
  } while (system->runtime.stopBgmThread == 0);
}
