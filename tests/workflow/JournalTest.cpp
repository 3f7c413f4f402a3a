// The folder journal: which lines count (whole, checked, of this folder), which saves still
// stand for their files, and that an export killed at any point leaves a journal that reads
// and names only files that are complete.

#include "workflow/journal/Journal.h"
#include "workflow/export/ExportWorker.h"
#include "workflow/journal/FolderJournal.h"

#include "imaging/JpegDecoder.h"
#include "support/Fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvix::workflow {
namespace {

namespace fs = std::filesystem;

const std::string kFolder = "/cards/A";

JournalEntry Entry(std::string source, std::string output = "/out/x.jpg") {
  JournalEntry e;
  e.source = std::move(source);
  e.stamp = {123456, 1'700'000'000'123'456'789};
  e.output = std::move(output);
  e.size = {3, 2, 6.0f, 4.0f};
  e.resolution = {1, 300};
  e.layout = {.rot = framing::QuarterTurn::Clockwise,
              .angle = -2.7f,
              .panX = 0.1234567f,
              .panY = -1e-7f,
              .zoom = 1.3f};
  e.color = {5, -10, 50, -50, 0};
  e.savedAt = 1'700'000'100;
  return e;
}

std::vector<std::string> Sources(const JournalContents &c) {
  std::vector<std::string> names;
  for (const JournalEntry &e : c.entries)
    names.push_back(e.source);
  return names;
}

TEST(Journal, AnEntryReadsBackExactlyWhateverItsNameHolds) {
  // Not UTF-8, a tab, a line break, a percent sign and a space: all kept byte for byte.
  JournalEntry e = Entry(std::string("IMG\xff\xfe\t%\n 1.jpg"), "/out/\x80%x.jpg");
  const std::string line = EntryLine(FolderKey(kFolder), e);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
  const ParsedLine parsed = ParseJournalLine(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_EQ(parsed.kind, ParsedLine::Kind::Entry);
  EXPECT_EQ(parsed.entry, e);
}

// Each case: the journal's text for kFolder, the sources it still names.
TEST(Journal, OnlyWholeCheckedLinesOfThisFolderCount) {
  const std::string key = FolderKey(kFolder);
  const std::string a = EntryLine(key, Entry("a.jpg")), b = EntryLine(key, Entry("b.jpg"));
  JournalEntry a2 = Entry("a.jpg");
  a2.layout.zoom = 2.0f;
  std::string damaged = b;
  damaged[damaged.size() / 2] ^= 0x01;
  std::string otherVersion = b;
  otherVersion[1] = '9';
  struct Case {
    const char *what;
    std::string text;
    std::vector<std::string> sources;
  };
  const std::vector<Case> cases = {
      {"valid", FolderLine(kFolder) + a + b, {"a.jpg", "b.jpg"}},
      {"no folder record", a + b, {"a.jpg", "b.jpg"}},
      {"truncated last line", a + b.substr(0, b.size() - 1), {"a.jpg"}},
      {"torn in the middle", a + b.substr(0, b.size() / 2), {"a.jpg"}},
      {"a checksum that fails", a + damaged + b, {"a.jpg", "b.jpg"}},
      {"a damaged line alone", damaged, {}},
      {"another version", otherVersion + a, {"a.jpg"}},
      {"garbage and an empty line", "junk\n\n" + a, {"a.jpg"}},
      {"an entry of another folder",
       EntryLine(FolderKey("/cards/B"), Entry("c.jpg")) + a,
       {"a.jpg"}},
      {"a file of another folder under this key", FolderLine("/x", key) + a, {}},
      {"a later save replaces", a + b + EntryLine(key, a2), {"b.jpg", "a.jpg"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const JournalContents read = ReadJournalText(c.text, kFolder);
    EXPECT_EQ(Sources(read), c.sources);
  }
  EXPECT_EQ(ReadJournalText(a + b + EntryLine(key, a2), kFolder).entries.back().layout.zoom, 2.0f);
}

// A save stands while its source has the stamp it had and the written file is there as it was
// written.
TEST(Journal, ASaveStandsWhileItsSourceIsUnchangedAndItsOutputExists) {
  testing::TempDir dir;
  const fs::path folder = dir / "card", out = dir / "out", journals = dir / "state";
  fs::create_directories(folder);
  fs::create_directories(out);
  testing::WriteFile(folder / "a.jpg", {1, 2, 3});
  testing::WriteFile(out / "a.jpg", {9});
  const std::optional<FileStamp> stamp = StampOf(folder / "a.jpg");
  ASSERT_TRUE(stamp);

  FolderJournal journal(journals, folder);
  JournalEntry e = Entry("a.jpg", JournalOutputPath(out / "a.jpg"));
  e.stamp = *stamp;
  e.written = *StampOf(out / "a.jpg");
  ASSERT_FALSE(AppendJournalLines(journal.file(), journal.LinesFor(e)));
  journal.Record(e);
  EXPECT_TRUE(journal.Wrote(out / "a.jpg", "a.jpg"));
  EXPECT_FALSE(journal.Wrote(out / "a.jpg", "b.jpg"));
  EXPECT_FALSE(journal.Wrote(out / "b.jpg", "a.jpg"));

  const FolderJournal reopened(journals, folder);
  EXPECT_TRUE(reopened.Standing("a.jpg", StampOf(folder / "a.jpg")));
  struct Case {
    const char *what;
    std::optional<FileStamp> stamp;
  };
  FileStamp resized = *stamp, touched = *stamp;
  resized.size += 1;
  touched.modifiedNs += 1;
  for (const Case &c : {Case{"changed size", resized}, Case{"changed time", touched},
                        Case{"source gone", std::nullopt}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(reopened.Standing("a.jpg", c.stamp));
  }
  EXPECT_FALSE(reopened.Standing("b.jpg", stamp));
  // Another photo's file saved over it (another card's a.jpg), then none at all.
  testing::WriteFile(out / "a.jpg", {7, 7});
  EXPECT_FALSE(reopened.Standing("a.jpg", stamp)) << "output replaced";
  EXPECT_FALSE(reopened.Wrote(out / "a.jpg", "a.jpg")) << "output replaced";
  fs::remove(out / "a.jpg");
  EXPECT_FALSE(reopened.Standing("a.jpg", stamp)) << "output removed";
  // Never in the input folder; another spelling of the folder finds the same journal.
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "a.jpg");
  fs::create_directory_symlink(folder, dir / "link");
  EXPECT_EQ(FolderJournal(journals, dir / "link").size(), 1u);
}

TEST(Journal, ALineAppendedAfterATornOneStaysWhole) {
  testing::TempDir dir;
  const fs::path file = dir / "deep" / "j.journal";
  const std::string key = FolderKey(kFolder);
  const std::string a = EntryLine(key, Entry("a.jpg")), b = EntryLine(key, Entry("b.jpg"));
  ASSERT_FALSE(AppendJournalLines(file, a));
  ASSERT_FALSE(AppendJournalLines(file, b.substr(0, 20)));
  ASSERT_FALSE(AppendJournalLines(file, EntryLine(key, Entry("c.jpg"))));
  EXPECT_EQ(Sources(ReadJournalFile(file, kFolder)), (std::vector<std::string>{"a.jpg", "c.jpg"}));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Journal, AFolderResumesAfterItsLastSavedImage) {
  EXPECT_EQ(ResumeIndex({}), -1);
  EXPECT_EQ(ResumeIndex({false, false}), -1);
  EXPECT_EQ(ResumeIndex({true, false, true, false, false}), 3);
  EXPECT_EQ(ResumeIndex({false, true}), 1); // the last one saved: it stays there
}

// A child process exports three images into one folder, recording each in the journal, and is
// killed with SIGKILL at a step chosen by a seeded generator (or runs to its end). The journal
// then reads, names exactly the exports whose lines were on disk before the kill, and every file
// it names is complete.
TEST(Journal, AKilledExportLeavesAJournalOfFinishedFilesOnly) {
  testing::TempDir dir;
  const fs::path src = dir / "src.jpg";
  testing::WriteJpeg(src, 48, 32, {});
  imaging::DecodeResult decoded = imaging::DecodeJpegFile(src);
  ASSERT_EQ(decoded.status, imaging::DecodeStatus::Ok);
  const auto source = std::make_shared<const imaging::Image>(std::move(decoded.image));
  constexpr int kExports = 3;
  const std::vector<ExportStep> steps = {ExportStep::Started, ExportStep::TemporaryFileOpen,
                                         ExportStep::Renamed, ExportStep::JournalHalfWritten,
                                         ExportStep::Journaled};
  const int stepsPerExport = static_cast<int>(steps.size());
  std::mt19937 random(20261219);
  std::uniform_int_distribution<int> killAt(0, kExports * stepsPerExport); // the last: no kill

  for (int run = 0; run < 100; ++run) {
    SCOPED_TRACE(run);
    const int kill = killAt(random);
    const fs::path folder = dir / ("in" + std::to_string(run)),
                   out = dir / ("out" + std::to_string(run));
    fs::create_directories(folder);
    FolderJournal journal(dir / "state", folder);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int reached = 0;
      const ExportStepHook hook = [&](ExportStep) {
        if (reached++ == kill)
          ::raise(SIGKILL);
      };
      for (int i = 0; i < kExports; ++i) {
        const std::string name = "IMG_" + std::to_string(i) + ".jpg";
        ExportJob job;
        job.folder = QFile::decodeName(out.c_str());
        job.fileName = QString::fromStdString(name);
        job.sourcePath = src;
        job.source = source;
        job.tables = color::IdentityToneTables();
        job.outputWidth = source->width();
        job.outputHeight = source->height();
        job.journalFile = journal.file();
        job.journalHead = journal.Head();
        job.journalKey = journal.key();
        job.journalEntry = Entry(name, JournalOutputPath(out / name));
        fs::create_directories(out);
        if (ExportWorker(job, {1, 0}, hook) != ExportStatus::Written || job.journalError)
          ::_exit(1);
        journal.Record(*job.journalEntry);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = kill < kExports * stepsPerExport;
    ASSERT_EQ(killed, WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Journaled is the last step of an export: those before the kill's export are recorded.
    const int recorded = killed && steps[kill % stepsPerExport] != ExportStep::Journaled
                             ? kill / stepsPerExport
                             : (killed ? kill / stepsPerExport + 1 : kExports);
    const FolderJournal read(dir / "state", folder);
    ASSERT_EQ(read.size(), static_cast<std::size_t>(recorded));
    for (int i = 0; i < kExports; ++i) {
      const std::string name = "IMG_" + std::to_string(i) + ".jpg";
      const JournalEntry *e = read.Find(name);
      ASSERT_EQ(e != nullptr, i < recorded) << name;
      if (!e)
        continue;
      JournalEntry expected = Entry(name, JournalOutputPath(out / name));
      expected.written = *StampOf(e->output); // the file is the one the worker wrote
      EXPECT_EQ(*e, expected);
      const imaging::DecodeResult written = imaging::DecodeJpegFile(e->output);
      ASSERT_EQ(written.status, imaging::DecodeStatus::Ok) << name;
      EXPECT_EQ(written.image.width(), source->width());
    }
  }
}

} // namespace
} // namespace quorvix::workflow
