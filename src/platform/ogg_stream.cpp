#include "platform/ogg_stream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/game.h"
#include "os/host.h"
#include "os/utf.h"
#include "platform/load_snd.h"
#include "platform/system_record.h"

OggSlot g_oggSlots[kBgmTrackCount];

namespace {

size_t ReadCb(void* ptr, size_t size, size_t n, void* source) {
  return std::fread(ptr, size, n, static_cast<FILE*>(source));
}
int SeekCb(void* source, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}
int CloseCb(void* source) { return std::fclose(static_cast<FILE*>(source)); }
long TellCb(void* source) { return static_cast<long>(ftello(static_cast<FILE*>(source))); }

class VorbisDecoder final : public PcmDecoder {
 public:
  ~VorbisDecoder() override { ov_clear(&vorbisFile); }  // closes musicFile
  long Read(char* buffer, int bytes, int* section) override {
    return ov_read(&vorbisFile, buffer, bytes, 0, 2, 1, section);
  }
  bool SeekFrame(int64_t frame) override { return ov_pcm_seek(&vorbisFile, frame) == 0; }
  int64_t TotalFrames() override {
    const ogg_int64_t total = ov_pcm_total(&vorbisFile, -1);
    return total < 0 ? -1 : total;
  }
  int Channels() override { return vorbisInfo ? vorbisInfo->channels : 2; }

  OggVorbis_File vorbisFile{};
  vorbis_info* vorbisInfo = nullptr;
  FILE* musicFile = nullptr;
};

}  // namespace

std::unique_ptr<PcmDecoder> OpenVorbis(FILE* file, VorbisOpenError* error) {
  *error = VorbisOpenError::None;
  if (!file) {
    *error = VorbisOpenError::NotOgg;
    return nullptr;
  }
  auto d = std::make_unique<VorbisDecoder>();
  const ov_callbacks callbacks{ReadCb, SeekCb, CloseCb, TellCb};
  if (ov_open_callbacks(file, &d->vorbisFile, nullptr, 0, callbacks) < 0) {
    std::fclose(file);  // the decoder does not take a file it could not open
    d->vorbisFile = OggVorbis_File{};
    // ov_clear of a zeroed record is harmless; the file is already closed.
    *error = VorbisOpenError::NotOgg;
    return nullptr;
  }
  d->musicFile = file;
  d->vorbisInfo = ov_info(&d->vorbisFile, -1);
  if (!d->vorbisInfo) {
    *error = VorbisOpenError::NoInfo;
    return nullptr;  // the decoder and its file are released here
  }
  return d;
}

COggVStm::COggVStm() : system(g_game ? g_game->system : nullptr) {}
COggVStm::COggVStm(System* s) : system(s) {}
COggVStm::~COggVStm() = default;

bool COggVStm::OpenSlot(std::u16string_view path, int n) {
  if (n < 0 || n >= kBgmTrackCount) return false;
  CloseSlot(n);
  OggSlot& s = g_oggSlots[n];
  FILE* f = g_host && g_host->files ? g_host->files->OpenRead(path) : nullptr;
  if (!f) {
    std::fprintf(stderr, "Open Error : %s", os::ToUtf8(path).c_str());
    return false;
  }
  s.isOpen = 1;
  VorbisOpenError error;
  s.decoder = OpenVorbis(f, &error);
  if (error == VorbisOpenError::NotOgg) {
    std::fprintf(stderr, "Input does not appear to be an Ogg bitstream.\n");
    s.isOpen = 0;
    return false;
  }
  if (error == VorbisOpenError::NoInfo) {
    std::fprintf(stderr, "Get Info Error\n");
    s.isOpen = 0;
    return false;
  }
  s.loopReached = 0;
  s.bytesSinceLoopStart = 0;
  s.loopStartBytes = 0;
  std::u16string loopFile(path);
  loopFile += u".sli";
  if (!CLoadSnd(nullptr, system).LoadLoopFile(loopFile, n)) return false;
  Rewind(n);
  return true;
}

void COggVStm::Rewind(int n) {
  if (n < 0 || n >= kBgmTrackCount) return;
  OggSlot& s = g_oggSlots[n];
  s.bytesThisRead = 0;
  s.lastReadResult = 0;
  s.loopReached = 0;
  s.bytesSinceLoopStart = 0;
  s.loopStartBytes = 0;
  if (s.isOpen && s.decoder) s.decoder->SeekFrame(0);
}

void COggVStm::CloseSlot(int n) {
  if (n < 0 || n >= kBgmTrackCount) return;
  OggSlot& s = g_oggSlots[n];
  s.decoder.reset();
  s.isOpen = 0;
  s.rewindPending = false;
}

void COggVStm::ReadLooped(int32_t bytes, int n, uint8_t* buffer) {
  if (n < 0 || n >= kBgmTrackCount || bytes <= 0) return;
  OggSlot& s = g_oggSlots[n];
  s.bytesRequested = bytes;
  s.bytesThisRead = 0;
  if (!s.isOpen || !s.decoder) {
    std::memset(buffer, 0, static_cast<size_t>(bytes));
    return;
  }
  PcmDecoder& d = *s.decoder;
  const int64_t frameBytes = std::max(1, d.Channels()) * 2;

  // The loop window in frames: the loop end is clamped to the stream, a length of 0 runs to the
  // stream's end, and a loop start at or past the end loops the whole stream.
  const int64_t total = d.TotalFrames();
  int64_t loopStart = system ? system->runtime.loopStart[n].load() : 0;
  const int64_t loopLength = system ? system->runtime.loopLength[n].load() : 0;
  int64_t loopEnd = loopLength == 0 ? total : loopStart + loopLength;
  if (total >= 0 && loopEnd > total) loopEnd = total;
  if (loopEnd >= 0 && loopStart >= loopEnd) loopStart = 0;
  const int64_t endBytes = loopEnd < 0 ? INT64_MAX : loopEnd * frameBytes;

  // The loop end, or the stream ended (or failed) before it: on at the loop start. A loop that
  // yields nothing at all leaves silence.
  bool readSinceJump = true;
  auto jump = [&]() {
    if (!readSinceJump || !d.SeekFrame(loopStart)) return false;
    s.loopReached = 1;
    s.loopStartBytes = loopStart * frameBytes;
    s.bytesSinceLoopStart = 0;
    s.loopReached = 0;
    readSinceJump = false;
    return true;
  };
  while (s.bytesThisRead < bytes) {
    const int64_t position = s.loopStartBytes + s.bytesSinceLoopStart;
    const int64_t want = std::min<int64_t>(bytes - s.bytesThisRead, endBytes - position);
    if (want > 0) {
      const long r = d.Read(reinterpret_cast<char*>(buffer) + s.bytesThisRead,
                            static_cast<int>(want), &s.currentSection);
      s.lastReadResult = static_cast<int32_t>(r);
      if (r > 0) {
        s.bytesThisRead += static_cast<int32_t>(r);
        s.bytesSinceLoopStart += r;
        readSinceJump = true;
        if (position + r < endBytes) continue;
      }
    }
    if (!jump()) {
      std::memset(buffer + s.bytesThisRead, 0, static_cast<size_t>(bytes - s.bytesThisRead));
      s.bytesThisRead = bytes;
    }
  }
  s.bytesRequested = bytes;
}
