#include "platform/loop_points.h"

#include <iterator>
#include <string>

#include "os/host.h"
#include "os/utf.h"
#include "platform/messages.h"
#include "platform/system_record.h"

namespace {

// A loop-point file holds two values and their comment lines: far less than this is read.
constexpr size_t kLoopFileMaxBytes = 65536;

// The file as text: a UTF-16 little-endian or UTF-8 byte-order mark picks the encoding; CR LF
// reads as LF.
std::u16string DecodeText(std::span<const uint8_t> b) {
  std::u16string raw;
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    for (size_t i = 2; i + 1 < b.size(); i += 2) raw += static_cast<char16_t>(b[i] | (b[i + 1] << 8));
  } else if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    raw = os::FromUtf8(std::string_view(reinterpret_cast<const char*>(b.data()) + 3, b.size() - 3));
  } else {
    for (uint8_t c : b) raw += static_cast<char16_t>(c);
  }
  std::u16string text;
  text.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') continue;
    text += raw[i];
  }
  return text;
}

// Line reading with a limit of 79 characters: a longer line comes in pieces.
class LineReader {
 public:
  explicit LineReader(std::u16string text) : text_(std::move(text)) {}
  // False at the end of the text (the line is then empty).
  bool Next(std::u16string& line) {
    line.clear();
    if (pos_ >= text_.size()) return false;
    while (pos_ < text_.size() && line.size() < 79) {
      const char16_t c = text_[pos_++];
      line += c;
      if (c == u'\n') break;
    }
    return true;
  }

 private:
  std::u16string text_;
  size_t pos_ = 0;
};

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// "<key>%u": the key itself, then an unsigned number as the C library scans it (leading white
// space, an optional sign; a minus wraps). 0 when it does not match.
uint32_t ScanValue(const std::u16string& line, std::u16string_view key) {
  if (line.compare(0, key.size(), key) != 0) return 0;
  size_t i = key.size();
  while (i < line.size() && IsSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == u'+' || line[i] == u'-')) negative = line[i++] == u'-';
  if (i >= line.size() || line[i] < u'0' || line[i] > u'9') return 0;
  uint64_t v = 0;
  for (; i < line.size() && line[i] >= u'0' && line[i] <= u'9'; ++i) {
    v = v * 10 + static_cast<uint64_t>(line[i] - u'0');
    if (v > UINT32_MAX) v = UINT32_MAX + uint64_t{1};  // saturate; stays out of range
  }
  if (v > UINT32_MAX) return UINT32_MAX;
  const uint32_t u = static_cast<uint32_t>(v);
  return negative ? 0u - u : u;
}

// The next line that does not begin with ';' (empty at the end of the text).
std::u16string NextValueLine(LineReader& r) {
  std::u16string line;
  while (r.Next(line) && !line.empty() && line[0] == u';') {
  }
  return line;
}
}  // namespace

LoopPoints ParseLoopPoints(std::span<const uint8_t> bytes) {
  LineReader r(DecodeText(bytes));
  LoopPoints p;
  std::u16string ignored;
  p.loopStart = ScanValue(NextValueLine(r), u"LoopStart=");
  r.Next(ignored);
  p.loopLength = ScanValue(NextValueLine(r), u"LoopLength=");
  r.Next(ignored);
  return p;
}

bool ReadLoopFile(System* system, std::u16string_view path, int n) {
  auto bytes = g_host && g_host->files ? g_host->files->Read(path, kLoopFileMaxBytes) : std::nullopt;
  if (!bytes) {
    ShowMissingFile(path);
    return false;
  }
  const LoopPoints p = ParseLoopPoints(*bytes);
  if (system && n >= 0 && n < static_cast<int>(std::size(system->runtime.loopStart))) {
    system->runtime.loopStart[n] = p.loopStart;
    system->runtime.loopLength[n] = p.loopLength;
  }
  return true;
}
