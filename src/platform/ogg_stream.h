// The music slots: one Ogg Vorbis stream per music track, read in fixed chunks that loop at the
// track's loop points, and COggVStm, which opens, reads, rewinds and closes them.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

class System;

// A source of 16-bit signed little-endian interleaved PCM (the Ogg Vorbis decoder, or a test's).
class PcmDecoder {
 public:
  virtual ~PcmDecoder() = default;
  // Up to `bytes` bytes into `buffer`; the bytes read, 0 at the end of the stream, negative on
  // an error. `section` gets the logical stream number.
  virtual long Read(char* buffer, int bytes, int* section) = 0;
  // Puts the stream at sample frame `frame`.
  virtual bool SeekFrame(int64_t frame) = 0;
  // Sample frames in the whole stream; -1 while unknown (the Ogg Vorbis decoder learns it when
  // its decoding first reaches the end).
  virtual int64_t TotalFrames() = 0;
  virtual int Channels() = 0;
};

// NoAudio: the first packet did not decode.
enum class VorbisOpenError { None, NotOgg, NoInfo, NoAudio };

// Opens an Ogg Vorbis file and decodes its first bytes (handed out by the first Read); the
// decoder owns the file and closes it. On failure the file is closed too and `error` says why.
std::unique_ptr<PcmDecoder> OpenVorbis(FILE* file, VorbisOpenError* error);

struct OggSlot {
  std::unique_ptr<PcmDecoder> decoder;  // the decoder of the open music file
  int32_t currentSection = 0;
  int32_t bytesThisRead = 0;            // delivered so far by the current looped read
  int32_t bytesRequested = 0;           // the current looped read's size
  int32_t lastReadResult = 0;
  int32_t loopReached = 0;              // 1 while a looped read jumps back
  int64_t bytesSinceLoopStart = 0;      // since the stream start or the last loop jump
  int64_t loopStartBytes = 0;           // 0 until the first loop jump, then the loop start
  uint8_t isOpen = 0;
  // A rewind asked for by the main thread while the music thread streams; the music thread
  // carries it out before it reads the slot again.
  std::atomic<bool> rewindPending{false};
};

constexpr int kBgmTrackCount = 64;
extern OggSlot g_oggSlots[kBgmTrackCount];

class COggVStm {
 public:
  COggVStm();  // the System of g_game
  explicit COggVStm(System* system);
  virtual ~COggVStm();

  // Opens the track file into slot n with its loop-point file (path + ".sli"). False when the
  // file or its loop-point file is missing; a file that does not decode leaves the slot closed
  // (the track silent) and is not a failure.
  bool OpenSlot(std::u16string_view path, int n);
  // Exactly `bytes` bytes of track n, looping from the loop end (clamped to the stream; the
  // stream's end when the loop length is 0) back to the loop start. A decoder error closes the
  // slot: the rest is silence.
  void ReadLooped(int32_t bytes, int n, uint8_t* buffer);
  // Counters to 0 and the decoder back to sample 0 (no seek when it is still there).
  void Rewind(int n);
  void CloseSlot(int n);

  System* system = nullptr;
};
