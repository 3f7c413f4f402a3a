#pragma once
// A file being written by another process: a child of the test opens a SafeFileWriter for a
// target, writes part of a file and waits. Killing it with SIGKILL leaves its temporary file
// exactly as a crash or a `kill -9` during an export leaves one. The test's own thread only.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace quorvix::testing {

class WriterProcess {
public:
  // Returns once the child's temporary file beside `target` holds `bytes` bytes (started())
  // or the child has given up.
  explicit WriterProcess(const std::filesystem::path &target, std::size_t bytes = 256 * 1024);
  // Kills the child if it still runs.
  ~WriterProcess();
  WriterProcess(const WriterProcess &) = delete;
  WriterProcess &operator=(const WriterProcess &) = delete;

  bool started() const { return started_; }
  // SIGKILL, then reaped: nothing of the writer runs any more.
  void Kill();

private:
  pid_t pid_ = -1;
  int hold_ = -1; // the child runs until this end closes
  bool started_ = false;
};

} // namespace quorvix::testing
