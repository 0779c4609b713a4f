// An Ogg Vorbis sound effect, loaded whole into its voice.
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FreshHost().files.Put(u"ogg\\se.ogg", {data, size});
  fuzz::SoundRig sound;
  if (sound.audio.LoadSeOgg(u"ogg\\se.ogg", 3)) sound.audio.PlaySe(3);
  return 0;
}
