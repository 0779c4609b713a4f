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

constexpr int32_t kMaxQuads = 14970;         // the renderer's queue, overflow element included
constexpr int32_t kSmallSize = 128;          // textures of the small-texture array
constexpr int32_t kSmallLayers = 1040;       // one per small slot
constexpr GpuTexture kLayerBit = 0x80000000u;

// A vertex as the shaders take it: the sprite vertex and the texel source.
struct GlVertex {
  GpuVertex v;
  int32_t layer;
};
static_assert(sizeof(GlVertex) == 40);

struct Batch {
  int32_t state;
  GLuint texture;  // 0: no 2D texture needed yet
  int32_t first;   // first quad in the upload
  int32_t count;
};

std::string ReadText(std::u16string_view folder, std::u16string_view name) {
  Files files;
  std::u16string path(folder);
  path += name;
  auto bytes = files.Read(path);
  if (!bytes) return {};
  return std::string(bytes->begin(), bytes->end());
}

GLuint Compile(GLenum kind, const std::string& source) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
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

}  // namespace

struct GlGpu::State {
  Window* window = nullptr;
  SDL_Window* sdlWindow = nullptr;
  SDL_GLContext context = nullptr;
  int32_t width = 0, height = 0;
  int32_t swapInterval = -1;
  bool robust = false;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, fbo = 0, colorBuffer = 0;
  GLuint emptyTexture = 0, smallArray = 0;
  std::vector<uint8_t> layerUsed = std::vector<uint8_t>(kSmallLayers, 0);
  int32_t nextLayer = 0;
  std::vector<GlVertex> upload;
  std::vector<Batch> batches;

  bool Current() const {
    return context && window && window->NativeHandle() == sdlWindow &&
           SDL_GL_MakeCurrent(sdlWindow, context) == 0;
  }
};

GlGpu::GlGpu() = default;

GlGpu::~GlGpu() { ReleaseDevice(); }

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
  s.context = SDL_GL_CreateContext(sdlWindow);
  if (!s.context) {
    std::fprintf(stderr, "GL context: %s\n", SDL_GetError());
    s_.reset();
    return -2;
  }
  if (SDL_GL_MakeCurrent(sdlWindow, s.context) != 0 || epoxy_gl_version() < 33) {
    ReleaseDevice();
    return -3;
  }
  s.robust = epoxy_has_gl_extension("GL_ARB_robustness");

  // Shaders from the executable's folder.
  const std::string vsText = ReadText(shaderFolder, u"SampleVS.glsl");
  const std::string psText = ReadText(shaderFolder, u"SamplePS.glsl");
  if (vsText.empty() || psText.empty()) {
    ReleaseDevice();
    return -1;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vsText);
  GLuint ps = vs ? Compile(GL_FRAGMENT_SHADER, psText) : 0;
  if (!vs || !ps) {
    if (vs) glDeleteShader(vs);
    ReleaseDevice();
    return -1;
  }
  s.program = glCreateProgram();
  glAttachShader(s.program, vs);
  glAttachShader(s.program, ps);
  glLinkProgram(s.program);
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint linked = 0;
  glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    glGetProgramInfoLog(s.program, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader link: %s\n", log);
    ReleaseDevice();
    return -1;
  }
  glUseProgram(s.program);
  glUniform1i(glGetUniformLocation(s.program, "spriteTexture"), 0);
  glUniform1i(glGetUniformLocation(s.program, "smallTextures"), 1);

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
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnableVertexAttribArray(3);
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

  // Textures: an empty one that samples transparent black, the small-texture array.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glActiveTexture(GL_TEXTURE1);
  glGenTextures(1, &s.smallArray);
  glBindTexture(GL_TEXTURE_2D_ARRAY, s.smallArray);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB5_A1, kSmallSize, kSmallSize, kSmallLayers, 0, GL_BGRA,
               GL_UNSIGNED_SHORT_1_5_5_5_REV, nullptr);
  glActiveTexture(GL_TEXTURE0);
  const uint16_t clear = 0;
  glGenTextures(1, &s.emptyTexture);
  glBindTexture(GL_TEXTURE_2D, s.emptyTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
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
    if (s.program) glDeleteProgram(s.program);
    if (s.vbo) glDeleteBuffers(1, &s.vbo);
    if (s.ibo) glDeleteBuffers(1, &s.ibo);
    if (s.vao) glDeleteVertexArrays(1, &s.vao);
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.colorBuffer) glDeleteRenderbuffers(1, &s.colorBuffer);
    if (s.emptyTexture) glDeleteTextures(1, &s.emptyTexture);
    if (s.smallArray) glDeleteTextures(1, &s.smallArray);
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
  if (SDL_GL_GetCurrentContext() != s.context && !s.Current()) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  if (width == kSmallSize && height == kSmallSize) {
    for (int32_t n = 0; n < kSmallLayers; ++n) {
      const int32_t layer = (s.nextLayer + n) % kSmallLayers;
      if (s.layerUsed[layer]) continue;
      glActiveTexture(GL_TEXTURE1);
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kSmallSize, kSmallSize, 1, GL_BGRA,
                      GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
      glActiveTexture(GL_TEXTURE0);
      if (glGetError() != GL_NO_ERROR) return 0;
      s.layerUsed[layer] = 1;
      s.nextLayer = (layer + 1) % kSmallLayers;
      return kLayerBit | static_cast<GpuTexture>(layer);
    }
  }
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, width, height, 0, GL_BGRA,
               GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
  if (glGetError() != GL_NO_ERROR || name == 0 || (name & kLayerBit)) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void GlGpu::ReleaseTexture(GpuTexture texture) {
  if (!s_ || !s_->context || texture == 0) return;
  State& s = *s_;
  if (texture & kLayerBit) {
    const uint32_t layer = texture & ~kLayerBit;
    if (layer < static_cast<uint32_t>(kSmallLayers)) s.layerUsed[layer] = 0;
    return;
  }
  if (SDL_GL_GetCurrentContext() != s.context && !s.Current()) return;
  GLuint name = texture;
  glDeleteTextures(1, &name);
}

int32_t GlGpu::DrawFrame(const GpuFrame& frame) {
  lastDrawCalls_ = 0;
  if (!s_ || !s_->context) return kGpuNoDevice;
  State& s = *s_;
  if (SDL_GL_GetCurrentContext() != s.context && !s.Current()) return kGpuDeviceLost;
  const int32_t count = std::clamp(frame.quadCount, 0, kMaxQuads);

  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glViewport(0, 0, s.width, s.height);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D_ARRAY, s.smallArray);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);

  auto layerOf = [](GpuTexture t) {
    return (t & kLayerBit) ? static_cast<int32_t>(t & ~kLayerBit) : -1;
  };

  if (mode_ == DrawMode::PerQuad) {
    // The whole vertex array every frame, one draw per quad.
    for (int32_t q = 0; q < count; ++q) {
      const int32_t layer = layerOf(frame.draws[q].texture);
      for (int k = 0; k < 4; ++k) s.upload[4 * q + k] = {frame.vertices[4 * q + k], layer};
    }
    glBufferData(GL_ARRAY_BUFFER, sizeof(GlVertex) * 4 * kMaxQuads, s.upload.data(), GL_STREAM_DRAW);
    int32_t previous = kBlendAlpha;
    SetBlend(kBlendAlpha, false);
    for (int32_t q = 0; q < count; ++q) {
      const GpuDraw& d = frame.draws[q];
      if (d.blendState != previous || d.blendState != kBlendAlpha) {
        SetBlend(d.blendState, false);
        glBlendColor(d.blendFactor[0], d.blendFactor[1], d.blendFactor[2], d.blendFactor[3]);
        previous = d.blendState;
      }
      const GLuint tex2d = (d.texture == 0 || (d.texture & kLayerBit)) ? s.emptyTexture : d.texture;
      glBindTexture(GL_TEXTURE_2D, tex2d);
      glDrawArrays(GL_TRIANGLE_STRIP, 4 * q, 4);
      ++lastDrawCalls_;
    }
  } else {
    // Quads without a texture draw nothing (every texel is dropped): they are left out. The
    // others go in runs that share the blend state and at most one 2D texture.
    s.batches.clear();
    int32_t drawn = 0;
    for (int32_t q = 0; q < count; ++q) {
      const GpuDraw& d = frame.draws[q];
      if (d.texture == 0) continue;
      const bool small = (d.texture & kLayerBit) != 0;
      Batch* b = s.batches.empty() ? nullptr : &s.batches.back();
      if (!b || b->state != d.blendState || (!small && b->texture && b->texture != d.texture)) {
        s.batches.push_back({d.blendState, 0, drawn, 0});
        b = &s.batches.back();
      }
      if (!small) b->texture = d.texture;
      ++b->count;
      const int32_t layer = small ? static_cast<int32_t>(d.texture & ~kLayerBit) : -1;
      GlVertex* out = &s.upload[4 * drawn];
      const GpuVertex* in = &frame.vertices[4 * q];
      out[0] = {in[0], layer};
      out[1] = {in[1], layer};
      out[2] = {in[2], layer};
      out[3] = {in[3], layer};
      ++drawn;
    }
    if (drawn > 0) {
      glBufferData(GL_ARRAY_BUFFER, sizeof(GlVertex) * 4 * kMaxQuads, nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(GlVertex) * 4 * drawn, s.upload.data());
    }
    int32_t state = -1;
    GLuint bound = 0;
    for (const Batch& b : s.batches) {
      if (b.state != state) {
        SetBlend(b.state, true);
        state = b.state;
      }
      if (b.texture && b.texture != bound) {
        glBindTexture(GL_TEXTURE_2D, b.texture);
        bound = b.texture;
      }
      glDrawElements(GL_TRIANGLES, 6 * b.count, GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(b.first) * 12));
      ++lastDrawCalls_;
    }
  }

  // Present: the back buffer stretched into the largest 16:9 rectangle of the window.
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(s.sdlWindow, &dw, &dh);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, dw, dh);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (dw > 0 && dh > 0) {
    int w = dw, h = dh;
    if (static_cast<int64_t>(dw) * 9 > static_cast<int64_t>(dh) * 16) w = static_cast<int>(int64_t{dh} * 16 / 9);
    else h = static_cast<int>(int64_t{dw} * 9 / 16);
    const int x = (dw - w) / 2, y = (dh - h) / 2;
    glBlitFramebuffer(0, 0, s.width, s.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      (w == s.width && h == s.height) ? GL_NEAREST : GL_LINEAR);
  }
  if (frame.swapInterval != s.swapInterval) {
    SDL_GL_SetSwapInterval(frame.swapInterval ? 1 : 0);
    s.swapInterval = frame.swapInterval;
  }
  SDL_GL_SwapWindow(s.sdlWindow);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);

  bool lost = simulateLoss_;
  simulateLoss_ = false;
  if (s.robust && glGetGraphicsResetStatusARB() != GL_NO_ERROR) lost = true;
  return lost ? kGpuDeviceLost : kGpuOk;
}

void GlGpu::Finish() {
  if (s_ && s_->context) glFinish();
}

bool GlGpu::ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!s_ || !s_->context) return false;
  State& s = *s_;
  width = s.width;
  height = s.height;
  std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
  pixels.resize(rows.size());
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * width], &rows[static_cast<size_t>(height - 1 - y) * width],
                static_cast<size_t>(width) * 4);
  return true;
}

}  // namespace os
