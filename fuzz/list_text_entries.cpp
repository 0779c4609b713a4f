// The lists of six-line entries (item and magic descriptions, talk messages), through every
// loader of that kind.
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LoadListEveryWay(data, size,
                         {&CLoadFile::LoadItemDescriptions, &CLoadFile::LoadMagicDescriptions,
                          &CLoadFile::LoadTalkMessages});
  return 0;
}
