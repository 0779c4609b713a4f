#include "platform/ogg_stream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/game.h"
#include "os/host.h"
#include "os/utf.h"
#include "platform/loop_points.h"
#include "platform/system_record.h"

OggSlot g_oggSlots[kBgmTrackCount];

namespace {

size_t ReadCb(void* ptr, size_t size, size_t n, void* source) {
  return std::fread(ptr, size, n, static_cast<FILE*>(source));
}
int CloseCb(void* source) { return std::fclose(static_cast<FILE*>(source)); }

// The stream is opened without a seek callback: a seekable open would scan the whole file and
// keep the headers of every chained link, so a file of many links would cost memory and time
// in proportion. Seeks open the stream afresh instead (SeekFrame), and the length is learnt when
// the decoding first reaches the end.
const ov_callbacks kForwardOnly{ReadCb, nullptr, CloseCb, nullptr};

class VorbisDecoder final : public PcmDecoder {
 public:
  ~VorbisDecoder() override {
    const bool fileInStream = vorbisFile.datasource != nullptr;
    ov_clear(&vorbisFile);  // closes musicFile while the stream holds it
    if (!fileInStream && musicFile) std::fclose(musicFile);
  }
  long Read(char* buffer, int bytes, int* section) override {
    if (heldPos < heldBytes && bytes > 0) {  // the bytes decoded at open come first
      const int n = std::min(bytes, heldBytes - heldPos);
      std::memcpy(buffer, held + heldPos, static_cast<size_t>(n));
      heldPos += n;
      *section = heldSection;
      return n;
    }
    return Decode(buffer, bytes, section);
  }
  // The library's own seek can crash inside a damaged stream (its page reader copies a negative
  // length after the jump), while a plain read from the start does not. So a seek opens the
  // stream afresh and decodes forward to the frame.
  bool SeekFrame(int64_t frame) override {
    heldPos = heldBytes = 0;
    if (frame < 0 || !Reopen()) return false;
    const int64_t frameBytes = 2 * static_cast<int64_t>(Channels());
    char scratch[4096];
    for (int64_t left = frame * frameBytes; left > 0;) {
      int section = 0;
      const long r = Decode(scratch, static_cast<int>(std::min<int64_t>(left, sizeof scratch)), &section);
      if (r <= 0) return false;  // an error, or the stream ends before the frame
      left -= r;
    }
    return true;
  }
  int64_t TotalFrames() override { return totalFrames; }
  int Channels() override { return vorbisInfo ? vorbisInfo->channels : 2; }
  // Decodes the stream's first bytes, kept for the first Read: false when it gives none.
  bool Probe() {
    const long r = Decode(held, sizeof held, &heldSection);
    heldBytes = r > 0 ? static_cast<int>(r) : 0;
    return r > 0;
  }

  // The stream from its first page, on the same file.
  bool Reopen() {
    vorbisFile.datasource = nullptr;  // ov_clear must not close the file
    ov_clear(&vorbisFile);
    vorbisFile = OggVorbis_File{};
    vorbisInfo = nullptr;
    framesDecoded = 0;
    if (!musicFile || fseeko(musicFile, 0, SEEK_SET) != 0) return false;
    if (ov_open_callbacks(musicFile, &vorbisFile, nullptr, 0, kForwardOnly) < 0) {
      vorbisFile = OggVorbis_File{};
      return false;
    }
    vorbisInfo = ov_info(&vorbisFile, -1);
    return vorbisInfo != nullptr;
  }

  // A decoder read that counts the frames from the stream's start; its end gives the length.
  long Decode(char* buffer, int bytes, int* section) {
    long r;
    int link;
    do {  // read as a plain stream, the step into the next chained link is reported as a hole
      link = vorbisFile.current_link;
      r = ov_read(&vorbisFile, buffer, bytes, 0, 2, 1, section);
    } while (r == OV_HOLE && vorbisFile.current_link != link);
    if (r > 0) framesDecoded += r / (2 * std::max(1, Channels()));
    if (r == 0) totalFrames = framesDecoded;
    return r;
  }

  OggVorbis_File vorbisFile{};
  vorbis_info* vorbisInfo = nullptr;
  int64_t framesDecoded = 0;  // since the stream's start
  int64_t totalFrames = -1;   // unknown until the end is reached
  FILE* musicFile = nullptr;
  char held[4096];
  int heldBytes = 0, heldPos = 0, heldSection = 0;
};

}  // namespace

std::unique_ptr<PcmDecoder> OpenVorbis(FILE* file, VorbisOpenError* error) {
  *error = VorbisOpenError::None;
  if (!file) {
    *error = VorbisOpenError::NotOgg;
    return nullptr;
  }
  auto d = std::make_unique<VorbisDecoder>();
  if (ov_open_callbacks(file, &d->vorbisFile, nullptr, 0, kForwardOnly) < 0) {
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
  // A stream that fails on its first packet must not be read again: the decoder is not safe
  // after an error.
  if (!d->Probe()) {
    *error = VorbisOpenError::NoAudio;
    return nullptr;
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
  // A file that does not decode leaves its track silent; the game goes on without it.
  VorbisOpenError error;
  s.decoder = OpenVorbis(f, &error);
  if (error == VorbisOpenError::NotOgg)
    std::fprintf(stderr, "Input does not appear to be an Ogg bitstream.\n");
  else if (error == VorbisOpenError::NoInfo)
    std::fprintf(stderr, "Get Info Error\n");
  else if (error == VorbisOpenError::NoAudio)
    std::fprintf(stderr, "Decode Error : %s\n", os::ToUtf8(path).c_str());
  s.isOpen = s.decoder ? 1 : 0;
  std::u16string loopFile(path);
  loopFile += u".sli";
  // The stream stands at its start: no seek.
  return ReadLoopFile(system, loopFile, n);
}

namespace {
void ClearCounters(OggSlot& s) {
  s.bytesThisRead = 0;
  s.lastReadResult = 0;
  s.loopReached = 0;
  s.bytesSinceLoopStart = 0;
  s.loopStartBytes = 0;
}
}  // namespace

void COggVStm::Rewind(int n) {
  if (n < 0 || n >= kBgmTrackCount) return;
  OggSlot& s = g_oggSlots[n];
  const bool atStart = s.loopStartBytes + s.bytesSinceLoopStart == 0;
  ClearCounters(s);
  // A stream still at its start is left alone; one whose seek fails goes silent.
  if (s.isOpen && s.decoder && !atStart && !s.decoder->SeekFrame(0)) CloseSlot(n);
}

void COggVStm::CloseSlot(int n) {
  if (n < 0 || n >= kBgmTrackCount) return;
  OggSlot& s = g_oggSlots[n];
  s.decoder.reset();
  s.isOpen = 0;
  ClearCounters(s);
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
  // stream's end, and a loop start at or past the end loops the whole stream. The stream's length
  // may be learnt only at its end, so the window is taken again at each jump.
  const int64_t loopLength = system ? system->runtime.loopLength[n].load() : 0;
  int64_t loopStart = 0, endBytes = INT64_MAX;
  auto window = [&]() {
    const int64_t total = d.TotalFrames();
    loopStart = system ? system->runtime.loopStart[n].load() : 0;
    int64_t loopEnd = loopLength == 0 ? total : loopStart + loopLength;
    if (total >= 0 && loopEnd > total) loopEnd = total;
    if (loopEnd >= 0 && loopStart >= loopEnd) loopStart = 0;
    endBytes = loopEnd < 0 ? INT64_MAX : loopEnd * frameBytes;
  };
  window();

  // At the loop end, or where the stream ends before it, playback goes on at the loop start. A
  // stream that delivered nothing since its start or the last jump has nothing more to give:
  // the rest is silence, without a seek.
  bool failed = false;
  auto jump = [&]() {
    if (s.bytesSinceLoopStart == 0) return false;
    window();
    if (!d.SeekFrame(loopStart)) {
      failed = true;
      return false;
    }
    s.loopReached = 1;
    s.loopStartBytes = loopStart * frameBytes;
    s.bytesSinceLoopStart = 0;
    s.loopReached = 0;
    return true;
  };
  while (s.bytesThisRead < bytes) {
    const int64_t position = s.loopStartBytes + s.bytesSinceLoopStart;
    const int64_t want = std::min<int64_t>(bytes - s.bytesThisRead, endBytes - position);
    if (want > 0) {
      const long r = d.Read(reinterpret_cast<char*>(buffer) + s.bytesThisRead,
                            static_cast<int>(want), &s.currentSection);
      s.lastReadResult = static_cast<int32_t>(r);
      failed = r < 0;  // a decoder that failed is not used again
      if (r > 0) {
        s.bytesThisRead += static_cast<int32_t>(r);
        s.bytesSinceLoopStart += r;
        if (position + r < endBytes) continue;
      }
    }
    if (failed || !jump()) {
      std::memset(buffer + s.bytesThisRead, 0, static_cast<size_t>(bytes - s.bytesThisRead));
      if (failed) {
        CloseSlot(n);  // the track goes silent
        return;
      }
      s.bytesThisRead = bytes;
    }
  }
  s.bytesRequested = bytes;
}
