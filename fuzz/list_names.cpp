// The name lists (items, magic, monsters, system strings, characters), through every loader of
// that kind.
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LoadListEveryWay(data, size,
                         {&CLoadFile::LoadItemNames, &CLoadFile::LoadMagicNames,
                          &CLoadFile::LoadMonsterNames, &CLoadFile::LoadSystemStringTable,
                          &CLoadFile::LoadCharacterNames});
  return 0;
}
