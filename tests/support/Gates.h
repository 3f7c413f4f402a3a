#pragma once
// Gates for the threaded tests: a worker stops at the gate of its key (a file's index or
// name, a step of the export) until the test opens it, and the test waits until workers have
// arrived. The situation a test needs (a file still being prepared, an export between two
// steps) is then made rather than hoped for, and no wait depends on how fast the machine is.
// Any thread.

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace quorvix::testing {

template <class Key> class Gates {
public:
  Gates() = default;
  Gates(const Gates &) = delete;
  Gates &operator=(const Gates &) = delete;

  // Opens every gate when it goes out of scope. Declared after the object that joins the
  // workers (a pipeline, a run), it lets that object end them however the test ends.
  struct [[nodiscard]] OpenAllAtExit {
    Gates &gates;
    ~OpenAllAtExit() { gates.OpenAll(); }
  };
  OpenAllAtExit OpenAllOnExit() { return {*this}; }

  // Worker side: records the arrival at `key`, then waits until its gate is open.
  void Pass(const Key &key) {
    std::unique_lock lock(mutex_);
    ++arrivals_[key];
    ++totalArrivals_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return allOpen_ || open_.count(key) > 0; });
  }

  // Test side.
  void Open(const Key &key) {
    std::lock_guard lock(mutex_);
    open_.insert(key);
    changed_.notify_all();
  }
  void OpenAll() {
    std::lock_guard lock(mutex_);
    allOpen_ = true;
    changed_.notify_all();
  }
  // Until `n` arrivals in all (each Pass counts once).
  void WaitForArrivals(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return totalArrivals_ >= n; });
  }
  void WaitForArrival(const Key &key) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrivals_.count(key) > 0; });
  }
  int arrivals() const {
    std::lock_guard lock(mutex_);
    return totalArrivals_;
  }
  int arrivals(const Key &key) const {
    std::lock_guard lock(mutex_);
    const auto it = arrivals_.find(key);
    return it == arrivals_.end() ? 0 : it->second;
  }

private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Key, int> arrivals_;
  std::set<Key> open_;
  int totalArrivals_ = 0;
  bool allOpen_ = false;
};

} // namespace quorvix::testing
