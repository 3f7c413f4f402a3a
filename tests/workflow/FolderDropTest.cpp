/*
 * Checks how ResolveDrop reads a list of dropped paths. A usable drop gives the folder to open,
 * the name to show and whether to ask first. A link that leads nowhere still gives a result, but
 * one that names the link and its missing target instead of a folder. A list without a local path
 * gives no result.
 */
#include "workflow/FolderDrop.h"

#include "support/Fixtures.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvix::workflow {
namespace {

QString Native(const std::filesystem::path &p) {
  return QDir::toNativeSeparators(QString::fromStdString(p.string()));
}

TEST(FolderDrop, WhichFolderAndWhetherToAsk) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "a");
  std::filesystem::create_directory(dir / "b");
  testing::WriteFile(dir / "a" / "x.jpg", {1, 2, 3});
  std::filesystem::create_directory_symlink(dir / "b", dir / "link");

  const QString a = Native(dir / "a"), b = Native(dir / "b");
  const QString root = QDir::toNativeSeparators("/");
  struct Case {
    const char *what;
    QStringList dropped;
    QString folder;
    QString name;
    bool ask;
  };
  // Only a single folder opens without asking. With {b, a} the first path dropped counts, not the
  // first by name, and x.jpg stands for its parent a.
  const Case cases[] = {
      {"one folder opens without a question", {a}, a, "a", false},
      {"a trailing separator is dropped", {a + "/"}, a, "a", false},
      {"one file asks about its folder", {Native(dir / "a" / "x.jpg")}, a, "a", true},
      {"two folders ask about the first", {b, a}, b, "b", true},
      {"a link to a folder is followed", {Native(dir / "link")}, b, "b", false},
      {"a file in the root keeps the root's separator", {"/no-such-photo.jpg"}, root, root, true},
  };
  for (const Case &c : cases) {
    const std::optional<DropTarget> t = ResolveDrop(c.dropped);
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->folderPath, c.folder) << c.what;
    EXPECT_EQ(t->displayName, c.name) << c.what;
    EXPECT_EQ(t->ask, c.ask) << c.what;
  }
  // None of these drops may be reported as a broken link, not even the file that does not exist.
  for (const Case &c : cases)
    EXPECT_TRUE(ResolveDrop(c.dropped)->brokenLink.isEmpty()) << c.what;
  EXPECT_FALSE(ResolveDrop({}));
  EXPECT_FALSE(ResolveDrop({QString()})); // not a local file
}

// A link to nothing names nothing to open, not its target's parent folder.
TEST(FolderDrop, ALinkToNothingIsReportedNotOpened) {
  testing::TempDir dir;
  std::filesystem::create_directory_symlink(dir / "gone", dir / "link");
  std::filesystem::create_symlink(dir / "link", dir / "chain"); // a link to that link
  for (const char *name : {"link", "chain"}) {
    const std::optional<DropTarget> t = ResolveDrop({Native(dir / name)});
    ASSERT_TRUE(t) << name;
    // The link is reported as it was dropped, while the target is the end of the chain: "chain"
    // leads through "link" to "gone".
    EXPECT_EQ(t->brokenLink, Native(dir / name)) << name;
    EXPECT_EQ(t->missingTarget, Native(dir / "gone")) << name;
    EXPECT_TRUE(t->folderPath.isEmpty()) << name;
  }
}

} // namespace
} // namespace quorvix::workflow
