// AudioDevice: the sound engine, its mastering voice and source voices with queued buffers.
//
// Every source voice plays 16-bit signed stereo PCM at 44,100 Hz. A voice holds a queue of
// buffers and is either started (it plays the queue front to back; once the queue is empty it
// stays started and a later submit plays at once) or stopped (it holds its place in the current
// buffer; starting it again goes on from there). The calls may come from two threads (the main
// thread and the music thread); an implementation keeps itself consistent.
#pragma once
#include <cstdint>

namespace os {

using VoiceId = int32_t;  // 0 = no voice

class AudioDevice {
 public:
  static constexpr int32_t kSampleRate = 44100;
  static constexpr int32_t kChannels = 2;
  static constexpr int32_t kBytesPerFrame = 4;

  virtual ~AudioDevice() = default;

  // The engine: false when there is no sound device (the game then runs silent).
  virtual bool CreateEngine() = 0;
  virtual void ReleaseEngine() = 0;
  // The mastering voice (the output everything is mixed to): false when it cannot be made.
  virtual bool CreateMasteringVoice() = 0;
  virtual void DestroyMasteringVoice() = 0;

  // A stopped source voice with an empty queue; 0 on failure.
  virtual VoiceId CreateSourceVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;

  // Appends a copy of `bytes` bytes of PCM to the voice's queue. `endOfStream` marks the last
  // buffer of a sound (a hint; the voice plays the same either way).
  virtual bool SubmitBuffer(VoiceId voice, const void* pcm, uint32_t bytes, bool endOfStream) = 0;
  virtual void Start(VoiceId voice) = 0;
  // Stops the voice where it is; Start goes on from the same sample.
  virtual void Stop(VoiceId voice) = 0;
  // Drops every queued buffer, the one being played included.
  virtual void Flush(VoiceId voice) = 0;
  // Buffers not yet played to their end (the one being played included).
  virtual uint32_t QueuedBuffers(VoiceId voice) = 0;
  // Linear gain, 1 = unchanged.
  virtual void SetVolume(VoiceId voice, float gain) = 0;
};

}  // namespace os
