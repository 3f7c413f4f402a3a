#include "imaging/Parallel.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvix::imaging {

int HardwareThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

int BandCount(int rows, int threads, int minRows) {
  if (rows <= 0)
    return 0;
  if (threads <= 0)
    threads = HardwareThreads();
  const int byRows = std::max(1, rows / std::max(1, minRows));
  return std::clamp(threads, 1, byRows);
}

int BandStart(int rows, int bands, int index) {
  return static_cast<int>(static_cast<long long>(rows) * index / bands);
}

void ParallelRows(int rows, int threads, const std::function<void(int, int)> &kernel, int minRows) {
  const int bands = BandCount(rows, threads, minRows);
  if (bands == 0)
    return;
  if (bands == 1) {
    kernel(0, rows);
    return;
  }
  std::vector<std::thread> workers;
  workers.reserve(bands - 1);
  // Bands 1..n-1 on new threads, band 0 on this one.
  for (int i = 1; i < bands; ++i) {
    const int begin = BandStart(rows, bands, i), end = BandStart(rows, bands, i + 1);
    try {
      workers.emplace_back([&kernel, begin, end] { kernel(begin, end); });
    } catch (const std::system_error &) {
      kernel(begin, end);
    }
  }
  kernel(0, BandStart(rows, bands, 1));
  for (auto &w : workers)
    w.join();
}

} // namespace quorvix::imaging
