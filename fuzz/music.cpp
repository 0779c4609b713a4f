// An Ogg Vorbis music track, opened into its slot and streamed by the music thread's passes
// through its loop, with the rewind a map change asks for, the way the game plays it.
#include "fuzz_host.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "support/data_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kTrack = 1;
  constexpr int64_t kSecond = 44100;
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"ogg\\bgm.ogg", {data, size});
  h.files.Put(u"ogg\\bgm.ogg.sli", fixture::Utf16(u"LoopStart=0\r\n\r\nLoopLength=0\r\n"));
  fuzz::SoundRig sound;
  System& system = sound.system;
  COggVStm ogg(&system);
  OggSlot& slot = g_oggSlots[kTrack];
  if (ogg.OpenSlot(u"ogg\\bgm.ogg", kTrack)) {
    // A short loop, so that a few passes reach its end (or the stream's) and jump back.
    system.runtime.loopStart[kTrack] = kSecond / 4;
    system.runtime.loopLength[kTrack] = kSecond / 4;
    if (CLoadSnd(&sound.audio, &system).CreateBgmVoice()) {
      system.runtime.bgmTrack = kTrack;
      for (int pass = 0; pass < 24; ++pass) {
        if (pass == 16) slot.rewindPending = true;  // a map change restarts the music
        sound.audio.BgmPass();
        sound.device.AdvanceMs(200);
      }
    }
  }
  ogg.CloseSlot(kTrack);
  return 0;
}
