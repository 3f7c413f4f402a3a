#include "workflow/PreparationPipeline.h"

#include "support/Gates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace quorvix::workflow {
namespace {

using Gates = testing::Gates<int>;

std::vector<ListedName> Names(int n) {
  std::vector<ListedName> names;
  for (int i = 0; i < n; ++i)
    names.push_back(ListedName::FromText(QString("f%1.jpg").arg(i)));
  return names;
}

// Each file waits at the gate of its index; names ending in 3 or 7 are "grayscale".
PrepareFn Held(Gates &gates) {
  return [&gates](const std::filesystem::path &, const QString &name, const std::atomic<bool> &) {
    gates.Pass(name.mid(1, name.indexOf('.') - 1).toInt());
    PreparedFile f;
    f.listed = !(name.endsWith("3.jpg") || name.endsWith("7.jpg"));
    f.name = name;
    return f;
  };
}

void WaitUntilAtLeast(std::atomic<int> &count, int n) {
  for (int seen = count.load(); seen < n; seen = count.load())
    count.wait(seen);
}

TEST(PreparationPipeline, HandsFilesOutInListingOrderAndCountsLikeTheDialog) {
  Gates gates;
  PreparationPipeline pipeline("/nowhere", Names(20), Held(gates), 8);
  const auto opened = gates.OpenAllOnExit();
  PreparationCounter counter{0, static_cast<unsigned>(pipeline.candidateCount())};
  std::vector<ListedName> order;
  std::vector<unsigned> totals;
  const auto take = [&](const PreparedFile &f) {
    order.push_back({f.entry, f.name});
    counter.Count(f);
    totals.push_back(counter.total);
  };

  // Eight workers on f0..f7; all but the first finish. A worker stores its file before it
  // claims the next, so the arrivals at f8..f14 say that f1..f7 are in.
  gates.WaitForArrivals(8);
  for (int i = 7; i >= 1; --i)
    gates.Open(i);
  gates.WaitForArrivals(15);
  EXPECT_TRUE(pipeline.TakeFinished().empty()); // f0 is still being prepared
  gates.Open(0);
  gates.WaitForArrivals(16);
  for (const PreparedFile &f : pipeline.TakeFinished())
    take(f);
  EXPECT_EQ(order, Names(8));

  gates.OpenAll();
  while (auto f = pipeline.TakeNext())
    take(*f);
  EXPECT_TRUE(pipeline.allTaken());
  EXPECT_EQ(order, Names(20));
  EXPECT_EQ(counter.done, 16u);
  EXPECT_EQ(counter.total, 16u);
  // The total shrinks exactly when a skipped file is met: at f3, f7, f13, f17.
  ASSERT_EQ(totals.size(), 20u);
  EXPECT_EQ(totals[2], 20u);
  EXPECT_EQ(totals[3], 19u);
  EXPECT_EQ(totals[7], 18u);
  EXPECT_EQ(totals[19], 16u);
}

// Files that would never end on their own: Cancel and the destructor return only because
// the workers stop after the file each is on (a fault here shows as a hang).
TEST(PreparationPipeline, CancelStopsPromptlyAndDestructionJoins) {
  std::atomic<int> started{0};
  auto untilCancelled = [&](const std::filesystem::path &, const QString &,
                            const std::atomic<bool> &cancel) {
    ++started;
    started.notify_all();
    cancel.wait(false);
    return PreparedFile{};
  };
  {
    PreparationPipeline pipeline("/nowhere", Names(1000), untilCancelled, 4);
    WaitUntilAtLeast(started, 4);
    pipeline.Cancel();
    EXPECT_EQ(started.load(), 4); // no file was claimed after the cancel
    EXPECT_TRUE(pipeline.TakeFinished().empty());
    EXPECT_FALSE(pipeline.TakeNext().has_value());
  }
  started = 0;
  {
    PreparationPipeline dropped("/nowhere", Names(1000), untilCancelled, 4);
    WaitUntilAtLeast(started, 4);
  } // the destructor cancels
  EXPECT_EQ(started.load(), 4);
}

TEST(PreparationPipeline, TakeNextBlocksForTheNextFileInOrder) {
  Gates gates;
  PreparationPipeline pipeline("/nowhere", Names(20), Held(gates), 3);
  const auto opened = gates.OpenAllOnExit();
  // Everything but f0 goes through: the other two workers prepare f1..f19.
  for (int i = 1; i < 20; ++i)
    gates.Open(i);
  gates.WaitForArrivals(20);
  auto first = std::async(std::launch::async, [&] { return pipeline.TakeNext(); });
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  gates.Open(0);
  const std::optional<PreparedFile> f0 = first.get();
  ASSERT_TRUE(f0.has_value());
  EXPECT_EQ(f0->name, "f0.jpg");
  int n = 1;
  while (auto f = pipeline.TakeNext())
    EXPECT_EQ(f->name, Names(20)[n++].shown);
  EXPECT_EQ(n, 20);
  EXPECT_TRUE(pipeline.allTaken());
}

} // namespace
} // namespace quorvix::workflow
