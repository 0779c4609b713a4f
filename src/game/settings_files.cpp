// "Game.ini" (40 bytes of display, timing, input, sound and font options) and "dir.txt" (the
// name of the data folder), both beside the executable.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "os/host.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/system_record.h"

namespace {
constexpr size_t kIniSize = 40;
constexpr size_t kDirTxtReadBytes = 160;  // 80 characters after the byte-order mark
constexpr size_t kDirTxtMaxUnits = 160;   // written back
// The texture-coordinate offset: at most half a texel of the 512-texel textures.
constexpr float kMaxUvBias = 1.0f / 1024.0f;

// Replaces NaN, infinities and offsets beyond 1/1024 (about 0.00098) with the default of a fresh
// GameIniMirror. A stored 0.0005 passes; 0.5 does not.
float SensibleUvBias(float stored) {
  if (std::isfinite(stored) && std::fabs(stored) <= kMaxUvBias) return stored;
  return GameIniMirror{}.iniUvBias;
}
}  // namespace

// Copies the file into the ini mirror, then derives the live settings from the mirror. If the file
// can't be read, the mirror and pad map keep their present values, the second half still runs with
// both volume levels at 0, and the result is still true.
bool CLoadFile::ReadGameIni(std::u16string_view path) {
  System& s = *system_;
  GameIniMirror& m = s.ini;
  // Starts as zeros, so options past the end of a short file read as 0.
  std::array<uint8_t, kIniSize> b{};
  int musicLevel = 0, effectLevel = 0;
  if (auto bytes = g_host->files->Read(path, kIniSize)) {
    std::copy(bytes->begin(), bytes->end(), b.begin());
    std::span<const uint8_t> v(b);
    m.iniSpare0 = b[0];
    m.iniSpare1 = b[1];
    m.iniFullscreen = b[2];
    m.iniVsync = b[3];
    m.iniSpare4 = b[4];
    m.iniUvBias = SensibleUvBias(le::F32(v, 5));
    m.iniSpareFloat = le::F32(v, 9);
    m.iniSpare13 = b[13];
    m.iniSpare14 = b[14];
    m.iniSpare15 = b[15];
    m.iniDataFolderRelative = b[16];
    m.iniUsePad = b[17];
    m.iniTimerMode = b[18];
    m.iniFramePattern = b[19];
    m.iniFrameSkip = b[20];
    m.iniSound = b[21];
    m.iniFontChoice = b[22];
    m.iniFontSmoothing = b[23];
    // Button numbers are limited to 0..9; a stored 200 becomes 9.
    for (int i = 0; i < 10; ++i) s.input.padButtonMap[i] = std::min<uint8_t>(b[24 + i], 9);
    musicLevel = std::min<int>(b[34], 20);
    effectLevel = std::min<int>(b[35], 20);
  }

  DisplaySettings& d = s.display;
  RuntimeState& r = s.runtime;
  // Values other than 0 and 1 leave the display state alone. For 1, fullscreen stays 0 and a
  // borderless toggle is requested instead.
  if (m.iniFullscreen == 0) {
    d.fullscreen = 0;
  } else if (m.iniFullscreen == 1) {
    d.borderlessToggleRequest = 1;
    d.fullscreen = 0;
  }
  d.vsync = m.iniVsync != 0;
  if (m.iniDataFolderRelative) r.dataFolderRelative = 1;
  s.input.inputModeSetting = m.iniUsePad == 1 ? 1 : 0;
  // An unknown mode is ignored and the previous one stays; the frame pattern below works the same
  // way.
  if (m.iniTimerMode <= 3) d.timerMode = m.iniTimerMode;
  if (m.iniFramePattern <= 2) d.framePattern = m.iniFramePattern;
  r.frameSkip = m.iniFrameSkip != 0;
  if (m.iniSound == 0) r.soundMode = kSoundNone;
  else if (m.iniSound == 1 || m.iniSound == 2) r.soundMode = kSoundOgg;
  r.fontChoice = 1;
  if (m.iniFontSmoothing) r.fontQuality = 1;
  // Must follow the assignments above, since it copies their final values. Entries 6 to 9 hold the
  // first four pad buttons.
  d.configValues[0] = d.fullscreen;
  d.configValues[1] = d.vsync;
  d.configValues[2] = d.timerMode;
  d.configValues[3] = r.frameSkip;
  d.configValues[4] = musicLevel;
  d.configValues[5] = effectLevel;
  for (int i = 0; i < 4; ++i) d.configValues[6 + i] = s.input.padButtonMap[i];
  // Levels 0..20 become volumes 0..10000; WriteGameIni divides by the same 500.
  r.bgmVolume = musicLevel * 500;
  r.seVolume = effectLevel * 500;
  r.uvBias = m.iniUvBias;
  return true;
}

// Vsync, timer mode, frame skip, font choice, pad map and volumes come from live state, the other
// options from the mirror. A change to one of those others is saved only if the mirror was updated
// too. Bytes 36 to 39 stay zero.
bool CLoadFile::WriteGameIni(std::u16string_view path) {
  const System& s = *system_;
  const GameIniMirror& m = s.ini;
  std::array<uint8_t, kIniSize> b{};
  std::span<uint8_t> v(b);
  b[0] = m.iniSpare0;
  b[1] = m.iniSpare1;
  b[2] = m.iniFullscreen;
  b[3] = static_cast<uint8_t>(s.display.vsync);
  b[4] = m.iniSpare4;
  le::PutF32(v, 5, m.iniUvBias);
  le::PutF32(v, 9, m.iniSpareFloat);
  b[13] = m.iniSpare13;
  b[14] = m.iniSpare14;
  b[15] = m.iniSpare15;
  b[16] = m.iniDataFolderRelative;
  b[17] = m.iniUsePad;
  b[18] = static_cast<uint8_t>(s.display.timerMode);
  b[19] = m.iniFramePattern;
  b[20] = static_cast<uint8_t>(s.runtime.frameSkip);
  b[21] = m.iniSound;
  b[22] = static_cast<uint8_t>(s.runtime.fontChoice);
  b[23] = m.iniFontSmoothing;
  for (int i = 0; i < 10; ++i) b[24 + i] = s.input.padButtonMap[i];
  // Rounds down to a whole level: a volume of 1250 is stored as 2 and loads as 1000.
  b[34] = static_cast<uint8_t>(std::clamp<int>(s.runtime.bgmVolume / 500, 0, 20));
  b[35] = static_cast<uint8_t>(std::clamp<int>(s.runtime.seVolume / 500, 0, 20));
  return g_host->files->WriteAtomic(path, b);
}

// Skips the first two bytes without looking at them, then reads little-endian units up to a zero
// or the end. Only trailing line ends are removed, and an empty file gives an empty name and true.
bool CLoadFile::ReadDirTxt(std::u16string_view path) {
  auto bytes = g_host->files->Read(path, 2 + kDirTxtReadBytes);
  if (!bytes) return false;
  std::span<const uint8_t> v(*bytes);
  std::u16string name;
  for (size_t i = 2; i < bytes->size(); i += 2) {
    char16_t c = static_cast<char16_t>(le::U16(v, i));  // an odd last byte pairs with a zero
    if (c == 0) break;
    name += c;
  }
  while (!name.empty() && (name.back() == u'\r' || name.back() == u'\n')) name.pop_back();
  // Both copies are set because WriteDirTxt writes from the mirror's name.
  system_->runtime.dataFolder = name;
  system_->ini.dataFolderName = name;
  return true;
}

bool CLoadFile::WriteDirTxt(std::u16string_view path) {
  std::u16string name = system_->ini.dataFolderName.substr(0, kDirTxtMaxUnits);
  std::vector<uint8_t> b;
  b.reserve(2 + name.size() * 2);
  b.push_back(0xFF);
  b.push_back(0xFE);
  for (char16_t c : name) {
    // Low byte first, to match the FF FE mark: U+3042 is written as 42 30. No terminator follows
    // the name.
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  g_host->files->WriteAtomic(path, b);
  return true;
}
