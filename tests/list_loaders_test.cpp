// CLoadFile's list loaders: each file kind lands in its own MapSceneEntity table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/state_records.h"
#include "platform/load_file.h"
#include "platform/system_record.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace {

// One line of a fixed-line list: 16 units of name, filled with zeros or cut, then CR LF, 18 units
// in all.
std::u16string Line(std::u16string name) {
  name.resize(16, u'\0');
  return name + u"\r\n";
}

// The text of a slot up to its first zero unit. A full slot has no zero; find then gives npos and
// the whole width is returned.
std::u16string Name(const char16_t* slot, size_t width) {
  std::u16string s(slot, width);
  return s.substr(0, s.find(u'\0'));
}

// The loader keeps pointers to sys and map, so it is declared after both.
struct ListLoaders : ::testing::Test {
  fake::Host host;
  TempDir dir;
  System sys;
  std::unique_ptr<MapSceneEntity> map = std::make_unique<MapSceneEntity>();
  CLoadFile loader{&sys, map.get()};
  // Joined without a separator, so dir.u16() has to end with one.
  std::u16string Path(std::u16string_view rel) const { return dir.u16() + std::u16string(rel); }
};

TEST_F(ListLoaders, NameListsGoToTheirSlots) {
  // The empty second line counts as an entry: it takes slot 2 with length 0 and moves the third
  // line to slot 3, at offset 3 * 12 = 36.
  dir.Write("sys/item0000.txt", Utf16File(u"やくそう\r\n\r\nどくけし\r\n"));
  dir.Write("sys/sys_0000.txt", Utf16File(u"はい\r\nいいえ\r\n"));
  dir.Write("sys/name0003.txt", Utf16File(u"アルス\r\nミナ\r\n"));
  ASSERT_TRUE(loader.LoadItemNames(Path(u"sys\\item0000.txt")));
  ASSERT_TRUE(loader.LoadSystemStringTable(Path(u"sys\\sys_0000.txt")));
  ASSERT_TRUE(loader.LoadCharacterNames(Path(u"sys\\name0003.txt")));
  // Items from slot 1 in 12-unit slots; slot 0 holds no name.
  EXPECT_EQ(Name(map->itemNames, 12), u"");
  EXPECT_EQ(Name(map->itemNames + 12, 12), u"やくそう\r\n");
  // Lengths leave out the CR LF that the slot itself keeps: four characters here, six units
  // stored.
  EXPECT_EQ(map->itemNameLengths[1], 4);
  EXPECT_EQ(map->itemNameLengths[2], 0);
  EXPECT_EQ(Name(map->itemNames + 36, 12), u"どくけし\r\n");
  // System strings in 18-unit slots from 1; character names in 10-unit slots from 0.
  EXPECT_EQ(Name(map->systemStrings + 18, 18), u"はい\r\n");
  EXPECT_EQ(Name(map->systemStrings + 36, 18), u"いいえ\r\n");
  EXPECT_EQ(map->systemStringLengths[2], 3);
  EXPECT_EQ(Name(map->characterNames, 10), u"アルス\r\n");
  EXPECT_EQ(Name(map->characterNames + 10, 10), u"ミナ\r\n");
  EXPECT_EQ(map->characterNameLengths[1], 2);
}

TEST_F(ListLoaders, TextureListsFillOneTableOfWantedNames) {
  std::u16string mapList, common;
  for (int i = 0; i < 25; ++i) mapList += Line(u"m" + std::u16string(1, char16_t(u'A' + i)) + u".png");
  for (int i = 0; i < 3; ++i) common += Line(u"c" + std::u16string(1, char16_t(u'0' + i)) + u".png");
  dir.Write("scn/scn000_1.txt", Utf16File(mapList));
  dir.Write("scn/scn000_2.txt", Utf16File(common));
  dir.Write("grp/grp_0003.txt", Utf16File(Line(u"title.png")));
  ASSERT_TRUE(loader.LoadGraphicsList(Path(u"grp\\grp_0003.txt")));
  // The common list is loaded before the map list, so a 25th map name written too far would
  // overwrite it and be seen below.
  ASSERT_TRUE(loader.LoadCommonTextureList(Path(u"scn\\scn000_2.txt")));
  ASSERT_TRUE(loader.LoadMapTextureList(Path(u"scn\\scn000_1.txt")));
  EXPECT_EQ(Name(map->graphicsFileList[0], 36), u"title.png");
  EXPECT_EQ(Name(map->mapTextureList[0], 36), u"mA.png");
  EXPECT_EQ(Name(map->mapTextureList[23], 36), u"mX.png");
  // Only 24 lines are read: the 25th does not run into the common list.
  EXPECT_EQ(Name(map->commonTextureList[0], 36), u"c0.png");
  EXPECT_EQ(Name(map->commonTextureList[2], 36), u"c2.png");
  EXPECT_EQ(Name(map->commonTextureList[3], 36), u"");
}

// The second list has one name against three, so slots 1 and 2 have to be emptied and not just
// left alone.
TEST_F(ListLoaders, ShorterScenarioListReplacesTheLongerOne) {
  dir.Write("scn/scn901_0.txt", Utf16File(Line(u"map901.dat") + Line(u"obj0.dat") + Line(u"obj1.dat")));
  dir.Write("scn/scn902_0.txt", Utf16File(Line(u"map902.dat")));
  ASSERT_TRUE(loader.LoadScenarioFileList(Path(u"scn\\scn901_0.txt")));
  EXPECT_EQ(Name(map->scenarioFileList[2], 36), u"obj1.dat");
  ASSERT_TRUE(loader.LoadScenarioFileList(Path(u"scn\\scn902_0.txt")));
  EXPECT_EQ(Name(map->scenarioFileList[0], 36), u"map902.dat");
  EXPECT_EQ(Name(map->scenarioFileList[1], 36), u"");
  EXPECT_EQ(Name(map->scenarioFileList[2], 36), u"");
}

TEST_F(ListLoaders, TalkMessagesSkipTheUnitsAfterTheMark) {
  dir.Write("scn/talk0000.txt",
            Utf16File(u"\r\nこんにちは\r\n\r\n\r\n\r\n\r\n\r\nさようなら\r\n"));
  // The first CR LF is skipped, and entry 0 then runs to its sixth line end: the greeting and five
  // empty lines. Entry 1 has one line and ends with the file.
  ASSERT_TRUE(loader.LoadTalkMessages(Path(u"scn\\talk0000.txt")));
  EXPECT_EQ(Name(map->talkTexts[0], 800), u"こんにちは\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Name(map->talkTexts[1], 800), u"さようなら\r\n");
}

TEST_F(ListLoaders, MissingListShowsItsPath) {
  // A marker value: it must survive, as a failed load leaves the table as it was.
  map->itemNameLengths[1] = 7;
  EXPECT_FALSE(loader.LoadItemNames(Path(u"sys\\item0000.txt")));
  EXPECT_FALSE(loader.LoadSoundList(Path(u"ogg\\ogg_0000.txt")));
  ASSERT_EQ(host.messageBox.shown.size(), 2u);
  // The path was passed with a backslash but is shown with a forward slash.
  EXPECT_EQ(host.messageBox.shown[0].text, Path(u"sys/item0000.txt") + u" ファイルが見つかりません");
  EXPECT_EQ(host.messageBox.shown[0].caption, u"Message");
  EXPECT_EQ(host.messageBox.shown[1].text, Path(u"ogg/ogg_0000.txt") + u" ファイルが見つかりません");
  EXPECT_EQ(map->itemNameLengths[1], 7);
}

}  // namespace
