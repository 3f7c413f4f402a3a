#include "imaging/Parallel.h"

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvix::imaging {

namespace {

// One ParallelRows call: its bands are claimed one at a time by whichever thread is free,
// the caller included. Lives on the caller's stack; every field is guarded by the pool's
// mutex.
struct Job {
  const std::function<void(int, int)> *kernel;
  int rows;
  int bands;
  int next = 0;      // the next band to claim
  int remaining = 0; // bands not yet finished
};

// Worker threads started once, on first use, and kept for the life of the process, so a call
// pays for waking threads rather than creating them. Which thread runs a band does not change
// its rows, so results stay the same. The caller claims bands itself as well and never waits
// for a band nobody has started: a call made from inside a kernel cannot deadlock, and a
// process that cannot start threads still finishes every call.
class Pool {
public:
  Pool() {
    const int n = HardwareThreads() - 1;
    for (int i = 0; i < n; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error &) {
        break;
      }
    }
  }

  void Run(int rows, int bands, const std::function<void(int, int)> &kernel) {
    Job job{&kernel, rows, bands};
    job.remaining = bands;
    std::unique_lock lock(mutex_);
    queue_.push_back(&job);
    // Woken outside the lock, so the workers do not wake only to wait for it.
    lock.unlock();
    const int helpers = std::min<int>(bands - 1, static_cast<int>(workers_.size()));
    if (helpers >= static_cast<int>(workers_.size()))
      wake_.notify_all();
    else
      for (int i = 0; i < helpers; ++i)
        wake_.notify_one();
    lock.lock();
    // Take bands until none is left, then wait for the ones other threads are running.
    while (job.next < job.bands)
      RunBand(job, lock);
    finished_.wait(lock, [&] { return job.remaining == 0; });
  }

private:
  // Claims the job's next band and runs it unlocked. Called with the lock held and an
  // unclaimed band left; returns with the lock held.
  void RunBand(Job &job, std::unique_lock<std::mutex> &lock) {
    const int band = job.next++;
    if (job.next == job.bands)
      queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
    lock.unlock();
    const int begin = BandStart(job.rows, job.bands, band);
    const int end = BandStart(job.rows, job.bands, band + 1);
    // No more bands than rows: every band holds a row, and they tile [0, rows).
    assert(begin < end && end <= job.rows && (band > 0 || begin == 0) &&
           (band + 1 < job.bands || end == job.rows));
    (*job.kernel)(begin, end);
    lock.lock();
    // The caller may return as soon as this reaches zero, so the job is not touched after.
    if (--job.remaining == 0)
      finished_.notify_all();
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return !queue_.empty(); });
      RunBand(*queue_.front(), lock);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::deque<Job *> queue_; // jobs with unclaimed bands, oldest first
  std::vector<std::thread> workers_;
};

// Never destroyed: a call made while the process exits must still find it; idle workers just
// wait until the process ends.
Pool &ThePool() {
  static Pool *pool = new Pool;
  return *pool;
}

} // namespace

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
  assert(bands > 0 && index >= 0 && index <= bands);
  return static_cast<int>(static_cast<long long>(rows) * index / bands);
}

void ParallelRows(int rows, int threads, const std::function<void(int, int)> &kernel, int minRows) {
  const int bands = BandCount(rows, threads, minRows);
  assert(bands >= 0 && bands <= std::max(rows, 0));
  if (bands == 0)
    return;
  if (bands == 1) {
    kernel(0, rows);
    return;
  }
  ThePool().Run(rows, bands, kernel);
}

} // namespace quorvix::imaging
