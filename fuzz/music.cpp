// An Ogg Vorbis music track, opened into its slot and streamed by the music thread's passes
// through its loop, with the rewind a map change asks for, the way the game plays it.
#include <algorithm>

#include "fuzz_host.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "platform/sound.h"
#include "support/fake_audio.h"

namespace {

fuzz::Bytes Utf16(std::u16string_view text) {
  fuzz::Bytes b = {0xFF, 0xFE};
  for (char16_t c : text) {
    b.push_back(uint8_t(c));
    b.push_back(uint8_t(c >> 8));
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kTrack = 1;
  constexpr int64_t kSecond = 44100;
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"ogg\\bgm.ogg", {data, size});
  h.files.Put(u"ogg\\bgm.ogg.sli", Utf16(u"LoopStart=0\r\n\r\nLoopLength=0\r\n"));
  System system;
  system.runtime.soundMode = kSoundOgg;
  fake::AudioDevice device;
  CXa2 audio;
  audio.system = &system;
  audio.xaudio = &device;

  COggVStm ogg(&system);
  if (ogg.OpenSlot(u"ogg\\bgm.ogg", kTrack)) {
    // A short loop inside the track, so that a few passes reach its end and jump back.
    const int64_t total = g_oggSlots[kTrack].decoder ? g_oggSlots[kTrack].decoder->TotalFrames() : -1;
    const int64_t quarter = total > 0 ? std::min(total / 4, kSecond) : 0;
    system.runtime.loopStart[kTrack] = static_cast<uint32_t>(quarter);
    system.runtime.loopLength[kTrack] = static_cast<uint32_t>(quarter);
    if (CLoadSnd(&audio, &system).CreateBgmVoice()) {
      system.runtime.bgmTrack = kTrack;
      for (int pass = 0; pass < 24; ++pass) {
        if (pass == 16) audio.RequestBgmRewind(kTrack);  // a map change restarts the music
        audio.BgmPass();
        device.AdvanceMs(200);
      }
    }
  }
  ogg.CloseSlot(kTrack);
  audio.Shutdown();
  return 0;
}
