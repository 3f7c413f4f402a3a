#pragma once
// Work the user is waiting for (the decode of the image being shown or staged), counted so
// that background pools step aside for it: while n pieces of it run, a pool of t workers lets
// only max(1, t - n) of them start another file, so each such decode finds a core of its own
// and the background work goes on beside it. Scheduling priorities would do it too, but an
// idle-class worker also yields to every other program on the machine and then falls far
// behind; this gives way to this program's own foreground work only. Any thread.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace quorvix::workflow {

class ForegroundWork {
public:
  ForegroundWork() = default;
  ForegroundWork(const ForegroundWork &) = delete;
  ForegroundWork &operator=(const ForegroundWork &) = delete;

  // The program's work the user waits for: the decodes of images to be shown (the slots'
  // decodes) and the exports.
  static ForegroundWork &Decodes();

  // Counts one piece of foreground work while it lives.
  class [[nodiscard]] Scope {
  public:
    explicit Scope(ForegroundWork &work);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

  private:
    ForegroundWork &work_;
  };

  int active() const;

  // Background worker side: returns once worker `index` (0-based) of a pool of `workers` may
  // start its next file, or once `cancel` is raised (WakeAll must follow a raised cancel).
  // `fully`: no worker goes while any foreground work runs (otherwise one always may).
  void WaitForTurn(int index, int workers, const std::atomic<bool> &cancel, bool fully = false);
  void WakeAll();
  // For tests: returns once `n` workers wait for their turn.
  void WaitUntilWaiting(int n) const;

private:
  void Change(int delta);

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  int active_ = 0;
  int waiting_ = 0;
};

} // namespace quorvix::workflow
