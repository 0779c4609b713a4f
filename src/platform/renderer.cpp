/*
 * Collects each sprite as a textured, coloured quad in per-frame arrays, then hands those arrays
 * to the host's GPU object as one frame, in the order they were queued. RenderFrame leaves the
 * queue as it is, so ClearSpriteQueue has to run before the next frame's sprites are queued. The
 * same class keeps the table of texture handles, where 0 means an empty slot, and converts bitmaps
 * to 16-bit texels with a one-bit alpha. InitDevice must succeed first: until then texture uploads
 * fail and RenderFrame returns an error.
 */
#include "platform/renderer.h"

#include <cmath>
#include <cstring>

#include "game/state_records.h"
#include "os/host.h"
#include "platform/system_record.h"

namespace {

// Cosine and sine of angle j/256 of a turn, for as long as the game record does not carry them.
struct AngleTables {
  double cosTable[256];
  double sinTable[256];
  AngleTables() {
    for (int j = 0; j < 256; ++j) {
      // 256 steps make a full turn, so j = 64 is a quarter turn: cosine 0, sine 1.
      cosTable[j] = std::cos(j * M_PI / 128.0);
      sinTable[j] = std::sin(j * M_PI / 128.0);
    }
  }
};
const AngleTables& BuiltInTables() {
  static const AngleTables tables;
  return tables;
}

// The game record's tables when it has them.
template <class Record>
void TablesOf(const Record* record, const double*& cosT, const double*& sinT) {
  // Decided at compile time: a record type without both tables skips this block, and a null record
  // falls through to the built-in ones.
  if constexpr (requires { record->cosTable[0]; record->sinTable[0]; }) {
    if (record) {
      cosT = &record->cosTable[0];
      sinT = &record->sinTable[0];
      return;
    }
  }
  cosT = BuiltInTables().cosTable;
  sinT = BuiltInTables().sinTable;
}

constexpr float kDefaultUvBias = 1e-6f;

}  // namespace

CDx_Gr::CDx_Gr() = default;

CDx_Gr::~CDx_Gr() = default;

int32_t CDx_Gr::InitDevice() {
  if (!g_host || !g_host->gpu || !g_host->window) return -1;
  const os::Rect r = g_host->window->GetRect();
  const std::u16string folder =
      system && !system->runtime.exeFolder.empty() ? system->runtime.exeFolder : os::ExecutableFolder();
  const int32_t rc = g_host->gpu->CreateDevice(*g_host->window, r.Width(), r.Height(), folder);
  if (rc < 0) return rc;
  // Set only on success, since the other methods take a non-null device as ready for use.
  device = g_host->gpu;
  return 1;
}

// The colour matters only for the normal mode: 0x80FFFFFF gives the factor state, 0xFFFF0000 the
// tint, 0xFFFFFFFF plain alpha. Other modes ignore it.
int32_t CDx_Gr::BlendStateOf(int32_t blend, uint32_t color) {
  if (blend == kSpriteBlendNormal) {
    if ((color >> 24) < 255) return os::kBlendFactor;
    return (color & 0xFFFFFFu) == 0xFFFFFFu ? os::kBlendAlpha : os::kBlendTint;
  }
  return blend == kSpriteBlendMultiply ? os::kBlendMultiply : os::kBlendAlpha;
}

int32_t CDx_Gr::QueueSprite(const SpriteParams& p) {
  // Once the queue is full, quadCount stops growing and further sprites overwrite the one element
  // past the limit, which RenderFrame does not reach. The arrays therefore need that extra
  // element.
  const int32_t n = quadCount;
  quadTexture[n] = p.texture;
  quadColor[n] = p.color;
  quadBlend[n] = p.blend;
  if (quadCount < kMaxQuadsPerFrame) ++quadCount;

  // Texture coordinates in the slot's texel size, nudged by the bias as the flip says.
  const float h = p.texture < kFirstSmallSlot ? 1.0f / 512.0f : 1.0f / 128.0f;
  const float b = system ? system->runtime.uvBias : kDefaultUvBias;
  // In a 512-texel slot, srcX 64 with srcWidth 32 spans 0.125 to 0.1875 before the bias. The
  // 64-bit sums keep large arguments from overflowing.
  float uL = static_cast<float>(p.srcX) * h;
  float uR = static_cast<float>(int64_t{p.srcX} + p.srcWidth) * h;
  float vT = static_cast<float>(p.srcY) * h;
  float vB = static_cast<float>(int64_t{p.srcY} + p.srcHeight) * h;
  const int32_t flip = (p.flip >= 1 && p.flip <= 3) ? p.flip : 0;
  switch (flip) {
    case 1: uL -= b; uR -= b; vT += b; vB += b; break;
    case 2: uL += b; uR += b; vT -= b; vB += b; break;
    case 3: uL -= b; uR += b; vT -= b; vB += b; break;
    default: uL += b; uR += b; vT += b; vB += b; break;
  }

  // Corners about the pivot: bottom-left, top-left, bottom-right, top-right.
  const float cx = static_cast<float>(p.x) + p.pivotX;
  const float cy = static_cast<float>(p.y) + p.pivotY;
  // Offsets from the pivot, so that scaling and rotation leave the pivot in place: width 32,
  // pivotX 16 and scaleX 2 give -32 and 32.
  const float left = (static_cast<float>(p.x) - cx) * p.scaleX;
  const float right = (static_cast<float>(int64_t{p.x} + p.width) - cx) * p.scaleX;
  const float top = (static_cast<float>(p.y) - cy) * p.scaleY;
  const float bottom = (static_cast<float>(int64_t{p.y} + p.height) - cy) * p.scaleY;
  float px[4] = {left, left, right, right};
  float py[4] = {bottom, top, bottom, top};
  float pz[4] = {0.5f, 0.5f, 0.5f, 0.5f};

  float tu[4], tv[4];
  // Flips swap texture coordinates and leave the corners alone: 1 mirrors left to right, 2 top to
  // bottom, 3 both.
  switch (flip) {
    case 1: tu[0] = uR; tv[0] = vB; tu[1] = uR; tv[1] = vT; tu[2] = uL; tv[2] = vB; tu[3] = uL; tv[3] = vT; break;
    case 2: tu[0] = uL; tv[0] = vT; tu[1] = uL; tv[1] = vB; tu[2] = uR; tv[2] = vT; tu[3] = uR; tv[3] = vB; break;
    case 3: tu[0] = uR; tv[0] = vT; tu[1] = uR; tv[1] = vB; tu[2] = uL; tv[2] = vT; tu[3] = uL; tv[3] = vB; break;
    default: tu[0] = uL; tv[0] = vB; tu[1] = uL; tv[1] = vT; tu[2] = uR; tv[2] = vB; tu[3] = uR; tv[3] = vT; break;
  }

  const bool rotated = p.rotZ != 0 || p.rotY != 0 || p.rotX != 0;
  if (rotated) {
    const double* c = nullptr;
    const double* s = nullptr;
    TablesOf(mapScene, c, s);
    // The mask wraps angles into the tables: 256 becomes 0 and -64 becomes 192.
    const int kz = p.rotZ & 255, ky = p.rotY & 255, kx = p.rotX & 255;
    for (int k = 0; k < 4; ++k) {
      // Turns about Z, then Y, then X, each step using the one before, so the order affects the
      // result. The corner is overwritten only after all three.
      const float x1 = static_cast<float>(px[k] * c[kz] - py[k] * s[kz]);
      const float y1 = static_cast<float>(px[k] * s[kz] + py[k] * c[kz]);
      const float x2 = static_cast<float>(x1 * c[ky] + pz[k] * s[ky]);
      const float z1 = static_cast<float>(pz[k] * c[ky] - x1 * s[ky]);
      const float z2 = static_cast<float>(z1 * c[kx] + y1 * s[kx]);
      const float y2 = static_cast<float>(y1 * c[kx] - z1 * s[kx]);
      px[k] = x2;
      py[k] = y2;
      pz[k] = z2;
    }
  }

  const float r = static_cast<float>((p.color >> 16) & 0xFF) / 256.0f;
  const float g = static_cast<float>((p.color >> 8) & 0xFF) / 256.0f;
  const float bl = static_cast<float>(p.color & 0xFF) / 256.0f;
  const float a = static_cast<float>(p.color >> 24) / 256.0f;
  SpriteVertex* v = &vertices[4 * n];
  for (int k = 0; k < 4; ++k) {
    const float sx = cx + px[k];
    const float sy = cy + py[k];
    // Maps a 1280 x 720 screen with y downwards to -1..1 with y upwards: sx 0 gives -1, 640 gives
    // 0, 1280 gives 1.
    v[k].x = -(1280.0f - 2.0f * sx) * (1.0f / 1280.0f);
    v[k].y = (720.0f - 2.0f * sy) * 1.38888e-3f;
    // Depth is scaled far down from pixel units, and the offset for rotated sprites keeps corners
    // with negative depth above 0: -1000 gives 0.7192.
    v[k].z = pz[k] * 0.0001f + (rotated ? 0.8192f : 0.0f);
    v[k].r = r;
    v[k].g = g;
    v[k].b = bl;
    v[k].a = a;
    v[k].u = tu[k];
    v[k].v = tv[k];
  }
  return 1;
}

void CDx_Gr::ClearSpriteQueue() {
  // Only the elements a frame can have written are non-zero (the overflow element included).
  const int32_t used = quadCount < kMaxQuadsPerFrame ? quadCount : kQuadArraySize;
  // quadBlend can keep old values because QueueSprite writes an element's blend before RenderFrame
  // reads it.
  std::memset(quadTexture, 0, sizeof(int32_t) * used);
  std::memset(quadColor, 0, sizeof(uint32_t) * used);
  std::memset(vertices, 0, sizeof(SpriteVertex) * 4 * used);
  quadCount = 0;
}

int32_t CDx_Gr::RenderFrame() {
  if (!device) return os::kGpuNoDevice;
  for (int32_t i = 0; i < quadCount; ++i) {
    const uint32_t c = quadColor[i];
    const int32_t slot = quadTexture[i];
    os::GpuDraw& d = draws_[i];
    d.slot = slot;
    // A slot number outside the table draws with handle 0, the same as an empty slot.
    d.texture = (slot >= 0 && slot < kTextureSlotCount) ? textures[slot] : 0;
    d.color = c;
    d.blendState = BlendStateOf(quadBlend[i], c);
    const float a = static_cast<float>(c >> 24) / 256.0f;
    // The factor's colour is multiplied by its alpha: 0x80FF0000 gives about 0.498, 0, 0 and 0.5.
    d.blendFactor[0] = static_cast<float>((c >> 16) & 0xFF) / 256.0f * a;
    d.blendFactor[1] = static_cast<float>((c >> 8) & 0xFF) / 256.0f * a;
    d.blendFactor[2] = static_cast<float>(c & 0xFF) / 256.0f * a;
    d.blendFactor[3] = a;
  }
  os::GpuFrame frame;
  frame.vertices = vertices;
  frame.draws = draws_;
  frame.quadCount = quadCount;
  frame.swapInterval = system && system->display.vsync != 0 ? 1 : 0;
  const int32_t rc = device->DrawFrame(frame);
  // Only raises a request; the device and textures are not touched here.
  if (rc == os::kGpuDeviceLost && system) system->display.deviceLostRequest = 1;
  return rc;
}

bool CDx_Gr::ReleaseDevice() {
  if (device) {
    // Textures go before the device that made them. Clearing the handles and the pointer makes a
    // second call do nothing.
    for (int32_t slot = kTextureSlotCount - 1; slot >= 0; --slot) {
      if (textures[slot]) device->ReleaseTexture(textures[slot]);
      textures[slot] = 0;
    }
    device->ReleaseDevice();
  }
  device = nullptr;
  return true;
}

int32_t CDx_Gr::DeviceRemovedReason() { return device ? device->DeviceStatus() : os::kGpuOk; }

// Unlike ReleaseDevice, drops the texture handles without releasing them one by one.
void CDx_Gr::ClearDevicePointers() {
  if (device) device->ForgetDevice();
  device = nullptr;
  std::memset(textures, 0, sizeof textures);
}

void CDx_Gr::ReleaseTexture(int32_t slot) {
  if (slot < 0 || slot >= kTextureSlotCount) return;
  if (device && textures[slot]) device->ReleaseTexture(textures[slot]);
  textures[slot] = 0;
}

bool CDx_Gr::HasTexture(int32_t slot) const {
  return slot >= 0 && slot < kTextureSlotCount && textures[slot] != 0;
}

bool CDx_Gr::StoreTexture(int32_t slot, int32_t width, int32_t height, const uint16_t* texels) {
  if (!device || slot < 0 || slot >= kTextureSlotCount) return false;
  // The old texture goes first, so a failed creation leaves the slot empty, not with its former
  // image.
  ReleaseTexture(slot);  // a slot loaded again gives up its earlier texture
  const os::GpuTexture t = device->CreateTexture(slot, width, height, texels);
  textures[slot] = t;
  return t != 0;
}

bool CDx_Gr::CreateTextureFromPaletteDib16(int32_t slot, const PaletteBitmap& bmp) {
  // The index count must match exactly, because the conversion loop reads 512 * 512 entries
  // unchecked.
  if (bmp.width != 512 || bmp.height != 512 ||
      bmp.indices.size() != static_cast<size_t>(bmp.width) * bmp.height)
    return false;
  uint16_t table[256];
  table[0] = 0x7C1F;  // transparent magenta, whatever the palette says
  for (int k = 1; k < 256; ++k) {
    const PaletteColor& c = bmp.palette[k];
    // Bit 15 is the opaque flag, followed by five bits per channel: red 255, green 128, blue 0
    // becomes 0xFE00.
    table[k] = static_cast<uint16_t>(0x8000 | (c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
  }
  std::vector<uint16_t> texels(512 * 512);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = table[bmp.indices[i]];
  return StoreTexture(slot, 512, 512, texels.data());
}

bool CDx_Gr::CreateTextureFromDib16(int32_t slot, const uint16_t* pixels, int32_t width, int32_t height) {
  // Pixels must hold width * height values with no padding between rows.
  if (!pixels || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
  std::vector<uint16_t> texels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint16_t c = pixels[i] & 0x7FFF;
    // The source's top bit is ignored and black becomes transparent: 0x8000 gives 0, 0x001F gives
    // 0x801F.
    texels[i] = c ? static_cast<uint16_t>(c | 0x8000) : 0;
  }
  return StoreTexture(slot, width, height, texels.data());
}
