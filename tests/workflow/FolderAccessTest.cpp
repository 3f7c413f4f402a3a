/*
 * Checks that EnterFolder makes a folder the working directory when it can be entered, and
 * otherwise returns the reason and leaves the directory alone. The working directory is shared by
 * the whole process, so the test saves it first and puts it back at the end.
 */
#include "workflow/FolderAccess.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvix::workflow {
namespace {

QString Q(const std::filesystem::path &p) {
  return QFile::decodeName(p.c_str());
}

TEST(FolderAccess, EnteringChangesTheWorkingDirectoryOnlyOnSuccess) {
  const QString saved = QDir::currentPath();
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "photos");
  testing::WriteFile(dir / "file", {1});
  std::filesystem::create_directory_symlink(dir / "gone", dir / "dangling");
  std::filesystem::create_directory_symlink(dir / "photos", dir / "link");
  const std::error_code entered,
      missing = std::make_error_code(std::errc::no_such_file_or_directory);
  struct Case {
    const char *name;
    std::error_code error; // none: entered
  } cases[] = {
      {"photos", entered},
      {"link", entered},
      {"missing", missing}, // also a folder removed after it was chosen
      {"file", std::make_error_code(std::errc::not_a_directory)},
      {"dangling", missing},
  };
  for (const Case &c : cases) {
    // Each case starts from the saved directory. Without this, "missing" would start in the photos
    // folder entered by "link", and the comparison with saved would fail.
    ASSERT_TRUE(QDir::setCurrent(saved));
    const FolderEntry e = EnterFolder(Q(dir / c.name));
    EXPECT_EQ(e.entered, !c.error) << c.name;
    EXPECT_EQ(e.error, c.error) << c.name;
    const std::filesystem::path now = std::filesystem::current_path();
    if (e.entered)
      EXPECT_TRUE(std::filesystem::equivalent(now, dir / "photos")) << c.name;
    else
      EXPECT_EQ(QFile::decodeName(now.c_str()), saved) << c.name;
  }
  QDir::setCurrent(saved);
}

} // namespace
} // namespace quorvix::workflow
