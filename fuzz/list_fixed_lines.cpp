// The lists of 18-unit lines (scenario, texture, graphics and sound lists), through every
// loader of that kind.
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LoadListEveryWay(data, size,
                         {&CLoadFile::LoadScenarioFileList, &CLoadFile::LoadMapTextureList,
                          &CLoadFile::LoadCommonTextureList, &CLoadFile::LoadGraphicsList,
                          &CLoadFile::LoadSoundList});
  return 0;
}
