/*
 * Converts the source tables for items, magic, characters, monster names and system strings into
 * fixed-size binary records and text lists. Each writer reads its rows, checks field counts or
 * number ranges where the format has them, fills its records and lists in memory and writes the
 * results at the end, so a bad row throws before that table's files are written. The row's id, not
 * its position, decides where data goes, except for monster names.
 */
#include "tables.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "text_table.h"
#include "writers.h"

namespace datagen {
namespace {

constexpr size_t kHeaderBytes = 64;
constexpr size_t kRecordBytes = 256;
// One more than the highest id, 303, because records are indexed by the id itself and ids start at
// 1; the magic count follows the same rule for 120.
constexpr size_t kItemRecords = 304;
constexpr size_t kMagicRecords = 121;
constexpr size_t kCharacters = 48;
constexpr size_t kFirstPartyMember = 40;  // the party is characters 40..44

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Rejects values outside 0 to 255 before the cast, which would otherwise wrap them: 256 would
// become 0.
uint8_t Byte(const std::string& field, const std::string& where) {
  int v = ToInt(field);
  Check(v >= 0 && v <= 255, where + ": value " + field + " is not a byte");
  return static_cast<uint8_t>(v);
}

// Entry k of a description list describes id k - 1: a hidden leading line of four units (the
// windows show an entry from unit 6 on), then one line of text.
std::vector<TextEntry> Descriptions(const std::map<int, std::string>& texts, size_t count) {
  std::vector<TextEntry> entries(count);
  for (const auto& [id, text] : texts) {
    // The highest id needs entry id + 1, so a list must have two entries more than its last id:
    // 305 for item 303 and 122 for spell 120.
    Check(size_t(id) + 1 < count, "description id out of range");
    char head[8];
    std::snprintf(head, sizeof head, "%04d", id);
    entries[id + 1] = {U16(head), U16(text)};
  }
  return entries;
}

void WriteItems(const std::filesystem::path& src, const std::filesystem::path& data) {
  RecordFile file(kHeaderBytes, kRecordBytes, kItemRecords);
  std::vector<std::u16string> names(303);
  std::map<int, std::string> descriptions;
  for (const std::string& line : ReadTableLines(src / "tables" / "items.csv")) {
    auto f = SplitFields(line);
    Check(f.size() == 17, "items.csv: 17 fields expected: " + line);
    int id = ToInt(f[0]);
    Check(id >= 1 && id <= 303, "items.csv: id out of range: " + line);
    size_t r = size_t(id);
    const std::string where = "item " + f[0];
    // The first two fields are swapped on the way: field 2 goes to byte 1 and field 3 to byte 0.
    file.U8(r, 1, Byte(f[2], where));   // effectType
    file.U8(r, 0, Byte(f[3], where));   // targetKind
    file.U8(r, 2, Byte(f[4], where));   // weaponClass
    file.U8(r, 3, Byte(f[5], where));   // subKind
    for (int k = 0; k < 4; ++k) file.U8(r, 4 + k, Byte(f[6 + k], where));  // attributes
    file.U8(r, 8, Byte(f[10], where));  // discardLock
    file.U8(r, 9, Byte(f[11], where));  // sellFlag
    file.U8(r, 10, Byte(f[12], where)); // consumable
    file.I32(r, 16, ToInt(f[13]));      // effectPower
    file.I32(r, 20, ToInt(f[14]));      // price
    if (!f[15].empty() && f[15] != "all") {
      // The flags are inverted: the five party members are first set to 1, then the listed wearers
      // are cleared to 0. "40|42" leaves bytes 73, 75 and 76 at 1 and bytes 72 and 74 at 0. The
      // order matters, since setting the ones last would undo the list. An empty field or "all"
      // skips the step.
      for (size_t c = kFirstPartyMember; c < kFirstPartyMember + 5; ++c) file.U8(r, 32 + c, 1);
      for (const std::string& w : SplitFields(f[15], '|')) {
        int c = ToInt(w);
        Check(c >= 0 && c < int(kCharacters), where + ": bad wearer");
        file.U8(r, 32 + size_t(c), 0);
      }
    }
    // The name list has no entry for id 0, so names sit one place lower than the records: item 1
    // is name 0 but record 1.
    names[id - 1] = U16(f[1]);
    descriptions[id] = f[16];
  }
  WriteDataFile(data, "sys\\item0003.dat", file.bytes());
  WriteDataFile(data, "sys\\item0000.txt", NameList(names, 12, 303));
  WriteDataFile(data, "sys\\item0001.txt", TextEntryList(Descriptions(descriptions, 305), 305));
}

void WriteMagic(const std::filesystem::path& src, const std::filesystem::path& data) {
  RecordFile file(kHeaderBytes, kRecordBytes, kMagicRecords);
  std::vector<std::u16string> names(120);
  std::map<int, std::string> descriptions;
  for (const std::string& line : ReadTableLines(src / "tables" / "magic.csv")) {
    auto f = SplitFields(line);
    Check(f.size() == 9, "magic.csv: 9 fields expected: " + line);
    int id = ToInt(f[0]);
    Check(id >= 1 && id <= 120, "magic.csv: id out of range: " + line);
    // Fields 2 to 7 fill bytes 0 to 5 in order; field 8 is the description.
    for (int k = 0; k < 6; ++k) file.U8(size_t(id), size_t(k), Byte(f[2 + k], "magic " + f[0]));
    names[id - 1] = U16(f[1]);
    descriptions[id] = f[8];
  }
  WriteDataFile(data, "sys\\magi0001.dat", file.bytes());
  WriteDataFile(data, "sys\\magi0000.txt", NameList(names, 12, 120));
  WriteDataFile(data, "sys\\magi0001.txt", TextEntryList(Descriptions(descriptions, 122), 122));
}

void WriteCharacters(const std::filesystem::path& src, const std::filesystem::path& data) {
  // Unlike items and magic, this file has no header and its ids start at 0, so character 0 is the
  // first record.
  RecordFile file(0, kRecordBytes, kCharacters);
  std::vector<std::u16string> names(kCharacters);
  std::vector<bool> seen(kCharacters);
  for (const std::string& line : ReadTableLines(src / "tables" / "characters.csv")) {
    auto f = SplitFields(line);
    Check(f.size() == 18, "characters.csv: 18 fields expected: " + line);
    int id = ToInt(f[0]);
    // The range test must come first, as it keeps seen[id] from being read out of bounds. A
    // repeated id fails here and a missing one after the loop, so the table has to cover all 48
    // characters exactly once.
    Check(id >= 0 && id < int(kCharacters) && !seen[id], "characters.csv: bad id: " + line);
    seen[id] = true;
    names[id] = U16(f[1]);
    // Sixteen 32-bit values, fields 2 to 17, at offsets 0, 4 and so on up to 60.
    for (int k = 0; k < 16; ++k) file.I32(size_t(id), size_t(4 * k), ToInt(f[2 + k]));
  }
  for (size_t c = 0; c < kCharacters; ++c) Check(seen[c], "characters.csv: character missing");
  WriteDataFile(data, "sys\\stat0002.dat", file.bytes());
  WriteDataFile(data, "sys\\name0003.txt", NameList(names, 10, kCharacters));
}

void WriteMonsterNames(const std::filesystem::path& src, const std::filesystem::path& data) {
  std::vector<std::u16string> names;
  // The position in the source is the index, so inserting a name shifts the ones after it.
  for (const std::string& line : ReadTableLines(src / "tables" / "monsters.txt")) names.push_back(U16(line));
  WriteDataFile(data, "sys\\mons0000.txt", NameList(names, 12, 351));
}

void WriteSystemStrings(const std::filesystem::path& src, const std::filesystem::path& data) {
  std::vector<std::u16string> strings(119);
  for (const std::string& line : ReadTableLines(src / "tables" / "system_strings.txt")) {
    // Splitting at the first space lets the text contain spaces itself: "12 Save the game" stores
    // "Save the game" as string 12.
    size_t sp = line.find(' ');
    Check(sp != std::string::npos, "system_strings.txt: 'number text' expected: " + line);
    int n = ToInt(line.substr(0, sp));
    Check(n >= 0 && n < 119, "system_strings.txt: number out of range: " + line);
    strings[n] = U16(line.substr(sp + 1));
  }
  WriteDataFile(data, "sys\\sys_0000.txt", NameList(strings, 18, 119));
}

}  // namespace

// The five writers share no state and write different files, so their order is free; an exception
// in one leaves the files of those before it in place.
void WriteTables(const std::filesystem::path& sourceDir, const std::filesystem::path& dataDir) {
  WriteItems(sourceDir, dataDir);
  WriteMagic(sourceDir, dataDir);
  WriteCharacters(sourceDir, dataDir);
  WriteMonsterNames(sourceDir, dataDir);
  WriteSystemStrings(sourceDir, dataDir);
}

}  // namespace datagen
