// CLoadFile: the game's file readers and writers (lists, records, settings, save files).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class System;
class MapSceneEntity;

class CLoadFile {
 public:
  CLoadFile();  // pointers from g_game
  CLoadFile(System* system, MapSceneEntity* mapScene) : system_(system), mapScene_(mapScene) {}
  virtual ~CLoadFile() = default;

  // Data-folder lists into MapSceneEntity (full paths). Each returns false, after the
  // missing-file message, only when the file cannot be read; the destination is then unchanged.
  bool LoadScenarioFileList(std::u16string_view path);   // 960 lines
  bool LoadMapTextureList(std::u16string_view path);     // 24 lines, texture slots 160..183
  bool LoadCommonTextureList(std::u16string_view path);  // 360 lines, texture slots 184..543
  bool LoadGraphicsList(std::u16string_view path);       // 160 lines, texture slots 0..159
  bool LoadSoundList(std::u16string_view path);          // 960 lines
  bool LoadItemNames(std::u16string_view path);          // 303 names into slots 1..303
  bool LoadMagicNames(std::u16string_view path);         // 120 names into slots 1..120
  bool LoadMonsterNames(std::u16string_view path);       // 351 names into slots 1..351
  bool LoadSystemStringTable(std::u16string_view path);  // 119 strings into slots 1..119
  bool LoadCharacterNames(std::u16string_view path);     // 48 names into slots 0..47
  bool LoadItemDescriptions(std::u16string_view path);   // 305 entries
  bool LoadMagicDescriptions(std::u16string_view path);  // 122 entries
  bool LoadTalkMessages(std::u16string_view path);       // 2,048 entries

  // A map file: mapWidth, mapHeight and new mapPlanes. A missing or malformed file shows a
  // message, leaves no planes and returns false.
  bool LoadMapFile(std::u16string_view path);
  // At most buffer.size() bytes from the file's start; the rest of the buffer is left as it was.
  bool ReadFileBytes(std::u16string_view path, std::span<uint8_t> buffer);
  // Releases the map planes; true.
  bool FreeMapPlanes();

  // Settings files beside the executable.
  bool ReadGameIni(std::u16string_view path);
  bool WriteGameIni(std::u16string_view path);
  bool ReadDirTxt(std::u16string_view path);
  bool WriteDirTxt(std::u16string_view path);

  // Save files (game/save_files.cpp). Slots 0..15 of MapSceneEntity::saveSlots.
  // The file -> the slot's image; false (after the missing-file box) when it cannot be read.
  bool ReadSaveFile(std::u16string_view path, int slot);
  // The live state -> the slot's image -> the file, written safely: on failure the old file and
  // the image stay as they were, the failure box is shown and the result is false.
  bool WriteSaveFile(std::u16string_view path, int slot);
  // The slot's image -> the live state (values that index tables are checked).
  void ApplySaveSlot(int slot);
  // True when the file opens for reading.
  bool FileExists(std::u16string_view path);

 private:
  System* system_ = nullptr;
  MapSceneEntity* mapScene_ = nullptr;
};
