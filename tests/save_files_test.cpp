/*
 * Checks the save path in both directions: bytes to a slot image, the image applied to the running
 * scene and system, and the scene written back out through the loader. A byte layout built by hand
 * here is the yardstick for the decoder and encoder, so an offset error made alike in both still
 * shows up. The fixture holds a fake host, a temporary folder and one scene with its loader, and
 * files go into that folder before they are read by path. The later tests feed in damaged numbers,
 * a failing write and a missing file, and look at what stays unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/characters.h"
#include "game/save_files.h"
#include "game/state_records.h"
#include "platform/le_bytes.h"
#include "platform/load_file.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// Every field of the file as (offset, bytes per value, values), written independently of the
// game's encoder.
struct FieldSpan {
  // Byte offset from the start of the file, not from the start of a character record.
  size_t at;
  size_t size;
  int count;
};

// The spans are listed in file order, and DistinctFile writes them in that order, so the order
// matters where two of them overlap. 48 records of 608 bytes end at 0x7200; 303 four-byte ids take
// it to 0x76BC, and 303 one-byte counts to 0x77EB. Within a record the last field starts at 0x46
// and holds 120 four-byte values, so it ends at 0x226 and the other 58 bytes belong to no field.
std::vector<FieldSpan> FileFields() {
  std::vector<FieldSpan> f;
  for (int c = 0; c < 48; ++c) {
    const size_t b = c * 608;
    f.push_back({b + 0x00, 1, 1});
    for (size_t o : {0x01, 0x05, 0x09, 0x0D, 0x11}) f.push_back({b + o, 4, 1});
    // Sixteen single bytes in a row, 0x15 to 0x24: four growth values, five rates ending with the
    // critical rate at 0x1D, then seven ailments from 0x1E.
    f.push_back({b + 0x15, 1, 4 + 5 + 7});
    f.push_back({b + 0x25, 4, 5});
    f.push_back({b + 0x39, 1, 1});
    for (size_t o : {0x3A, 0x3E, 0x42}) f.push_back({b + o, 4, 1});
    f.push_back({b + 0x46, 4, 120});
  }
  f.push_back({0x7200, 4, 303});
  f.push_back({0x76BC, 1, 303});
  for (size_t o : {0x77EB, 0x77EF, 0x77F3, 0x77F7}) f.push_back({o, 4, 1});
  // The first five of these bytes are the party members, which leaves 48, one for each character.
  f.push_back({0x77FB, 1, 53});
  // The third value covers 0x7838 to 0x783B, one byte into the story flags that follow.
  for (size_t o : {0x7830, 0x7834, 0x7838}) f.push_back({o, 4, 1});
  f.push_back({0x783B, 4, 2048});  // after the play time: flag 0 takes byte 0x783B
  return f;
}

// Writes the low bytes of v first. With size 1 just the lowest byte is stored. The caller must
// keep at + size within the vector, as nothing checks it.
void Put(std::vector<uint8_t>& b, size_t at, size_t size, uint32_t v) {
  for (size_t i = 0; i < size; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A file with a distinct value in every field (bytes: distinct low bytes as far as 8 bits go).
std::vector<uint8_t> DistinctFile() {
  std::vector<uint8_t> b(SaveFile::kSize, 0);
  uint32_t n = 1;
  // n runs on across all the fields. Byte values cycle through 1 to 255 and so are not zero, which
  // would look like an unread field. A four-byte value also has a non-zero top byte: n = 2 gives
  // 0x03000000 + 15838 = 0x03003DDE, so a read of too few bytes is noticed.
  for (const FieldSpan& f : FileFields())
    for (int k = 0; k < f.count; ++k, ++n)
      Put(b, f.at + k * f.size, f.size, f.size == 1 ? (n % 255) + 1 : 0x01000000u * (n % 200 + 1) + n * 7919u);
  return b;
}

// The buffer starts as zeros, so a byte the encoder does not touch comes out as 0.
std::vector<uint8_t> Encode(const SaveSlotImage& image) {
  std::vector<uint8_t> out(SaveFile::kSize);
  EncodeSaveFile(image, std::span<uint8_t, SaveFile::kSize>(out.data(), SaveFile::kSize));
  return out;
}

// Members are built in the order written, so sys and scene must stay above loader, which takes
// their addresses. The scene and the image are large and live on the heap.
struct SaveFixture : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  std::unique_ptr<MapSceneEntity> scene = std::make_unique<MapSceneEntity>();
  CLoadFile loader{&sys, scene.get()};
  std::unique_ptr<SaveSlotImage> image = std::make_unique<SaveSlotImage>();

  // The name is appended directly, so the folder string has to end with a separator.
  std::u16string path(const char16_t* name = u"save0001.dat") const { return dir.u16() + name; }
};

// Equal bytes after a round trip would also result if two fields were swapped in both directions.
// The single checks further down rule that out by comparing named fields with their offsets,
// mostly at the last element of an array, where a wrong stride or count shows.
TEST_F(SaveFixture, FileToImageToFileGivesIdenticalBytes) {
  const std::vector<uint8_t> file = DistinctFile();
  DecodeSaveFile(file, *image);
  EXPECT_EQ(Encode(*image), file);

  // The decoder reads each field from its own offset.
  auto at = [&](size_t o) { return le::I32(file, o); };
  EXPECT_EQ(image->savedCharacters[47].exp, at(47 * 608 + 0x01));
  EXPECT_EQ(image->savedCharacters[3].equipment[4], at(3 * 608 + 0x25 + 16));
  EXPECT_EQ(image->savedCharacters[3].savedLearnedCount, at(3 * 608 + 0x42));
  // Entry 119 starts 4 * 119 = 476 bytes into the list, its last four bytes.
  EXPECT_EQ(image->savedCharacters[3].savedLearnedMagic[119], at(3 * 608 + 0x46 + 476));
  EXPECT_EQ(image->savedCharacters[9].criticalRate, file[9 * 608 + 0x1D]);
  EXPECT_EQ(image->savedCharacters[9].ailments[6], file[9 * 608 + 0x24]);
  EXPECT_EQ(image->savedItemIds[302], at(0x7200 + 4 * 302));
  EXPECT_EQ(image->savedItemQuantities[302], file[0x76BC + 302]);
  EXPECT_EQ(image->savedInventoryCount, at(0x77EB));
  EXPECT_EQ(image->savedTileY, at(0x77F7));
  EXPECT_EQ(image->savedParty[52], file[0x77FB + 52]);
  EXPECT_EQ(image->savedGold, at(0x7830));
  EXPECT_EQ(image->playTimeHigh, le::U32(file, 0x7838));
  EXPECT_EQ(image->playTimeHigh >> 24, file[0x783B]);  // shared with story flag 0
  EXPECT_EQ(image->savedStoryFlags[2047], at(0x783B + 4 * 2047));
}

TEST_F(SaveFixture, FieldsAreLittleEndianAndEverythingElseIsZero) {
  // A file of 0xFF everywhere keeps 0xFF only in its fields.
  DecodeSaveFile(std::vector<uint8_t>(SaveFile::kSize, 0xFF), *image);
  image->savedGold = 0x11223344;
  const std::vector<uint8_t> out = Encode(*image);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 0x7830, out.begin() + 0x7834),
            (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11}));
  for (size_t i = 0x983B; i < SaveFile::kSize; ++i) ASSERT_EQ(out[i], 0) << "byte " << i;
  for (int c = 0; c < 48; ++c)
    for (size_t i = 0x226; i < 608; ++i) ASSERT_EQ(out[c * 608 + i], 0) << "character " << c;
  EXPECT_EQ(out[0x983A], 0xFF);  // last byte of story flag 2047
}

TEST_F(SaveFixture, AShortFileReadsAsZeroPadded) {
  // Stale 0x5A bytes stand in for an earlier load. If the loader filled in just what the file
  // holds, they would survive behind byte 100 and the comparison would fail.
  std::memset(image.get(), 0x5A, sizeof *image);
  scene->saveSlots[2] = *image;
  // 100 bytes end inside character 0, two bytes into the eighth entry of its magic list, so a
  // field cut in half is covered too.
  std::vector<uint8_t> file(100, 0xAB);
  dir.Write("save0003.dat", file);
  ASSERT_TRUE(loader.ReadSaveFile(path(u"save0003.dat"), 2));
  file.resize(SaveFile::kSize, 0);
  EXPECT_EQ(Encode(scene->saveSlots[2]), file);
  EXPECT_EQ(scene->saveSlots[2].savedGold, 0);
  EXPECT_EQ(scene->saveSlots[2].savedCharacters[1].exp, 0);
}

// Values here lie within the ranges that loading enforces, apart from one growth value, so a
// difference after the reload comes from the copying and not from a limit.
TEST_F(SaveFixture, SaveThenContinueRestoresTheGame) {
  MapSceneEntity& m = *scene;
  for (int c = 0; c < 48; ++c) {
    CharacterRecord& r = m.characters[c];
    r.level = 1 + c * 2;
    r.exp = 1000 + c;
    r.expToNext = 2000 + c;
    r.hp = 300 + c;
    r.en = 40 + c;
    r.mp = 50 + c;
    r.powerGrowth = 10 + c;
    r.speedGrowth = 11 + c;
    r.vitalityGrowth = 12 + c;
    r.magicGrowth = 13 + c;
    r.accuracy = 90;
    r.evasion = 5;
    r.magicAccuracy = 80;
    r.magicEvasion = 6;
    r.criticalRate = 7;
    for (int k = 0; k < 7; ++k) r.ailments[k] = (c + k) % 2;
    for (int k = 0; k < 5; ++k) r.equipment[k] = (c * 5 + k) % 304;
    r.backRow = c % 2;
    r.nextLearnIndex = c % 10;
    r.learnSlotOffset = c % 7;
    // The first number is the sort place, which is not saved; the second is the magic id, kept to
    // 0 to 120 because 121 would load as 0.
    for (int k = 0; k < 120; ++k) m.learnedMagic[c][k] = {1000 + k, (c + k) % 121};
    m.learnedMagicCounts[c] = c;
  }
  m.characters[0].level = 99;
  m.characters[1].powerGrowth = 255;
  m.characters[2].powerGrowth = 300;  // saved as its low byte
  for (int k = 0; k < 303; ++k) {
    // Item ids stay at 303 or below, since 304 would load as 0.
    m.inventoryEntries[k] = {k, (k * 7) % 304};
    m.itemQuantities[k] = k % 100;
  }
  m.inventoryCount = 303;
  m.currentMap = 905;
  // Positions are saved as tiles of 48 pixels: 100 / 48 = 2 and 52 / 48 = 1, so the remainder
  // within the tile is lost.
  m.mapObjects[0].mapX = 100;
  m.mapObjects[0].mapY = 52;
  const int32_t party[5] = {40, 41, 2, 47, 0};
  std::copy(party, party + 5, m.partyMembers);
  for (int c = 0; c < 48; ++c) m.characterAbsent[c] = c % 3 == 0;
  m.gold = 0x01020304;
  sys.runtime.playFramesLow = 123456;
  sys.runtime.playFramesHigh = 0;
  for (int k = 0; k < 2048; ++k) m.storyFlags[k] = k * 3;
  // This flag shares its low byte with the top byte of the high play-time word. Setting it to 1
  // makes the overlap visible after the reload.
  m.storyFlags[0] = 1;

  ASSERT_TRUE(loader.WriteSaveFile(path(u"save0005.dat"), 4));
  EXPECT_TRUE(host.messageBox.shown.empty());
  EXPECT_EQ(dir.Read("save0005.dat").size(), SaveFile::kSize);
  EXPECT_EQ(Encode(m.saveSlots[4]), dir.Read("save0005.dat"));  // the image is what was written

  // A fresh game reads the file and continues from it.
  auto fresh = std::make_unique<MapSceneEntity>();
  System sys2;
  // Recognisable sort places, so the later check can tell whether applying a slot overwrites them.
  for (int c = 0; c < 48; ++c)
    for (int k = 0; k < 120; ++k) fresh->learnedMagic[c][k].sortPlace = -k;
  CLoadFile loader2(&sys2, fresh.get());
  // The slot index is independent of the file name: a file written from slot 4 is read into slot
  // 9.
  ASSERT_TRUE(loader2.ReadSaveFile(path(u"save0005.dat"), 9));
  loader2.ApplySaveSlot(9);
  const MapSceneEntity& f = *fresh;
  for (int c = 0; c < 48; ++c) {
    const CharacterRecord &a = f.characters[c], &b = m.characters[c];
    SCOPED_TRACE(c);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.exp, b.exp);
    EXPECT_EQ(a.expToNext, b.expToNext);
    EXPECT_EQ(a.hp, b.hp);
    EXPECT_EQ(a.en, b.en);
    EXPECT_EQ(a.mp, b.mp);
    // 300 is 0x12C and one byte is stored, so 0x2C = 44 comes back; that value is checked on its
    // own after the loop.
    if (c != 2) {
      EXPECT_EQ(a.powerGrowth, b.powerGrowth);
    }
    EXPECT_EQ(a.magicGrowth, b.magicGrowth);
    EXPECT_EQ(a.criticalRate, b.criticalRate);
    EXPECT_EQ(a.magicEvasion, b.magicEvasion);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(a.ailments[k], b.ailments[k]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(a.equipment[k], b.equipment[k]);
    EXPECT_EQ(a.backRow, b.backRow);
    EXPECT_EQ(a.nextLearnIndex, b.nextLearnIndex);
    EXPECT_EQ(a.learnSlotOffset, b.learnSlotOffset);
    EXPECT_EQ(f.learnedMagicCounts[c], m.learnedMagicCounts[c]);
    for (int k = 0; k < 120; ++k) {
      EXPECT_EQ(f.learnedMagic[c][k].magicId, m.learnedMagic[c][k].magicId);
      EXPECT_EQ(f.learnedMagic[c][k].sortPlace, -k);  // the other half is left alone
    }
  }
  EXPECT_EQ(f.characters[0].level, 99);
  EXPECT_EQ(f.characters[1].powerGrowth, 255);
  EXPECT_EQ(f.characters[2].powerGrowth, 44);
  for (int k = 0; k < 303; ++k) {
    EXPECT_EQ(f.inventoryEntries[k].itemId, m.inventoryEntries[k].itemId);
    EXPECT_EQ(f.itemQuantities[k], m.itemQuantities[k]);
  }
  EXPECT_EQ(f.inventoryCount, 303);
  EXPECT_EQ(f.currentMap, 905);
  EXPECT_EQ(f.mapObjects[0].mapX, 96);  // tile (2, 1)
  EXPECT_EQ(f.mapObjects[0].mapY, 48);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(f.partyMembers[p], party[p]);
  for (int c = 0; c < 48; ++c) EXPECT_EQ(f.characterAbsent[c], m.characterAbsent[c]);
  EXPECT_EQ(f.gold, 0x01020304);
  EXPECT_EQ(sys2.runtime.playFramesLow, 123456u);
  EXPECT_EQ(sys2.runtime.playFramesHigh, 0x01000000u);  // story flag 0's low byte on top
  for (int k = 0; k < 2048; ++k) EXPECT_EQ(f.storyFlags[k], m.storyFlags[k]);
}

// Ids outside their table become 0, while counts, levels and positions are moved to the nearest
// limit. Odd and even characters get opposite extremes, so both ends of each range are covered in
// one load.
TEST_F(SaveFixture, OutOfRangeValuesApplyInsideEveryTable) {
  std::vector<uint8_t> b(SaveFile::kSize, 0);
  // 304 is the first id past the table, so it tests the exact limit; the others are far outside
  // it.
  const int32_t hugeIds[] = {-1, 304, 5000, INT_MAX, INT_MIN};
  for (int c = 0; c < 48; ++c) {
    const size_t at = c * 608;
    b[at] = c % 2 ? 200 : 0;                              // levels 200 and 0
    for (int k = 0; k < 5; ++k) le::PutI32(b, at + 0x25 + 4 * k, hugeIds[k]);
    le::PutI32(b, at + 0x3A, c % 2 ? INT_MAX : -5);     // next learning index
    le::PutI32(b, at + 0x3E, c % 2 ? -1 : INT_MAX);     // learning slot offset
    le::PutI32(b, at + 0x42, c % 2 ? 5001 : -3);        // known-magic count
    for (int k = 0; k < 120; ++k) le::PutI32(b, at + 0x46 + 4 * k, k % 2 ? 121 : -9);
  }
  for (int k = 0; k < 303; ++k) le::PutI32(b, 0x7200 + 4 * k, hugeIds[k % 5]);
  le::PutI32(b, 0x77EB, 100000);  // inventory count
  le::PutI32(b, 0x77F3, INT_MAX);  // tile x: its pixel position would not fit
  le::PutI32(b, 0x77F7, INT_MIN);
  const uint8_t party[5] = {48, 200, 255, 47, 3};
  std::copy(party, party + 5, b.begin() + 0x77FB);
  dir.Write("save0001.dat", b);

  ASSERT_TRUE(loader.ReadSaveFile(path(), 0));
  loader.ApplySaveSlot(0);
  const MapSceneEntity& m = *scene;
  for (int c = 0; c < 48; ++c) {
    const CharacterRecord& r = m.characters[c];
    SCOPED_TRACE(c);
    EXPECT_EQ(r.level, c % 2 ? 99 : 1);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(r.equipment[k], 0);
    EXPECT_EQ(r.nextLearnIndex, c % 2 ? 120 : 0);
    EXPECT_EQ(r.learnSlotOffset, c % 2 ? 0 : 120);
    EXPECT_EQ(m.learnedMagicCounts[c], c % 2 ? 120 : 0);
    for (int k = 0; k < 120; ++k) EXPECT_EQ(m.learnedMagic[c][k].magicId, 0);
  }
  for (int k = 0; k < 303; ++k) EXPECT_EQ(m.inventoryEntries[k].itemId, 0);
  EXPECT_EQ(m.inventoryCount, 303);
  // INT_MAX / 48 = 44739242 tiles, or 2147483616 pixels, the largest multiple of 48 that fits an
  // int32_t.
  EXPECT_EQ(m.mapObjects[0].mapX, INT_MAX / 48 * 48);
  EXPECT_EQ(m.mapObjects[0].mapY, -(INT_MAX / 48) * 48);
  // 47 is the last valid character, so 48, 200 and 255 become 0 and the remaining two are kept.
  EXPECT_EQ((std::vector<int32_t>(m.partyMembers, m.partyMembers + 5)),
            (std::vector<int32_t>{0, 0, 0, 47, 3}));

  // The continue path over these values stays inside the learning and known-magic lists.
  scene->partyCount = 5;
  // Character 0 now has level 1 and something to learn at level 1. Its slot offset of 120 is
  // already the end of the list, so learning must add nothing. m refers to the same scene and sees
  // the result.
  for (int c = 0; c < 48; ++c) scene->characters[c].learnLevels[0] = 1;
  scene->characters[0].learnMagicIds[0] = 5;
  RecalculateCharacters(*scene);
  EXPECT_EQ(m.learnedMagicCounts[0], 0);  // offset 120: nothing more is learned
}

// Numbers a damaged or edited file brings in are held to what the pages can show; values of
// normal play come through unchanged.
TEST_F(SaveFixture, NumbersLoadHeldToTheirRanges) {
  struct Case {
    const char* what;
    size_t at;
    size_t size;
    // Wide enough for both signed four-byte values and an unsigned byte such as 255, so one table
    // serves all the fields.
    int64_t stored;
    int32_t applied;
    // The lambdas below capture nothing and return int32_t, which is what lets them convert to
    // this pointer type.
    int32_t (*read)(const MapSceneEntity&);
  };
  auto gold = [](const MapSceneEntity& m) { return m.gold; };
  auto exp = [](const MapSceneEntity& m) { return m.characters[3].exp; };
  auto next = [](const MapSceneEntity& m) { return m.characters[3].expToNext; };
  auto hp = [](const MapSceneEntity& m) { return m.characters[3].hp; };
  auto en = [](const MapSceneEntity& m) { return m.characters[3].en; };
  auto mp = [](const MapSceneEntity& m) { return m.characters[3].mp; };
  auto count = [](const MapSceneEntity& m) { return m.itemQuantities[302]; };
  const size_t c3 = 3 * 608;
  const Case cases[] = {
      {"gold", 0x7830, 4, INT_MAX - 1, 99'999'999, gold},
      {"gold", 0x7830, 4, 100'000'000, 99'999'999, gold},
      {"gold", 0x7830, 4, 99'999'999, 99'999'999, gold},
      {"gold", 0x7830, 4, 1234, 1234, gold},
      {"gold", 0x7830, 4, -1, 0, gold},
      {"gold", 0x7830, 4, INT_MIN, 0, gold},
      {"exp", c3 + 0x01, 4, INT_MAX, 999'999'999, exp},
      {"exp", c3 + 0x01, 4, 999'999'999, 999'999'999, exp},
      {"exp", c3 + 0x01, 4, 637'098, 637'098, exp},
      {"exp", c3 + 0x01, 4, INT_MIN, 0, exp},
      {"exp to next", c3 + 0x05, 4, INT_MAX, 99'999'999, next},
      {"exp to next", c3 + 0x05, 4, 19'208, 19'208, next},
      {"exp to next", c3 + 0x05, 4, -3, 0, next},
      {"hp", c3 + 0x09, 4, INT_MAX, 100'980, hp},
      {"hp", c3 + 0x09, 4, 100'980, 100'980, hp},
      {"hp", c3 + 0x09, 4, -40, 0, hp},
      {"en", c3 + 0x0D, 4, 200'000, 100'980, en},
      {"en", c3 + 0x0D, 4, 6'311, 6'311, en},
      {"mp", c3 + 0x11, 4, INT_MAX, 100'980, mp},
      {"mp", c3 + 0x11, 4, INT_MIN, 0, mp},
      {"item count", 0x76BC + 302, 1, 255, 99, count},
      {"item count", 0x76BC + 302, 1, 100, 99, count},
      {"item count", 0x76BC + 302, 1, 99, 99, count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " stored as " << c.stored);
    // Starts from zeros for each case, so a number from the case before cannot remain and hide a
    // failure.
    std::vector<uint8_t> b(SaveFile::kSize, 0);
    // Sign extension makes the low bytes right for negatives: INT_MIN is stored as 00 00 00 80.
    for (size_t i = 0; i < c.size; ++i) b[c.at + i] = static_cast<uint8_t>(static_cast<uint64_t>(c.stored) >> (8 * i));
    DecodeSaveFile(b, *image);
    ApplySaveSlotImage(*image, *scene, sys);
    EXPECT_EQ(c.read(*scene), c.applied);
  }
}

// Files whose atomic write always fails (permissions do not stop root).
class FailingFiles final : public os::Files {
 public:
  bool WriteAtomic(std::u16string_view, std::span<const uint8_t>) override { return false; }
};

TEST_F(SaveFixture, AFailedSaveKeepsTheOldFileAndTheImage) {
  const std::vector<uint8_t> old = DistinctFile();
  dir.Write("save0002.dat", old);
  ASSERT_TRUE(loader.ReadSaveFile(path(u"save0002.dat"), 1));
  // A full copy, because the slot itself is what the failed save might alter.
  const auto before = std::make_unique<SaveSlotImage>(scene->saveSlots[1]);
  // Makes the scene differ from the slot. Without a difference, an image updated too early would
  // still compare equal.
  scene->gold = 777;
  scene->storyFlags[5] = 9;

  FailingFiles failing;
  host.host.files = &failing;
  EXPECT_FALSE(loader.WriteSaveFile(path(u"save0002.dat"), 1));
  // The fixture's host outlives the local object, so its pointer must be put back before the test
  // ends.
  host.host.files = &host.files;

  EXPECT_EQ(dir.Read("save0002.dat"), old);
  // The slot must change only once the write has succeeded, otherwise memory would show a save
  // that is not on disk.
  EXPECT_EQ(std::memcmp(&scene->saveSlots[1], before.get(), sizeof(SaveSlotImage)), 0);
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"書き込みに失敗しました。");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Error");
}

TEST_F(SaveFixture, AMissingFileIsReportedAndLeavesTheImage) {
  std::memset(&scene->saveSlots[7], 0x33, sizeof(SaveSlotImage));
  const auto before = std::make_unique<SaveSlotImage>(scene->saveSlots[7]);
  EXPECT_FALSE(loader.FileExists(path(u"save0008.dat")));
  EXPECT_FALSE(loader.ReadSaveFile(path(u"save0008.dat"), 7));
  // One message after two calls: asking whether a file exists is silent, and the failed read
  // reports it.
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, path(u"save0008.dat") + u" ファイルが見つかりません");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
  EXPECT_EQ(std::memcmp(&scene->saveSlots[7], before.get(), sizeof(SaveSlotImage)), 0);

  // Three bytes are enough, as existence does not depend on the size.
  dir.Write("save0008.dat", {1, 2, 3});
  EXPECT_TRUE(loader.FileExists(path(u"save0008.dat")));
  std::filesystem::create_directories(dir.path() / "save0009.dat");
  EXPECT_FALSE(loader.FileExists(path(u"save0009.dat")));  // a folder is not a save
}

}  // namespace
