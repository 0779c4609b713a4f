// "dir.txt": read, written back and read again: the folder name survives.
#include "fuzz_host.h"
#include "platform/load_file.h"
#include "platform/system_record.h"

// Input that the first read rejects ends the run normally; once accepted, the written copy must
// load into a second, fresh System, so the first cannot supply the name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"dir.txt", {data, size});
  System first;
  if (!CLoadFile(&first, nullptr).ReadDirTxt(u"dir.txt")) return 0;
  CLoadFile(&first, nullptr).WriteDirTxt(u"again.txt");
  System second;
  FUZZ_CHECK(CLoadFile(&second, nullptr).ReadDirTxt(u"again.txt"));
  FUZZ_CHECK(second.runtime.dataFolder == first.runtime.dataFolder);
  return 0;
}
