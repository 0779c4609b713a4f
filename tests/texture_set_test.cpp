// CReSur over a backend that records what each slot holds.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "game/state_records.h"
#include "platform/system_record.h"
#include "platform/texture_set.h"
#include "support/fake_host.h"

namespace {

// What each texture slot holds: a PNG path, "ascii1"/"ascii2" or "page"; absent = empty.
class SlotRecorder final : public TextureSetBackend {
 public:
  std::map<int32_t, std::u16string> slots;
  std::vector<std::u16string> decoded;   // PNG paths in decode order
  std::vector<int32_t> pages;            // text pages rendered, by slot
  std::set<std::u16string> failing;      // PNG paths that fail
  int yields = 0;

  void ReleaseTexture(int32_t slot) override { slots.erase(slot); }
  bool HasTexture(int32_t slot) override { return slots.count(slot) != 0; }
  bool LoadPng(int32_t slot, std::u16string_view path) override {
    if (failing.count(std::u16string(path))) return false;
    decoded.emplace_back(path);
    slots[slot] = std::u16string(path);
    return true;
  }
  void RenderTextPage(int32_t slot) override {
    pages.push_back(slot);
    slots[slot] = u"page";
  }
  void RenderAsciiAtlas(int32_t kind) override {
    slots[kind == 1 ? 6 : 7] = kind == 1 ? u"ascii1" : u"ascii2";
  }
  void Yield() override { ++yields; }
  void LoseDevice() { slots.clear(); }
};

std::u16string PicName(int n) { return u"p" + std::u16string(1, char16_t(u'A' + n / 100)) +
                                       std::u16string(1, char16_t(u'0' + n / 10 % 10)) +
                                       std::u16string(1, char16_t(u'0' + n % 10)) + u".png"; }

struct TextureSet : ::testing::Test {
  fake::Host host;
  SlotRecorder gpu;
  TextureSetBackend* previous = nullptr;
  System sys;
  std::unique_ptr<MapSceneEntity> map = std::make_unique<MapSceneEntity>();
  CReSur loader{&sys, map.get()};

  void SetUp() override {
    previous = SetTextureSetBackend(&gpu);
    sys.runtime.dataPath = u"data/";
    for (int n = 0; n < 544; ++n) SetWanted(n, PicName(n));
    loader.RestartLoad();  // the step counter belongs to the process
  }
  void TearDown() override { SetTextureSetBackend(previous); }

  char16_t* Wanted(int n) { return map->WantedTextureName(n); }
  void SetWanted(int n, std::u16string_view name) {
    std::fill_n(Wanted(n), 36, u'\0');
    std::copy(name.begin(), name.end(), Wanted(n));
  }
  std::u16string Loaded(int n) {
    std::u16string s(map->loadedTextureNames[n], 36);
    return s.substr(0, s.find(u'\0'));
  }
  std::u16string Path(int n) { return u"data/" + PicName(n); }
  void RunFullLoad() {
    for (int call = 0; call < 97; ++call) ASSERT_TRUE(loader.LoadTextures(0)) << call;
  }
  // Every slot 0..519 as the finished load leaves it (leader: character 0's figure in 184).
  void ExpectAllSlotsFilled() {
    for (int n = 0; n < 424; ++n) {
      SCOPED_TRACE(n);
      if (n == 6 || n == 7) EXPECT_EQ(gpu.slots[n], n == 6 ? u"ascii1" : u"ascii2");
      else if (n == 184) EXPECT_EQ(gpu.slots[n], Path(24));
      else EXPECT_EQ(gpu.slots[n], Path(n));
    }
    for (int n = 424; n < 520; ++n) EXPECT_EQ(gpu.slots[n], u"page") << n;
    EXPECT_EQ(gpu.slots.lower_bound(520), gpu.slots.end());
  }
};

TEST_F(TextureSet, FullProgressiveLoad) {
  ASSERT_TRUE(loader.LoadTextures(0));
  // Step 0: slots 0..9, then the ASCII sheets over 6 and 7, then text page 0.
  EXPECT_EQ(gpu.slots[6], u"ascii1");
  EXPECT_EQ(gpu.slots[7], u"ascii2");
  EXPECT_EQ(gpu.slots[9], Path(9));
  EXPECT_EQ(gpu.pages, std::vector<int32_t>{424});
  for (int call = 1; call < 96; ++call) ASSERT_TRUE(loader.LoadTextures(0)) << call;
  EXPECT_EQ(map->texturesReloading, 1);  // 96 steps done, the closing call still to come
  ASSERT_TRUE(loader.LoadTextures(0));
  EXPECT_EQ(map->texturesReloading, 0);
  EXPECT_EQ(CReSur::LoadStep(), 96);

  ExpectAllSlotsFilled();
  ASSERT_EQ(gpu.pages.size(), 96u);
  for (int k = 0; k < 96; ++k) EXPECT_EQ(gpu.pages[k], 424 + k);
  for (int n = 0; n < 424; ++n) EXPECT_EQ(Loaded(n), PicName(n)) << n;
  EXPECT_EQ(Loaded(424), u"");  // the common list past 423 is left to the map changes
  // Slot 184 took the common picture at step 18 and the leader's figure after it.
  EXPECT_EQ(gpu.decoded.size(), 424u + 2u);
  EXPECT_EQ(gpu.yields, 424);

  // Further calls load nothing.
  const size_t decodes = gpu.decoded.size();
  ASSERT_TRUE(loader.LoadTextures(0));
  EXPECT_EQ(gpu.decoded.size(), decodes);
  EXPECT_EQ(gpu.pages.size(), 96u);
}

TEST_F(TextureSet, NullAndEmptyNamesLeaveTheSlotEmpty) {
  SetWanted(12, u"null0000.png");
  SetWanted(13, u"");
  RunFullLoad();
  EXPECT_EQ(gpu.slots.count(12), 0u);
  EXPECT_EQ(gpu.slots.count(13), 0u);
  EXPECT_EQ(Loaded(12), u"null0000.png");  // still recorded as loaded
  EXPECT_EQ(gpu.slots[14], Path(14));
  for (const auto& p : gpu.decoded) EXPECT_EQ(p.find(u"null0000"), std::u16string::npos);
}

TEST_F(TextureSet, NamesOutsideTheDataFolderAreRefused) {
  SetWanted(3, u"..\\..\\secret.png");
  host.messageBox.shown.clear();
  EXPECT_FALSE(loader.LoadTextures(0));
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"data/../../secret.png ファイルが見つかりません");
  for (const auto& p : gpu.decoded) EXPECT_EQ(p.find(u"secret"), std::u16string::npos);
  // The leader's figure comes from a list name too.
  SetWanted(3, PicName(3));
  RunFullLoad();
  SetWanted(24, u"/etc/figure.png");  // character 0 leads
  host.messageBox.shown.clear();
  EXPECT_FALSE(loader.LoadLeaderFigure());
  ASSERT_EQ(host.messageBox.shown.size(), 1u);
  EXPECT_EQ(host.messageBox.shown[0].text, u"data//etc/figure.png ファイルが見つかりません");
  for (const auto& p : gpu.decoded) EXPECT_EQ(p.find(u"figure"), std::u16string::npos);
}

TEST_F(TextureSet, FailingPictureRepeatsItsStep) {
  for (int call = 0; call < 3; ++call) ASSERT_TRUE(loader.LoadTextures(0));
  gpu.failing.insert(Path(35));
  host.messageBox.shown.clear();
  EXPECT_FALSE(loader.LoadTextures(0));
  EXPECT_FALSE(loader.LoadTextures(0));
  EXPECT_EQ(CReSur::LoadStep(), 3);
  EXPECT_EQ(gpu.pages.size(), 3u);  // no text page for the failed step
  gpu.failing.clear();
  ASSERT_TRUE(loader.LoadTextures(0));
  EXPECT_EQ(CReSur::LoadStep(), 4);
  EXPECT_EQ(gpu.slots[35], Path(35));
  EXPECT_EQ(gpu.pages.back(), 427);
}

TEST_F(TextureSet, MapChangeReloadsOnlyChangedNames) {
  RunFullLoad();
  gpu.decoded.clear();
  // The same map texture list again: nothing for 160..183.
  ASSERT_TRUE(loader.LoadTextures(2));
  EXPECT_TRUE(gpu.decoded.empty());
  SetWanted(165, u"town.png");
  SetWanted(170, u"null0000.png");
  ASSERT_TRUE(loader.LoadTextures(2));
  EXPECT_EQ(gpu.decoded, std::vector<std::u16string>{u"data/town.png"});
  EXPECT_EQ(gpu.slots[165], u"data/town.png");
  EXPECT_EQ(gpu.slots.count(170), 0u);
  EXPECT_EQ(Loaded(170), u"null0000.png");
  ASSERT_TRUE(loader.LoadTextures(2));
  EXPECT_EQ(gpu.decoded.size(), 1u);
}

TEST_F(TextureSet, CommonReloadStopsBelowTheTextPages) {
  RunFullLoad();
  gpu.decoded.clear();
  SetWanted(300, u"battle.png");
  SetWanted(423, u"last.png");
  SetWanted(424, u"over.png");  // would cover text page 0
  SetWanted(530, u"glyph.png");
  ASSERT_TRUE(loader.LoadTextures(3));
  EXPECT_EQ(gpu.decoded, (std::vector<std::u16string>{u"data/battle.png", u"data/last.png"}));
  EXPECT_EQ(gpu.slots[424], u"page");
  EXPECT_EQ(gpu.slots.count(530), 0u);
}

TEST_F(TextureSet, ReloadsWaitForTheProgressiveLoad) {
  ASSERT_TRUE(loader.LoadTextures(0));
  gpu.decoded.clear();
  ASSERT_TRUE(loader.LoadTextures(2));
  ASSERT_TRUE(loader.LoadTextures(3));
  EXPECT_TRUE(gpu.decoded.empty());  // still loading: modes 2 and 3 do nothing
}

TEST_F(TextureSet, LeaderFigure) {
  RunFullLoad();
  map->partyCount = 3;
  map->partyMembers[0] = 4;
  map->partyMembers[1] = 9;
  map->partyMembers[2] = 11;
  struct Case {
    const char* what;
    std::vector<int> absent;  // character ids out of the line-up
    int figure;               // graphics list picture in slot 184, -1 = unchanged
  } cases[] = {
      {"first member", {}, 24 + 4},
      {"first member absent", {4}, 24 + 9},
      {"two absent", {4, 9}, 24 + 11},
      {"nobody present", {4, 9, 11}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(std::begin(map->characterAbsent), std::end(map->characterAbsent), 0);
    for (int id : c.absent) map->characterAbsent[id] = 1;
    const std::u16string before = gpu.slots[184];
    ASSERT_TRUE(loader.LoadLeaderFigure());
    EXPECT_EQ(gpu.slots[184], c.figure < 0 ? before : Path(c.figure));
  }
}

TEST_F(TextureSet, LeaderFigureIsDecodedOnlyWhenItChanges) {
  RunFullLoad();
  map->partyMembers[0] = 2;
  gpu.decoded.clear();
  for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.decoded, std::vector<std::u16string>{Path(26)});
  // The slot emptied (the device lost it): decoded again.
  gpu.slots.erase(184);
  ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.decoded.size(), 2u);
  // The common list put its own picture into 184: the figure comes back.
  SetWanted(184, u"other.png");
  ASSERT_TRUE(loader.LoadTextures(3));
  EXPECT_EQ(gpu.slots[184], Path(26));
  EXPECT_EQ(gpu.decoded.size(), 4u);
  // The figure's file name changed.
  SetWanted(26, u"hero2.png");
  ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.slots[184], u"data/hero2.png");
  ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.decoded.size(), 5u);
  // A figure named as no picture leaves the slot empty, like any list entry of that name.
  SetWanted(26, u"null0000.png");
  ASSERT_TRUE(loader.LoadLeaderFigure());
  ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.slots.count(184), 0u);
  EXPECT_EQ(gpu.decoded.size(), 5u);
  // A failed decode is tried again on the next call.
  map->partyMembers[0] = 3;
  gpu.failing.insert(Path(27));
  EXPECT_FALSE(loader.LoadLeaderFigure());
  gpu.failing.clear();
  ASSERT_TRUE(loader.LoadLeaderFigure());
  EXPECT_EQ(gpu.slots[184], Path(27));
}

TEST_F(TextureSet, RestartAfterTheDeviceLostEverySlot) {
  RunFullLoad();
  gpu.LoseDevice();
  gpu.decoded.clear();
  gpu.pages.clear();
  ASSERT_TRUE(loader.ReloadAll());
  EXPECT_EQ(map->texturesReloading, 0);
  EXPECT_EQ(CReSur::LoadStep(), 96);
  EXPECT_EQ(gpu.decoded.front(), Path(0));  // from the first step again
  EXPECT_EQ(gpu.pages.size(), 96u);
  ExpectAllSlotsFilled();
}

TEST_F(TextureSet, RestartedLoadRunsProgressivelyFromStepZero) {
  RunFullLoad();
  loader.RestartLoad();
  EXPECT_EQ(map->texturesReloading, 1);
  gpu.decoded.clear();
  ASSERT_TRUE(loader.LoadTextures(0));
  ASSERT_GE(gpu.decoded.size(), 10u);
  EXPECT_EQ(gpu.decoded[0], Path(0));
  EXPECT_EQ(gpu.decoded[9], Path(9));
  EXPECT_EQ(CReSur::LoadStep(), 1);
}

TEST_F(TextureSet, ReloadAllFailureIsReported) {
  RunFullLoad();
  gpu.failing.insert(Path(200));
  EXPECT_FALSE(loader.ReloadAll());
  EXPECT_EQ(map->texturesReloading, 1);
  EXPECT_EQ(CReSur::LoadStep(), 20);
}

// A return to the title asks again without a restart: the slots are still there, so the next
// call only finishes.
TEST_F(TextureSet, LaterRequestWithoutRestartOnlyFinishes) {
  RunFullLoad();
  gpu.decoded.clear();
  map->texturesReloading = 1;
  ASSERT_TRUE(loader.LoadTextures(0));
  EXPECT_EQ(map->texturesReloading, 0);
  EXPECT_TRUE(gpu.decoded.empty());
}

}  // namespace
