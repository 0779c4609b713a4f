// An Ogg Vorbis sound effect, loaded whole into its voice.
#include "fuzz_host.h"
#include "platform/sound.h"
#include "support/fake_audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"ogg\\se.ogg", {data, size});
  System system;
  system.runtime.soundMode = kSoundOgg;
  fake::AudioDevice device;
  CXa2 audio;
  audio.system = &system;
  audio.xaudio = &device;
  if (audio.LoadSeOgg(u"ogg\\se.ogg", 3)) audio.PlaySe(3);
  audio.Shutdown();
  return 0;
}
