// CReSur: keeps the texture slots 0..543 in step with the wanted file names of MapSceneEntity
// (graphics list 0..159, map texture list 160..183, common texture list 184..543).
//   mode 0: one step of the progressive load (ten pictures and one text page per call);
//   mode 2: the map textures whose name changed; mode 3: the common textures whose name changed
//           (slots 184..423: the text pages and glyphs above them are never overwritten).
// A slot named "null0000.png" (or not named: past the end of a shorter list) stays empty.
// Slot 184 shows the party leader's map figure; it is decoded again only when the leader's file
// changes or the slot was emptied.
// CSetVerTex: the small view through which menus and the battle display queue sprites.
#pragma once
#include <cstdint>
#include <string_view>

class CDx_Gr;
class System;
class MapSceneEntity;
struct SpriteParams;

// What the texture set loader needs of the renderer, the PNG loader and the text renderer.
class TextureSetBackend {
 public:
  virtual ~TextureSetBackend() = default;
  virtual void ReleaseTexture(int32_t slot) = 0;
  virtual bool HasTexture(int32_t slot) = 0;
  virtual bool LoadPng(int32_t slot, std::u16string_view path) = 0;  // shows its own message
  virtual void RenderTextPage(int32_t slot) = 0;                     // 26 high, 9 wide, face 1
  virtual void RenderAsciiAtlas(int32_t kind) = 0;                   // 1 plain (6), 2 outlined (7)
  virtual void Yield() = 0;                                          // after every picture
};

// The real backend (CDx_Gr, CLoadTex, CFontDX); a test may install its own. Returns the previous.
TextureSetBackend* SetTextureSetBackend(TextureSetBackend* backend);

class CReSur {
 public:
  static constexpr int32_t kLastStep = 96;          // steps 0..95, then the closing call
  static constexpr int32_t kLeaderSlot = 184;
  static constexpr int32_t kFirstTextPage = 424;
  static constexpr int32_t kTextPages = 96;
  static constexpr int32_t kMapFirst = 160, kMapEnd = 184;
  static constexpr int32_t kCommonFirst = 184, kCommonEnd = 424;

  CReSur();  // pointers from g_game
  CReSur(System* system, MapSceneEntity* mapScene);
  virtual ~CReSur() = default;

  // False when a picture failed to load (its message has been shown); the step is then repeated
  // by the next call.
  bool LoadTextures(int32_t mode);
  bool LoadLeaderFigure();

  // Starts the progressive load again from its first step (after the device lost every slot).
  void RestartLoad();
  // RestartLoad, then every step at once: for a device re-creation outside the title scene.
  bool ReloadAll();

  // The next step of the progressive load (0..96).
  static int32_t LoadStep();

 private:
  bool LoadSlot(int32_t slot);

  CDx_Gr* graphics_ = nullptr;
  System* system_ = nullptr;
  MapSceneEntity* mapScene_ = nullptr;
};

class CSetVerTex {
 public:
  CSetVerTex();  // pointers from g_game
  virtual ~CSetVerTex() = default;
  int32_t QueueSprite(const SpriteParams& p);

 private:
  CDx_Gr* graphics_ = nullptr;
  System* system_ = nullptr;
  MapSceneEntity* mapScene_ = nullptr;
};
