#include "platform/texture_set.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "game/state_records.h"
#include "os/host.h"
#include "platform/data_path.h"
#include "platform/font.h"
#include "platform/load_tex.h"
#include "platform/renderer.h"
#include "platform/system_record.h"

namespace {

// The next step of the progressive load, 0..96.
int32_t g_textureLoadStep = 0;

// What slot 184 holds as the leader's figure: the file last decoded into it. Cleared whenever
// anything else is loaded into the slot.
bool g_leaderFigureValid = false;
std::u16string g_leaderFigureName;

class RealBackend final : public TextureSetBackend {
 public:
  void ReleaseTexture(int32_t slot) override { g_game->graphics->ReleaseTexture(slot); }
  bool HasTexture(int32_t slot) override { return g_game->graphics->HasTexture(slot); }
  bool LoadPng(int32_t slot, std::u16string_view path) override {
    CLoadTex loader;
    return loader.LoadPng(slot, path);
  }
  void RenderTextPage(int32_t slot) override {
    CFontDX font;
    font.RenderTextPage(26, 9, 1, slot);
  }
  void RenderAsciiAtlas(int32_t kind) override {
    CFontDX font;
    font.RenderAsciiAtlas(kind);
  }
  void Yield() override {
    if (g_host && g_host->clock) g_host->clock->SleepMs(0);
  }
};

RealBackend g_realBackend;
TextureSetBackend* g_backend = &g_realBackend;

constexpr std::u16string_view kNullPicture = u"null0000.png";
constexpr size_t kNameUnits = 36;

// The wanted names W[0..543] (graphics, map and common lists) and the loaded names L[0..543],
// each in a 36-unit slot ending at its first zero unit.
class TextureNames {
 public:
  explicit TextureNames(MapSceneEntity& m) : m_(m) {}
  std::u16string_view Wanted(int32_t n) const { return View(m_.WantedTextureName(n)); }
  std::u16string_view Loaded(int32_t n) const { return View(m_.loadedTextureNames[n]); }
  void CopyWantedToLoaded(int32_t n) {
    std::copy_n(m_.WantedTextureName(n), kNameUnits, m_.loadedTextureNames[n]);
  }

 private:
  static std::u16string_view View(const char16_t* slot) {
    return {slot, static_cast<size_t>(std::find(slot, slot + kNameUnits, u'\0') - slot)};
  }
  MapSceneEntity& m_;
};

}  // namespace

TextureSetBackend* SetTextureSetBackend(TextureSetBackend* backend) {
  TextureSetBackend* previous = g_backend;
  g_backend = backend ? backend : &g_realBackend;
  return previous;
}

CReSur::CReSur()
    : graphics_(g_game->graphics), system_(g_game->system), mapScene_(g_game->mapScene) {}

CReSur::CReSur(System* system, MapSceneEntity* mapScene)
    : graphics_(g_game ? g_game->graphics : nullptr), system_(system), mapScene_(mapScene) {}

int32_t CReSur::LoadStep() { return g_textureLoadStep; }

// Release, record the wanted name as loaded, decode unless the slot is to stay empty.
bool CReSur::LoadSlot(int32_t slot) {
  TextureNames names(*mapScene_);
  g_backend->ReleaseTexture(slot);
  names.CopyWantedToLoaded(slot);
  if (slot == kLeaderSlot) g_leaderFigureValid = false;
  std::u16string_view name = names.Loaded(slot);
  // An empty name (a line past the end of a shorter list) leaves the slot empty like the null
  // picture does.
  if (!name.empty() && name != kNullPicture) {
    const auto path = DataListPath(system_->runtime.dataPath, name);
    if (!path || !g_backend->LoadPng(slot, *path)) return false;
  }
  g_backend->Yield();
  return true;
}

bool CReSur::LoadTextures(int32_t mode) {
  MapSceneEntity& m = *mapScene_;
  if (m.texturesReloading == 1 && mode == 0) {
    const int32_t s = g_textureLoadStep;
    if (s >= kLastStep) {
      g_textureLoadStep = kLastStep;
      m.texturesReloading = 0;
      return true;
    }
    int32_t first = 0, end = 0;
    if (s <= 41) {
      first = 10 * s;
      end = first + 10;
    } else if (s == 42) {
      first = 420;
      end = 424;
    }
    for (int32_t n = first; n < end; ++n)
      if (!LoadSlot(n)) return false;
    if (s == 0) {
      g_backend->RenderAsciiAtlas(1);
      g_backend->RenderAsciiAtlas(2);
    }
    g_backend->RenderTextPage(kFirstTextPage + s);
    g_textureLoadStep = s + 1;
  } else if (m.texturesReloading == 0 && (mode == 2 || mode == 3)) {
    TextureNames names(m);
    const int32_t first = mode == 2 ? kMapFirst : kCommonFirst;
    const int32_t end = mode == 2 ? kMapEnd : kCommonEnd;
    for (int32_t n = first; n < end; ++n)
      if (names.Loaded(n) != names.Wanted(n) && !LoadSlot(n)) return false;
  }
  return LoadLeaderFigure();
}

bool CReSur::LoadLeaderFigure() {
  MapSceneEntity& m = *mapScene_;
  const int32_t count = std::clamp<int32_t>(m.partyCount, 0, 5);
  int32_t id = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = m.partyMembers[i];
    if (c >= 0 && c < 48 && m.characterAbsent[c] == 0) {
      id = c;
      break;
    }
  }
  if (id < 0) return true;
  TextureNames names(m);
  const int32_t source = 24 + id;  // the graphics list's picture of that character
  const std::u16string_view wanted = names.Wanted(source);
  const bool noPicture = wanted.empty() || wanted == kNullPicture;
  if (g_leaderFigureValid && wanted == g_leaderFigureName &&
      (noPicture || g_backend->HasTexture(kLeaderSlot)))
    return true;
  g_leaderFigureValid = false;
  g_backend->ReleaseTexture(kLeaderSlot);
  names.CopyWantedToLoaded(source);
  bool ok = noPicture;
  if (!ok) {
    const auto path = DataListPath(system_->runtime.dataPath, wanted);
    ok = path && g_backend->LoadPng(kLeaderSlot, *path);
  }
  if (ok) {
    g_leaderFigureName = std::u16string(wanted);
    g_leaderFigureValid = true;
  }
  return ok;
}

void CReSur::RestartLoad() {
  g_textureLoadStep = 0;
  g_leaderFigureValid = false;
  mapScene_->texturesReloading = 1;
  // The typewriter's glyph textures went too: the open page is rendered again at its next draw.
  mapScene_->textProgress.redrawPage = 1;
}

bool CReSur::ReloadAll() {
  RestartLoad();
  // Steps 0..95 and the closing call; a failure leaves the step to be tried again.
  for (int32_t call = 0; call <= kLastStep && mapScene_->texturesReloading == 1; ++call)
    if (!LoadTextures(0)) return false;
  return mapScene_->texturesReloading == 0;
}

CSetVerTex::CSetVerTex()
    : graphics_(g_game->graphics), system_(g_game->system), mapScene_(g_game->mapScene) {}

int32_t CSetVerTex::QueueSprite(const SpriteParams& p) {
  graphics_->QueueSprite(p);
  return 1;
}
