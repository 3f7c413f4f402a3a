// An export that fails after the window has moved on: the failure box names the file that was
// not written and why, and the strip takes back the saved mark of that file only.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "imaging/SafeFileWriter.h"
#include "support/Gates.h"
#include "ui/MainLayout.h"
#include "ui/SaveNext.h"
#include "ui/ThumbnailStrip.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>

namespace quorvix::ui {
namespace {

namespace fs = std::filesystem;
using testing::BoxAnswerer;

const QString kSavingFailed = QStringLiteral(
    "\nSaving failed. Follow to output folder and make sure that writing is possible.          "
    "\n\n");

class SaveFailure : public testing::WindowFixture {
protected:
  void TearDown() override {
    NoFaults();
    WindowFixture::TearDown();
  }
  static void NoFaults() {
    imaging::FailOpenForTesting(0);
    imaging::FailNthWriteForTesting(0, 0);
    imaging::FailSyncForTesting(0);
    imaging::FailRenameForTesting(0);
  }
  static void Enter(MainWindow &dlg) {
    QWidget *target = dlg.focusWidget() ? dlg.focusWidget() : dlg.controls().strip;
    QTest::keyClick(target, Qt::Key_Return);
  }
  static void WaitForExport(MainWindow &dlg) {
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.exportRunning(), 20000);
  }
  fs::path Output(const std::string &name) const { return photos_.path() / "quorvix" / name; }
};

// One failing export per image, each noticed while the next image is shown: the box names the
// image that was exported, not the one on screen.
TEST_F(SaveFailure, TheBoxNamesTheFileAndWhyAndItsMarkIsTakenBack) {
  const fs::path out = photos_.path() / "quorvix";
  struct Case {
    const char *what;
    std::function<void(SaveNext &)> arrange;
    const char *reason;
  } cases[] = {
      {"open refused", [](SaveNext &) { imaging::FailOpenForTesting(EACCES); },
       "permission denied"},
      {"disk full", [](SaveNext &) { imaging::FailNthWriteForTesting(1, ENOSPC); },
       "the disk is full"},
      {"fsync fails", [](SaveNext &) { imaging::FailSyncForTesting(EIO); }, "input/output error"},
      {"rename refused by a disk turned read-only",
       [](SaveNext &) { imaging::FailRenameForTesting(EROFS); }, "the disk is read-only"},
      {"output folder removed mid-write",
       [out](SaveNext &s) {
         s.SetStepHookForTesting([out](workflow::ExportStep step) {
           if (step == workflow::ExportStep::TemporaryFileOpen)
             fs::remove_all(out);
         });
       },
       "the output folder is gone"},
  };
  auto dlg = OpenWithPhotos(int(std::size(cases)) + 1);
  const ThumbnailStrip *strip = dlg->controls().strip;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.what);
    ASSERT_EQ(dlg->currentIndex(), i);
    c.arrange(dlg->saveNext());
    BoxAnswerer boxes;
    Enter(*dlg);
    EXPECT_TRUE(strip->savedMark(i)); // marked while it runs
    WaitForExport(*dlg);
    NoFaults();
    dlg->saveNext().SetStepHookForTesting({});

    EXPECT_EQ(dlg->currentIndex(), i + 1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              kSavingFailed + QString::fromStdString(names_[i]) + ": " + c.reason + ".\n");
    EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
    EXPECT_FALSE(strip->savedMark(i));
    EXPECT_FALSE(fs::exists(Output(names_[i])));
    EXPECT_TRUE(dlg->controls().saveNext->isEnabled());
  }
}

// The mark goes back to what it was: an image saved before keeps its mark (its earlier file is
// still there), and after another folder was opened during the export the failure touches none
// of the new folder's marks.
TEST_F(SaveFailure, TheMarkGoesBackToWhatItWas) {
  auto dlg = OpenWithPhotos(3);
  ThumbnailStrip *strip = dlg->controls().strip;
  Enter(*dlg);
  WaitForExport(*dlg);
  ASSERT_TRUE(fs::exists(Output(names_[0])));
  const std::vector<uint8_t> saved = testing::ReadFile(Output(names_[0]));
  strip->Enter(0);
  ASSERT_EQ(dlg->currentIndex(), 0);
  {
    BoxAnswerer boxes;
    imaging::FailNthWriteForTesting(1, ENOSPC);
    Enter(*dlg);
    WaitForExport(*dlg);
    NoFaults();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(strip->savedMark(0));
    EXPECT_EQ(testing::ReadFile(Output(names_[0])), saved);
  }

  testing::TempDir other;
  testing::WritePhotos(other, 2);
  testing::Gates<workflow::ExportStep> gates; // the window's end waits for the worker
  dlg->saveNext().SetStepHookForTesting([&gates](workflow::ExportStep s) { gates.Pass(s); });
  const auto openAtExit = gates.OpenAllOnExit();
  strip->Enter(1);
  ASSERT_EQ(dlg->currentIndex(), 1);
  BoxAnswerer boxes;
  imaging::FailOpenForTesting(EACCES);
  Enter(*dlg);
  gates.WaitForArrival(workflow::ExportStep::Started);
  dlg->OpenFolder(testing::NativePath(other.path()), QStringLiteral("other"));
  ASSERT_EQ(strip->count(), 2);
  for (int i : {0, 1})
    strip->item(i)->setCheckState(Qt::Checked); // the user's own marks
  gates.OpenAll();
  WaitForExport(*dlg);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            kSavingFailed + QString::fromStdString(names_[1]) + ": permission denied.\n");
  EXPECT_TRUE(strip->savedMark(0));
  EXPECT_TRUE(strip->savedMark(1));
}

} // namespace
} // namespace quorvix::ui
