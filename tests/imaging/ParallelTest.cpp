/*
 * Checks that ParallelRows splits rows into the bands given by BandCount and BandStart, runs each
 * band once and returns only when all are done. Counters shared by the kernels are atomic because
 * bands may run at the same time, and they are read after the call returns.
 */
#include "imaging/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quorvix::imaging {
namespace {

// Every row handed out exactly once, in the bands BandStart names.
TEST(ParallelTest, EveryRowOnceInTheNamedBands) {
  struct Case {
    int rows, threads, minRows;
  };
  const Case cases[] = {{0, 4, 16},    {1, 0, 16},   {15, 8, 16}, {100, 3, 16},
                        {1000, 0, 16}, {889, 64, 1}, {7, 7, 1}};
  for (const Case &c : cases) {
    // Counters start at zero. With no rows the band vector still gets one element.
    std::vector<std::atomic<int>> seen(static_cast<size_t>(c.rows));
    const int bands = BandCount(c.rows, c.threads, c.minRows);
    std::vector<std::atomic<int>> bandSeen(static_cast<size_t>(std::max(bands, 1)));
    ParallelRows(
        c.rows, c.threads,
        [&](int begin, int end) {
          int band = 0;
          // Finds the last band starting at or before begin; a range that starts between two bands
          // then fails the comparison below.
          while (band + 1 < bands && BandStart(c.rows, bands, band + 1) <= begin)
            ++band;
          EXPECT_EQ(begin, BandStart(c.rows, bands, band));
          EXPECT_EQ(end, BandStart(c.rows, bands, band + 1));
          ++bandSeen[static_cast<size_t>(band)];
          for (int y = begin; y < end; ++y)
            ++seen[static_cast<size_t>(y)];
        },
        c.minRows);
    for (int y = 0; y < c.rows; ++y)
      ASSERT_EQ(seen[static_cast<size_t>(y)], 1) << c.rows << " rows, row " << y;
    for (int b = 0; b < bands; ++b)
      EXPECT_EQ(bandSeen[static_cast<size_t>(b)], 1) << c.rows << " rows, band " << b;
  }
}

// Calls from inside a kernel and from several threads at once all finish: the shared workers
// must never leave a caller waiting for a band nobody will run.
TEST(ParallelTest, NestedAndConcurrentCallsFinish) {
  // A minimum of one row lets both levels split, so a kernel can itself wait for bands.
  constexpr int kOuter = 64, kInner = 256;
  auto nested = [] {
    std::atomic<long> sum{0};
    ParallelRows(
        kOuter, 0,
        [&](int b0, int b1) {
          for (int i = b0; i < b1; ++i)
            ParallelRows(
                kInner, 0,
                [&](int c0, int c1) {
                  for (int j = c0; j < c1; ++j)
                    sum += j;
                },
                1);
        },
        1);
    return sum.load();
  };
  // 64 * (256 * 255 / 2) = 2088960, which fits a 32-bit long.
  const long expected = long(kOuter) * (kInner * (kInner - 1) / 2);
  std::vector<long> results(6);
  std::vector<std::thread> callers;
  // The index is captured by value, so each thread writes its own element.
  for (size_t i = 0; i < results.size(); ++i)
    callers.emplace_back([&, i] { results[i] = nested(); });
  // A band that never runs would show as a hang here, not as a wrong sum.
  for (auto &t : callers)
    t.join();
  for (long r : results)
    EXPECT_EQ(r, expected);
}

} // namespace
} // namespace quorvix::imaging
