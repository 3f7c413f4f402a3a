#pragma once
// A JPEG encoded in horizontal strips on several threads and joined into one baseline stream:
// each strip is a complete JPEG from the codec (same tables, 4:4:4, so an MCU is 8 x 8), the
// first strip's header gets the full height and a restart interval of one strip, and the
// other strips' entropy-coded data follow it, each after the next restart marker. A restart
// resets exactly what a fresh encode starts from (DC predictions, byte alignment), so the
// result is the picture a single encode would give, readable by every decoder.
//
// Threads: EncodeJpegStrips calls `strip` from up to `threads` threads at once, each time for
// a different strip; whatever the strip function reads must be safe to read concurrently.

#include "imaging/Image.h"
#include "imaging/JpegEncoder.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorvix::workflow {

// Per-thread working memory handed to the strip function (reused for its next strip).
struct StripScratch {
  imaging::Image band;
};

struct StripSource {
  int width = 0;
  int height = 0;
  float dpi = 96.0f;
  // The rows [first, first + count) as a row source whose row 0 is `first`. It is used
  // before the next call on the same thread, so it may point into `scratch`.
  std::function<imaging::RowSource(int first, int count, StripScratch &scratch)> strip;
};

// Rows per strip: a multiple of 8, at most 65535 MCUs per strip (the restart interval is 16
// bits), about two strips per thread so the threads stay busy. `height` when one strip does.
int StripRows(int width, int height, int threads);

// Encodes into `out` (quality and markers from `settings`; markers go with the first strip).
// threads <= 0: every core. Falls back to one sequential encode when the strips cannot be
// joined (the codec gave them different tables).
imaging::EncodeResult EncodeJpegStrips(const StripSource &source,
                                       const imaging::EncodeSettings &settings, int threads,
                                       std::vector<uint8_t> &out, int stripRows = 0);

} // namespace quorvix::workflow
