// Start-up data loading: every table and list of MapSceneEntity, the sounds, the music thread
// and the first texture step, once per process.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

class MapSceneEntity;
class System;

// The sound and texture calls start-up loading makes into other parts of the game. Paths are
// full paths. A test may put its own in with SetStartupLoaders.
class StartupLoaders {
 public:
  virtual ~StartupLoaders() = default;
  virtual bool LoadSeOgg(std::u16string_view path, int n) = 0;     // CXa2::LoadSeOgg
  virtual bool OpenBgmSlot(std::u16string_view path, int n) = 0;   // COggVStm::OpenSlot
  virtual bool CreateBgmVoice() = 0;                               // CLoadSnd::CreateBgmVoice
  virtual bool StartBgmThread() = 0;                               // CLoadSnd::StartBgmThread
  virtual bool LoadTextures(int32_t mode) = 0;                     // CReSur::LoadTextures
};

// Installs the loaders LoadGameData() uses (null: the game's own); returns the previous ones.
StartupLoaders* SetStartupLoaders(StartupLoaders* loaders);

// The whole start-up load over the given records; false (after its messages) at the first
// failure, with the rest skipped.
bool LoadGameData(System& system, MapSceneEntity& scene, StartupLoaders& loaders);

// The glyph list: the code points the text renderer draws, in glyph-number order.
void BuildGlyphList(MapSceneEntity& scene);
// Items from "sys\item0003.dat" and magic from "sys\magi0001.dat" (bytes after the 64-byte header).
void UnpackItemTable(std::span<const uint8_t> file, MapSceneEntity& scene);
void UnpackMagicTable(std::span<const uint8_t> file, MapSceneEntity& scene);
