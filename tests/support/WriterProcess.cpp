/*
 * Forks a child that writes through a SafeFileWriter and then blocks, so its file stays
 * unfinished. Two pipes keep the processes in step: `ready` brings one byte of result to the
 * constructor, and `hold` keeps the child waiting until Kill ends it or the parent's end closes.
 */
#include "support/WriterProcess.h"

#include "imaging/SafeFileWriter.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace quorvix::testing {

WriterProcess::WriterProcess(const std::filesystem::path &target, std::size_t bytes) {
  int ready[2], hold[2];
  if (::pipe(ready) != 0)
    return;
  if (::pipe(hold) != 0) {
    ::close(ready[0]);
    ::close(ready[1]);
    return;
  }
  pid_ = ::fork();
  if (pid_ == 0) {
    // The child: never back into the test framework, only _exit.
    ::close(ready[0]);
    ::close(hold[1]);
    imaging::SafeFileWriter writer;
    const std::vector<uint8_t> data(bytes, 0x5A);
    const bool ok = writer.open(target) == imaging::WriteStatus::Ok &&
                    writer.write(data.data(), data.size()) == imaging::WriteStatus::Ok;
    const char answer = ok ? '1' : '0';
    [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
    char c;
    while (::read(hold[0], &c, 1) < 0 && errno == EINTR) // until the test's end closes
      ;
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(hold[0]);
  hold_ = hold[1];
  // Stays 0 if the child dies before answering: the parent has closed its own write end, so the
  // read then meets end of file.
  char answer = 0;
  if (pid_ > 0)
    while (::read(ready[0], &answer, 1) < 0 && errno == EINTR)
      ;
  ::close(ready[0]);
  started_ = answer == '1';
}

void WriterProcess::Kill() {
  // Both members are reset after use, so the destructor may follow an explicit Kill.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR)
      ;
    pid_ = -1;
  }
  if (hold_ >= 0) {
    ::close(hold_);
    hold_ = -1;
  }
}

WriterProcess::~WriterProcess() {
  Kill();
}

} // namespace quorvix::testing
