#include "os/gl_gpu.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/files.h"
#include "os/window.h"

namespace os {

namespace {

constexpr int32_t kMaxQuads = 14970;  // the renderer's queue, overflow element included
// A long frame is handed on in parts of about this many quads: a software rasterizer then draws
// one part while the next is being set up.
constexpr int32_t kFlushQuads = 800;
// Textures of the two slot sizes are layers of array textures ("chunks"), so that quads of
// different slots can share a draw; a chunk is made when the first of its layers is needed.
struct PoolShape {
  int32_t size, layersPerChunk;
};
constexpr PoolShape kPools[2] = {{512, 16}, {128, 64}};

// A vertex as the shaders take it: the sprite vertex and the array layer of its texel.
struct GlVertex {
  GpuVertex v;
  int32_t layer;
};
static_assert(sizeof(GlVertex) == 40);

// What a texture handle stands for.
struct TextureInfo {
  bool live = false;
  bool array = false;  // a layer of a chunk, else a 2D texture of its own
  GLuint name = 0;     // the chunk or the 2D texture
  int32_t pool = 0, chunk = 0, layer = 0;
};

struct Chunk {
  GLuint name = 0;
  std::vector<uint8_t> used;
};

struct Batch {
  int32_t state;
  bool array;
  GLuint texture;
  int32_t first;  // first quad in the upload
  int32_t count;
};

// Programs: texel from a 2D texture or from an array layer; with the blend factor output or
// for the plain alpha state.
enum ProgramIndex { kProgram2D = 0, kProgramArray = 1, kProgramPlain2D = 2, kProgramPlainArray = 3 };

std::string ReadText(std::u16string_view folder, std::u16string_view name) {
  Files files;
  std::u16string path(folder);
  path += name;
  auto bytes = files.Read(path);
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

// Compiles a shader; the defines go in after the #version line.
GLuint Compile(GLenum kind, const std::string& source, const std::string& defines) {
  GLuint shader = glCreateShader(kind);
  std::string text = source;
  const size_t eol = text.find('\n');
  text.insert(eol == std::string::npos ? text.size() : eol + 1, defines);
  const char* p = text.c_str();
  glShaderSource(shader, 1, &p, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const std::string& vsText, const std::string& psText, const std::string& defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vsText, "");
  GLuint ps = vs ? Compile(GL_FRAGMENT_SHADER, psText, defines) : 0;
  if (!vs || !ps) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, ps);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader link: %s\n", log);
    glDeleteProgram(program);
    return 0;
  }
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "spriteTexture"), 0);
  glUniform1i(glGetUniformLocation(program, "spriteTextures"), 1);
  return program;
}

void SetTextureParameters(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
}

// The four blend states; the factor is the constant colour or the shader's second output.
void SetBlend(int32_t state, bool factorFromVertices) {
  const GLenum f = factorFromVertices ? GL_SRC1_COLOR : GL_CONSTANT_COLOR;
  const GLenum invF = factorFromVertices ? GL_ONE_MINUS_SRC1_COLOR : GL_ONE_MINUS_CONSTANT_COLOR;
  switch (state) {
    case kBlendFactor: glBlendFuncSeparate(f, invF, GL_ONE, GL_ZERO); break;
    case kBlendTint: glBlendFuncSeparate(f, GL_ZERO, GL_ONE, GL_ZERO); break;
    case kBlendMultiply: glBlendFuncSeparate(invF, GL_DST_COLOR, GL_ONE, GL_ZERO); break;
    default: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO); break;
  }
}

// A quad that draws nothing anywhere: no texture (every texel is dropped), or the factor state
// with alpha 0 (the factor is 0: src x 0 + dst x 1; it writes alpha 1 under its texels, but the
// target's alpha is not part of the picture).
bool DrawsNothing(const GpuDraw& d, const TextureInfo* t) {
  return !t || (d.blendState == kBlendFactor && (d.color >> 24) == 0);
}

// Target pixels of clip coordinates (x to the right, y upward as GL counts them) for a target of
// width x height.
float PixelX(float x, int32_t width) { return (x + 1) * static_cast<float>(width) * 0.5f; }
float PixelY(float y, int32_t height) { return (y + 1) * static_cast<float>(height) * 0.5f; }

// Whether a quad leaves every pixel of a target of width x height as it was: it draws nothing, or
// it stays a quarter pixel short of the outermost pixel centres, so that it covers none of them
// however its corners are snapped.
bool LeavesPixelsAlone(const GpuDraw& d, const TextureInfo* t, const GpuVertex* v, int32_t width,
                       int32_t height) {
  if (DrawsNothing(d, t)) return true;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  for (int k = 1; k < 4; ++k) {
    x0 = std::min(x0, v[k].x);
    x1 = std::max(x1, v[k].x);
    y0 = std::min(y0, v[k].y);
    y1 = std::max(y1, v[k].y);
  }
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  return PixelX(x1, width) < 0.25f || PixelX(x0, width) > w - 0.25f || PixelY(y1, height) < 0.25f ||
         PixelY(y0, height) > h - 0.25f;
}

// The plain alpha state of the programs that drop nothing: texel alphas are 0 or 1, so a texel
// of alpha 0 keeps the screen's colour and alpha and one of alpha 1 replaces both, as the
// dropping shader with the plain alpha state gives.
void SetPlainAlphaBlend() {
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

struct GlGpu::State {
  Window* window = nullptr;
  SDL_Window* sdlWindow = nullptr;
  SDL_GLContext context = nullptr;
  int32_t width = 0, height = 0;
  int32_t swapInterval = -1;
  GLenum (*resetStatus)() = nullptr;  // the reset query, when the context tells of resets
  bool reset = false;                 // a reset was reported
  GLuint programs[4] = {};
  GLuint vao = 0, vbo = 0, ibo = 0, fbo = 0, colorBuffer = 0, emptyTexture = 0;
  std::vector<Chunk> chunks[2];
  std::vector<TextureInfo> textures;  // handle h is element h - 1
  std::vector<GpuTexture> freeHandles;
  std::vector<GlVertex> upload;
  std::vector<Batch> batches;
  std::vector<uint32_t> readBack;  // the last frame, bottom-up, when kept

  bool Current() const {
    return context && window && window->NativeHandle() == sdlWindow &&
           SDL_GL_MakeCurrent(sdlWindow, context) == 0;
  }
  bool EnsureCurrent() const { return SDL_GL_GetCurrentContext() == context || Current(); }
  const TextureInfo* Info(GpuTexture h) const {
    if (h == 0 || h > textures.size() || !textures[h - 1].live) return nullptr;
    return &textures[h - 1];
  }
  GpuTexture NewHandle(const TextureInfo& info) {
    if (!freeHandles.empty()) {
      const GpuTexture h = freeHandles.back();
      freeHandles.pop_back();
      textures[h - 1] = info;
      return h;
    }
    textures.push_back(info);
    return static_cast<GpuTexture>(textures.size());
  }
};

GlGpu::GlGpu() = default;

GlGpu::~GlGpu() { ReleaseDevice(); }

GlGpu::Placement GlGpu::Letterbox(int32_t dw, int32_t dh) {
  if (dw <= 0 || dh <= 0) return {0, 0, 0, 0};
  int32_t w = dw, h = dh;
  if (int64_t{dw} * 9 > int64_t{dh} * 16) w = static_cast<int32_t>(int64_t{dh} * 16 / 9);
  else h = static_cast<int32_t>(int64_t{dw} * 9 / 16);
  return {(dw - w) / 2, (dh - h) / 2, w, h};
}

bool GlGpu::HasDevice() const { return s_ && s_->context; }

int32_t GlGpu::CreateDevice(Window& window, int32_t width, int32_t height,
                            std::u16string_view shaderFolder) {
  ReleaseDevice();
  auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
  if (!sdlWindow || width <= 0 || height <= 0) return kGpuNoDevice;
  s_ = std::make_unique<State>();
  State& s = *s_;
  s.window = &window;
  s.sdlWindow = sdlWindow;
  s.width = width;
  s.height = height;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  // A context that tells of a GPU reset where the driver offers it; else a plain one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
  s.context = SDL_GL_CreateContext(sdlWindow);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
  if (!s.context) s.context = SDL_GL_CreateContext(sdlWindow);
  if (!s.context) {
    std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
    s_.reset();
    return -2;
  }
  if (SDL_GL_MakeCurrent(sdlWindow, s.context) != 0 || epoxy_gl_version() < 33) {
    ReleaseDevice();
    return -3;
  }
  // The reset query: core from 4.5, or by either robustness extension; it tells of a reset only
  // when the context was made to lose itself on one.
  if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness")) {
    s.resetStatus = glGetGraphicsResetStatus;
  } else if (epoxy_has_gl_extension("GL_ARB_robustness")) {
    s.resetStatus = glGetGraphicsResetStatusARB;
  }
  if (s.resetStatus) {
    GLint strategy = 0;
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    if (strategy != GL_LOSE_CONTEXT_ON_RESET) s.resetStatus = nullptr;
  }

  // Shaders from the executable's folder.
  const std::string vsText = ReadText(shaderFolder, u"SampleVS.glsl");
  const std::string psText = ReadText(shaderFolder, u"SamplePS.glsl");
  if (vsText.empty() || psText.empty()) {
    ReleaseDevice();
    return -1;
  }
  const char* defines[4] = {"", "#define TEXTURE_ARRAY\n", "#define PLAIN_ALPHA\n",
                            "#define TEXTURE_ARRAY\n#define PLAIN_ALPHA\n"};
  for (int i = 0; i < 4; ++i) {
    s.programs[i] = Link(vsText, psText, defines[i]);
    if (!s.programs[i]) {
      ReleaseDevice();
      return -1;
    }
  }

  // The back buffer.
  glGenRenderbuffers(1, &s.colorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, s.colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &s.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colorBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    ReleaseDevice();
    return -4;
  }

  // Vertices and the index buffer (two triangles per quad, as the strip of four gives them).
  glGenVertexArrays(1, &s.vao);
  glBindVertexArray(s.vao);
  glGenBuffers(1, &s.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(GlVertex) * 4 * kMaxQuads, nullptr, GL_STREAM_DRAW);
  for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(0));
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex), reinterpret_cast<void*>(28));
  glVertexAttribIPointer(3, 1, GL_INT, sizeof(GlVertex), reinterpret_cast<void*>(36));
  std::vector<uint16_t> indices(6 * kMaxQuads);
  for (int32_t q = 0; q < kMaxQuads; ++q) {
    const auto b = static_cast<uint16_t>(4 * q);
    uint16_t* i = &indices[6 * q];
    i[0] = b; i[1] = b + 1; i[2] = b + 2; i[3] = b + 2; i[4] = b + 1; i[5] = b + 3;
  }
  glGenBuffers(1, &s.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
  s.upload.resize(4 * kMaxQuads);
  std::memset(s.upload.data(), 0, s.upload.size() * sizeof(GlVertex));
  s.batches.reserve(kMaxQuads);

  // A texture that samples transparent black.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  const uint16_t clear = 0;
  glGenTextures(1, &s.emptyTexture);
  glBindTexture(GL_TEXTURE_2D, s.emptyTexture);
  SetTextureParameters(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, 1, 1, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, &clear);

  // Fixed state: no depth buffer, no depth clipping, no culling, blending on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  SetBlend(kBlendAlpha, false);
  glBlendColor(0, 0, 0, 0);
  glViewport(0, 0, width, height);
  if (glGetError() != GL_NO_ERROR) {
    ReleaseDevice();
    return -5;
  }
  return 1;
}

void GlGpu::ReleaseDevice() {
  if (!s_) return;
  State& s = *s_;
  if (s.Current()) {
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint p : s.programs)
      if (p) glDeleteProgram(p);
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.ibo) glDeleteBuffers(1, &s.ibo);
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.colorBuffer) glDeleteRenderbuffers(1, &s.colorBuffer);
    if (s.emptyTexture) glDeleteTextures(1, &s.emptyTexture);
    for (auto& pool : s.chunks)
      for (Chunk& c : pool)
        if (c.name) glDeleteTextures(1, &c.name);
    for (const TextureInfo& t : s.textures)
      if (t.live && !t.array) glDeleteTextures(1, &t.name);
    glFinish();
    SDL_GL_MakeCurrent(s.sdlWindow, nullptr);
  }
  // Deleting the context frees whatever is still in it (also when the window is already gone).
  if (s.context) SDL_GL_DeleteContext(s.context);
  s_.reset();
}

void GlGpu::ForgetDevice() {
  if (s_) s_->context = nullptr;  // the device is dropped without releasing it
  s_.reset();
}

GpuTexture GlGpu::CreateTexture(int32_t /*slot*/, int32_t width, int32_t height,
                                const uint16_t* texels) {
  if (!s_ || !s_->context || !texels || width <= 0 || height <= 0) return 0;
  State& s = *s_;
  if (!s.EnsureCurrent()) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  for (int32_t pool = 0; pool < 2; ++pool) {
    const PoolShape shape = kPools[pool];
    if (width != shape.size || height != shape.size) continue;
    // The lowest free layer, in a new chunk when every chunk is full.
    std::vector<Chunk>& chunks = s.chunks[pool];
    int32_t chunk = 0, layer = -1;
    for (; chunk < static_cast<int32_t>(chunks.size()) && layer < 0; ++chunk) {
      auto it = std::find(chunks[chunk].used.begin(), chunks[chunk].used.end(), 0);
      if (it != chunks[chunk].used.end()) layer = static_cast<int32_t>(it - chunks[chunk].used.begin());
    }
    if (layer >= 0) {
      --chunk;
    } else {
      Chunk c;
      c.used.assign(shape.layersPerChunk, 0);
      glGenTextures(1, &c.name);
      glBindTexture(GL_TEXTURE_2D_ARRAY, c.name);
      SetTextureParameters(GL_TEXTURE_2D_ARRAY);
      glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB5_A1, shape.size, shape.size, shape.layersPerChunk, 0,
                   GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, nullptr);
      if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &c.name);
        return 0;
      }
      chunks.push_back(std::move(c));
      chunk = static_cast<int32_t>(chunks.size()) - 1;
      layer = 0;
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, chunks[chunk].name);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, width, height, 1, GL_BGRA,
                    GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
    if (glGetError() != GL_NO_ERROR) return 0;
    chunks[chunk].used[layer] = 1;
    return s.NewHandle({true, true, chunks[chunk].name, pool, chunk, layer});
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  SetTextureParameters(GL_TEXTURE_2D);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, width, height, 0, GL_BGRA,
               GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
  if (glGetError() != GL_NO_ERROR || name == 0) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return s.NewHandle({true, false, name, 0, 0, 0});
}

void GlGpu::ReleaseTexture(GpuTexture texture) {
  if (!s_ || !s_->context) return;
  State& s = *s_;
  const TextureInfo* info = s.Info(texture);
  if (!info) return;
  if (info->array) {
    s.chunks[info->pool][info->chunk].used[info->layer] = 0;
  } else if (s.EnsureCurrent()) {
    glDeleteTextures(1, &info->name);
  }
  s.textures[texture - 1] = {};
  s.freeHandles.push_back(texture);
}

// Batched: quads that draw nothing on the target are left out; the others go in runs that share
// the blend state and the texture (a chunk holds many slots), one draw call a run.
void GlGpu::DrawBatched(const GpuFrame& frame, int32_t count, uint32_t target) {
  State& s = *s_;
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, s.width, s.height);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  const int32_t drawn = BatchQuads(frame, count);
  lastQuadsDrawn_ = drawn;
  if (drawn > 0)
    glBufferData(GL_ARRAY_BUFFER, sizeof(GlVertex) * 4 * drawn, s.upload.data(), GL_STREAM_DRAW);
  DrawBatches();
}

// Puts the vertices of the quads that can change a pixel in the upload, in batches; returns how
// many quads went in.
int32_t GlGpu::BatchQuads(const GpuFrame& frame, int32_t count) {
  State& s = *s_;
  const int32_t w = s.width, h = s.height;
  s.batches.clear();
  int32_t drawn = 0;
  for (int32_t q = 0; q < count; ++q) {
    const GpuDraw& d = frame.draws[q];
    const TextureInfo* t = s.Info(d.texture);
    if (LeavesPixelsAlone(d, t, &frame.vertices[4 * q], w, h)) continue;
    Batch* b = s.batches.empty() ? nullptr : &s.batches.back();
    if (!b || b->state != d.blendState || b->texture != t->name || b->array != t->array) {
      s.batches.push_back({d.blendState, t->array, t->name, drawn, 0});
      b = &s.batches.back();
    }
    ++b->count;
    const int32_t layer = t->layer;
    GlVertex* out = &s.upload[4 * drawn];
    const GpuVertex* in = &frame.vertices[4 * q];
    out[0] = {in[0], layer};
    out[1] = {in[1], layer};
    out[2] = {in[2], layer};
    out[3] = {in[3], layer};
    ++drawn;
  }
  return drawn;
}

// One draw call per batch, with its program, blend state and texture set when they change.
void GlGpu::DrawBatches() {
  State& s = *s_;
  int32_t state = -1, pending = 0;
  GLuint program = 0, bound2D = 0, boundArray = 0;
  for (const Batch& b : s.batches) {
    const bool plain = b.state == kBlendAlpha;
    const GLuint want = s.programs[(plain ? 2 : 0) + (b.array ? 1 : 0)];
    if (want != program) {
      glUseProgram(want);
      program = want;
    }
    if (b.state != state) {
      if (plain) SetPlainAlphaBlend();
      else SetBlend(b.state, true);
      state = b.state;
    }
    if (b.array && b.texture != boundArray) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D_ARRAY, b.texture);
      glActiveTexture(GL_TEXTURE0);
      boundArray = b.texture;
    } else if (!b.array && b.texture != bound2D) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      bound2D = b.texture;
    }
    glDrawElements(GL_TRIANGLES, 6 * b.count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * 12));
    ++lastDrawCalls_;
    pending += b.count;
    if (pending >= kFlushQuads) {
      glFlush();
      pending = 0;
    }
  }
}

int32_t GlGpu::DrawFrame(const GpuFrame& frame) {
  lastDrawCalls_ = 0;
  lastQuadsDrawn_ = 0;
  if (!s_ || !s_->context) return kGpuNoDevice;
  State& s = *s_;
  if (!s.EnsureCurrent()) return kGpuDeviceLost;
  const int32_t count = std::clamp(frame.quadCount, 0, kMaxQuads);

  // A window of the back buffer's size is drawn into directly; any other size gets the back
  // buffer stretched into it at the present.
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(s.sdlWindow, &dw, &dh);
  const bool direct = dw == s.width && dh == s.height;
  glEnable(GL_BLEND);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);

  if (mode_ == DrawMode::PerQuad) {
    glBindFramebuffer(GL_FRAMEBUFFER, direct ? 0 : s.fbo);
    glViewport(0, 0, s.width, s.height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The whole vertex array every frame; per quad its blend state when needed, its texture
    // and one draw.
    for (int32_t q = 0; q < count; ++q) {
      const TextureInfo* t = s.Info(frame.draws[q].texture);
      const int32_t layer = t && t->array ? t->layer : 0;
      for (int k = 0; k < 4; ++k) s.upload[4 * q + k] = {frame.vertices[4 * q + k], layer};
    }
    glBufferData(GL_ARRAY_BUFFER, sizeof(GlVertex) * 4 * kMaxQuads, s.upload.data(), GL_STREAM_DRAW);
    int32_t previous = kBlendAlpha;
    SetBlend(kBlendAlpha, false);
    GLuint program = 0;
    lastQuadsDrawn_ = count;
    for (int32_t q = 0; q < count; ++q) {
      const GpuDraw& d = frame.draws[q];
      if (d.blendState != previous || d.blendState != kBlendAlpha) {
        SetBlend(d.blendState, false);
        glBlendColor(d.blendFactor[0], d.blendFactor[1], d.blendFactor[2], d.blendFactor[3]);
        previous = d.blendState;
      }
      const TextureInfo* t = s.Info(d.texture);
      const bool array = t && t->array;
      const GLuint want = s.programs[array ? kProgramArray : kProgram2D];
      if (want != program) {
        glUseProgram(want);
        program = want;
      }
      if (array) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D_ARRAY, t->name);
        glActiveTexture(GL_TEXTURE0);
      } else {
        glBindTexture(GL_TEXTURE_2D, t ? t->name : s.emptyTexture);
      }
      glDrawArrays(GL_TRIANGLE_STRIP, 4 * q, 4);
      ++lastDrawCalls_;
    }
  } else {
    DrawBatched(frame, count, direct ? 0 : s.fbo);
  }

  if (keepReadBack_) {
    s.readBack.resize(static_cast<size_t>(s.width) * s.height);
    glReadBuffer(direct ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, s.width, s.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, s.readBack.data());
  }

  // Present: the back buffer stretched into the largest 16:9 rectangle of the window.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  if (!direct && dw > 0 && dh > 0) {
    const Placement p = Letterbox(dw, dh);
    const int x = p.x, y = p.y, w = p.width, h = p.height;
    if (w != dw || h != dh) {  // black bars
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, s.width, s.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      (w == s.width && h == s.height) ? GL_NEAREST : GL_LINEAR);
  }
  if (frame.swapInterval != s.swapInterval) {
    SDL_GL_SetSwapInterval(frame.swapInterval ? 1 : 0);
    s.swapInterval = frame.swapInterval;
  }
  SDL_GL_SwapWindow(s.sdlWindow);

  bool lost = simulateLoss_;
  simulateLoss_ = false;
  if (DeviceStatus() != kGpuOk) lost = true;
  return lost ? kGpuDeviceLost : kGpuOk;
}

bool GlGpu::HasResetNotification() const { return s_ && s_->context && s_->resetStatus; }

int32_t GlGpu::DeviceStatus() {
  if (!HasResetNotification()) return kGpuOk;
  State& s = *s_;
  // Once reset, the context stays lost: the status is asked only until it says so.
  if (!s.reset && s.resetStatus() != GL_NO_ERROR) s.reset = true;
  return s.reset ? kGpuDeviceLost : kGpuOk;
}

void GlGpu::Finish() {
  if (s_ && s_->context) glFinish();
}

bool GlGpu::ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!s_ || !s_->context || s_->readBack.empty()) return false;
  const State& s = *s_;
  width = s.width;
  height = s.height;
  pixels.resize(s.readBack.size());
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width], &s.readBack[static_cast<size_t>(height - 1 - y) * width],
                static_cast<size_t>(width) * 4);
  return true;
}

}  // namespace os
