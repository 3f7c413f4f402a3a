/*
 * Lets memory-hungry work through one ticket at a time, keeping a running total of admitted bytes
 * under a mutex. Admit blocks until its ticket is next and its bytes fit, then returns a Grant
 * whose destruction calls Release and wakes the waiters. A Grant points back at its budget, so the
 * budget must outlive it.
 */
#include "workflow/MemoryBudget.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quorvix::workflow {

uint64_t QuarterOfPhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0)
    return uint64_t(1) << 30; // unknown: 1 GB
  return uint64_t(pages) * uint64_t(size) / 4;
}

MemoryBudget::MemoryBudget(uint64_t capacity) : capacity_(capacity) {}

// The moved-from grant loses its budget pointer, so the bytes are given back once.
MemoryBudget::Grant::Grant(Grant &&other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(other.bytes_) {}

MemoryBudget::Grant &MemoryBudget::Grant::operator=(Grant &&other) noexcept {
  if (this != &other) {
    // What this grant already held is returned before it takes over the other's bytes.
    if (budget_)
      budget_->Release(bytes_);
    budget_ = std::exchange(other.budget_, nullptr);
    bytes_ = other.bytes_;
  }
  return *this;
}

MemoryBudget::Grant::~Grant() {
  if (budget_)
    budget_->Release(bytes_);
}

MemoryBudget::Grant MemoryBudget::Admit(uint64_t ticket, uint64_t bytes,
                                        const std::atomic<bool> &cancel) {
  std::unique_lock lock(mutex_);
  ++waiting_;
  changed_.notify_all(); // for WaitUntilWaiting
  changed_.wait(lock, [&] {
    // An oversized request running alone can push inUse_ past the capacity; min makes free 0 then,
    // where a plain unsigned subtraction would wrap to a huge number.
    const uint64_t free = capacity_ - std::min(inUse_, capacity_);
    return cancel.load() || (ticket == nextTicket_ && (admitted_ == 0 || bytes <= free));
  });
  --waiting_;
  // Cancel wins even if the request would fit, and is tested before anything is counted, so the
  // empty grant owes nothing.
  if (cancel.load())
    return Grant();
  inUse_ += bytes;
  ++admitted_;
  ++nextTicket_;
  changed_.notify_all(); // the next in line may fit too
  return Grant(this, bytes);
}

void MemoryBudget::Release(uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    inUse_ -= bytes;
    --admitted_;
  }
  changed_.notify_all();
}

void MemoryBudget::WakeAll() {
  // Taking the lock orders the wake after a waiter's check of its flag.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

uint64_t MemoryBudget::inUse() const {
  std::lock_guard lock(mutex_);
  return inUse_;
}

int MemoryBudget::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void MemoryBudget::WaitUntilWaiting(int n) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_ >= n; });
}

} // namespace quorvix::workflow
