/*
 * Renders the music tracks and sound effects from their text sources and writes them as Ogg files,
 * together with a loop-point file per track and one list of the file names. Tracks sharing a piece
 * reuse its encoded bytes, while effects are rendered one by one from the sections of a single
 * file.
 */
#include "sound.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "audio.h"
#include "text_table.h"
#include "writers.h"

namespace datagen {
namespace {

constexpr int kTracks = 64;
constexpr int kEffects = 32;
constexpr float kMusicQuality = 0.0f;
constexpr float kEffectQuality = 0.1f;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Numbered(const char* pattern, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, pattern, n);
  return buf;
}

}  // namespace

void WriteSound(const std::filesystem::path& src, const std::filesystem::path& data) {
  std::vector<std::u16string> list(kTracks + kEffects);

  // Music: each distinct piece is rendered and encoded once.
  std::map<int, std::string> pieceOfTrack;
  for (const std::string& line : ReadTableLines(src / "music" / "tracks.txt")) {
    auto f = SplitFields(line, ' ');
    if (f.size() != 2) throw std::runtime_error("tracks.txt: 'track piece' expected: " + line);
    pieceOfTrack[ToInt(f[0])] = f[1];
  }
  struct Encoded {
    Bytes ogg, sli;
  };
  std::map<std::string, Encoded> pieces;
  for (int t = 0; t < kTracks; ++t) {
    // A track without an entry falls back to quiet.txt; "silence" is built in and needs no source
    // file.
    std::string piece = pieceOfTrack.count(t) ? pieceOfTrack[t] : "quiet";
    if (!pieces.count(piece)) {
      Pcm pcm = piece == "silence" ? Silence(2.0)
                                   : RenderPiece(ReadText(src / "music" / (piece + ".txt")), piece + ".txt", true);
      // The right side is evaluated before the map entry is inserted, so the first piece adds 0 to
      // the serial, the second 1, and no two pieces share one.
      pieces[piece] = {EncodeOggVorbis(pcm, kMusicQuality, 0x4C550000u + uint32_t(pieces.size())),
                       LoopPointFile(pcm.loopStart, pcm.loopLength)};
    }
    std::string name = Numbered("ogg\\bgm_%04d.ogg", t);
    WriteDataFile(data, name, pieces[piece].ogg);
    WriteDataFile(data, name + ".sli", pieces[piece].sli);
    list[t] = U16(name);
  }

  // Effects: "== n name" sections of one file.
  std::map<int, std::string> effects;
  {
    std::istringstream in(ReadText(src / "sfx" / "effects.txt"));
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
      if (line.rfind("== ", 0) == 0) {
        current = ToInt(SplitFields(line.substr(3), ' ')[0]);
        // The range is tested along with duplicates, so a repeated section fails instead of
        // replacing the first.
        if (current < 0 || current >= kEffects || effects.count(current))
          throw std::runtime_error("effects.txt: bad effect number: " + line);
        effects[current] = "";
      } else if (current >= 0) {
        // The heading is left out, so line numbers in notation errors count from the line after
        // it.
        effects[current] += line + "\n";
      }
    }
  }
  for (int n = 0; n < kEffects; ++n) {
    if (!effects.count(n)) throw std::runtime_error("effects.txt: effect " + std::to_string(n) + " missing");
    Pcm pcm = RenderPiece(effects[n], "effect " + std::to_string(n), false);
    // The length includes the release tail; 3 s is 132300 frames, and reaching it already fails.
    if (pcm.frames() >= size_t(3 * kSampleRate)) throw std::runtime_error("effect " + std::to_string(n) + " is 3 s or longer");
    std::string name = Numbered("ogg\\se_%04d.ogg", n);
    WriteDataFile(data, name, EncodeOggVorbis(pcm, kEffectQuality, 0x4C530000u + uint32_t(n)));
    // Effects follow the tracks in the list: effect 5 goes to entry 64 + 5 = 69.
    list[kTracks + n] = U16(name);
  }
  WriteDataFile(data, "ogg\\ogg_0000.txt", FixedLineList(list, 960));
}

}  // namespace datagen
