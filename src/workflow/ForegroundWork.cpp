/*
 * Counts running foreground work under one mutex and holds background workers on a single
 * condition variable until the count leaves room for them. A Scope moves the count up and down,
 * and each change wakes the waiters to test their conditions again.
 */
#include "workflow/ForegroundWork.h"

#include <algorithm>

namespace quorvix::workflow {

ForegroundWork &ForegroundWork::Decodes() {
  static ForegroundWork decodes;
  return decodes;
}

ForegroundWork::Scope::Scope(ForegroundWork &work) : work_(work) {
  work_.Change(+1);
}

ForegroundWork::Scope::~Scope() {
  work_.Change(-1);
}

void ForegroundWork::Change(int delta) {
  {
    std::lock_guard lock(mutex_);
    active_ += delta;
  }
  changed_.notify_all();
}

int ForegroundWork::active() const {
  std::lock_guard lock(mutex_);
  return active_;
}

void ForegroundWork::WaitForTurn(int index, int workers, const std::atomic<bool> &cancel,
                                 bool fully) {
  std::unique_lock lock(mutex_);
  const auto mayGo = [&] {
    // With 4 workers and 1 piece active, indexes 0 to 2 may go and index 3 waits; with 6 active,
    // max still lets index 0 through.
    return cancel.load() || (fully ? active_ == 0 : index < std::max(1, workers - active_));
  };
  if (mayGo())
    return;
  ++waiting_;
  changed_.notify_all(); // for WaitUntilWaiting
  changed_.wait(lock, mayGo);
  --waiting_;
}

void ForegroundWork::WakeAll() {
  { std::lock_guard lock(mutex_); } // orders the wake after a waiter's check of its flag
  changed_.notify_all();
}

void ForegroundWork::WaitUntilWaiting(int n) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_ >= n; });
}

} // namespace quorvix::workflow
