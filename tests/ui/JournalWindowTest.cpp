// A folder worked through over two runs of the program: what was saved is marked again, the
// folder reopens after the last saved image and a saved image comes back as it was framed; an
// output written from another folder's photo of the same name is not replaced unasked.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "ui/MainLayout.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvix::ui {
namespace {

using testing::BoxAnswerer;
namespace fs = std::filesystem;

class JournalWindow : public testing::WindowFixture {
protected:
  void Key(MainWindow &dlg, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *target = dlg.focusWidget();
    QTest::keyClick(target ? target : dlg.controls().strip, static_cast<Qt::Key>(key), mods);
  }
  // Save/Next, and the export's end noticed.
  void SaveNext(MainWindow &dlg) {
    Key(dlg, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.exportRunning(), 20000);
  }
  std::unique_ptr<MainWindow> Reopen(const fs::path &folder) {
    auto dlg = Open();
    dlg->OpenFolder(testing::NativePath(folder), QStringLiteral("photos"));
    return dlg;
  }
};

TEST_F(JournalWindow, ASecondRunMarksWhatWasSavedResumesAfterItAndRestoresTheFrame) {
  framing::CropLayout saved2;
  color::ColorSettings color2;
  {
    auto dlg = OpenWithPhotos(6);
    SaveNext(*dlg);
    // Image 2 gets a frame, a preset of each list and colors of its own.
    dlg->controls().sizeList->setCurrentIndex(2);
    dlg->controls().resolutionList->setCurrentIndex(1);
    Key(*dlg, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    Key(*dlg, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    Key(*dlg, Qt::Key_6, Qt::ControlModifier | Qt::KeypadModifier);
    dlg->controls().colorBars[0]->setValue(20);
    dlg->controls().colorBars[4]->setValue(-15);
    saved2 = dlg->cropFrame().layout;
    color2 = dlg->currentColor();
    ASSERT_GT(saved2.zoom, 1.0f);
    ASSERT_NE(saved2.panX, 0.0f);
    SaveNext(*dlg);
    SaveNext(*dlg);
    ASSERT_EQ(dlg->currentIndex(), 3);
    dlg->OnExit();
  }
  QDir::setCurrent(savedCwd_);

  auto dlg = Reopen(photos_.path());
  const ThumbnailStrip *strip = dlg->controls().strip;
  ASSERT_EQ(strip->count(), 6);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(strip->savedMark(i), i < 3) << i;
  EXPECT_EQ(dlg->currentIndex(), 3);
  EXPECT_EQ(dlg->controls().activityLine->text(),
            QStringLiteral("Continuing after img_2.jpg, the last image saved before"));
  EXPECT_EQ(dlg->cropFrame().layout, framing::CropLayout{}) << "image 4 was never saved";

  dlg->controls().strip->Enter(1); // a click in the strip: the notice has had its time
  ASSERT_EQ(dlg->currentIndex(), 1);
  QTRY_VERIFY_WITH_TIMEOUT(!dlg->stagingBusy(), 20000);
  dlg->OnTimer();
  EXPECT_EQ(dlg->controls().activityLine->text(), OutputFolderText(dlg->outputFolder()));
  const framing::CropLayout back = dlg->cropFrame().layout;
  EXPECT_EQ(back.rot, saved2.rot);
  EXPECT_EQ(back.zoom, saved2.zoom);
  EXPECT_EQ(back.angle, saved2.angle);
  EXPECT_NEAR(back.panX, saved2.panX, 0.01f);
  EXPECT_NEAR(back.panY, saved2.panY, 0.01f);
  EXPECT_EQ(dlg->currentColor(), color2);
  EXPECT_EQ(dlg->controls().sizeList->currentIndex(), 2);
  EXPECT_EQ(dlg->controls().resolutionList->currentIndex(), 1);
  const fs::path written = photos_.path() / "quorvix" / names_[1];
  EXPECT_TRUE(dlg->controls().infoLine->text().contains(QStringLiteral("saved as ") +
                                                        QString::fromStdString(written.string())))
      << dlg->controls().infoLine->text().toStdString();

  // A changed source starts as new, unmarked at the next opening.
  fs::last_write_time(photos_.path() / names_[1],
                      fs::last_write_time(photos_.path() / names_[1]) + std::chrono::seconds(5));
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  EXPECT_FALSE(strip->savedMark(1));
  EXPECT_TRUE(strip->savedMark(2));
  dlg->controls().strip->Enter(1);
  EXPECT_EQ(dlg->cropFrame().layout.zoom, 1.0f);
}

// Two cards, each with its IMG_0001.jpg, saved into one fixed output folder: the second card's
// photo does not replace the first one's print unless the user says so; saving the first card's
// photo again replaces its own print without a question.
TEST_F(JournalWindow, AnOutputWrittenFromAnotherPhotoIsNotReplacedUnasked) {
  testing::TempDir cardA, cardB, out;
  testing::JpegOptions a, b;
  a.seed = 1;
  b.seed = 2;
  testing::WriteJpeg(cardA / "IMG_0001.jpg", 320, 240, a);
  testing::WriteJpeg(cardA / "IMG_0002.jpg", 320, 240, a);
  testing::WriteJpeg(cardB / "IMG_0001.jpg", 320, 240, b);
  testing::WriteJpeg(cardB / "IMG_0002.jpg", 320, 240, b);
  {
    settings::SettingsStore store(settingsFile_);
    store.WriteProfileInt(settings::SettingsSection(), "outradio", 1);
    store.WriteProfileString(settings::SettingsSection(), "outspec",
                             testing::NativePath(out.path()));
  }
  const fs::path print = out / "IMG_0001.jpg";
  auto dlg = Reopen(cardA.path());
  SaveNext(*dlg);
  const std::vector<uint8_t> first = testing::ReadFile(print);
  ASSERT_FALSE(first.empty());
  {
    BoxAnswerer none;
    dlg->controls().strip->Enter(0);
    SaveNext(*dlg); // its own print: replaced as before
    EXPECT_TRUE(none.texts.empty());
  }

  dlg->OpenFolder(testing::NativePath(cardB.path()), QStringLiteral("B"));
  ASSERT_EQ(dlg->currentIndex(), 0);
  const QString question =
      QStringLiteral("\nThe output file ") + QString::fromStdString(print.string()) +
      QStringLiteral(" was not saved from this photo.          \n\nReplace "
                     "it with ") +
      QString::fromStdString((cardB / "IMG_0001.jpg").string()) + QStringLiteral("?          \n\n");
  {
    BoxAnswerer no(QMessageBox::No);
    Key(*dlg, Qt::Key_Return);
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0], question);
    EXPECT_EQ(no.icons[0], QMessageBox::Warning);
  }
  EXPECT_FALSE(dlg->exportRunning());
  EXPECT_EQ(dlg->currentIndex(), 0) << "the image stays current";
  EXPECT_FALSE(dlg->controls().strip->savedMark(0)) << "and unsaved";
  EXPECT_EQ(testing::ReadFile(print), first);

  {
    BoxAnswerer yes(QMessageBox::Yes);
    SaveNext(*dlg);
    ASSERT_EQ(yes.texts.size(), 1u);
  }
  EXPECT_EQ(dlg->currentIndex(), 1);
  const std::vector<uint8_t> second = testing::ReadFile(print);
  EXPECT_NE(second, first);

  // Back on the first card, its IMG_0001.jpg is no longer the print it wrote: unmarked, and
  // saving it asks too.
  dlg->OpenFolder(testing::NativePath(cardA.path()), QStringLiteral("A"));
  EXPECT_FALSE(dlg->controls().strip->savedMark(0));
  dlg->controls().strip->Enter(0);
  {
    BoxAnswerer no(QMessageBox::No);
    Key(*dlg, Qt::Key_Return);
    EXPECT_EQ(no.texts.size(), 1u);
  }
  EXPECT_EQ(testing::ReadFile(print), second);
}

} // namespace
} // namespace quorvix::ui
