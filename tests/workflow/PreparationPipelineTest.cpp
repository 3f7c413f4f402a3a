#include "workflow/PreparationPipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quorvix::workflow {
namespace {

using namespace std::chrono_literals;

std::vector<QString> Names(int n) {
  std::vector<QString> names;
  for (int i = 0; i < n; ++i)
    names.push_back(QString("f%1.jpg").arg(i));
  return names;
}

// Later files finish first (shorter waits), names ending in 3 or 7 are "grayscale".
PreparedFile FakePrepare(const std::filesystem::path &, const QString &name,
                         const std::atomic<bool> &) {
  const int i = name.mid(1, name.indexOf('.') - 1).toInt();
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * (20 - i)));
  PreparedFile f;
  f.listed = !(name.endsWith("3.jpg") || name.endsWith("7.jpg"));
  f.infoLine = name;
  return f;
}

TEST(PreparationPipeline, HandsFilesOutInListingOrderAndCountsLikeTheDialog) {
  PreparationPipeline pipeline("/nowhere", Names(20), FakePrepare, 8);
  PreparationCounter counter{0, static_cast<unsigned>(pipeline.candidateCount())};
  std::vector<QString> order;
  std::vector<unsigned> totals;
  while (!pipeline.allTaken()) {
    for (PreparedFile &f : pipeline.TakeFinished()) {
      order.push_back(f.name);
      counter.Count(f);
      totals.push_back(counter.total);
    }
    std::this_thread::sleep_for(1ms); // the dialog's timer
  }
  EXPECT_EQ(order, Names(20));
  EXPECT_EQ(counter.text(), "16/16");
  // The total shrinks exactly when a skipped file is met: at f3, f7, f13, f17.
  EXPECT_EQ(totals[2], 20u);
  EXPECT_EQ(totals[3], 19u);
  EXPECT_EQ(totals[7], 18u);
  EXPECT_EQ(totals[19], 16u);
}

TEST(PreparationPipeline, CancelStopsPromptlyAndDestructionJoins) {
  std::atomic<int> started{0};
  auto slow = [&](const std::filesystem::path &, const QString &, const std::atomic<bool> &c) {
    ++started;
    for (int i = 0; i < 200 && !c.load(); ++i)
      std::this_thread::sleep_for(1ms);
    return PreparedFile{};
  };
  const auto start = std::chrono::steady_clock::now();
  {
    PreparationPipeline pipeline("/nowhere", Names(1000), slow, 4);
    std::this_thread::sleep_for(10ms);
    pipeline.Cancel();
    EXPECT_TRUE(pipeline.TakeFinished().empty());
    EXPECT_FALSE(pipeline.TakeNext().has_value());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms); // the work would take 50 s
  EXPECT_LE(started.load(), 8);

  { PreparationPipeline dropped("/nowhere", Names(1000), slow, 4); } // destructor cancels
}

TEST(PreparationPipeline, TakeNextBlocksForTheNextFileInOrder) {
  PreparationPipeline pipeline("/nowhere", Names(20), FakePrepare, 3);
  int n = 0;
  while (auto f = pipeline.TakeNext())
    EXPECT_EQ(f->name, Names(20)[n++]);
  EXPECT_EQ(n, 20);
  EXPECT_TRUE(pipeline.allTaken());
}

} // namespace
} // namespace quorvix::workflow
