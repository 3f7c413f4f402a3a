#include "imaging/SafeFileWriter.h"
#include "support/Fixtures.h"
#include "support/WriterProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvix::imaging {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew(300000, 0xAB);

// Writes kNew in pieces so that a failure can hit a later write.
WriteStatus WriteInPieces(const fs::path &target, const fs::path &protectedFile = {}) {
  SafeFileWriter w;
  if (w.open(target, protectedFile) != WriteStatus::Ok)
    return w.status();
  for (size_t at = 0; at < kNew.size(); at += 100000)
    w.write(kNew.data() + at, 100000);
  return w.commit();
}

size_t Entries(const fs::path &dir) {
  return size_t(std::distance(fs::directory_iterator(dir), {}));
}

TEST(SafeFileWriter, ReplacesTheTargetWithPermissionsFromTheUmask) {
  testing::TempDir dir;
  const auto target = dir / "a.jpg";
  testing::WriteFile(target, kOld);
  ASSERT_EQ(WriteFileAtomically(target, kNew), WriteStatus::Ok);
  EXPECT_EQ(testing::ReadFile(target), kNew);
  EXPECT_EQ(Entries(dir.path()), 1u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u & ~mask);
}

// Every failure leaves the old target as it was and no temporary file behind.
TEST(SafeFileWriter, FailuresLeaveTheOldTargetAndNoTemporaryFile) {
  struct Case {
    const char *name;
    std::function<void(const fs::path &dir)> arrange;
    std::function<void()> undo;
    WriteStatus expected;
    bool permissionBased = false; // permissions do not bind root
  };
  const auto none = [] {};
  const auto hookOff = [] {
    FailNthWriteForTesting(0, 0);
    FailOpenForTesting(0);
    FailSyncForTesting(0);
    FailRenameForTesting(0);
  };
  const auto failWrite = [](int nth, int error) {
    return [nth, error](const fs::path &) { FailNthWriteForTesting(nth, error); };
  };
  const auto failOpen = [](int error) {
    return [error](const fs::path &) { FailOpenForTesting(error); };
  };
  const auto failSync = [](int error) {
    return [error](const fs::path &) { FailSyncForTesting(error); };
  };
  const auto failRename = [](int error) {
    return [error](const fs::path &) { FailRenameForTesting(error); };
  };
  const auto readOnly = [](const fs::path &dir) {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  };
  using enum WriteStatus;
  const Case cases[] = {
      {"disk full on the first write", failWrite(1, ENOSPC), hookOff, DiskFull},
      {"disk full on a later write", failWrite(3, ENOSPC), hookOff, DiskFull},
      {"quota exceeded", failWrite(2, EDQUOT), hookOff, DiskFull},
      {"device error", failWrite(1, EIO), hookOff, IoError},
      {"permission refused", failOpen(EACCES), hookOff, FolderNotWritable},
      {"read-only file system", failOpen(EROFS), hookOff, FolderNotWritable},
      {"device error on the flush", failSync(EIO), hookOff, IoError},
      {"disk turned read-only before the rename", failRename(EROFS), hookOff, FolderNotWritable},
      {"folder without write permission", readOnly, none, FolderNotWritable, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.permissionBased && ::geteuid() == 0)
      continue; // the injected EACCES covers this case's mapping
    testing::TempDir dir;
    const auto target = dir / "a.jpg";
    testing::WriteFile(target, kOld);
    c.arrange(dir.path());
    EXPECT_EQ(WriteInPieces(target), c.expected);
    c.undo();
    EXPECT_EQ(testing::ReadFile(target), kOld);
    EXPECT_EQ(Entries(dir.path()), 1u);
  }

  testing::TempDir dir;
  EXPECT_EQ(WriteInPieces(dir / "missing" / "a.jpg"), WriteStatus::FolderMissing);
}

TEST(SafeFileWriter, ProtectedFileIsRecognisedByIdentity) {
  testing::TempDir dir;
  const auto source = dir / "src.jpg";
  testing::WriteFile(source, kOld);
  fs::create_hard_link(source, dir / "hard.jpg");
  fs::create_symlink(source, dir / "soft.jpg");
  fs::create_directory(dir / "sub");
  const fs::path spellings[] = {source, dir / "hard.jpg", dir / "soft.jpg",
                                dir / "sub" / ".." / "src.jpg"};
  for (const fs::path &target : spellings) {
    EXPECT_EQ(WriteInPieces(target, source), WriteStatus::ProtectedTarget) << target;
    EXPECT_EQ(testing::ReadFile(source), kOld);
  }
  EXPECT_EQ(Entries(dir.path()), 4u); // src, hard, soft, sub: no temporary file
  // Another file in the same folder is written normally.
  EXPECT_EQ(WriteInPieces(dir / "other.jpg", source), WriteStatus::Ok);
  EXPECT_EQ(testing::ReadFile(dir / "other.jpg"), kNew);
}

// The names in a folder, hidden ones included.
std::set<std::string> Names(const fs::path &dir) {
  std::set<std::string> names;
  for (const auto &e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

// The files named as ours (not folders or links).
std::set<std::string> Temporaries(const fs::path &dir) {
  std::set<std::string> names = Names(dir);
  std::erase_if(names, [&dir](const std::string &n) {
    return !IsTemporaryFileName(n) || !fs::is_regular_file(fs::symlink_status(dir / n));
  });
  return names;
}

// A writer killed part-way leaves its temporary file; the clean-up removes that one and one
// nobody holds although its pid is alive (a pid reused), and keeps the files of writers that
// still run, in another process or in this one, and everything not named as ours.
TEST(SafeFileWriter, StaleTemporaryFilesGoAndLiveOnesStay) {
  testing::TempDir dir, elsewhere;
  testing::WriteFile(dir / "a.jpg", kOld);

  testing::WriterProcess killed(dir / "a.jpg");
  ASSERT_TRUE(killed.started());
  killed.Kill();
  const std::set<std::string> stale = Temporaries(dir.path());
  ASSERT_EQ(stale.size(), 1u);
  EXPECT_EQ(fs::file_size(dir / *stale.begin()), 256u * 1024); // the crash left it whole
  const std::string unheld = ".quorvix-" + std::to_string(::getpid()) + "-abcdefgh.tmp";
  testing::WriteFile(dir / unheld, kOld);

  testing::WriterProcess otherProcess(dir / "b.jpg");
  ASSERT_TRUE(otherProcess.started());
  SafeFileWriter ours;
  ASSERT_EQ(ours.open(dir / "c.jpg"), WriteStatus::Ok);
  ASSERT_EQ(ours.write(kNew.data(), kNew.size()), WriteStatus::Ok);
  const std::set<std::string> live = [&] {
    std::set<std::string> t = Temporaries(dir.path());
    t.erase(*stale.begin());
    t.erase(unheld);
    return t;
  }();
  ASSERT_EQ(live.size(), 2u);

  // Not ours: other hidden names, a folder and a link named as ours (the link's target stays).
  const std::vector<std::string> foreign = {".quorvix-notes.tmp", ".a.jpg.k3j4h5g6.tmp",
                                            ".quorvix-12-abcdefgh.tmp.jpg", "photo.jpg"};
  for (const std::string &name : foreign)
    testing::WriteFile(dir / name, kOld);
  fs::create_directory(dir / ".quorvix-1-aaaaaaaa.tmp");
  testing::WriteFile(elsewhere / "kept.jpg", kOld);
  fs::create_symlink(elsewhere / "kept.jpg", dir / ".quorvix-2-bbbbbbbb.tmp");
  const std::set<std::string> before = Names(dir.path());

  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 2);
  std::set<std::string> expected = before;
  expected.erase(*stale.begin());
  expected.erase(unheld);
  EXPECT_EQ(Names(dir.path()), expected);
  EXPECT_EQ(testing::ReadFile(elsewhere / "kept.jpg"), kOld);

  // Once the other writer is killed too, its file is stale; ours is still written and renamed.
  otherProcess.Kill();
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 1);
  EXPECT_EQ(Temporaries(dir.path()).size(), 1u);
  ASSERT_EQ(ours.commit(), WriteStatus::Ok);
  EXPECT_EQ(testing::ReadFile(dir / "c.jpg"), kNew);
  EXPECT_TRUE(Temporaries(dir.path()).empty());
  EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path()), 0);
}

} // namespace
} // namespace quorvix::imaging
