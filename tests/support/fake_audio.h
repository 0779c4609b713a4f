// A recording audio device: voices with real queues that "play" when the test advances time
// (44,100 frames a second), every call counted and logged. Safe to call from the music thread
// while the test looks on.
#pragma once
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "os/audio_device.h"

namespace fake {

// Keeps each voice's submitted PCM in memory and moves it from the voice's queue to `heard` as the
// test advances time. A voice needs a submitted buffer, a Start and then AdvanceMs before it
// plays; no playback happens on its own. One mutex guards the voices, the log and the frame
// remainder. Destroyed voices stay in the map, marked not alive, so a test can still examine them.
class AudioDevice final : public os::AudioDevice {
 public:
  struct Buffer {
    std::vector<uint8_t> pcm;
    bool endOfStream = false;
    size_t playedBytes = 0;
  };
  struct Voice {
    // `started` stays set when the queue runs dry, so a later buffer plays without another Start.
    bool alive = true, started = false;
    std::deque<Buffer> queue;
    float volume = 1.0f;
    int submits = 0, starts = 0, stops = 0, flushes = 0;
    std::vector<uint8_t> heard;  // every byte played, in order
  };

  bool failEngine = false, failMaster = false;
  bool engine = false, master = false;

  // Every call, as "Name voice" (voice omitted for the engine calls).
  std::vector<std::string> Log() {
    std::lock_guard l(m_);
    return log_;
  }
  int Calls() {
    std::lock_guard l(m_);
    return static_cast<int>(log_.size());
  }
  // Returns a copy, which later calls don't change. An id that was never created makes at() throw.
  Voice Get(os::VoiceId v) {
    std::lock_guard l(m_);
    return voices_.at(v);
  }
  int VoiceCount() {
    std::lock_guard l(m_);
    return static_cast<int>(voices_.size());
  }
  int LiveVoices() {
    std::lock_guard l(m_);
    int n = 0;
    for (auto& [id, v] : voices_) n += v.alive;
    return n;
  }
  // Plays `ms` milliseconds on every started voice.
  void AdvanceMs(uint32_t ms) {
    std::lock_guard l(m_);
    // The remainder carries part frames between calls: at 44,100 Hz, 1 ms gives 44 frames and
    // leaves 100, so ten such calls play 441 frames, not 440.
    frameRemainder_ += uint64_t{ms} * kSampleRate;
    const uint64_t frames = frameRemainder_ / 1000;
    frameRemainder_ %= 1000;
    for (auto& [id, v] : voices_) {
      if (!v.alive || !v.started) continue;
      // Each voice gets the whole time span; what a dry queue can't use is dropped, not made up
      // later.
      size_t bytes = frames * kBytesPerFrame;
      while (bytes > 0 && !v.queue.empty()) {
        Buffer& b = v.queue.front();
        const size_t take = std::min(bytes, b.pcm.size() - b.playedBytes);
        v.heard.insert(v.heard.end(), b.pcm.begin() + b.playedBytes,
                       b.pcm.begin() + b.playedBytes + take);
        b.playedBytes += take;
        bytes -= take;
        // A partly played buffer stays in the queue and still counts in QueuedBuffers.
        if (b.playedBytes == b.pcm.size()) v.queue.pop_front();
      }
    }
  }

  bool CreateEngine() override {
    Record("CreateEngine");
    return engine = !failEngine;
  }
  void ReleaseEngine() override {
    Record("ReleaseEngine");
    engine = false;
  }
  bool CreateMasteringVoice() override {
    Record("CreateMasteringVoice");
    return master = !failMaster;
  }
  void DestroyMasteringVoice() override {
    Record("DestroyMasteringVoice");
    master = false;
  }
  os::VoiceId CreateSourceVoice() override {
    // Locks here and appends to the log directly, since Record takes the same non-recursive mutex.
    std::lock_guard l(m_);
    const os::VoiceId id = next_++;
    voices_[id] = Voice{};
    log_.push_back("CreateSourceVoice " + std::to_string(id));
    return id;
  }
  void DestroyVoice(os::VoiceId v) override {
    std::lock_guard l(m_);
    log_.push_back("DestroyVoice " + std::to_string(v));
    if (auto* p = Find(v)) {
      p->alive = false;
      p->queue.clear();
    }
  }
  bool SubmitBuffer(os::VoiceId v, const void* pcm, uint32_t bytes, bool eos) override {
    std::lock_guard l(m_);
    // Logged before the checks, so a refused buffer appears in the log but not in `submits`.
    log_.push_back("Submit " + std::to_string(v));
    auto* p = Find(v);
    if (!p || !pcm || bytes == 0) return false;
    Buffer b;
    b.pcm.assign(static_cast<const uint8_t*>(pcm), static_cast<const uint8_t*>(pcm) + bytes);
    b.endOfStream = eos;
    p->queue.push_back(std::move(b));
    ++p->submits;
    return true;
  }
  void Start(os::VoiceId v) override {
    std::lock_guard l(m_);
    log_.push_back("Start " + std::to_string(v));
    if (auto* p = Find(v)) {
      p->started = true;
      ++p->starts;
    }
  }
  void Stop(os::VoiceId v) override {
    std::lock_guard l(m_);
    log_.push_back("Stop " + std::to_string(v));
    if (auto* p = Find(v)) {
      // The queue and `playedBytes` are kept, so a new Start resumes in mid-buffer.
      p->started = false;
      ++p->stops;
    }
  }
  void Flush(os::VoiceId v) override {
    std::lock_guard l(m_);
    log_.push_back("Flush " + std::to_string(v));
    if (auto* p = Find(v)) {
      // Drops the partly played front buffer too; bytes already in `heard` remain.
      p->queue.clear();
      ++p->flushes;
    }
  }
  uint32_t QueuedBuffers(os::VoiceId v) override {
    std::lock_guard l(m_);
    log_.push_back("QueuedBuffers " + std::to_string(v));
    auto* p = Find(v);
    return p ? static_cast<uint32_t>(p->queue.size()) : 0u;
  }
  void SetVolume(os::VoiceId v, float gain) override {
    std::lock_guard l(m_);
    log_.push_back("SetVolume " + std::to_string(v));
    if (auto* p = Find(v)) p->volume = gain;
  }

 private:
  void Record(const char* what) {
    std::lock_guard l(m_);
    log_.push_back(what);
  }
  // The caller must hold `m_`. Null for an unknown or destroyed voice, which turns calls on it
  // into log entries only.
  Voice* Find(os::VoiceId v) {
    auto it = voices_.find(v);
    return it == voices_.end() || !it->second.alive ? nullptr : &it->second;
  }

  std::mutex m_;
  std::map<os::VoiceId, Voice> voices_;
  std::vector<std::string> log_;
  os::VoiceId next_ = 1;
  // In thousandths of a frame, below 1000 between calls.
  uint64_t frameRemainder_ = 0;
};

}  // namespace fake
