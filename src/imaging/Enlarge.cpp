/*
 * Fills a larger image from a smaller one, in bands of rows handed out by ParallelRows. The column
 * choices are worked out once before the bands start and are only read after that, and a band
 * writes just the rows it was given.
 */
#include "imaging/Enlarge.h"

#include "imaging/Parallel.h"

#include <cstring>
#include <vector>

namespace quorvix::imaging {

bool EnlargeNearest(const Image &source, Image &target, int threads) {
  if (source.isNull() || target.isNull() || source.format() != target.format() ||
      target.width() < source.width() || target.height() < source.height())
    return false;
  const int sw = source.width(), sh = source.height();
  const int tw = target.width(), th = target.height();
  const bool doubled = tw == 2 * sw;
  std::vector<int> columns;
  // With sw = 4 and tw = 6 the table is 0, 0, 1, 2, 2, 3.
  if (!doubled) {
    columns.resize(static_cast<size_t>(tw));
    for (int x = 0; x < tw; ++x)
      columns[static_cast<size_t>(x)] = static_cast<int>(int64_t(x) * sw / tw);
  }
  ParallelRows(th, threads, [&](int begin, int end) {
    // Starts unset in each band, so a band's first row is drawn from the source and never copied
    // from row y - 1, which another band may still be writing.
    int lastSource = -1;
    for (int y = begin; y < end; ++y) {
      const int sy = static_cast<int>(int64_t(y) * sh / th);
      uint32_t *out = target.row(y);
      // A row that repeats the one above is one copy.
      if (sy == lastSource) {
        std::memcpy(out, target.row(y - 1), static_cast<size_t>(tw) * sizeof(uint32_t));
        continue;
      }
      lastSource = sy;
      const uint32_t *in = source.row(sy);
      if (doubled) {
        for (int x = 0; x < sw; ++x)
          out[2 * x] = out[2 * x + 1] = in[x];
      } else {
        for (int x = 0; x < tw; ++x)
          out[x] = in[columns[static_cast<size_t>(x)]];
      }
    }
  });
  return true;
}

} // namespace quorvix::imaging
