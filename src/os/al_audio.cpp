#include "os/al_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace os {

// An AL source plays its queue once and then stops; a stopped source counts every queued buffer
// as processed and would replay the whole queue on the next play. The voice therefore keeps its
// own "started" flag, gives back played buffers at every call, and puts a stopped source back to
// its initial state before new buffers are queued.
struct AlAudioDevice::Voice {
  ALuint source = 0;
  bool started = false;
  std::vector<ALuint> buffers;  // every buffer this voice owns
  std::vector<ALuint> free;     // those not in the queue
};

namespace {

ALint StateOf(ALuint source) {
  ALint state = AL_INITIAL;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

}  // namespace

AlAudioDevice::AlAudioDevice() = default;

AlAudioDevice::~AlAudioDevice() {
  DestroyMasteringVoice();
  ReleaseEngine();
}

bool AlAudioDevice::CreateEngine() {
  std::lock_guard lock(mutex_);
  if (device_) return true;
  device_ = alcOpenDevice(nullptr);
  return device_ != nullptr;
}

void AlAudioDevice::ReleaseEngine() {
  std::lock_guard lock(mutex_);
  if (!device_ || context_) return;
  alcCloseDevice(static_cast<ALCdevice*>(device_));
  device_ = nullptr;
}

bool AlAudioDevice::CreateMasteringVoice() {
  std::lock_guard lock(mutex_);
  if (!device_) return false;
  if (context_) return true;
  ALCcontext* ctx = alcCreateContext(static_cast<ALCdevice*>(device_), nullptr);
  if (!ctx) return false;
  if (!alcMakeContextCurrent(ctx)) {
    alcDestroyContext(ctx);
    return false;
  }
  context_ = ctx;
  return true;
}

void AlAudioDevice::DestroyMasteringVoice() {
  std::lock_guard lock(mutex_);
  if (!context_) return;
  for (auto& v : voices_)
    if (v) DestroyLocked(*v);
  voices_.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  context_ = nullptr;
}

AlAudioDevice::Voice* AlAudioDevice::Find(VoiceId voice) {
  if (voice <= 0 || static_cast<size_t>(voice) > voices_.size()) return nullptr;
  return voices_[voice - 1].get();
}

VoiceId AlAudioDevice::CreateSourceVoice() {
  std::lock_guard lock(mutex_);
  if (!context_) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Plain stereo output: no distance model, no position.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  auto v = std::make_unique<Voice>();
  v->source = source;
  voices_.push_back(std::move(v));
  return static_cast<VoiceId>(voices_.size());
}

void AlAudioDevice::DestroyLocked(Voice& v) {
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  alDeleteSources(1, &v.source);
  if (!v.buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(v.buffers.size()), v.buffers.data());
  v = Voice{};
}

void AlAudioDevice::DestroyVoice(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return;
  DestroyLocked(*v);
  voices_[voice - 1].reset();
}

namespace {

// Gives the played buffers of a source back to the voice's free list.
void Reclaim(ALuint source, std::vector<ALuint>& free) {
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source, 1, &b);
    free.push_back(b);
  }
}

// A source that ran to its end: empty its queue and make it initial again.
void ResetIfStopped(ALuint source, std::vector<ALuint>& free) {
  if (StateOf(source) != AL_STOPPED) return;
  Reclaim(source, free);
  alSourceRewind(source);
}

}  // namespace

bool AlAudioDevice::SubmitBuffer(VoiceId voice, const void* pcm, uint32_t bytes, bool) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  bytes -= bytes % kBytesPerFrame;
  if (!v || !v->source || !pcm || bytes == 0) return false;
  ResetIfStopped(v->source, v->free);
  Reclaim(v->source, v->free);
  alGetError();
  ALuint b = 0;
  if (!v->free.empty()) {
    b = v->free.back();
    v->free.pop_back();
  } else {
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return false;
    v->buffers.push_back(b);
  }
  alBufferData(b, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes), kSampleRate);
  if (alGetError() != AL_NO_ERROR) {
    v->free.push_back(b);
    return false;
  }
  alSourceQueueBuffers(v->source, 1, &b);
  if (alGetError() != AL_NO_ERROR) {
    v->free.push_back(b);
    return false;
  }
  if (v->started && StateOf(v->source) == AL_INITIAL) alSourcePlay(v->source);
  return true;
}

void AlAudioDevice::Start(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return;
  v->started = true;
  ResetIfStopped(v->source, v->free);
  const ALint state = StateOf(v->source);
  if (state == AL_PLAYING) return;
  ALint queued = 0;
  alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
  if (queued > 0) alSourcePlay(v->source);
}

void AlAudioDevice::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return;
  v->started = false;
  if (StateOf(v->source) == AL_PLAYING) alSourcePause(v->source);
}

void AlAudioDevice::Flush(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return;
  alSourceStop(v->source);
  Reclaim(v->source, v->free);
  alSourceRewind(v->source);
}

uint32_t AlAudioDevice::QueuedBuffers(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return 0;
  Reclaim(v->source, v->free);
  ALint queued = 0;
  alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
  return queued > 0 ? static_cast<uint32_t>(queued) : 0u;
}

void AlAudioDevice::SetVolume(VoiceId voice, float gain) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v || !v->source) return;
  alSourcef(v->source, AL_GAIN, gain < 0.0f ? 0.0f : gain);
}

}  // namespace os
