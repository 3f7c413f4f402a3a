#include "workflow/OutputFolder.h"

#include "support/Fixtures.h"
#include "workflow/export/ExportJob.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quorvix::workflow {
namespace {

const QString kSep = QDir::separator();

TEST(OutputFolder, Derivation) {
  struct Case {
    int outRadio;
    QString outRel, outSpec, inLast, expected;
  } cases[] = {
      {0, "quorvix", "/fixed", "/photos", "/photos" + kSep + "quorvix"},
      {0, "quorvix", "/fixed", kSep, kSep + "quorvix"}, // root: its own separator only
      {0, "quorvix", "/fixed", "/photos" + kSep, "/photos" + kSep + "quorvix"},
      {0, "", "/fixed", "/photos", "/photos" + kSep}, // empty sub-folder name
      {0, "", "/fixed", kSep, kSep},                  // ... in a root: the root itself
      {1, "quorvix", "/fixed", "/photos", "/fixed"},
      {7, "quorvix", "/fixed", "/photos", "/fixed"}, // any non-zero value is "specific"
  };
  for (const Case &c : cases)
    EXPECT_EQ(DeriveOutputFolder(c.outRadio, c.outRel, c.outSpec, c.inLast), c.expected)
        << c.outRadio << " " << c.inLast.toStdString();
  EXPECT_EQ(ShowOutputFolderText("/p/q"), QStringLiteral("输出文件夹:  /p/q"));
  EXPECT_EQ(ShowOutputFolderText(DeriveOutputFolder(0, "quorvix", "", kSep)),
            QStringLiteral("输出文件夹:  ") + kSep + "quorvix");

  // The export's target is joined the same way: a root output folder gives one separator.
  ExportJob job;
  job.folder = kSep;
  job.fileName = "a.jpg";
  EXPECT_EQ(QString::fromStdU16String(job.TargetPath().u16string()), kSep + "a.jpg");
  job.folder = "/out";
  EXPECT_EQ(QString::fromStdU16String(job.TargetPath().u16string()), "/out" + kSep + "a.jpg");
}

QString Q(const std::filesystem::path &p) {
  return QFile::decodeName(p.c_str());
}

TEST(OutputFolder, CoincidenceIsExactStringEquality) {
  testing::TempDir dir;
  const QString in = Q(dir.path());
  EXPECT_EQ(PrepareOutputFolder(in, in).outcome, PrepareOutcome::Coincide);
  // Differences the string test lets through on purpose; both folders exist, so Ready.
  EXPECT_EQ(PrepareOutputFolder(in, in + kSep).outcome, PrepareOutcome::Ready);
  EXPECT_EQ(PrepareOutputFolder(in + kSep, in).outcome, PrepareOutcome::Ready);
  EXPECT_TRUE(kCoincideMessage.startsWith("\nInput and output folders may not coincide."));
}

TEST(OutputFolder, CreatesMissingFoldersParentsIncluded) {
  testing::TempDir dir;
  const QString in = Q(dir.path());
  const QString out = DeriveOutputFolder(0, "a/b", "", in);
  EXPECT_EQ(PrepareOutputFolder(in, out).outcome, PrepareOutcome::Ready);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  EXPECT_EQ(PrepareOutputFolder(in, out).outcome, PrepareOutcome::Ready); // existing: still fine
}

// Every failure says why. A process running as root creates folders anywhere, so the
// permission and read-only cases come from an injected creation.
TEST(OutputFolder, AFailureNamesItsReason) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", {1, 2, 3});
  const QString in = Q(dir.path());
  const auto failing = [](std::errc e) {
    return [e](const std::filesystem::path &) { return std::make_error_code(e); };
  };
  struct Case {
    const char *what;
    QString folder;
    MakeFolders make;
    QString reason;
  } cases[] = {
      {"a file holds the name", Q(dir / "file"), CreateFolders,
       "a file of that name is in the way"},
      {"a file holds a parent's name", Q(dir / "file" / "sub"), CreateFolders,
       "the file " + Q(dir / "file") + " is in the way"},
      {"no permission", Q(dir / "new"), failing(std::errc::permission_denied), "permission denied"},
      {"a read-only disk", Q(dir / "new"), failing(std::errc::read_only_file_system),
       "the disk is read-only"},
      {"no folder named", "", CreateFolders, "no folder is set"},
  };
  for (const Case &c : cases) {
    const PrepareResult r = PrepareOutputFolder(in, c.folder, c.make);
    EXPECT_EQ(r.outcome, PrepareOutcome::Failed) << c.what;
    EXPECT_EQ(r.reason, c.reason) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "file"));
}

} // namespace
} // namespace quorvix::workflow
