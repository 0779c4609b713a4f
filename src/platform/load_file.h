// CLoadFile: the game's file readers and writers (lists, records, settings, save files).
#pragma once
#include <string>
#include <string_view>

class System;
class MapSceneEntity;

class CLoadFile {
 public:
  CLoadFile();  // pointers from g_game
  CLoadFile(System* system, MapSceneEntity* mapScene) : system_(system), mapScene_(mapScene) {}
  virtual ~CLoadFile() = default;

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
