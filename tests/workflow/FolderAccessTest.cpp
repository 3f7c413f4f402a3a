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

TEST(FolderAccess, ReasonsInWords) {
  struct Case {
    std::errc code;
    const char *reason;
  } cases[] = {
      {std::errc::permission_denied, "permission denied"},
      {std::errc::operation_not_permitted, "permission denied"},
      {std::errc::read_only_file_system, "the disk is read-only"},
      {std::errc::no_space_on_device, "the disk is full"},
      {std::errc::no_such_file_or_directory, "it does not exist"},
      {std::errc::not_a_directory, "it is not a folder"},
      {std::errc::file_exists, "a file of that name is in the way"},
      {std::errc::io_error, "input/output error"}, // the system's words, lower case
  };
  for (const Case &c : cases)
    EXPECT_EQ(FolderFailureReason(std::make_error_code(c.code)), QString(c.reason)) << c.reason;
}

TEST(FolderAccess, EnteringChangesTheWorkingDirectoryOnlyOnSuccess) {
  const QString saved = QDir::currentPath();
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "photos");
  testing::WriteFile(dir / "file", {1});
  std::filesystem::create_directory_symlink(dir / "gone", dir / "dangling");
  std::filesystem::create_directory_symlink(dir / "photos", dir / "link");
  struct Case {
    const char *name;
    const char *reason; // empty: entered
  } cases[] = {
      {"photos", ""},
      {"link", ""},
      {"missing", "it does not exist"}, // also a folder removed after it was chosen
      {"file", "it is not a folder"},
      {"dangling", "it does not exist"},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(QDir::setCurrent(saved));
    const FolderEntry e = EnterFolder(Q(dir / c.name));
    EXPECT_EQ(e.entered, !*c.reason) << c.name;
    EXPECT_EQ(e.reason, QString(c.reason)) << c.name;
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
