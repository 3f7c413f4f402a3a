// Faults while an export runs: the disk fills up or refuses writes part-way, a real file-size
// limit stops the file, the output folder disappears under the worker, the source is deleted
// or replaced after the folder was listed. Each time: a failure the user is told of (the job's
// file name emptied), no partial file, an existing output file intact, the source untouched.

#include "workflow/FolderListing.h"
#include "workflow/SlotSet.h"
#include "workflow/export/ExportRun.h"
#include "workflow/export/ExportWorker.h"

#include "imaging/JpegDecoder.h"
#include "imaging/Metadata.h"
#include "imaging/SafeFileWriter.h"
#include "support/Fixtures.h"
#include "support/Gates.h"
#include "support/MetadataFixtures.h"
#include "support/WriterProcess.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace quorvix::workflow {
namespace {

namespace fs = std::filesystem;
using framing::QuarterTurn;
using testing::TempDir;

// Bytes and modification time: what "untouched" means for a source.
struct FileState {
  std::vector<uint8_t> bytes;
  timespec mtime{};
  static FileState Of(const fs::path &path) {
    FileState s;
    s.bytes = testing::ReadFile(path);
    struct stat st {};
    ::stat(path.c_str(), &st);
    s.mtime = st.st_mtim;
    return s;
  }
  bool operator==(const FileState &o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// Every entry of a folder, hidden temporary files included.
std::vector<std::string> Entries(const fs::path &folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ExportJob JobFor(const imaging::SharedImage &source, const fs::path &sourcePath,
                 const fs::path &folder, const QString &name, QuarterTurn rot) {
  ExportJob job;
  job.folder = QFile::decodeName(folder.c_str());
  job.fileName = name;
  job.sourcePath = sourcePath;
  job.source = source;
  job.tables = color::IdentityToneTables();
  job.layout.rot = rot;
  job.outputWidth = source->width();
  job.outputHeight = source->height();
  job.dpi = 300.0f;
  return job;
}

imaging::SharedImage Decode(const fs::path &path) {
  imaging::DecodeResult d = imaging::DecodeJpegFile(path);
  EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
  return std::make_shared<const imaging::Image>(std::move(d.image));
}

class ExportFault : public ::testing::Test {
protected:
  static void SetUpTestSuite() { imaging::InitializeMetadata(); }
  void SetUp() override {
    // Large enough for several 1 MB writes at quality 100.
    testing::JpegOptions o;
    o.markers.push_back({0xE1, testing::MakeExifApp1(testing::EncodeJpeg(64, 48))});
    testing::WriteJpeg(src_, 2400, 1800, o);
    source_ = Decode(src_);
    fs::create_directory(out_);
    testing::WriteFile(out_ / "old.jpg", oldBytes_);
    sourceBefore_ = FileState::Of(src_);
  }
  void TearDown() override {
    imaging::FailNthWriteForTesting(0, 0);
    imaging::FailOpenForTesting(0);
    imaging::FailSyncForTesting(0);
    imaging::FailRenameForTesting(0);
    EXPECT_TRUE(FileState::Of(src_) == sourceBefore_) << "the source was touched";
  }

  // Runs the job on its own thread to the end. When it failed as the user is told (its file
  // name emptied, a failed write), the file system's error that the box words; otherwise none.
  static std::error_code WriteErrorOf(ExportJob job) {
    std::unique_ptr<ExportRun> run = ExportRun::Start(std::move(job));
    if (!run)
      return {};
    run->Wait();
    if (!run->Failed() || run->status() != ExportStatus::WriteFailed)
      return {};
    return run->job().writeError;
  }

  TempDir dir_;
  const fs::path src_ = dir_ / "photo.jpg";
  const fs::path out_ = dir_ / "out";
  const std::vector<uint8_t> oldBytes_ = testing::EncodeJpeg(32, 24);
  imaging::SharedImage source_;
  FileState sourceBefore_;
};

// The n-th write(2) of the export refused. A write that never comes (the file took fewer
// writes) lets the export succeed, which must then give a whole file; the first write always
// comes.
TEST_F(ExportFault, WritesRefusedPartWayLeaveNothing) {
  struct Case {
    const char *what;
    int nthWrite;
    int err;
  } cases[] = {
      {"disk full at the first write", 1, ENOSPC},
      {"device error at the first write", 1, EIO},
      {"file system turned read-only at the first write", 1, EROFS},
      {"disk full at the second write", 2, ENOSPC},
      {"quota exceeded at the third write", 3, EDQUOT},
      {"file system turned read-only at the second write", 2, EROFS},
  };
  for (const Case &c : cases) {
    for (const char *name : {"old.jpg", "new.jpg"}) {
      for (QuarterTurn rot : {QuarterTurn::None, QuarterTurn::Clockwise}) {
        SCOPED_TRACE(std::string(c.what) + ", " + name + ", rot " +
                     std::to_string(StoredNumber(rot)));
        imaging::FailNthWriteForTesting(c.nthWrite, c.err);
        ExportJob job = JobFor(source_, src_, out_, name, rot);
        std::unique_ptr<ExportRun> run = ExportRun::Start(std::move(job));
        ASSERT_TRUE(run);
        run->Wait();
        imaging::FailNthWriteForTesting(0, 0);
        if (c.nthWrite == 1 || run->Failed()) {
          EXPECT_TRUE(run->Failed());
          EXPECT_EQ(run->status(), ExportStatus::WriteFailed);
          EXPECT_EQ(run->job().writeError, std::error_code(c.err, std::generic_category()));
          EXPECT_EQ(Entries(out_), std::vector<std::string>{"old.jpg"});
          EXPECT_EQ(testing::ReadFile(out_ / "old.jpg"), oldBytes_);
          continue;
        }
        const imaging::DecodeResult d = imaging::DecodeJpegFile(out_ / name);
        EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
        EXPECT_FALSE(d.incomplete);
        fs::remove(out_ / name);
        testing::WriteFile(out_ / "old.jpg", oldBytes_);
      }
    }
  }
}

// A real limit enforced by the kernel (RLIMIT_FSIZE: EFBIG once the file passes 256 kB), the
// nearest thing to a small file system that needs no mount.
TEST_F(ExportFault, RealFileSizeLimitLeavesNothing) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code oldFailed =
      WriteErrorOf(JobFor(source_, src_, out_, "old.jpg", QuarterTurn::None));
  const std::error_code newFailed =
      WriteErrorOf(JobFor(source_, src_, out_, "new.jpg", QuarterTurn::Half));
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(oldFailed, std::errc::file_too_large);
  EXPECT_EQ(newFailed, std::errc::file_too_large);
  EXPECT_EQ(Entries(out_), std::vector<std::string>{"old.jpg"});
  EXPECT_EQ(testing::ReadFile(out_ / "old.jpg"), oldBytes_);
}

// The folder goes away under the worker, held on a gate: before anything is drawn, and
// while its temporary file is open. Nothing is recreated.
TEST_F(ExportFault, OutputFolderRemovedWhileTheWorkerRuns) {
  for (const ExportStep step : {ExportStep::Started, ExportStep::TemporaryFileOpen}) {
    const bool writing = step == ExportStep::TemporaryFileOpen;
    SCOPED_TRACE(writing ? "while writing" : "at the start");
    fs::create_directories(out_);
    testing::WriteFile(out_ / "old.jpg", oldBytes_);
    testing::Gates<ExportStep> gates;
    gates.Open(writing ? ExportStep::Started : ExportStep::TemporaryFileOpen);
    std::unique_ptr<ExportRun> run =
        ExportRun::Start(JobFor(source_, src_, out_, "photo.jpg", QuarterTurn::Clockwise),
                         [&gates](ExportStep at) { gates.Pass(at); });
    ASSERT_TRUE(run);
    const auto opened = gates.OpenAllOnExit();
    gates.WaitForArrival(step);
    EXPECT_FALSE(run->Finished());
    if (writing) {
      EXPECT_EQ(Entries(out_).size(), 2u); // old.jpg and the temporary file
    }
    fs::remove_all(out_);
    gates.Open(step);
    run->Wait();
    EXPECT_TRUE(run->Failed());
    EXPECT_EQ(run->status(), ExportStatus::WriteFailed);
    EXPECT_EQ(run->job().writeError, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(out_));
    EXPECT_EQ(Entries(dir_.path()), std::vector<std::string>{"photo.jpg"});
  }
}

// An export killed part-way left its temporary file in the output folder; the next export
// into that folder removes it, and leaves the file another process is writing there now.
TEST_F(ExportFault, AnExportRemovesWhatAKilledOneLeftAndNotWhatIsBeingWritten) {
  testing::WriterProcess killed(out_ / "photo.jpg");
  ASSERT_TRUE(killed.started());
  killed.Kill();
  std::vector<std::string> left = Entries(out_);
  std::erase_if(left, [](const std::string &n) { return !imaging::IsTemporaryFileName(n); });
  ASSERT_EQ(left.size(), 1u);
  testing::WriterProcess live(out_ / "other.jpg");
  ASSERT_TRUE(live.started());
  std::vector<std::string> expected = Entries(out_);
  ASSERT_EQ(expected.size(), 3u); // old.jpg, the stale file and the live one
  std::erase(expected, left[0]);
  expected.push_back("photo.jpg");
  std::sort(expected.begin(), expected.end());

  ExportJob job = JobFor(source_, src_, out_, "photo.jpg", QuarterTurn::None);
  EXPECT_EQ(ExportWorker(job), ExportStatus::Written);
  EXPECT_EQ(Entries(out_), expected);
}

// The file system refuses the file at the steps around the writes: its creation (as a
// read-only folder would; permission bits do not stop root, who runs these tests), the flush
// to disk, the rename over the target (a disk turned read-only meanwhile).
TEST_F(ExportFault, RefusalsAtOpenSyncOrRenameLeaveNothing) {
  struct Case {
    void (*hook)(int);
    int err;
  } cases[] = {
      {imaging::FailOpenForTesting, EACCES},   {imaging::FailOpenForTesting, EROFS},
      {imaging::FailOpenForTesting, ENOSPC},   {imaging::FailSyncForTesting, EIO},
      {imaging::FailSyncForTesting, ENOSPC},   {imaging::FailRenameForTesting, EROFS},
      {imaging::FailRenameForTesting, EACCES},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases) + ": " + std::strerror(c.err));
    c.hook(c.err);
    EXPECT_EQ(WriteErrorOf(JobFor(source_, src_, out_, "old.jpg", QuarterTurn::CounterClockwise)),
              std::error_code(c.err, std::generic_category()));
    c.hook(0);
    EXPECT_EQ(Entries(out_), std::vector<std::string>{"old.jpg"});
    EXPECT_EQ(testing::ReadFile(out_ / "old.jpg"), oldBytes_);
  }
}

// After the folder was listed: a file deleted, one replaced by something that is not a
// picture, one replaced by another picture. The first two fail by name when reached, the
// current image stays; the third is simply the new picture.
TEST_F(ExportFault, SourcesChangedAfterListing) {
  const fs::path in = dir_ / "in";
  fs::create_directory(in);
  for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
    testing::WriteJpeg(in / name, 320, 240);
  const std::vector<ListedName> names = ListJpegCandidates(in);
  ASSERT_EQ(names.size(), 4u);
  JpegSlotDecoder decoder;
  // Absolute names stand for bare names relative to the working directory.
  SlotSet sequence(decoder, 1080, [&](int i) {
    return ListedName{in / names[i].entry, QFile::decodeName((in / names[i].entry).c_str())};
  });
  const auto indexOf = [&](const char *name) {
    return int(std::find(names.begin(), names.end(), ListedName::FromText(name)) - names.begin());
  };
  ASSERT_TRUE(sequence.MakeCurrent(indexOf("a.jpg")).ok);

  fs::remove(in / "b.jpg");
  testing::WriteFile(in / "c.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  testing::WriteJpeg(in / "d.jpg", 200, 100);

  for (const char *gone : {"b.jpg", "c.jpg"}) {
    SCOPED_TRACE(gone);
    const MakeCurrentResult r = sequence.MakeCurrent(indexOf(gone));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.failedName.endsWith(gone)) << r.failedName.toStdString();
    EXPECT_EQ(sequence.currentIndex(), indexOf("a.jpg"));
    ASSERT_NE(sequence.current().source, nullptr);
  }
  ASSERT_TRUE(sequence.MakeCurrent(indexOf("d.jpg")).ok);
  EXPECT_EQ(sequence.current().sourceWidth, 200);
}

// The picture is in memory: deleting its file after it was loaded does not stop the export,
// which then carries no metadata.
TEST_F(ExportFault, SourceDeletedAfterLoadingStillExports) {
  const FileState kept = sourceBefore_;
  fs::remove(src_);
  ExportJob job = JobFor(source_, src_, out_, "photo.jpg", QuarterTurn::Clockwise);
  EXPECT_EQ(ExportWorker(job), ExportStatus::Written);
  EXPECT_EQ(job.fileName, "photo.jpg");
  const imaging::DecodeResult d = imaging::DecodeJpegFile(out_ / "photo.jpg");
  EXPECT_EQ(d.status, imaging::DecodeStatus::Ok);
  EXPECT_EQ(d.image.width(), 1800);
  testing::WriteFile(src_, kept.bytes); // TearDown compares the bytes; restore the time too
  const timespec times[2] = {kept.mtime, kept.mtime};
  ::utimensat(AT_FDCWD, src_.c_str(), times, 0);
}

// A source replaced by another photograph after it was loaded: the export writes the pixels
// it has, and must not dress them in the newcomer's metadata (another camera, date, place).
TEST_F(ExportFault, SourceReplacedAfterLoadingKeepsItsOwnMetadata) {
  const FileState kept = sourceBefore_;
  JpegSlotDecoder decoder;
  ImageSlot slot;
  ASSERT_TRUE(LoadIntoSlot(slot, 0, src_, decoder, 1080));
  testing::WriteFile(src_, testing::EncodeJpeg(64, 48)); // no metadata at all
  ExportJob job = JobFor(slot.source, src_, out_, "photo.jpg", QuarterTurn::None);
  job.metadata = slot.metadata;
  EXPECT_EQ(ExportWorker(job), ExportStatus::Written);
  const imaging::Metadata m = imaging::ReadMetadataFile(out_ / "photo.jpg");
  const auto make = m.findExif(0x010F);
  EXPECT_TRUE(make.has_value()) << "the source's EXIF was read from the replacement";
  testing::WriteFile(src_, kept.bytes);
  const timespec times[2] = {kept.mtime, kept.mtime};
  ::utimensat(AT_FDCWD, src_.c_str(), times, 0);
}

} // namespace
} // namespace quorvix::workflow
