#include "workflow/OutputFolder.h"

#include "settings/FolderNames.h"
#include "support/Fixtures.h"
#include "workflow/FolderWalk.h"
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
  // A card that is not there: the link to it leads nowhere, and nothing can be made under it.
  std::filesystem::create_directory_symlink(dir / "media" / "card", dir / "card");
  const QString in = Q(dir.path());
  const auto failing = [](std::errc e) {
    return [e](const std::filesystem::path &) { return std::make_error_code(e); };
  };
  using Kind = FolderFailure::Kind;
  const auto code = [](std::errc e) { return std::make_error_code(e); };
  struct Case {
    const char *what;
    QString folder;
    MakeFolders make;
    Kind kind;
    std::error_code error = {};      // Error
    std::filesystem::path path = {}; // MissingAbove, FileInTheWay
  } cases[] = {
      {"a file holds the name", Q(dir / "file"), CreateFolders, Kind::Error,
       code(std::errc::file_exists)},
      {"a file holds a parent's name",
       Q(dir / "file" / "sub"),
       CreateFolders,
       Kind::FileInTheWay,
       {},
       dir / "file"},
      {"no permission", Q(dir / "new"), failing(std::errc::permission_denied), Kind::Error,
       code(std::errc::permission_denied)},
      {"a read-only disk", Q(dir / "new"), failing(std::errc::read_only_file_system), Kind::Error,
       code(std::errc::read_only_file_system)},
      {"no folder named", "", CreateFolders, Kind::NotSet},
      {"a parent that is not there",
       Q(dir / "card" / "out" / "2026"),
       CreateFolders,
       Kind::MissingAbove,
       {},
       dir / "card"},
      {"the folder itself is not there", Q(dir / "card") + "/", CreateFolders, Kind::Error,
       code(std::errc::no_such_file_or_directory)},
  };
  for (const Case &c : cases) {
    const PrepareResult r = PrepareOutputFolder(in, c.folder, c.make);
    EXPECT_EQ(r.outcome, PrepareOutcome::Failed) << c.what;
    EXPECT_EQ(r.failure.kind, c.kind) << c.what;
    if (c.kind == Kind::Error) {
      EXPECT_EQ(r.failure.error, c.error) << c.what;
    }
    EXPECT_EQ(r.failure.path, c.path) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "media"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "file"));
}

// The disk, counting what a walk asks of it.
class CountingSteps : public FolderSteps {
public:
  std::error_code Start(bool fromRoot) override { return disk_->Start(fromRoot); }
  EntryKind Look(const std::string &name, std::error_code &ec) override {
    ++looks;
    singleNames = singleNames && !name.empty() && name.find('/') == std::string::npos;
    return disk_->Look(name, ec);
  }
  std::error_code Make(const std::string &name) override {
    ++makes;
    return disk_->Make(name);
  }
  std::error_code Enter(const std::string &name) override { return disk_->Enter(name); }

  int looks = 0, makes = 0;
  bool singleNames = true;

private:
  std::unique_ptr<FolderSteps> disk_ = DiskSteps();
};

int NameCount(const std::filesystem::path &p) {
  int n = 0;
  for (const auto &part : p.relative_path())
    n += !part.empty();
  return n;
}

// A long path is walked once, one name at a time: the cost grows with its length, not with the
// square of it, whether folders are made or a file in the way is looked for.
TEST(OutputFolder, EachNameOfAPathIsLookedAtOnce) {
  testing::TempDir dir;
  testing::WriteFile(dir / "file", {1});
  std::filesystem::path deep = dir / "new", blocked = dir / "file";
  for (int i = 0; i < 1000; ++i) {
    deep /= "d";
    blocked /= "b";
  }
  ASSERT_LT(deep.native().size(), std::size_t(settings::kMaxPathBytes));
  const int base = NameCount(dir.path());

  CountingSteps made;
  const FolderWalk walk = WalkFolders(deep, true, made);
  EXPECT_FALSE(walk.ec) << walk.ec.message();
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_EQ(made.looks, NameCount(deep));
  EXPECT_EQ(made.makes, 1001);
  EXPECT_TRUE(made.singleNames);

  CountingSteps looked;
  const PrepareResult r = PrepareOutputFolder(Q(dir.path()), Q(blocked), CreateFolders, &looked);
  EXPECT_EQ(r.outcome, PrepareOutcome::Failed);
  EXPECT_EQ(r.failure.kind, FolderFailure::Kind::FileInTheWay);
  EXPECT_EQ(r.failure.path, dir / "file");
  EXPECT_EQ(looked.looks, base + 1); // down to the file, and no further
  EXPECT_EQ(looked.makes, 0);
  EXPECT_TRUE(looked.singleNames);

  // Relative paths, doubled and trailing separators.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  CountingSteps relative;
  EXPECT_FALSE(WalkFolders("new//d/./d/", false, relative).ec);
  EXPECT_EQ(relative.looks, 3);
  EXPECT_EQ(WalkFolders("file/x", true, relative).inTheWay, "file");
  EXPECT_EQ(WalkFolders("nothing/x", false, relative).ec, std::errc::no_such_file_or_directory);
  std::filesystem::current_path(cwd);
}

// A folder longer than the platform takes is refused before the disk is asked.
TEST(OutputFolder, APathLongerThanThePlatformTakesIsRefusedUntouched) {
  testing::TempDir dir;
  const QString in = Q(dir.path());
  const QString base = in + "/";
  int made = 0;
  const MakeFolders counting = [&made](const std::filesystem::path &) {
    ++made;
    return std::make_error_code(std::errc::permission_denied);
  };
  const auto padded = [&](int bytes) { return base + QString(bytes - base.size(), 'x'); };
  struct Case {
    const char *what;
    QString folder;
    std::errc error;
    int makes;
  } cases[] = {
      {"at the limit: asked", padded(settings::kMaxPathBytes), std::errc::permission_denied, 1},
      {"one byte over", padded(settings::kMaxPathBytes + 1), std::errc::filename_too_long, 0},
      {"ten megabytes", padded(10 << 20), std::errc::filename_too_long, 0},
  };
  for (const Case &c : cases) {
    made = 0;
    const PrepareResult r = PrepareOutputFolder(in, c.folder, counting);
    EXPECT_EQ(r.outcome, PrepareOutcome::Failed) << c.what;
    EXPECT_EQ(r.failure.kind, FolderFailure::Kind::Error) << c.what;
    EXPECT_EQ(r.failure.error, std::make_error_code(c.error)) << c.what;
    EXPECT_EQ(made, c.makes) << c.what;
  }
}

} // namespace
} // namespace quorvix::workflow
