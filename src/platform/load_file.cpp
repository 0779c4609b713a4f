/*
 * Loads the game's data files into the tables of the map scene. The list loaders only choose a
 * table, its slot width and its entry count, and leave reading and decoding to the lists
 * functions. Maps are handled here: LoadMapFile checks the size in the header, reads the cells,
 * and replaces the planes that FreeMapPlanes releases.
 */
#include "platform/load_file.h"

#include <algorithm>
#include <type_traits>

#include "game/game.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/le_bytes.h"
#include "platform/list_readers.h"
#include "platform/messages.h"

namespace {

constexpr int32_t kMapPlanes = 19;
constexpr size_t kMapHeaderBytes = 20;
// The view needs 28 x 17 tiles around the player; larger maps are capped to keep the planes
// (19 x W x H cells) bounded.
constexpr int32_t kMapMinWidth = 28, kMapMinHeight = 17, kMapMaxSide = 1024;

template <typename Table>
std::span<char16_t> Units(Table& table) {
  // sizeof has to see the table itself, made up of char16_t alone; a pointer passed here would
  // give a span over the pointer's own bytes.
  return {reinterpret_cast<char16_t*>(&table), sizeof(Table) / sizeof(char16_t)};
}

}  // namespace

// g_game must already exist and hold its system and map scene when a loader is constructed.
CLoadFile::CLoadFile() : system_(g_game->system), mapScene_(g_game->mapScene) {}

bool CLoadFile::LoadScenarioFileList(std::u16string_view path) {
  return lists::LoadFixedLineFile(path, Units(mapScene_->scenarioFileList), 960);
}

bool CLoadFile::LoadMapTextureList(std::u16string_view path) {
  return lists::LoadFixedLineFile(path, Units(mapScene_->mapTextureList), 24);
}

bool CLoadFile::LoadCommonTextureList(std::u16string_view path) {
  return lists::LoadFixedLineFile(path, Units(mapScene_->commonTextureList), 360);
}

bool CLoadFile::LoadGraphicsList(std::u16string_view path) {
  return lists::LoadFixedLineFile(path, Units(mapScene_->graphicsFileList), 160);
}

bool CLoadFile::LoadSoundList(std::u16string_view path) {
  return lists::LoadFixedLineFile(path, Units(mapScene_->soundFileList), 960);
}

bool CLoadFile::LoadItemNames(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  // Starts at slot 1, so the file's first line becomes entry 1 and entry 0 is left untouched. The
  // other name tables do the same, except the character names, which start at 0.
  return lists::LoadNameFile(path, m.itemNames, m.itemNameLengths, 12, 1, 303);
}

bool CLoadFile::LoadMagicNames(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  return lists::LoadNameFile(path, m.magicNames, m.magicNameLengths, 12, 1, 120);
}

bool CLoadFile::LoadMonsterNames(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  return lists::LoadNameFile(path, m.monsterNames, m.monsterNameLengths, 12, 1, 351);
}

bool CLoadFile::LoadSystemStringTable(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  // The slots are 18 units wide, so a string has room for 16 units before its CR LF.
  return lists::LoadNameFile(path, m.systemStrings, m.systemStringLengths, 18, 1, 119);
}

bool CLoadFile::LoadCharacterNames(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  return lists::LoadNameFile(path, m.characterNames, m.characterNameLengths, 10, 0, 48);
}

bool CLoadFile::LoadItemDescriptions(std::u16string_view path) {
  return lists::LoadTextEntryFile(path, Units(mapScene_->itemDescriptions), 305);
}

bool CLoadFile::LoadMagicDescriptions(std::u16string_view path) {
  return lists::LoadTextEntryFile(path, Units(mapScene_->magicDescriptions), 122);
}

bool CLoadFile::LoadTalkMessages(std::u16string_view path) {
  return lists::LoadTextEntryFile(path, Units(mapScene_->talkTexts), 2048);
}

bool CLoadFile::LoadMapFile(std::u16string_view path) {
  MapSceneEntity& m = *mapScene_;
  using Cell = std::remove_pointer_t<decltype(m.mapPlanes)>;
  // The old planes go first, so after any failure below mapPlanes is null and not the previous
  // map.
  FreeMapPlanes();
  auto header = g_host->files->Read(path, kMapHeaderBytes);
  if (!header) {
    ShowMissingFile(path);
    return false;
  }
  const int32_t w = le::I32(*header, 8);
  const int32_t h = le::I32(*header, 12);
  // The size is checked before it is used for a read limit or an allocation; this also rejects
  // negative values and a header shorter than 20 bytes.
  const bool sizeOk = header->size() == kMapHeaderBytes && w >= kMapMinWidth &&
                      h >= kMapMinHeight && w <= kMapMaxSide && h <= kMapMaxSide;
  // The smallest map, 28 x 17, has 9044 cells; the largest, 1024 x 1024, has 19922944.
  const size_t cells = sizeOk ? size_t(kMapPlanes) * size_t(w) * size_t(h) : 0;
  std::optional<std::vector<uint8_t>> bytes;
  if (sizeOk) bytes = g_host->files->Read(path, kMapHeaderBytes + cells * 2);
  // A refused size leaves bytes empty, so a bad header, a failed second read and a file with too
  // few cells all end in this one message.
  if (!bytes || bytes->size() < kMapHeaderBytes + cells * 2) {
    ShowPathMessage(path, u"マップファイルが不正です");
    return false;
  }
  Cell* planes = new Cell[cells]();
  const uint8_t* p = bytes->data() + kMapHeaderBytes;
  // Cells are put together from two bytes, low byte first, so the result does not depend on the
  // host's byte order or on alignment.
  for (size_t i = 0; i < cells; ++i) planes[i] = static_cast<Cell>(p[2 * i] | (p[2 * i + 1] << 8));
  // Width, height and planes are set together, only once everything has been read.
  m.mapWidth = w;
  m.mapHeight = h;
  m.mapPlanes = planes;
  return true;
}

bool CLoadFile::ReadFileBytes(std::u16string_view path, std::span<uint8_t> buffer) {
  auto bytes = g_host->files->Read(path, buffer.size());
  if (!bytes) {
    ShowMissingFile(path);
    return false;
  }
  // A file shorter than the buffer still counts as success, and the rest of the buffer keeps its
  // earlier contents.
  std::copy(bytes->begin(), bytes->end(), buffer.begin());
  return true;
}

bool CLoadFile::FreeMapPlanes() {
  delete[] mapScene_->mapPlanes;
  // Clearing the pointer makes a repeated call harmless, as deleting null does nothing.
  mapScene_->mapPlanes = nullptr;
  return true;
}
