/*
 * Loads the game's tables, texts, sounds and first textures in one fixed sequence that stops at
 * the first failure. Whatever was loaded before a failure stays in the scene. Sound and texture
 * work goes through a StartupLoaders object, so a caller can put its own in place of the game's,
 * while the record and text files are read directly. The item and magic files share one layout, a
 * header followed by records of equal size, and are unpacked field by field into the scene's
 * tables.
 */
#include "game/data_loading.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "game/characters.h"
#include "game/game.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/data_path.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/load_snd.h"
#include "platform/messages.h"
#include "platform/ogg_stream.h"
#include "platform/sound.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"

namespace {

constexpr size_t kRecordFileMaxBytes = 524288;
constexpr size_t kRecordHeaderBytes = 64;
// Record k starts at 64 + k * 256, so record 3 is at byte 832.
constexpr size_t kRecordBytes = 256;
constexpr int kSoundEffects = 32;
constexpr int kMusicTracks = 64;
constexpr int kFirstEffectLine = 64;

struct GlyphRange {
  char16_t first, last;
};
// Both ends are included. The ranges add up to 21,728 codes, and glyphCodes must have room for
// them all. Their order fixes each glyph's index, for example 496 for U+4E00, so a range added in
// front moves all the later ones.
constexpr GlyphRange kGlyphRanges[] = {
    {0x0020, 0x007F}, {0x2160, 0x217F}, {0x25A0, 0x25FF}, {0x3000, 0x30FF},
    {0x31F0, 0x31FF}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF},
};

// The game's own loaders.
class GameStartupLoaders final : public StartupLoaders {
 public:
  // Both pointers are borrowed and must outlive this object.
  GameStartupLoaders(System* system, MapSceneEntity* scene) : system_(system), scene_(scene) {}

  // The sound calls.
  bool LoadSeOgg(std::u16string_view path, int n) override {
    // g_game is looked up at the time of the call, so its audio object must exist before sound
    // loading starts.
    return g_game->audio->LoadSeOgg(path, n);
  }
  bool OpenBgmSlot(std::u16string_view path, int n) override {
    return COggVStm(system_).OpenSlot(path, n);
  }
  bool CreateBgmVoice() override { return CLoadSnd(g_game->audio, system_).CreateBgmVoice(); }
  bool StartBgmThread() override { return CLoadSnd(g_game->audio, system_).StartBgmThread(); }

  bool LoadTextures(int32_t mode) override {
    CReSur textures(system_, scene_);
    return textures.LoadTextures(mode);
  }

 private:
  System* system_;
  MapSceneEntity* scene_;
};

// Borrowed; null makes LoadGameData build the game's own loaders.
StartupLoaders* g_startupLoaders = nullptr;

// A record file read whole (at most 512 KiB); false after the missing-file box.
bool ReadRecordFile(const std::u16string& path, std::vector<uint8_t>& out) {
  auto bytes = g_host->files->Read(path, kRecordFileMaxBytes);
  if (!bytes) {
    ShowMissingFile(path);
    return false;
  }
  out = std::move(*bytes);
  return true;
}

// A list step whose failure adds its own numbered box after the loader's message.
bool ListStep(bool ok, const char16_t* failure) {
  // The result is passed through unchanged, so the caller still decides whether to stop.
  if (!ok) ShowMessage(failure, u"Error");
  return ok;
}

// Runs only when sound has not failed and the mode is Ogg; otherwise LoadGameData carries on
// without it. The list must be read first because each later path comes from it, and the music
// thread starts last, after every track slot has been opened.
bool LoadSound(System& system, MapSceneEntity& scene, CLoadFile& files, StartupLoaders& loaders) {
  const std::u16string& data = system.runtime.dataPath;
  if (!files.LoadSoundList(data + u"ogg\\ogg_0000.txt")) return false;
  auto line = [&](int n) {
    const char16_t* s = scene.soundFileList[n];
    // The search is limited to one row, so a name that fills its row with no terminator does not
    // run on into the next.
    const auto end = std::find(s, s + kFileListLineUnits, u'\0');
    return DataListPath(data, std::u16string_view(s, static_cast<size_t>(end - s)));
  };
  for (int n = 0; n < kSoundEffects; ++n) {
    const auto path = line(kFirstEffectLine + n);
    // A line that yields no path counts as a failure, just like a file that cannot be loaded.
    if (!path || !loaders.LoadSeOgg(*path, n)) return false;
  }
  // Each track with its loop-point file.
  for (int n = 0; n < kMusicTracks; ++n) {
    const auto path = line(n);
    if (!path || !loaders.OpenBgmSlot(*path, n)) return false;
  }
  if (!loaders.CreateBgmVoice()) return false;
  return loaders.StartBgmThread();
}

}  // namespace

// Returns the loaders set before, so that a caller can put them back afterwards. Ownership does
// not change hands.
StartupLoaders* SetStartupLoaders(StartupLoaders* loaders) {
  StartupLoaders* previous = g_startupLoaders;
  g_startupLoaders = loaders;
  return previous;
}

// Writes the ranges one after another from index 0; the entries behind the last code stay 0.
void BuildGlyphList(MapSceneEntity& scene) {
  std::fill(std::begin(scene.glyphCodes), std::end(scene.glyphCodes), char16_t{0});
  int k = 0;
  for (const GlyphRange& r : kGlyphRanges)
    for (uint32_t c = r.first; c <= r.last; ++c) scene.glyphCodes[k++] = static_cast<char16_t>(c);
}

void UnpackItemTable(std::span<const uint8_t> b, MapSceneEntity& scene) {
  for (int k = 0; k < kItemsLoaded; ++k) {
    const size_t at = kRecordHeaderBytes + k * kRecordBytes;
    ItemRecord& r = scene.items[k];
    // The id is the record's position; none is read from the file.
    r.id = k;
    r.targetKind = le::U8(b, at + 0);
    r.effectType = le::U8(b, at + 1);
    r.weaponClass = le::U8(b, at + 2);
    r.subKind = le::U8(b, at + 3);
    r.attackAttribute = le::U8(b, at + 4);
    r.weakAttribute = le::U8(b, at + 5);
    r.resistAttribute = le::U8(b, at + 6);
    r.immuneAttribute = le::U8(b, at + 7);
    r.discardLock = le::U8(b, at + 8);
    r.sellFlag = le::U8(b, at + 9);
    r.consumable = le::U8(b, at + 10);
    // Power and price are 32-bit values at bytes 16 and 20, unlike the single-byte fields before
    // them.
    r.effectPower = le::I32(b, at + 16);
    r.price = le::I32(b, at + 20);
    // One byte per character, at bytes 32..79 of the record.
    for (int c = 0; c < kCharacterCount; ++c) r.equipRestriction[c] = le::U8(b, at + 32 + c);
  }
}

void UnpackMagicTable(std::span<const uint8_t> b, MapSceneEntity& scene) {
  for (int k = 0; k < kMagicLoaded; ++k) {
    const size_t at = kRecordHeaderBytes + k * kRecordBytes;
    MagicRecord& r = scene.magic[k];
    r.id = k;
    r.targetKind = le::U8(b, at + 0);
    r.effectType = le::U8(b, at + 1);
    r.element = le::U8(b, at + 2);
    // A single byte here, so magic power lies in 0..255, while an item's power has 32 bits.
    r.effectPower = le::U8(b, at + 3);
    r.mpCost = le::U8(b, at + 4);
    r.enCost = le::U8(b, at + 5);
  }
}

bool LoadGameData(System& system, MapSceneEntity& scene, StartupLoaders& loaders) {
  const std::u16string& data = system.runtime.dataPath;
  CLoadFile files(&system, &scene);

  // 1. Angles in 1/256 of a turn.
  for (int j = 0; j < kAngleSteps; ++j) {
    // The step is pi / 128, so j = 64 is a quarter turn (cosine about 0, sine 1) and j = 128 a
    // half turn.
    scene.cosTable[j] = std::cos(j * std::numbers::pi / 128.0);
    scene.sinTable[j] = std::sin(j * std::numbers::pi / 128.0);
  }

  // 2..3. The item and magic tables.
  std::vector<uint8_t> bytes;
  if (!ReadRecordFile(data + u"sys\\item0003.dat", bytes)) return false;
  UnpackItemTable(bytes, scene);
  if (!ReadRecordFile(data + u"sys\\magi0001.dat", bytes)) return false;
  UnpackMagicTable(bytes, scene);

  // 4. The experience curve.
  BuildExpCurve(scene);

  // 5. Descriptions.
  if (!files.LoadItemDescriptions(data + u"sys\\item0001.txt")) return false;
  if (!files.LoadMagicDescriptions(data + u"sys\\magi0001.txt")) return false;

  // 6. Monsters from the built-in base records.
  DeriveMonsterRecords(scene);

  // 7. Sound effects, the music tracks, the music voice and its thread.
  if (system.runtime.soundFailed == 0 && system.runtime.soundMode == kSoundOgg &&
      !LoadSound(system, scene, files, loaders))
    return false;

  // 8. No map yet, silence.
  files.FreeMapPlanes();
  system.runtime.bgmTrack = 0;
  scene.currentMap = 0;
  scene.previousMap = 0;

  // 9. Talk messages.
  if (!files.LoadTalkMessages(data + u"scn\\talk0000.txt")) return false;

  // 10..11. Texture names.
  if (!ListStep(files.LoadGraphicsList(data + u"grp\\grp_0003.txt"), u"失敗しました。1")) return false;
  if (!ListStep(files.LoadMapTextureList(data + u"scn\\scn000_1.txt"), u"失敗しました。2")) return false;
  if (!ListStep(files.LoadCommonTextureList(data + u"scn\\scn000_2.txt"), u"失敗しました。3")) return false;

  // 12. Names and system strings.
  if (!files.LoadItemNames(data + u"sys\\item0000.txt")) return false;
  if (!files.LoadMagicNames(data + u"sys\\magi0000.txt")) return false;
  if (!files.LoadMonsterNames(data + u"sys\\mons0000.txt")) return false;
  if (!files.LoadSystemStringTable(data + u"sys\\sys_0000.txt")) return false;
  if (!files.LoadCharacterNames(data + u"sys\\name0003.txt")) return false;

  // 13. Glyphs.
  BuildGlyphList(scene);

  // 14. The first step of the texture load; the title scene does the rest.
  if (!loaders.LoadTextures(0)) {
    // Continues the numbers of the three list steps above, so the digit in the box tells which
    // step failed.
    ShowMessage(u"失敗しました。4", u"Error");
    return false;
  }
  return true;
}

bool LoadGameData() {
  System& system = *g_game->system;
  MapSceneEntity& scene = *g_game->mapScene;
  // Loaders set through SetStartupLoaders take precedence over the game's own.
  if (g_startupLoaders) return LoadGameData(system, scene, *g_startupLoaders);
  // Lives only until this function returns and is never stored in g_startupLoaders.
  GameStartupLoaders loaders(&system, &scene);
  return LoadGameData(system, scene, loaders);
}
