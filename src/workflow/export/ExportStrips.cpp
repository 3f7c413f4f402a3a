/*
 * Encodes a picture as separate horizontal JPEG strips in parallel and splices them into one
 * stream. EncodeJpegStrips settles the strip height, has each strip encoded into its own slot, and
 * hands the slots to Join, which checks them all before it writes anything. A picture that needs
 * one strip, or strips that Join rejects, goes through EncodeWhole instead; a strip that fails to
 * encode ends the call with its result.
 */
#include "workflow/export/ExportStrips.h"

#include "imaging/JpegSegments.h"
#include "imaging/Parallel.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace quorvix::workflow {

namespace {

using imaging::JpegSegment;
namespace jpeg = imaging::jpeg;

// The header segments of a baseline stream up to and including SOS, exactly as the codec
// wrote them; false when it does not look like one (no SOS, a restart interval already set,
// any damage...).
bool ParseHeader(const std::vector<uint8_t> &b, std::vector<JpegSegment> &segments) {
  imaging::JpegSegmentWalker walker(b.data(), b.size(), imaging::SegmentDamage::Refuse);
  JpegSegment s;
  if (!walker.next(s)) // SOI
    return false;
  while (walker.next(s)) {
    segments.push_back(s);
    // Join writes its own restart interval, so a stream that already has one cannot be spliced.
    if (s.code == jpeg::kDri)
      return false;
    if (s.code == jpeg::kSos)
      return true;
  }
  return false;
}

const JpegSegment *Find(const std::vector<JpegSegment> &segments, uint8_t code) {
  for (const JpegSegment &s : segments)
    if (s.code == code)
      return &s;
  return nullptr;
}

// The bytes of all DQT and DHT segments, in order: equal for equal tables.
std::vector<uint8_t> Tables(const std::vector<uint8_t> &b,
                            const std::vector<JpegSegment> &segments) {
  std::vector<uint8_t> t;
  for (const JpegSegment &s : segments)
    if (s.code == jpeg::kDqt || s.code == jpeg::kDht)
      t.insert(t.end(), b.begin() + std::ptrdiff_t(s.start), b.begin() + std::ptrdiff_t(s.end()));
  return t;
}

struct Strip {
  std::vector<uint8_t> bytes;
  imaging::EncodeResult result;
};

// Each false return comes before out is cleared and before strip bytes are released, so the caller
// can still encode the whole picture.
bool Join(std::vector<Strip> &strips, int width, int height, int stripRows,
          std::vector<uint8_t> &out) {
  std::vector<JpegSegment> first;
  if (!ParseHeader(strips[0].bytes, first))
    return false;
  const JpegSegment *sof = Find(first, jpeg::kSof0);
  // ParseHeader succeeds only right after storing SOS, so the last segment is SOS.
  const JpegSegment *sos = &first.back();
  if (!sof || sof->end() - sof->start < 11)
    return false;
  const std::vector<uint8_t> tables = Tables(strips[0].bytes, first);
  // The restart interval in MCUs: 4000 pixels wide with 192 rows gives 500 x 24 = 12000. It must
  // fit the 16-bit DRI field.
  const size_t mcus = size_t((width + 7) / 8) * size_t(stripRows / 8);
  if (mcus == 0 || mcus > 0xFFFF)
    return false;

  size_t total = strips[0].bytes.size() + 6;
  std::vector<std::pair<size_t, size_t>> data(strips.size()); // entropy bytes of each strip
  for (size_t k = 0; k < strips.size(); ++k) {
    const std::vector<uint8_t> &b = strips[k].bytes;
    std::vector<JpegSegment> segments;
    // One header serves the whole stream, so a strip coded with other tables would decode wrongly
    // under it.
    if (!ParseHeader(b, segments) || Tables(b, segments) != tables)
      return false;
    const size_t dataStart = size_t(segments.back().end());
    if (b.size() < dataStart + 2 || b[b.size() - 2] != 0xFF || b.back() != jpeg::kEoi)
      return false;
    // From just after SOS up to the closing EOI, which is left out because a single EOI ends the
    // joined stream.
    data[k] = {dataStart, b.size() - 2};
    total += data[k].second - data[k].first + 2;
  }

  out.clear();
  out.reserve(total);
  const std::vector<uint8_t> &b0 = strips[0].bytes;
  out.insert(out.end(), b0.begin(), b0.begin() + std::ptrdiff_t(sos->start));
  // The frame's height is the whole picture's.
  const size_t h = sof->start + 5;
  // out starts with strip 0's bytes unshifted, so the offset still holds: marker (2), length (2)
  // and precision (1) precede the height, high byte first. 3000 becomes 0x0B 0xB8.
  out[h] = uint8_t(height >> 8);
  out[h + 1] = uint8_t(height & 0xFF);
  const uint8_t dri[6] = {0xFF, jpeg::kDri, 0x00, 0x04, uint8_t(mcus >> 8), uint8_t(mcus & 0xFF)};
  out.insert(out.end(), dri, dri + 6);
  out.insert(out.end(), b0.begin() + std::ptrdiff_t(sos->start),
             b0.begin() + std::ptrdiff_t(sos->end()));
  for (size_t k = 0; k < strips.size(); ++k) {
    if (k > 0) {
      out.push_back(0xFF);
      // Restart markers cycle through eight codes: strip 1 follows RST0, strip 8 RST7, strip 9
      // RST0 again.
      out.push_back(uint8_t(jpeg::kRst0 + (k - 1) % 8));
    }
    std::vector<uint8_t> &b = strips[k].bytes;
    out.insert(out.end(), b.begin() + std::ptrdiff_t(data[k].first),
               b.begin() + std::ptrdiff_t(data[k].second));
    std::vector<uint8_t>().swap(b); // the file is not held twice
  }
  out.push_back(0xFF);
  out.push_back(jpeg::kEoi);
  return true;
}

imaging::EncodeResult EncodeWhole(const StripSource &source,
                                  const imaging::EncodeSettings &settings,
                                  std::vector<uint8_t> &out) {
  StripScratch scratch;
  imaging::RowSource rows = source.strip(0, source.height, scratch);
  rows.dpiX = rows.dpiY = source.dpi;
  return imaging::EncodeJpeg(rows, out, settings);
}

} // namespace

// For 4000 x 3000 on 8 threads: 500 MCU columns allow 131 MCU rows per strip; 375 MCU rows over 16
// wanted strips round up to 24, so 192 rows. That makes 16 strips, the last with 120 rows.
int StripRows(int width, int height, int threads) {
  if (threads <= 0)
    threads = imaging::HardwareThreads();
  const int mcuCols = std::max(1, (width + 7) / 8);
  const int maxMcuRows = std::max(1, 0xFFFF / mcuCols);
  const int wantStrips = std::max(1, 2 * threads);
  int mcuRows = ((height + 7) / 8 + wantStrips - 1) / wantStrips;
  mcuRows = std::clamp(mcuRows, 1, maxMcuRows);
  const int rows = mcuRows * 8;
  return rows >= height ? height : rows;
}

imaging::EncodeResult EncodeJpegStrips(const StripSource &source,
                                       const imaging::EncodeSettings &settings, int threads,
                                       std::vector<uint8_t> &out, int stripRows) {
  if (source.width <= 0 || source.height <= 0 || !source.strip)
    return {imaging::EncodeStatus::InvalidInput};
  // A given strip height is rounded up to whole MCU rows, so 10 becomes 16.
  int rows =
      stripRows > 0 ? (stripRows + 7) / 8 * 8 : StripRows(source.width, source.height, threads);
  // A requested height whose strip would overflow the restart interval is replaced by the computed
  // one.
  if (size_t((source.width + 7) / 8) * size_t(rows / 8) > 0xFFFF)
    rows = StripRows(source.width, source.height, threads);
  const int count = (source.height + rows - 1) / rows;
  if (count <= 1)
    return EncodeWhole(source, settings, out);
  // Every strip but the last is whole MCU rows (a restart lands on an MCU row), and the
  // strips cover the picture exactly, the last one holding at least a row.
  assert(rows % 8 == 0 && (count - 1) * rows < source.height && count * rows >= source.height);

  std::vector<Strip> strips(static_cast<size_t>(count));
  imaging::ParallelRows(
      count, threads,
      [&](int k0, int k1) {
        StripScratch scratch;
        for (int k = k0; k < k1; ++k) {
          const int first = k * rows;
          const int n = std::min(rows, source.height - first);
          assert(n > 0 && (n == rows || k == count - 1));
          imaging::RowSource r = source.strip(first, n, scratch);
          r.width = source.width;
          r.height = n;
          r.dpiX = r.dpiY = source.dpi;
          imaging::EncodeSettings s = settings;
          // Only strip 0's header reaches the joined file, so markers in later strips would be
          // discarded.
          if (k > 0)
            s.markers = nullptr;
          // Each k has its own preallocated slot, so the threads write results without a lock.
          Strip &strip = strips[static_cast<size_t>(k)];
          strip.result = imaging::EncodeJpeg(r, strip.bytes, s);
        }
      },
      1);
  // The first failure in strip order is reported, with out still untouched.
  for (const Strip &s : strips)
    if (!s.result.ok())
      return s.result;
  if (Join(strips, source.width, source.height, rows, out))
    return {};
  return EncodeWhole(source, settings, out);
}

} // namespace quorvix::workflow
