// What every fuzz target runs on: the host's test doubles with the files in memory, and one game
// made once per process (its records are large; each target sets what its reader reads).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/load_file.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "support/fake_audio.h"
#include "support/fake_host.h"
#include "support/memory_files.h"

namespace fuzz {

using Bytes = std::vector<uint8_t>;

struct FuzzHost {
  fake::Host doubles;
  fake::MemoryFiles files;
  FuzzHost() { doubles.host.files = &files; }
};

// The host, made at the first call.
inline FuzzHost& Host() {
  static FuzzHost* host = new FuzzHost();
  return *host;
}

// The host at the start of one input: no files, no message shown.
inline FuzzHost& FreshHost() {
  FuzzHost& h = Host();
  h.files.entries.clear();
  h.doubles.messageBox.shown.clear();
  return h;
}

// The game on that host, made at the first call.
inline Game& TheGame() {
  Host();
  static Game* game = [] {
    g_game = new Game();
    return g_game;
  }();
  return *game;
}

// The written file at `path`, which the target has just written.
inline const Bytes& Written(std::u16string_view path) {
  const Bytes* b = Host().files.Find(path);
  if (!b) std::abort();
  return *b;
}

// A fault the sanitizers cannot see (a value lost on the way through a reader and its writer).
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

// One list file through each of the given loaders of the game (all of one list format).
using ListLoader = bool (CLoadFile::*)(std::u16string_view);
inline void LoadListEveryWay(const uint8_t* data, size_t size, std::initializer_list<ListLoader> loaders) {
  Game& game = TheGame();
  FreshHost().files.Put(u"list.txt", {data, size});
  CLoadFile loader(game.system, game.mapScene);
  for (ListLoader load : loaders) FUZZ_CHECK((loader.*load)(u"list.txt"));
}

// The game's sound on a recording device, sound on; shut down at the end.
struct SoundRig {
  System system;
  fake::AudioDevice device;
  CXa2 audio;
  SoundRig() {
    system.runtime.soundMode = kSoundOgg;
    audio.system = &system;
    audio.xaudio = &device;
  }
  ~SoundRig() { audio.Shutdown(); }
};

// Splits an input made of several files joined by kCut (the seeds are built that way).
inline constexpr std::string_view kCut = "\n--lunor-fuzz-cut--\n";
inline std::vector<std::span<const uint8_t>> SplitParts(const uint8_t* data, size_t size,
                                                        size_t maxParts) {
  std::vector<std::span<const uint8_t>> parts;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  size_t begin = 0;
  while (parts.size() + 1 < maxParts) {
    const size_t at = all.find(kCut, begin);
    if (at == std::string_view::npos) break;
    parts.emplace_back(data + begin, at - begin);
    begin = at + kCut.size();
  }
  parts.emplace_back(data + begin, size - begin);
  return parts;
}

}  // namespace fuzz
