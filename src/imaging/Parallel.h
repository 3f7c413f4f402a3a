#pragma once
// Runs a kernel over row ranges on several threads. The rows [0, rows) are cut into contiguous
// bands, one per thread; each band is handed to kernel(begin, end) exactly once. Kernels must
// share no mutable state (each writes only its own rows), so results do not depend on timing.
// Returns when every band is done. Callable from any thread; kernels must not throw.

#include <functional>

namespace quorvix::imaging {

// The number of hardware threads (at least 1).
int HardwareThreads();

// threads <= 0: all hardware threads. No more bands than rows / minRows (at least one band),
// so tiny jobs do not pay for threads. A band runs on the calling thread when a thread cannot
// be started.
void ParallelRows(int rows, int threads, const std::function<void(int begin, int end)> &kernel,
                  int minRows = 16);

// The band boundaries ParallelRows uses: band i is [BandStart(i), BandStart(i + 1)).
int BandCount(int rows, int threads, int minRows = 16);
int BandStart(int rows, int bands, int index);

} // namespace quorvix::imaging
