// "Game.ini": read, written back, and read again: the second reading writes the same bytes.
#include "fuzz_host.h"
#include "platform/load_file.h"
#include "platform/system_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"Game.ini", {data, size});
  System first;
  CLoadFile(&first, nullptr).ReadGameIni(u"Game.ini");
  CLoadFile(&first, nullptr).WriteGameIni(u"once.ini");
  System second;
  CLoadFile(&second, nullptr).ReadGameIni(u"once.ini");
  CLoadFile(&second, nullptr).WriteGameIni(u"twice.ini");
  FUZZ_CHECK(fuzz::Written(u"once.ini") == fuzz::Written(u"twice.ini"));
  return 0;
}
