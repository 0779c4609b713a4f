// A PNG picture, read into a texture slot.
#include "fuzz_host.h"
#include "platform/load_tex.h"
#include "platform/renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzHost& h = fuzz::FreshHost();
  static System system;
  // The lambda runs on the first input only; the device it opens serves the whole process, so
  // every later input loads into slot 7 of the same graphics object.
  static CDx_Gr* graphics = [] {
    auto* g = new CDx_Gr();
    g->system = &system;
    if (g->InitDevice() != 1) std::abort();
    return g;
  }();
  h.files.Put(u"grp\\picture.png", {data, size});
  CLoadTex(graphics).LoadPng(7, u"grp\\picture.png");
  return 0;
}
