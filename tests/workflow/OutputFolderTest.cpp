#include "workflow/OutputFolder.h"

#include "support/Fixtures.h"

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
      {0, "quorvix", "/fixed", kSep, kSep + kSep + "quorvix"}, // root: doubled separator
      {0, "", "/fixed", "/photos", "/photos" + kSep},          // empty sub-folder name
      {1, "quorvix", "/fixed", "/photos", "/fixed"},
      {7, "quorvix", "/fixed", "/photos", "/fixed"}, // any non-zero value is "specific"
  };
  for (const Case &c : cases)
    EXPECT_EQ(DeriveOutputFolder(c.outRadio, c.outRel, c.outSpec, c.inLast), c.expected)
        << c.outRadio << " " << c.inLast.toStdString();
  EXPECT_EQ(ShowOutputFolderText("/p/q"), QStringLiteral("输出文件夹:  /p/q"));
}

QString Q(const std::filesystem::path &p) {
  return QFile::decodeName(p.c_str());
}

TEST(OutputFolder, CoincidenceIsExactStringEquality) {
  testing::TempDir dir;
  const QString in = Q(dir.path());
  EXPECT_EQ(PrepareOutputFolder(in, in), PrepareOutcome::Coincide);
  // Differences the string test lets through on purpose; both folders exist, so Ready.
  EXPECT_EQ(PrepareOutputFolder(in, in + kSep), PrepareOutcome::Ready);
  EXPECT_EQ(PrepareOutputFolder(in + kSep, in), PrepareOutcome::Ready);
  EXPECT_TRUE(kCoincideMessage.startsWith("\nInput and output folders may not coincide."));
}

TEST(OutputFolder, CreatesMissingFoldersAndFailsOnAFile) {
  testing::TempDir dir;
  const QString in = Q(dir.path());
  const QString out = DeriveOutputFolder(0, "a/b", "", in);
  EXPECT_EQ(PrepareOutputFolder(in, out), PrepareOutcome::Ready);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  EXPECT_EQ(PrepareOutputFolder(in, out), PrepareOutcome::Ready); // existing: still fine

  testing::WriteFile(dir / "file", {1, 2, 3});
  EXPECT_EQ(PrepareOutputFolder(in, Q(dir / "file")), PrepareOutcome::Failed);
  EXPECT_EQ(PrepareOutputFolder(in, Q(dir / "file" / "sub")), PrepareOutcome::Failed);
}

} // namespace
} // namespace quorvix::workflow
