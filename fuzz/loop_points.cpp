// A loop-point file (".sli"), then a music slot looped at its points: the reads fill every
// chunk with frames of the stream.
#include "fuzz_host.h"
#include "platform/load_snd.h"
#include "platform/ogg_stream.h"
#include "support/counting_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzHost& h = fuzz::FreshHost();
  h.files.Put(u"bgm.ogg.sli", {data, size});
  constexpr int kTrack = 1;
  constexpr int64_t kFrames = 30000;
  static System system;
  FUZZ_CHECK(CLoadSnd(nullptr, &system).LoadLoopFile(u"bgm.ogg.sli", kTrack));

  COggVStm ogg(&system);
  OggSlot& slot = g_oggSlots[kTrack];
  slot.decoder = std::make_unique<fake::CountingDecoder>(kFrames);
  slot.isOpen = 1;
  ogg.Rewind(kTrack);
  std::vector<uint8_t> chunk(CXa2::kBgmChunkBytes);
  for (int c = 0; c < 4; ++c) {
    ogg.ReadLooped(static_cast<int32_t>(chunk.size()), kTrack, chunk.data());
    FUZZ_CHECK(slot.bytesThisRead == static_cast<int32_t>(chunk.size()));
    for (size_t f = 0; f < chunk.size() / 4; ++f)
      FUZZ_CHECK(fake::CountingDecoder::FrameAt(chunk.data(), f) < kFrames);
  }
  ogg.CloseSlot(kTrack);
  return 0;
}
