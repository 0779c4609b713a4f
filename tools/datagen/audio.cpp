/*
 * Turns note text into stereo samples and encodes them. Parse builds a Piece of voices, with
 * ParseNotes placing notes by their start in beats; RenderPiece converts beats to sample frames,
 * has RenderNote add the notes to one mono buffer per voice, pans that buffer into left and right,
 * and clamps the sum. One noise generator runs through the voices of a piece, so reordering voices
 * or notes changes the noise they get.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

namespace datagen {
namespace {

enum class Wave { Square, Pulse, Triangle, Saw, Sine, Noise, Kick, Snare, Hat };

struct Note {
  double startBeats = 0, lengthBeats = 0;
  std::vector<double> freqs;  // empty = rest
  double glideTo = 0;         // end frequency of a glide (0 = none)
};

struct Voice {
  Wave wave = Wave::Square;
  double volume = 0.3, pan = 0, attackMs = 4, releaseMs = 80;
  std::vector<Note> notes;
  double beats = 0;
};

struct Piece {
  double tempo = 120;
  int beatsPerBar = 4, beatUnit = 4;
  int loopBar = 0;
  std::vector<Voice> voices;
};

[[noreturn]] void Fail(const std::string& name, int line, const std::string& what) {
  throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

Wave ParseWave(const std::string& w, const std::string& name, int line) {
  static const std::pair<const char*, Wave> kWaves[] = {
      {"square", Wave::Square}, {"pulse", Wave::Pulse}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
      {"sine", Wave::Sine},     {"noise", Wave::Noise}, {"kick", Wave::Kick},         {"snare", Wave::Snare},
      {"hat", Wave::Hat}};
  for (auto& [n, v] : kWaves)
    if (w == n) return v;
  Fail(name, line, "unknown wave '" + w + "'");
}

// "c4", "f#5", "bb3" -> frequency.
double ParsePitch(const std::string& p, const std::string& name, int line) {
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  if (p.empty() || p[0] < 'a' || p[0] > 'g') Fail(name, line, "bad pitch '" + p + "'");
  int semi = kSemis[p[0] - 'a'];
  size_t i = 1;
  while (i < p.size() && (p[i] == '#' || p[i] == 'b')) semi += p[i++] == '#' ? 1 : -1;
  if (i + 1 != p.size() || p[i] < '0' || p[i] > '8') Fail(name, line, "bad octave in '" + p + "'");
  // a4 gives 12 * 5 + 9 = 69, the 440 Hz reference; c4 gives 60, nine semitones lower, about 261.6
  // Hz.
  int midi = 12 * (p[i] - '0' + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "/4", "/8.", "/2" after the pitch part -> length in beats.
double ParseLength(const std::string& l, const Piece& piece, const std::string& name, int line) {
  bool dotted = !l.empty() && l.back() == '.';
  std::string n = dotted ? l.substr(0, l.size() - 1) : l;
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) Fail(name, line, "bad length '" + l + "'");
  // A beat is one beatUnit note: in 4/4, "/8." is 4 / 8 * 1.5 = 0.75 beats, while in 6/8 a plain
  // "/8" is 1 beat.
  double beats = double(piece.beatUnit) / std::stoi(n);
  return dotted ? beats * 1.5 : beats;
}

void ParseNotes(const std::string& text, Voice& v, const Piece& piece, const std::string& name, int line) {
  std::istringstream in(text);
  std::string tok;
  // A line may begin mid-bar, so the bar start is recovered from the voice length: at 6 beats of
  // 4/4 it is 4. The small addend keeps a sum just under 8 from counting as the bar before.
  double barStart = std::floor(v.beats / piece.beatsPerBar + 1e-9) * piece.beatsPerBar;
  auto closeBar = [&] {
    if (std::abs(v.beats - barStart - piece.beatsPerBar) > 1e-6)
      Fail(name, line, "bar does not add up to " + std::to_string(piece.beatsPerBar) + " beats");
    barStart = v.beats;
  };
  // Chord tokens are rejoined here with spaces, as "[c4 e4 g4]/2" arrives in three; text left over
  // after the last token means the bracket never closed.
  std::string chord;
  while (in >> tok) {
    if (tok == "|") {
      closeBar();
      continue;
    }
    if (!chord.empty() || tok[0] == '[') {  // a chord spans tokens until "]/len"
      chord += (chord.empty() ? "" : " ") + tok;
      size_t close = chord.find(']');
      if (close == std::string::npos) continue;
      if (close + 1 >= chord.size() || chord[close + 1] != '/') Fail(name, line, "chord without length");
      Note n;
      n.startBeats = v.beats;
      n.lengthBeats = ParseLength(chord.substr(close + 2), piece, name, line);
      std::istringstream ps(chord.substr(1, close - 1));
      std::string p;
      while (ps >> p) n.freqs.push_back(ParsePitch(p, name, line));
      v.notes.push_back(n);
      v.beats += n.lengthBeats;
      chord.clear();
      continue;
    }
    size_t slash = tok.find('/');
    if (slash == std::string::npos) Fail(name, line, "note without length: '" + tok + "'");
    Note n;
    n.startBeats = v.beats;
    n.lengthBeats = ParseLength(tok.substr(slash + 1), piece, name, line);
    std::string pitch = tok.substr(0, slash);
    if (pitch != "r") {
      size_t glide = pitch.find('>');
      bool drum = v.wave == Wave::Kick || v.wave == Wave::Snare || v.wave == Wave::Hat || v.wave == Wave::Noise;
      if (drum && pitch == "x") {
        // A dummy frequency that keeps the list non-empty, since an empty list is a rest; its
        // value does not shape the sound.
        n.freqs.push_back(1);
      } else {
        n.freqs.push_back(ParsePitch(pitch.substr(0, glide), name, line));
        if (glide != std::string::npos) n.glideTo = ParsePitch(pitch.substr(glide + 1), name, line);
      }
    }
    v.notes.push_back(n);
    v.beats += n.lengthBeats;
  }
  if (!chord.empty()) Fail(name, line, "unclosed chord");
}

Piece Parse(const std::string& text, const std::string& name) {
  Piece piece;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;  // comment lines start with '#'
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string key;
    if (!(ls >> key)) continue;
    if (key == "tempo") {
      ls >> piece.tempo;
    } else if (key == "bars") {
      // ParseNotes uses the meter as it reads, so this line must precede the notes it governs; the
      // tempo is applied after parsing, in RenderPiece.
      std::string sig;
      ls >> sig;
      if (std::sscanf(sig.c_str(), "%d/%d", &piece.beatsPerBar, &piece.beatUnit) != 2) Fail(name, lineNo, "bad bars");
    } else if (key == "loop") {
      ls >> piece.loopBar;
    } else if (key == "voice") {
      Voice v;
      std::string wave;
      ls >> wave >> v.volume >> v.pan;
      v.wave = ParseWave(wave, name, lineNo);
      double a, r;
      if (ls >> a) v.attackMs = a;
      if (ls >> r) v.releaseMs = r;
      piece.voices.push_back(v);
    } else {
      // Any other first word is taken as a note, so the whole line is passed on, including the
      // word already read into key.
      if (piece.voices.empty()) Fail(name, lineNo, "notes before the first voice");
      ParseNotes(line, piece.voices.back(), piece, name, lineNo);
    }
  }
  if (piece.voices.empty()) Fail(name, lineNo, "no voices");
  double beats = piece.voices[0].beats;
  for (const Voice& v : piece.voices)
    if (std::abs(v.beats - beats) > 1e-6) Fail(name, lineNo, "voices differ in length");
  return piece;
}

// A small deterministic noise source.
struct Lfsr {
  // The xorshift state must not be zero, or it would stay zero; the fixed seed makes repeated runs
  // give the same noise.
  uint32_t s = 0x12345678u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(s & 0xFFFF) / 32767.5f - 1.0f;
  }
};

float Osc(Wave w, double phase, Lfsr& noise) {
  double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Square: return f < 0.5 ? 1.0f : -1.0f;
    case Wave::Pulse: return f < 0.25 ? 1.0f : -1.0f;
    case Wave::Triangle: return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw: return float(2 * f - 1);
    case Wave::Sine: return float(std::sin(2 * M_PI * f));
    default: return noise.Next();
  }
}

// Adds the note to mono, so chord tones and overlapping releases sum. Drums have a fixed length
// and ignore the written one; other waves last for the held time plus the release. The buffer
// grows when a tail runs past its end.
void RenderNote(const Voice& v, const Note& n, double framesPerBeat, std::vector<float>& mono, Lfsr& noise) {
  size_t start = size_t(std::llround(n.startBeats * framesPerBeat));
  // Rounding the end position, not the length, keeps neighbouring notes touching without drift: at
  // tempo 130, two sixteenths in 4/4 run from 0 to 5088 and from 5088 to 10177, so they hold 5088
  // and 5089 frames.
  size_t held = size_t(std::llround((n.startBeats + n.lengthBeats) * framesPerBeat)) - start;
  // Noise is left out although ParseNotes accepts "x" for it too: it follows the held and release
  // envelope, not a fixed drum length.
  bool drum = v.wave == Wave::Kick || v.wave == Wave::Snare || v.wave == Wave::Hat;
  double attack = v.attackMs * kSampleRate / 1000.0, release = v.releaseMs * kSampleRate / 1000.0;
  size_t total = drum ? size_t(kSampleRate * (v.wave == Wave::Hat ? 0.05 : v.wave == Wave::Snare ? 0.16 : 0.22))
                      : held + size_t(release);
  if (mono.size() < start + total) mono.resize(start + total, 0.0f);
  for (double freq : n.freqs) {
    double phase = 0;
    for (size_t i = 0; i < total; ++i) {
      double t = double(i) / kSampleRate;
      float s;
      double env;
      if (drum) {
        double len = double(total) / kSampleRate;
        env = std::pow(1.0 - t / len, 2.0);
        if (v.wave == Wave::Kick) {
          phase += (50.0 + 120.0 * std::exp(-t * 30.0)) / kSampleRate;
          s = float(std::sin(2 * M_PI * phase));
        } else if (v.wave == Wave::Snare) {
          phase += 180.0 / kSampleRate;
          s = 0.7f * noise.Next() + 0.3f * float(std::sin(2 * M_PI * phase));
        } else {
          s = noise.Next();
        }
      } else {
        double f = freq;
        // Interpolates by ratio, so equal times cover equal intervals: c6>c5 goes from 1046.5 to
        // 523.3 Hz and passes about 740 halfway. The exponent is capped at 1, which holds the
        // target pitch during the release.
        if (n.glideTo > 0) f = freq * std::pow(n.glideTo / freq, std::min(1.0, double(i) / std::max<size_t>(held, 1)));
        // Accumulating the phase keeps the wave continuous while the frequency changes.
        phase += f / kSampleRate;
        s = Osc(v.wave, phase, noise);
        env = i < attack ? i / attack : 1.0;
        if (v.wave != Wave::Noise) env *= 0.75 + 0.25 * std::exp(-t * 6.0);  // a little decay
        if (i >= held) env *= std::max(0.0, 1.0 - (i - held) / release);
      }
      mono[start + i] += float(env * s * v.volume);
    }
  }
}

}  // namespace

Pcm RenderPiece(const std::string& text, const std::string& name, bool looping) {
  Piece piece = Parse(text, name);
  double framesPerBeat = kSampleRate * 60.0 / piece.tempo;
  size_t end = size_t(std::llround(piece.voices[0].beats * framesPerBeat));
  size_t loopStart = size_t(std::llround(double(piece.loopBar) * piece.beatsPerBar * framesPerBeat));
  // This also guarantees a non-empty loop, whose length is the divisor of the modulo below.
  if (looping && loopStart >= end) throw std::runtime_error(name + ": loop starts after the end");
  Pcm pcm;
  pcm.left.assign(end, 0.0f);
  pcm.right.assign(end, 0.0f);
  Lfsr noise;
  for (const Voice& v : piece.voices) {
    std::vector<float> mono(end, 0.0f);
    for (const Note& n : v.notes)
      if (!n.freqs.empty()) RenderNote(v, n, framesPerBeat, mono, noise);
    // Equal-power panning: pan 0 gives both sides about 0.707, and -1 gives 1 and 0. Pan must lie
    // within -1 to 1, or one root gets a negative argument.
    double gl = std::sqrt(0.5 * (1.0 - v.pan)), gr = std::sqrt(0.5 * (1.0 + v.pan));
    for (size_t i = 0; i < mono.size(); ++i) {
      size_t at = i;
      // Without looping the piece grows to hold the tail; with looping it keeps its length and the
      // tail is folded: for a loop from 100 to 300, frame 310 is added to frame 110. The modulo
      // wraps tails longer than the loop.
      if (i >= end) {
        if (!looping) {
          pcm.left.resize(std::max(pcm.left.size(), i + 1), 0.0f);
          pcm.right.resize(pcm.left.size(), 0.0f);
        } else {
          at = loopStart + (i - end) % (end - loopStart);  // the tail sounds again after the jump
        }
      }
      pcm.left[at] += float(mono[i] * gl);
      pcm.right[at] += float(mono[i] * gr);
    }
  }
  // Voices are summed without scaling, so peaks can leave the range; they are cut after the last
  // voice, as clamping earlier would distort the sum.
  for (size_t i = 0; i < pcm.frames(); ++i) {
    pcm.left[i] = std::clamp(pcm.left[i], -1.0f, 1.0f);
    pcm.right[i] = std::clamp(pcm.right[i], -1.0f, 1.0f);
  }
  pcm.loopStart = looping ? uint32_t(loopStart) : 0;
  pcm.loopLength = uint32_t(pcm.frames() - pcm.loopStart);
  return pcm;
}

Pcm Silence(double seconds) {
  Pcm pcm;
  pcm.left.assign(size_t(seconds * kSampleRate), 0.0f);
  pcm.right = pcm.left;
  pcm.loopLength = uint32_t(pcm.frames());
  return pcm;
}

Bytes EncodeOggVorbis(const Pcm& pcm, float quality, uint32_t serial) {
  return EncodeVorbis({pcm.left, pcm.right}, kSampleRate, quality, serial);
}

Bytes LoopPointFile(uint32_t loopStart, uint32_t loopLength) {
  std::string text = "LoopStart=" + std::to_string(loopStart) + "\r\n;\r\nLoopLength=" + std::to_string(loopLength) + "\r\n;\r\n";
  return Utf16Text(U16(text));
}

}  // namespace datagen
