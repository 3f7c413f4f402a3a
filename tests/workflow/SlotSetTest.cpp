#include "workflow/SlotSet.h"

#include "support/Gates.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace quorvix::workflow {
namespace {

// Decodes "img<N>.jpg" into a small image; names in `missing` fail. Counts decodes by name.
// A decode of a name in `held` waits at its gate, whatever its cancel flag says, until the
// test opens the gate.
class FakeDecoder : public SlotDecoder {
public:
  imaging::Image DecodeFull(const std::filesystem::path &file,
                            const std::atomic<bool> *cancel) override {
    const std::string name = file.filename().string();
    bool hold = false;
    {
      std::lock_guard lock(mutex);
      ++decodes[name];
      cancels[name] = cancel;
      hold = held.count(name) > 0;
    }
    if (hold)
      gates.Pass(name);
    std::lock_guard lock(mutex);
    if (missing.count(name) || (cancel && cancel->load()))
      return {};
    return imaging::Image(40, 30, imaging::PixelFormat::Rgb24);
  }
  imaging::Image ReducePreview(const imaging::Image &source, int factor) override {
    return imaging::Image(source.width() / factor, source.height() / factor,
                          imaging::PixelFormat::Rgb24);
  }
  int Count(int i) {
    std::lock_guard lock(mutex);
    return decodes["img" + std::to_string(i) + ".jpg"];
  }
  int Total() {
    std::lock_guard lock(mutex);
    int n = 0;
    for (auto &[name, count] : decodes)
      n += count;
    return n;
  }

  // The cancel flag the last decode of `name` was given; alive while that decode runs.
  const std::atomic<bool> *CancelOf(const std::string &name) {
    std::lock_guard lock(mutex);
    return cancels[name];
  }

  std::mutex mutex;
  std::map<std::string, int> decodes;
  std::map<std::string, const std::atomic<bool> *> cancels;
  std::set<std::string> missing;
  std::set<std::string> held;
  testing::Gates<std::string> gates;
};

ListedName NameOf(int i) {
  return ListedName::FromText(QString("img%1.jpg").arg(i));
}

// What one fake image holds: its source and its preview of the same size.
uint64_t ImageBytes() {
  const imaging::Image image(40, 30, imaging::PixelFormat::Rgb24);
  return 2 * static_cast<uint64_t>(image.stride()) * image.height();
}

struct Fixture {
  // By default room for three images, the current, the spare and one staged, on two workers.
  explicit Fixture(double budgetImages = 3, int workers = 2)
      : set{decoder, 1024, NameOf,
            SlotStatus{[this](SlotDecode what, const QString &name) {
                         status.push_back((what == SlotDecode::Loading ? "loading " : "staging ") +
                                          name);
                       },
                       [this] { status.push_back("done"); }},
            SlotSetOptions{static_cast<uint64_t>(budgetImages * ImageBytes()), workers}} {}
  // The slot set waits for its decodes when it goes: none may still be held by then.
  ~Fixture() { decoder.gates.OpenAll(); }

  FakeDecoder decoder;
  std::vector<QString> status;
  SlotSet set;

  // What the window does on a selection: MakeCurrent, then StageNext; returns MakeCurrent's ok.
  bool Select(int i, int count = 10) {
    const bool ok = set.MakeCurrent(i).ok;
    if (ok)
      set.StageNext(count);
    return ok;
  }
  void Settle() {
    while (set.stagingBusy())
      set.PollStaging();
  }
};

TEST(SlotSet, ForwardForwardBackDecodesNothingAtTheStep) {
  Fixture f;
  f.Select(0);
  f.Select(1);
  f.Select(2);
  f.Settle();
  EXPECT_EQ(f.decoder.Total(), 4); // 0 at once, then 1, 2, 3 ahead
  EXPECT_EQ(f.set.currentIndex(), 2);
  EXPECT_EQ(f.set.stagedIndex(), 3);
  EXPECT_EQ(f.set.spareIndex(), 1);

  EXPECT_TRUE(f.set.MakeCurrent(1).ok); // back
  EXPECT_EQ(f.decoder.Total(), 4);
  EXPECT_EQ(f.set.spareIndex(), 2); // held for the step forward again
  f.set.StageNext(10);
  f.Settle();
  EXPECT_EQ(f.set.stagedIndex(), 0); // staged in the direction of travel
  EXPECT_EQ(f.decoder.Count(0), 2);
  EXPECT_TRUE(f.set.MakeCurrent(2).ok);
  EXPECT_EQ(f.decoder.Total(), 5);
  for (int i = 1; i < 4; ++i)
    EXPECT_EQ(f.decoder.Count(i), 1) << i;
}

// Room for six images: the current, the spare and four staged, in the direction of travel.
TEST(SlotSet, StagesAheadInTheDirectionOfTravel) {
  Fixture f(6);
  struct Step {
    int select;
    std::vector<int> staged;
    int spare;
  } steps[] = {
      {5, {6, 7, 8, 9}, -1}, {6, {7, 8, 9, 10}, 5}, {7, {8, 9, 10, 11}, 6},
      {6, {5, 4, 3, 2}, 7},  {5, {4, 3, 2, 1}, 6},  {6, {7, 8, 9, 10}, 5},
      {17, {18, 19}, 6},     {3, {2, 1, 0}, 17},    {4, {5, 6, 7, 8}, 3},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.select);
    const bool held = f.set.holds(step.select);
    const int before = f.decoder.Total();
    ASSERT_TRUE(f.set.MakeCurrent(step.select).ok);
    if (held) {
      EXPECT_EQ(f.decoder.Total(), before); // nothing decoded at the step
    }
    f.set.StageNext(20);
    f.Settle();
    EXPECT_EQ(f.set.stagedIndices(), step.staged);
    EXPECT_EQ(f.set.spareIndex(), step.spare);
    EXPECT_EQ(f.set.direction(), step.staged.empty() || step.staged[0] > step.select ? 1 : -1);
  }
  EXPECT_FALSE(f.set.holds(9));     // let go when the travel turned
  EXPECT_EQ(f.decoder.Count(5), 3); // shown, staged backward, staged again after the jumps
}

TEST(SlotSet, StagesAsManyAsTheBudgetHoldsAndAtLeastOne) {
  struct Case {
    double budgetImages;
    int count;
    std::vector<int> staged;
  } cases[] = {
      {0.5, 10, {1}},           {3, 10, {1}},   {4, 10, {1, 2}}, {4.9, 10, {1, 2}},
      {7, 10, {1, 2, 3, 4, 5}}, {7, 3, {1, 2}}, {100, 100, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.budgetImages);
    Fixture f(c.budgetImages);
    f.Select(0, c.count);
    f.Settle();
    if (c.staged.empty()) { // a budget for a hundred: a bounded depth all the same
      EXPECT_EQ(f.set.stagedIndices().size(), 32u);
    } else {
      EXPECT_EQ(f.set.stagedIndices(), c.staged);
    }
  }
}

// The nearest staged image has not been taken by a worker yet (the only worker is held by
// another): the step decodes it at once instead of waiting behind the others.
TEST(SlotSet, AStagedImageNotStartedIsDecodedAtOnce) {
  Fixture f(6, 1);
  f.decoder.held = {"img1.jpg"};
  f.Select(0);
  f.decoder.gates.WaitForArrival("img1.jpg");
  EXPECT_TRUE(f.set.MakeCurrent(3).ok);
  EXPECT_EQ(f.set.currentIndex(), 3);
  EXPECT_EQ(f.decoder.Count(3), 1);
  EXPECT_EQ(f.decoder.gates.arrivals("img1.jpg"), 1); // still held
}

// While the current image is decoded, a staging worker that finishes starts no other decode
// unless another core is left for the current one: of two workers only one goes on.
TEST(SlotSet, StagingYieldsToTheCurrentDecode) {
  Fixture f(6, 2);
  f.decoder.held = {"img1.jpg", "img2.jpg", "img3.jpg", "img4.jpg", "img9.jpg"};
  f.Select(0);
  f.decoder.gates.WaitForArrival("img1.jpg");
  f.decoder.gates.WaitForArrival("img2.jpg");
  std::thread step([&] { EXPECT_TRUE(f.set.MakeCurrent(9).ok); });
  f.decoder.gates.WaitForArrival("img9.jpg");
  f.decoder.gates.Open("img1.jpg");
  f.decoder.gates.Open("img2.jpg");
  f.set.WaitUntilStagingYields(1);
  f.decoder.gates.WaitForArrivals(4); // 1, 2, 9 and one of 3, 4
  EXPECT_EQ(f.decoder.gates.arrivals("img3.jpg") + f.decoder.gates.arrivals("img4.jpg"), 1);
  f.decoder.gates.Open("img9.jpg");
  step.join();
  f.decoder.gates.WaitForArrivals(5); // the other one goes on once the current has decoded
  EXPECT_EQ(f.decoder.gates.arrivals("img3.jpg") + f.decoder.gates.arrivals("img4.jpg"), 2);
}

TEST(SlotSet, JumpDecodesAtOnceKeepsTheImageLeftAndStagesTheNext) {
  Fixture f;
  f.Select(1);
  f.Select(2);
  f.Settle();
  ASSERT_EQ(f.set.stagedIndex(), 3);
  f.status.clear();

  EXPECT_TRUE(f.set.MakeCurrent(7).ok);
  EXPECT_EQ(f.decoder.Count(7), 1);
  EXPECT_EQ(f.set.currentIndex(), 7);
  EXPECT_EQ(f.set.spareIndex(), 2);
  EXPECT_EQ(f.status, (std::vector<QString>{QStringLiteral("loading img7.jpg"), "done"}));

  f.set.StageNext(10);
  EXPECT_EQ(f.set.stagedIndex(), 8);
  f.Settle();
  EXPECT_EQ(f.decoder.Count(8), 1);
  EXPECT_EQ(f.set.spareIndex(), 2); // still there for a step back
  EXPECT_EQ(f.status.back(), "done");
  EXPECT_EQ(f.status[2], QStringLiteral("staging img8.jpg"));

  const int before = f.decoder.Total();
  EXPECT_TRUE(f.set.MakeCurrent(2).ok);
  EXPECT_EQ(f.decoder.Total(), before);
}

TEST(SlotSet, LastImageStagesNothing) {
  Fixture f;
  f.Select(3, 5);
  f.Settle();
  f.Select(4, 5);
  f.Settle();
  EXPECT_EQ(f.set.stagedIndex(), -1);
  EXPECT_TRUE(f.set.holds(3)); // kept for the step back
  EXPECT_EQ(f.decoder.Total(), 2);
}

TEST(SlotSet, MakeCurrentWaitsForAStagingDecode) {
  Fixture f;
  f.decoder.held = {"img1.jpg"};
  f.Select(0);
  f.decoder.gates.WaitForArrival("img1.jpg");
  ASSERT_TRUE(f.set.stagingBusy());
  // The staging decode is let go from another thread while MakeCurrent waits for it.
  std::thread opener([&] { f.decoder.gates.Open("img1.jpg"); });
  EXPECT_TRUE(f.set.MakeCurrent(1).ok);
  opener.join();
  EXPECT_EQ(f.set.currentIndex(), 1);
  ASSERT_NE(f.set.current().source, nullptr);
  EXPECT_EQ(f.set.current().sourceWidth, 40);
  EXPECT_EQ(f.decoder.Count(1), 1);
}

TEST(SlotSet, AFileThatNoLongerDecodesFailsByNameAndLeavesTheCurrentImage) {
  for (const bool staged : {false, true}) {
    SCOPED_TRACE(staged ? "staged" : "decoded at once");
    Fixture f;
    f.decoder.missing = {staged ? "img1.jpg" : "img5.jpg"};
    f.Select(0);
    f.Settle();
    const MakeCurrentResult r = f.set.MakeCurrent(staged ? 1 : 5);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedName, staged ? "img1.jpg" : "img5.jpg");
    EXPECT_EQ(f.set.currentIndex(), 0);
    ASSERT_NE(f.set.current().source, nullptr);
    EXPECT_TRUE(f.Select(2)); // the sequence goes on
  }
}

TEST(SlotSet, ReleaseKeepsTheExportSourceAlive) {
  Fixture f;
  f.Select(0);
  f.Settle();
  f.set.SetExportSource(f.set.current().source);
  const std::weak_ptr<const imaging::Image> exported = f.set.exportSource();
  const std::weak_ptr<const imaging::Image> staged = [&] {
    f.set.MakeCurrent(1);
    return std::weak_ptr<const imaging::Image>(f.set.current().source);
  }();
  f.set.ReleaseFolderImages();
  EXPECT_EQ(f.set.currentIndex(), -1);
  EXPECT_EQ(f.set.stagedIndex(), -1);
  EXPECT_EQ(f.set.spareIndex(), -1);
  EXPECT_FALSE(exported.expired());
  EXPECT_TRUE(staged.expired());
  f.set.ClearExportSource();
  EXPECT_TRUE(exported.expired());
}

// The staging decode is held (and does not look at its cancel flag): ReleaseFolderImages
// returns all the same, having told it to stop; the slot set waits for it only when it goes.
TEST(SlotSet, ReleasingAStagingDecodeDoesNotWaitForIt) {
  Fixture f;
  f.set.MakeCurrent(0);
  f.decoder.held = {"img1.jpg"};
  f.set.StageNext(10);
  f.decoder.gates.WaitForArrival("img1.jpg");
  f.set.ReleaseFolderImages();
  EXPECT_EQ(f.set.stagedIndex(), -1);
  EXPECT_FALSE(f.set.stagingBusy());
  const std::atomic<bool> *cancel = f.decoder.CancelOf("img1.jpg");
  ASSERT_NE(cancel, nullptr);
  EXPECT_TRUE(cancel->load());
}

TEST(PreviewScale, PowersOfTwoAgainstTheScreenHeight) {
  struct Case {
    int width, height;
    PreviewSize expected;
  } cases[] = {
      {2000, 1529, {1, 2000, 1529}}, {2000, 1530, {2, 1000, 765}},  {4080, 3060, {4, 1020, 765}},
      {1531, 1531, {2, 765, 765}},   {6000, 4000, {4, 1500, 1000}}, {1, 1, {1, 1, 1}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PreviewScale(c.width, c.height, 1024), c.expected) << c.width << "x" << c.height;
  EXPECT_EQ(PreviewScale(100, 100, 100).factor, 64); // no room at all: no endless loop
}

} // namespace
} // namespace quorvix::workflow
