// A folder of everything a user may point the program at: each file gets the listing verdict
// it deserves, nothing crashes or hangs, and every listed file goes the whole way (tile and
// information line, slot, export as it is and turned).

#include "workflow/FilePreparation.h"
#include "workflow/FolderListing.h"
#include "workflow/ImageSlot.h"
#include "workflow/PreparationPipeline.h"
#include "workflow/export/ExportWorker.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "support/Fixtures.h"
#include "support/HostileFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <set>

namespace quorvix::workflow {
namespace {

namespace fs = std::filesystem;
using testing::HostileEntry;
using testing::HostileVerdict;

fs::path PathOf(const fs::path &folder, const QString &name) {
  return folder / QFile::encodeName(name).toStdString();
}

// The preparation dialog's work, in listing order. A hang would stall the whole run, so it
// is bounded: past the bound the process stops with a message instead.
std::vector<PreparedFile> PrepareFolder(const fs::path &folder) {
  auto work = std::async(std::launch::async, [folder] {
    PreparationPipeline pipeline(folder, ListJpegCandidates(folder),
                                 [](const fs::path &f, const QString &n,
                                    const std::atomic<bool> &c) { return PrepareFile(f, n, c); });
    std::vector<PreparedFile> files;
    while (auto f = pipeline.TakeNext())
      files.push_back(std::move(*f));
    return files;
  });
  if (work.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
    std::fprintf(stderr, "preparing the hostile folder hangs\n");
    std::abort();
  }
  return work.get();
}

bool IsGrey(uint32_t pixel, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((pixel >> shift) & 0xFF) - 0x80) > tolerance)
      return false;
  return true;
}

class HostileFolder : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    imaging::InitializeMetadata();
    dir_ = new testing::TempDir;
    entries_ = new std::vector<HostileEntry>(testing::MakeHostileFolder(dir_->path()));
    files_ = new std::vector<PreparedFile>(PrepareFolder(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete files_;
    delete entries_;
    delete dir_;
  }
  static const HostileEntry *EntryFor(const QString &name) {
    for (const HostileEntry &e : *entries_)
      if (QString::fromStdString(e.name) == name)
        return &e;
    return nullptr;
  }

  static testing::TempDir *dir_;
  static std::vector<HostileEntry> *entries_;
  static std::vector<PreparedFile> *files_;
};
testing::TempDir *HostileFolder::dir_ = nullptr;
std::vector<HostileEntry> *HostileFolder::entries_ = nullptr;
std::vector<PreparedFile> *HostileFolder::files_ = nullptr;

TEST_F(HostileFolder, EveryFileGetsItsVerdict) {
  // Exactly the "*.jpg" names are candidates, each prepared once, in listing order.
  std::set<QString> expected;
  for (const HostileEntry &e : *entries_)
    expected.insert(QString::fromStdString(e.name));
  std::vector<QString> names, listed;
  for (const PreparedFile &f : *files_)
    names.push_back(f.name);
  for (const ListedName &name : ListJpegCandidates(dir_->path()))
    listed.push_back(name.shown);
  EXPECT_EQ(std::set<QString>(names.begin(), names.end()), expected);
  EXPECT_EQ(names, listed);
  EXPECT_EQ(names.size(), entries_->size());

  const bool root = testing::RunningAsRoot();
  for (const PreparedFile &f : *files_) {
    const HostileEntry *e = EntryFor(f.name);
    ASSERT_NE(e, nullptr) << f.name.toStdString();
    SCOPED_TRACE(e->what);
    if (e->onlyWithoutRoot && root)
      continue; // root reads it anyway; see UnreadableFileIsSkipped
    if (e->verdict != HostileVerdict::Either) {
      EXPECT_EQ(f.listed, e->verdict != HostileVerdict::Skipped);
    }
    if (e->verdict != HostileVerdict::ListedDamaged && e->verdict != HostileVerdict::Either) {
      EXPECT_EQ(f.incomplete, e->verdict == HostileVerdict::ListedIncomplete);
    }
    if (!f.listed)
      continue;
    EXPECT_EQ(f.tile.width(), kTileSize);
    EXPECT_EQ(f.tile.height(), kTileSize);
    EXPECT_GT(f.facts.width, 0u);
    EXPECT_GT(f.facts.height, 0u);
  }
}

TEST_F(HostileFolder, UnreadableFileIsSkipped) {
  if (testing::RunningAsRoot())
    GTEST_SKIP() << "running as root: permission bits do not stop reads";
  for (const PreparedFile &f : *files_)
    if (f.name == "locked.jpg") {
      EXPECT_FALSE(f.listed);
    }
}

// A cut file shows the picture where data arrived and grey below it, in the tile and in the
// full decode; a file lacking only its end marker is whole.
TEST_F(HostileFolder, CutFilesAreGreyBelowTheCut) {
  std::map<QString, const PreparedFile *> byName;
  for (const PreparedFile &f : *files_)
    byName[f.name] = &f;
  JpegSlotDecoder decoder;
  for (const char *name : {"cut10.jpg", "cut50.jpg", "cut99.jpg", "no-eoi.jpg"}) {
    SCOPED_TRACE(name);
    const PreparedFile *f = byName[name];
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->listed);
    const bool cut = f->incomplete;
    // The tile picture's last row is grey exactly when the file is cut; its first never.
    const TilePlacement p = PlaceThumbnail(384, 256);
    EXPECT_EQ(IsGrey(f->tile.pixel(p.x0 + p.tw / 2, p.y0 + p.th - 1), 2), cut);
    EXPECT_FALSE(IsGrey(f->tile.pixel(p.x0 + p.tw / 2, p.y0 + 1), 2));

    ImageSlot slot;
    ASSERT_TRUE(LoadIntoSlot(slot, 0, PathOf(dir_->path(), name), decoder, 1080));
    const imaging::Image &src = *slot.source;
    EXPECT_EQ(src.pixel(src.width() / 2, src.height() - 1) == 0xFF808080u, cut);
    EXPECT_NE(src.pixel(src.width() / 2, 0), 0xFF808080u);
  }
}

// Every listed file loads into a slot and exports as it is and turned, giving a whole file.
TEST_F(HostileFolder, ListedFilesLoadAndExport) {
  JpegSlotDecoder decoder;
  const fs::path out = dir_->path() / "out";
  fs::create_directory(out);
  int exported = 0;
  for (const PreparedFile &f : *files_) {
    if (!f.listed || f.name == "strip.jpg") // see NarrowStripLoadsIntoASlot
      continue;
    SCOPED_TRACE(f.name.toStdString());
    const fs::path source = PathOf(dir_->path(), f.name);
    ImageSlot slot;
    ASSERT_TRUE(LoadIntoSlot(slot, 0, source, decoder, 1080));
    ASSERT_FALSE(slot.preview.isNull());
    const int iw = slot.sourceWidth, ih = slot.sourceHeight;

    struct Turn {
      framing::QuarterTurn rot;
      float angle;
      QString prefix;
    };
    for (const Turn &t : {Turn{framing::QuarterTurn::None, 0.0f, "same-"},
                          Turn{framing::QuarterTurn::Clockwise, 2.5f, "turned-"}}) {
      ExportJob job;
      job.folder = QFile::decodeName(out.c_str());
      job.fileName = t.prefix + f.name;
      job.sourcePath = source;
      job.source = slot.source;
      job.tables = color::IdentityToneTables();
      job.layout.rot = t.rot;
      job.layout.angle = t.angle;
      job.outputWidth = iw;
      job.outputHeight = ih;
      job.dpi = 150.0f;
      ASSERT_EQ(ExportWorker(job), ExportStatus::Written);
      ASSERT_EQ(job.fileName, t.prefix + f.name);
      const imaging::DecodeResult d = imaging::DecodeJpegFile(job.TargetPath());
      ASSERT_EQ(d.status, imaging::DecodeStatus::Ok);
      EXPECT_FALSE(d.incomplete);
      EXPECT_EQ(d.warnings, 0);
      EXPECT_EQ(d.image.width(), t.rot == framing::QuarterTurn::Clockwise ? ih : iw);
      EXPECT_EQ(d.image.height(), t.rot == framing::QuarterTurn::Clockwise ? iw : ih);
      // The written metadata reads back whole, whatever the source carried.
      const imaging::Metadata m = imaging::ReadMetadataFile(job.TargetPath());
      EXPECT_EQ(m.unreadableBlocks(), imaging::kBlockNone);
      ++exported;
    }
  }
  EXPECT_GE(exported, 2 * 15);
}

// A 1 x 20000 strip is listed, but its preview (1 / 16 for a 1080-pixel screen) is 0 pixels
// wide, so the slot refuses it and the window would report it as no longer decoding.
TEST_F(HostileFolder, NarrowStripLoadsIntoASlot) {
  JpegSlotDecoder decoder;
  ImageSlot slot;
  ASSERT_TRUE(LoadIntoSlot(slot, 0, dir_->path() / "strip.jpg", decoder, 1080));
  EXPECT_GE(slot.preview.width(), 1);
  EXPECT_EQ(slot.sourceHeight, 20000);
}

// Decodes `file` at 1/1 and 1/8, prepares it and loads it into a slot, expecting a refusal
// each time; returns the growth of the peak resident size in kB (0 when unknown).
long RefuseEverywhere(const fs::path &file, imaging::DecodeStatus status) {
  const std::atomic<bool> cancel{false};
  testing::PeakRss peak;
  for (int denom : {1, 8}) {
    imaging::DecodeOptions options;
    options.scaleDenom = denom;
    const imaging::DecodeResult d = imaging::DecodeJpegFile(file, options);
    EXPECT_EQ(d.status, status) << imaging::DecodeStatusName(d.status);
  }
  EXPECT_FALSE(PrepareFile(file, "bomb.jpg", cancel).listed);
  JpegSlotDecoder decoder;
  ImageSlot slot;
  EXPECT_FALSE(LoadIntoSlot(slot, 0, file, decoder, 1080));
  return std::max(peak.growthKb(), 0L);
}

// Built to cost memory or time: each is refused by the probe's numbers or the decoder's scan
// limit, at every stage, before anything large is allocated.
TEST_F(HostileFolder, BombsAreRefusedWithoutALargeAllocation) {
  struct Bomb {
    const char *name;
    imaging::DecodeStatus status;
    bool measured; // see ScanBombCostsNoCoefficientMemory
  } bombs[] = {
      {"bomb.jpg", imaging::DecodeStatus::TooLarge, true},
      {"huge-sof.jpg", imaging::DecodeStatus::TooLarge, true},
      {"scans.jpg", imaging::DecodeStatus::TooManyScans, false},
  };
  for (const Bomb &b : bombs) {
    SCOPED_TRACE(b.name);
    EXPECT_LT(RefuseEverywhere(dir_->path() / b.name, b.status), b.measured ? 64 * 1024 : 1L << 30);
  }
}

// The scan limit is met only after the first scans have filled the whole coefficient buffer
// (4000 x 4000 at 4:4:4: 96 MB) and a hundred passes over it: over a second and ~94 MB for a
// 200 kB file, at 1/8 as well. Counting the scans before decoding refuses it for nothing.
TEST_F(HostileFolder, ScanBombCostsNoCoefficientMemory) {
  EXPECT_LT(RefuseEverywhere(dir_->path() / "scans.jpg", imaging::DecodeStatus::TooManyScans),
            64 * 1024);
}

} // namespace
} // namespace quorvix::workflow
