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

  // Save files. (Placeholders until the save files land.)
  bool ReadSaveFile(std::u16string_view path, int slot);

 private:
  System* system_ = nullptr;
  MapSceneEntity* mapScene_ = nullptr;
};
