// A PCM decoder double whose stereo frames count their own index: the left sample holds bits
// 0..15 of the frame number, the right sample bits 16..23 and a tag (bits 8..15) that names the
// stream. Reads deliver at most `maxRead` bytes, like a real decoder's packets. Calls that overlap
// from two threads are counted in `overlaps`.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/ogg_stream.h"

namespace fake {

class CountingDecoder final : public PcmDecoder {
 public:
  CountingDecoder(int64_t frames, uint8_t tag = 0, int maxRead = 4096)
      : frames_(frames), tag_(tag), maxRead_(maxRead) {}

  // What TotalFrames says: the total, -1, or -1 until a read has reached the end (as the Ogg
  // Vorbis decoder learns it).
  enum class Total { Known, Unknown, LearntAtTheEnd };
  Total total = Total::Known;
  int64_t failAtFrame = -1;  // from this frame on every read fails (a damaged stream)
  int64_t position = 0;      // the next frame read
  int seeks = 0;
  int* callsAfterFailure = nullptr;  // counts reads and seeks after a read failed
  std::atomic<int> overlaps{0};

  long Read(char* buffer, int bytes, int* section) override {
    Guard g(*this);
    *section = 0;
    if (failed_ && callsAfterFailure) ++*callsAfterFailure;
    if (failAtFrame >= 0 && position >= failAtFrame) {
      failed_ = true;
      return -1;
    }
    int64_t n = std::min<int64_t>(bytes, maxRead_) / 4;
    n = std::min(n, frames_ - position);
    if (failAtFrame >= 0) n = std::min(n, failAtFrame - position);
    if (n <= 0) {
      reachedEnd_ = true;
      return 0;
    }
    for (int64_t i = 0; i < n; ++i) {
      const uint32_t f = static_cast<uint32_t>(position + i);
      const uint16_t left = static_cast<uint16_t>(f & 0xFFFF);
      const uint16_t right = static_cast<uint16_t>(((f >> 16) & 0xFF) | (tag_ << 8));
      std::memcpy(buffer + i * 4, &left, 2);
      std::memcpy(buffer + i * 4 + 2, &right, 2);
    }
    position += n;
    return static_cast<long>(n * 4);
  }
  bool SeekFrame(int64_t frame) override {
    Guard g(*this);
    ++seeks;
    if (failed_ && callsAfterFailure) ++*callsAfterFailure;
    if (frame < 0 || frame > frames_) return false;
    position = frame;
    return true;
  }
  int64_t TotalFrames() override {
    return total == Total::Known || (total == Total::LearntAtTheEnd && reachedEnd_) ? frames_ : -1;
  }
  int Channels() override { return 2; }

  static int64_t FrameAt(const uint8_t* pcm, size_t frame) {
    uint16_t left, right;
    std::memcpy(&left, pcm + frame * 4, 2);
    std::memcpy(&right, pcm + frame * 4 + 2, 2);
    return left | (int64_t{right & 0xFF} << 16);
  }
  static int TagAt(const uint8_t* pcm, size_t frame) {
    uint16_t right;
    std::memcpy(&right, pcm + frame * 4 + 2, 2);
    return right >> 8;
  }

 private:
  struct Guard {
    CountingDecoder& d;
    explicit Guard(CountingDecoder& dd) : d(dd) {
      if (d.inside_.fetch_add(1) != 0) ++d.overlaps;
    }
    ~Guard() { d.inside_.fetch_sub(1); }
  };
  int64_t frames_;
  uint8_t tag_;
  int maxRead_;
  bool failed_ = false;
  bool reachedEnd_ = false;
  std::atomic<int> inside_{0};
};

}  // namespace fake
