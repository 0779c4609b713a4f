// File formats of one scenario: the map file with its 19 cell planes, the object page files and
// the enemy-group file. Decoding is done field by field from little-endian bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/map_object.h"

class MapSceneEntity;

// MapFile: 8 unread bytes, tilesWide and tilesHigh (signed), 4 unread bytes, then 19 planes of
// tilesWide x tilesHigh u16 cells, plane after plane, row by row.
struct MapFile {
  static constexpr size_t kWidthOffset = 8;
  static constexpr size_t kHeightOffset = 12;
  static constexpr size_t kHeaderBytes = 20;
  static constexpr int kPlaneCount = 19;
  static constexpr int kPassabilityPlane = 17;
  static constexpr int kPlacementPlane = 18;
  // Smallest map the field view fills (the map file loader refuses smaller ones).
  static constexpr int32_t kMinWidth = 28;
  static constexpr int32_t kMinHeight = 17;
};

// ObjectPageFile: 255 records of 256 bytes, record j = page p of MapObject j; bytes 0..8 fill
// the page's fields (byte 2 is the facing / 10).
struct ObjectPageFile {
  static constexpr int kRecords = kMapObjectCount;
  static constexpr size_t kRecordBytes = 256;
  static constexpr size_t kReadBytes = 262144;

  // Record j of `file`; missing bytes read as zero.
  static ObjectPage Decode(std::span<const uint8_t> file, int j);
};

// EnemyGroupFile: 200 records of 256 bytes, record f = formation f; signed 16-bit values.
struct EnemyGroupFile {
  static constexpr int kRecords = 200;
  static constexpr size_t kRecordBytes = 256;
  static constexpr size_t kReadBytes = 65536;
  static constexpr size_t kMonstersOffset = 0;
  static constexpr size_t kPicturesOffset = 16;
  static constexpr size_t kSizesOffset = 32;
  static constexpr size_t kQuadrantsOffset = 48;
  static constexpr size_t kCellsOffset = 64;
  static constexpr size_t kFlagsOffset = 80;
  // Enemy pictures live in texture slots 296 + picture; a picture outside the common texture
  // slots that hold pictures is pointed at a slot that is never filled, so it draws nothing.
  static constexpr int32_t kPictureBaseSlot = 296;
  static constexpr int32_t kLastPictureSlot = 423;
  static constexpr int32_t kEmptySlot = 520;

  // Unpacks every formation of `file` into the formation tables of `scene`; missing records
  // read as zero. A monster number outside the monster tables leaves its slot empty.
  static void Unpack(std::span<const uint8_t> file, MapSceneEntity& scene);
};
