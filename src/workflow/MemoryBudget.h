#pragma once
// Admission of work by the memory it will take: a request waits until it fits in the budget
// beside the work already admitted. Requests are admitted in the order of their tickets
// (0, 1, 2, ...; each asked for once), so a large one is not overtaken by the small ones
// behind it for ever. A request larger than the whole budget is admitted once nothing else
// is, so it still runs, alone. Any thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quorvix::workflow {

// A quarter of the physical memory (the default budget of the decodes of a folder).
uint64_t QuarterOfPhysicalMemory();

class MemoryBudget {
public:
  explicit MemoryBudget(uint64_t capacity);
  MemoryBudget(const MemoryBudget &) = delete;
  MemoryBudget &operator=(const MemoryBudget &) = delete;

  // The admitted bytes, given back when it is destroyed. Empty (admitted() false) when the
  // wait was cancelled.
  class Grant {
  public:
    Grant() = default;
    Grant(Grant &&other) noexcept;
    Grant &operator=(Grant &&other) noexcept;
    ~Grant();
    bool admitted() const { return budget_ != nullptr; }

  private:
    friend class MemoryBudget;
    Grant(MemoryBudget *budget, uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    MemoryBudget *budget_ = nullptr;
    uint64_t bytes_ = 0;
  };

  // Waits for `bytes` (see above) or for `cancel`; WakeAll must follow a raised cancel.
  Grant Admit(uint64_t ticket, uint64_t bytes, const std::atomic<bool> &cancel);
  // Wakes every wait so it sees its cancel flag.
  void WakeAll();

  uint64_t capacity() const { return capacity_; }
  uint64_t inUse() const;
  int waiting() const;
  // For tests: returns once `n` requests are waiting.
  void WaitUntilWaiting(int n) const;

private:
  void Release(uint64_t bytes);

  const uint64_t capacity_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  uint64_t inUse_ = 0;
  int admitted_ = 0;
  uint64_t nextTicket_ = 0; // the next request to admit
  int waiting_ = 0;
};

} // namespace quorvix::workflow
