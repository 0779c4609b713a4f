// Music and sound effects: a small note notation, a synthesiser and the Ogg Vorbis writer.
//
// Notation (one piece per file under music/ or sfx/):
//   # a comment line
//   tempo 120            beats (quarter notes) per minute
//   bars 4/4             beats per bar (every bar is checked to add up)
//   loop 2               bar where the loop starts; the loop ends at the end of the piece
//   voice <wave> <volume 0..1> <pan -1..1> [attack ms] [release ms]
//       wave: square, pulse (25% duty), triangle, saw, sine, noise, kick, snare, hat
//   then note lines for that voice, bars separated by '|':
//       c4/4  quarter C4;  f#5/8. dotted eighth;  r/2 rest;  c6>c4/16 glide;  [c4 e4 g4]/2 chord
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "writers.h"

namespace datagen {

constexpr int kSampleRate = 44100;

struct Pcm {
  std::vector<float> left, right;  // one value per sample frame, -1..1
  uint32_t loopStart = 0;          // sample frame where the loop starts
  uint32_t loopLength = 0;         // frames from the loop start to the end
  size_t frames() const { return left.size(); }
};

// Parses and renders a piece; `looping` folds the release tails past the end back onto the
// loop start so that the loop joins without a click. Throws with the file name on errors.
Pcm RenderPiece(const std::string& text, const std::string& name, bool looping);
Pcm Silence(double seconds);

// Ogg Vorbis, 44,100 Hz stereo; the same input always gives the same bytes.
Bytes EncodeOggVorbis(const Pcm& pcm, float quality, uint32_t serial);

// The loop-point file of a music track (UTF-16LE with a mark, CR LF lines).
Bytes LoopPointFile(uint32_t loopStart, uint32_t loopLength);

}  // namespace datagen
