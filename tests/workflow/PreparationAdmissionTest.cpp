#include "workflow/PreparationPipeline.h"

#include "support/Fixtures.h"
#include "support/Gates.h"
#include "support/HostileFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace quorvix::workflow {
namespace {

std::vector<ListedName> Names(int n) {
  std::vector<ListedName> names;
  for (int i = 0; i < n; ++i)
    names.push_back(ListedName::FromText(QString("f%1.jpg").arg(i)));
  return names;
}

void WaitUntilAtLeast(std::atomic<int> &count, int n) {
  for (int seen = count.load(); seen < n; seen = count.load())
    count.wait(seen);
}

int IndexOf(const std::filesystem::path &file) {
  const std::string stem = file.stem().string(); // "f12"
  return std::stoi(stem.substr(1));
}

// Decodes admitted by their estimate: with a budget of 100, a 60 waits while another 60 runs,
// the requests behind it wait their turn, and a file larger than the whole budget runs alone.
TEST(PreparationAdmission, DecodesWaitForTheirMemoryInTurn) {
  const std::map<int, uint64_t> estimate = {{0, 60}, {1, 60},  {2, 30}, {3, 30},
                                            {4, 30}, {5, 150}, {6, 10}};
  testing::Gates<int> gates;
  std::mutex mutex;
  uint64_t running = 0, peak = 0;
  PipelineOptions options;
  options.threads = 4;
  options.memoryBudget = 100;
  options.estimate = [&](const std::filesystem::path &file) { return estimate.at(IndexOf(file)); };
  PreparationPipeline pipeline(
      "/nowhere", Names(7),
      [&](const std::filesystem::path &file, const QString &name, const std::atomic<bool> &) {
        const int i = IndexOf(file);
        {
          std::lock_guard lock(mutex);
          running += estimate.at(i);
          peak = std::max(peak, running);
        }
        gates.Pass(i);
        {
          std::lock_guard lock(mutex);
          running -= estimate.at(i);
        }
        PreparedFile f;
        f.listed = true;
        f.name = name;
        return f;
      },
      options);
  const auto opened = gates.OpenAllOnExit();
  MemoryBudget &budget = pipeline.memoryBudget();

  // f0 runs; f1 does not fit beside it, and f2, f3 (which would) wait behind f1.
  gates.WaitForArrival(0);
  budget.WaitUntilWaiting(3);
  EXPECT_EQ(gates.arrivals(), 1);
  EXPECT_EQ(budget.inUse(), 60u);

  // f0 ends: f1 and f2 fit together (90); f3 waits, and so does f4 behind it.
  gates.Open(0);
  gates.WaitForArrival(1);
  gates.WaitForArrival(2);
  budget.WaitUntilWaiting(2);
  EXPECT_EQ(gates.arrivals(), 3);
  EXPECT_EQ(budget.inUse(), 90u);

  // f5 (150) is admitted only once everything before it has ended, and then alone.
  gates.Open(1);
  gates.Open(2);
  gates.Open(3);
  gates.Open(4);
  gates.WaitForArrival(5);
  budget.WaitUntilWaiting(1); // f6 waits behind f5
  EXPECT_EQ(budget.inUse(), 150u);
  EXPECT_EQ(gates.arrivals(6), 0);

  gates.OpenAll();
  int listed = 0;
  while (auto f = pipeline.TakeNext())
    listed += f->listed;
  EXPECT_EQ(listed, 7);
  EXPECT_EQ(peak, 150u);
  EXPECT_EQ(budget.inUse(), 0u);
}

// Eight files of a few kB whose thumbnails claim 15500 x 15500 progressive pictures (1.4 GB
// of coefficients each), prepared as the dialog prepares them, thumbnail first: each is
// admitted for what its work may take, two at a time under a budget of two such admissions,
// and the work takes no more: the thumbnail is left undecoded, the tile comes from the picture.
TEST(PreparationAdmission, ThumbnailsClaimingHugePicturesStayWithinTheirAdmission) {
  testing::TempDir dir;
  const std::vector<uint8_t> bytes = testing::HugeThumbnailJpeg(160, 160, 15500);
  const std::vector<ListedName> names = Names(8);
  for (const ListedName &name : names)
    testing::WriteFile(dir.path() / name.entry, bytes);
  const PrepareOptions quick{kDefaultTileBackground, true};
  testing::Gates<int> gates;
  PipelineOptions options;
  options.threads = 8;
  options.memoryBudget = 2 * EstimatePreparation(dir / "f0.jpg", quick);
  options.estimate = [&](const std::filesystem::path &file) {
    return EstimatePreparation(file, quick);
  };
  testing::PeakRss peak;
  PreparationPipeline pipeline(
      dir.path(), names,
      [&](const std::filesystem::path &file, const QString &name, const std::atomic<bool> &cancel) {
        gates.Pass(IndexOf(file));
        return PrepareFile(file, name, cancel, quick);
      },
      options);
  const auto opened = gates.OpenAllOnExit();
  gates.WaitForArrivals(2);
  pipeline.memoryBudget().WaitUntilWaiting(6);
  EXPECT_EQ(gates.arrivals(), 2);

  gates.OpenAll();
  int listed = 0, embedded = 0;
  while (auto f = pipeline.TakeNext()) {
    listed += f->listed;
    embedded += f->fromEmbedded;
  }
  EXPECT_EQ(listed, 8);
  EXPECT_EQ(embedded, 0);
  EXPECT_LE(uint64_t(peak.growthKb()) * 1024, options.memoryBudget);
}

// Workers waiting for memory see the cancel: Cancel returns (a fault shows as a hang).
TEST(PreparationAdmission, CancelReachesWorkersWaitingForMemory) {
  std::atomic<int> started{0};
  PipelineOptions options;
  options.threads = 4;
  options.memoryBudget = 100;
  options.estimate = [](const std::filesystem::path &) { return uint64_t(100); };
  PreparationPipeline pipeline(
      "/nowhere", Names(8),
      [&](const std::filesystem::path &, const QString &, const std::atomic<bool> &cancel) {
        ++started;
        started.notify_all();
        cancel.wait(false);
        return PreparedFile{};
      },
      options);
  // The admitted worker may reach its file after the other three queue for memory.
  pipeline.memoryBudget().WaitUntilWaiting(3);
  WaitUntilAtLeast(started, 1);
  pipeline.Cancel();
  EXPECT_EQ(started.load(), 1);
  EXPECT_EQ(pipeline.memoryBudget().inUse(), 0u);
}

// A background pool steps aside for foreground work: with one piece of it running, two of
// three workers start files; with two, one does; once it has ended, all three do.
TEST(PreparationAdmission, BackgroundWorkersStepAsideForForegroundWork) {
  ForegroundWork foreground;
  testing::Gates<int> gates;
  auto first = std::make_unique<ForegroundWork::Scope>(foreground);
  PipelineOptions options;
  options.threads = 3;
  options.yieldTo = &foreground;
  PreparationPipeline pipeline(
      "/nowhere", Names(9),
      [&](const std::filesystem::path &file, const QString &, const std::atomic<bool> &) {
        gates.Pass(IndexOf(file));
        PreparedFile f;
        f.listed = true;
        return f;
      },
      options);
  const auto opened = gates.OpenAllOnExit();

  foreground.WaitUntilWaiting(1);
  gates.WaitForArrivals(2);
  EXPECT_EQ(gates.arrivals(), 2);

  auto second = std::make_unique<ForegroundWork::Scope>(foreground);
  gates.Open(0);
  gates.Open(1);
  gates.WaitForArrivals(3);       // one worker goes on to the next file
  foreground.WaitUntilWaiting(2); // the other two wait for their turn
  EXPECT_EQ(gates.arrivals(), 3);

  second.reset();
  first.reset();
  gates.OpenAll();
  int listed = 0;
  while (auto f = pipeline.TakeNext())
    listed += f->listed;
  EXPECT_EQ(listed, 9);
}

// A foreground decode waiting for its turn is woken by Cancel (a fault shows as a hang).
TEST(PreparationAdmission, CancelReachesWorkersWaitingForTheirTurn) {
  ForegroundWork foreground;
  ForegroundWork::Scope busy(foreground);
  ForegroundWork::Scope busier(foreground);
  PipelineOptions options;
  options.threads = 3;
  options.yieldTo = &foreground;
  std::atomic<int> started{0};
  PreparationPipeline pipeline(
      "/nowhere", Names(9),
      [&](const std::filesystem::path &, const QString &, const std::atomic<bool> &cancel) {
        ++started;
        started.notify_all();
        cancel.wait(false);
        return PreparedFile{};
      },
      options);
  foreground.WaitUntilWaiting(2);
  WaitUntilAtLeast(started, 1);
  pipeline.Cancel();
  EXPECT_EQ(started.load(), 1);
}

// Workers that yield fully start no file at all while foreground work runs, and go on once it
// has ended.
TEST(PreparationAdmission, WorkersYieldingFullyWaitForTheForegroundToEnd) {
  ForegroundWork foreground;
  auto busy = std::make_unique<ForegroundWork::Scope>(foreground);
  PipelineOptions options;
  options.threads = 2;
  options.yieldTo = &foreground;
  options.yieldFully = true;
  std::atomic<int> started{0};
  PreparationPipeline pipeline(
      "/nowhere", Names(4),
      [&](const std::filesystem::path &, const QString &, const std::atomic<bool> &) {
        ++started;
        PreparedFile f;
        f.listed = true;
        return f;
      },
      options);
  foreground.WaitUntilWaiting(2);
  EXPECT_EQ(started.load(), 0);
  busy.reset();
  int taken = 0;
  while (pipeline.TakeNext())
    ++taken;
  EXPECT_EQ(taken, 4);
}

} // namespace
} // namespace quorvix::workflow
