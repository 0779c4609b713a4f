// The audio device on OpenAL Soft: the engine is an ALC device, the mastering voice its context,
// every source voice an AL source with a pool of AL buffers for its queue.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "os/audio_device.h"

namespace os {

class AlAudioDevice final : public AudioDevice {
 public:
  AlAudioDevice();
  ~AlAudioDevice() override;

  bool CreateEngine() override;
  void ReleaseEngine() override;
  bool CreateMasteringVoice() override;
  void DestroyMasteringVoice() override;
  VoiceId CreateSourceVoice() override;
  void DestroyVoice(VoiceId voice) override;
  bool SubmitBuffer(VoiceId voice, const void* pcm, uint32_t bytes, bool endOfStream) override;
  void Start(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void Flush(VoiceId voice) override;
  uint32_t QueuedBuffers(VoiceId voice) override;
  void SetVolume(VoiceId voice, float gain) override;

 private:
  struct Voice;
  Voice* Find(VoiceId voice);
  void DestroyLocked(Voice& v);

  std::mutex mutex_;
  void* device_ = nullptr;   // ALCdevice*
  void* context_ = nullptr;  // ALCcontext*
  std::vector<std::unique_ptr<Voice>> voices_;  // VoiceId n is entry n - 1
};

}  // namespace os
