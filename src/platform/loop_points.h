// The loop-point files of the music tracks: parsing their text and reading one into System.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

class System;

// The two values of a loop-point file; a value that is missing or does not parse is 0.
struct LoopPoints {
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
};

// Parses the text of a loop-point file: UTF-16 little-endian or UTF-8 by its byte-order mark
// (8-bit text without one), lines of at most 79 characters. Comment lines (";") are skipped, then
// "LoopStart=%u", one line ignored, comments again, "LoopLength=%u", one line ignored.
LoopPoints ParseLoopPoints(std::span<const uint8_t> bytes);

// Reads the loop-point file (its first 64 KiB at most) into entry n of System's loop tables; a
// file that cannot be read gives the missing-file message and false.
bool ReadLoopFile(System* system, std::u16string_view path, int n);
