#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "settings/PresetTables.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "ui/CommandIds.h"
#include "ui/HelpWindow.h"
#include "ui/MainLayout.h"
#include "ui/Messages.h"
#include "ui/PreviewWidget.h"
#include "ui/ThumbnailStrip.h"
#include "ui/Tooltips.h"
#include "workflow/FolderListing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

using testing::App;
using testing::BoxAnswerer;

class MainWindowTest : public testing::WindowFixture {
protected:
  settings::SettingsStore Store() { return settings::SettingsStore(settingsFile_); }
  int StoredInt(const char *key) {
    return Store().GetProfileInt(settings::SettingsSection(), QString::fromLatin1(key), -12345);
  }
  void Key(MainWindow &dlg, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != &dlg)
      target = dlg.controls().strip;
    QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  }
};

TEST_F(MainWindowTest, FirstRunDefaults) {
  auto dlg = Open();
  const MainControls &c = dlg->controls();
  EXPECT_EQ(dlg->windowTitle(), "Quorvix");
  EXPECT_EQ(c.sizeList->count(), 24);
  EXPECT_EQ(c.resolutionList->count(), 9);
  EXPECT_EQ(c.sizeList->itemText(0), QString::fromUtf16(u"自动"));
  EXPECT_EQ(c.resolutionList->itemText(0), QString::fromUtf16(u"自动"));
  EXPECT_EQ(c.sizeList->currentIndex(), 0);
  EXPECT_EQ(c.resolutionList->currentIndex(), 0);
  EXPECT_TRUE(c.holdRotation->isChecked());
  EXPECT_TRUE(c.policyHold->isChecked());
  for (QSlider *bar : c.colorBars)
    EXPECT_EQ(bar->value(), 0);
  // The outer size, once the frame is known.
  QTRY_COMPARE(dlg->frameGeometry().size(), QSize(720, 600));
  EXPECT_EQ(dlg->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_FALSE(dlg->isMaximized());
  EXPECT_TRUE(c.rotate[0]->property("largeIcon").toBool());
  // No folder: nothing to edit.
  EXPECT_FALSE(c.sizeList->isEnabled());
  EXPECT_FALSE(c.next->isEnabled());
  EXPECT_FALSE(c.saveNext->isEnabled());
  EXPECT_TRUE(c.strip->isEnabled());
}

TEST_F(MainWindowTest, OpeningAFolderFillsTheStripInListingOrder) {
  testing::JpegOptions grey;
  grey.components = 1;
  testing::WriteJpeg(photos_ / "grey.jpg", 64, 48, grey);
  std::filesystem::create_directory(photos_ / "folder.jpg");
  testing::WriteFile(photos_ / "notes.txt", {'x'});
  testing::WriteFile(photos_ / "broken.jpg", {0xFF, 0xD8, 0xFF});
  testing::JpegOptions upper;
  testing::WriteJpeg(photos_ / "UPPER.JPG", 200, 100, upper);
  auto dlg = OpenWithPhotos(4);

  std::vector<QString> expected;
  for (const workflow::ListedName &name : workflow::ListJpegCandidates(photos_.path()))
    if (name.shown != "grey.jpg" && name.shown != "folder.jpg" && name.shown != "broken.jpg")
      expected.push_back(name.shown);
  const ThumbnailStrip *strip = dlg->controls().strip;
  ASSERT_EQ(strip->count(), 5);
  for (int i = 0; i < strip->count(); ++i)
    EXPECT_EQ(strip->itemName(i), expected[i]) << i;
  EXPECT_EQ(dlg->infoLines().size(), 5);

  EXPECT_EQ(dlg->windowTitle(), "photos - Quorvix");
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_EQ(dlg->controls().infoLine->text(), dlg->infoLines()[0]);
  const QString outputLine = QString::fromUtf16(u"输出文件夹:  ") +
                             testing::NativePath(photos_.path()) + QDir::separator() + "quorvix";
  QTRY_COMPARE_WITH_TIMEOUT(dlg->controls().activityLine->text(), outputLine, 5000);
  EXPECT_EQ(QDir::toNativeSeparators(QDir::currentPath()), testing::NativePath(photos_.path()));
}

TEST_F(MainWindowTest, TheFirstImageIsTakenOnceThePreparationHasEnded) {
  // The strip can select its first item while the preparation dialog still runs (its focus
  // comes back, for one); the window takes the first image only after the dialog has ended.
  testing::JpegOptions flat;
  flat.pattern = testing::Pattern::Flat;
  flat.flatColor = 0xFF20C040;
  testing::WriteJpeg(photos_ / "a.jpg", 320, 240, flat);
  testing::WriteJpeg(photos_ / "b.jpg", 320, 240, flat);
  auto dlg = Open();
  ThumbnailStrip *strip = dlg->controls().strip;
  bool enteredWhilePreparing = false;
  QObject::connect(strip->model(), &QAbstractItemModel::rowsInserted, strip, [&] {
    if (strip->count() == 1 && QApplication::activeModalWidget() != nullptr) {
      strip->Enter(0);
      enteredWhilePreparing = true;
    }
  });
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  ASSERT_TRUE(enteredWhilePreparing);
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_EQ(strip->currentRow(), 0);
  EXPECT_EQ(dlg->controls().infoLine->text(), dlg->infoLines()[0]);
  EXPECT_TRUE(dlg->controls().saveNext->isEnabled());
  // The preview shows the photo inside the frame, not an empty buffer.
  const imaging::Image *shown = dlg->preview()->image();
  ASSERT_NE(shown, nullptr);
  const framing::Rect &f = dlg->cropFrame().frameRect;
  const uint32_t centre = shown->pixel(f.x + f.w / 2, f.y + f.h / 2);
  EXPECT_GT(static_cast<int>((centre >> 8) & 0xFF), 150) << std::hex << centre;
  EXPECT_LT(static_cast<int>((centre >> 16) & 0xFF), 80) << std::hex << centre;
}

TEST_F(MainWindowTest, EnabledStatesAndSpaceAlongTheStrip) {
  auto dlg = OpenWithPhotos(3);
  const MainControls &c = dlg->controls();
  struct Step {
    int current;
    bool next;
  };
  const Step steps[] = {{0, true}, {1, true}, {2, false}, {2, false}}; // the last Space: nothing
  for (const Step &s : steps) {
    EXPECT_EQ(dlg->currentIndex(), s.current);
    EXPECT_EQ(c.next->isEnabled(), s.next) << s.current;
    EXPECT_TRUE(c.saveNext->isEnabled());
    EXPECT_TRUE(c.sizeList->isEnabled());
    EXPECT_TRUE(c.colorBars[4]->isEnabled());
    EXPECT_TRUE(c.policyStore->isEnabled());
    EXPECT_FALSE(c.monochrome->isEnabled());
    EXPECT_EQ(c.infoLine->text(), dlg->infoLines()[s.current]);
    Key(*dlg, Qt::Key_Space);
  }
  EXPECT_EQ(c.strip->currentRow(), 2);
}

TEST_F(MainWindowTest, OneImageHasNoNextAndClickingTheCurrentDoesNotReload) {
  auto dlg = OpenWithPhotos(1);
  EXPECT_FALSE(dlg->controls().next->isEnabled());
  QSignalSpy entered(dlg->controls().strip, &ThumbnailStrip::itemEntered);
  ThumbnailStrip *strip = dlg->controls().strip;
  const QRect r = strip->visualItemRect(strip->item(0));
  QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(entered.count(), 0);
}

TEST_F(MainWindowTest, EnterEscAndTheCloseKeysOfDialogsNeverCloseIt) {
  auto dlg = Open();
  for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space})
    Key(*dlg, key);
  QTest::keyClick(dlg.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(dlg->isVisible());

  dlg = OpenWithPhotos(2);
  for (QWidget *focus : {static_cast<QWidget *>(dlg->controls().strip),
                         static_cast<QWidget *>(dlg->controls().next)}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Escape);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(dlg->isVisible());
  }
}

TEST_F(MainWindowTest, CtrlZExplainsAndChangesNothing) {
  auto dlg = OpenWithPhotos(3);
  Key(*dlg, Qt::Key_Space);
  const MainControls &c = dlg->controls();
  const int sizeEntry = c.sizeList->currentIndex();
  const color::ColorSettings before = dlg->currentColor();
  BoxAnswerer boxes;
  Key(*dlg, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], UndoExplanation());
  EXPECT_EQ(boxes.icons[0], QMessageBox::Information);
  EXPECT_TRUE(boxes.texts[0].startsWith("\nCtrl+Z pressed. Probably you wanted to undo the "
                                        "previous action.          \n\n"));
  EXPECT_EQ(dlg->currentIndex(), 1);
  EXPECT_EQ(c.sizeList->currentIndex(), sizeEntry);
  EXPECT_EQ(dlg->currentColor(), before);
  EXPECT_TRUE(dlg->isVisible());
}

TEST_F(MainWindowTest, DigitKeysChooseSizePresetsByPosition) {
  {
    auto dlg = OpenWithPhotos(2);
    QComboBox *list = dlg->controls().sizeList;
    QSignalSpy changed(list, &QComboBox::currentIndexChanged);
    Key(*dlg, Qt::Key_0); // "自动" already selected
    EXPECT_EQ(changed.count(), 0);
    Key(*dlg, Qt::Key_7);
    EXPECT_EQ(list->currentIndex(), 7);
    Key(*dlg, Qt::Key_7); // already selected
    EXPECT_EQ(changed.count(), 1);
    Key(*dlg, Qt::Key_0);
    EXPECT_EQ(list->currentIndex(), 0);
    // The keypad's 7 is a colour key, not a preset.
    QTest::keyClick(dlg->controls().strip, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(list->currentIndex(), 0);
  }
  {
    // Six presets: seven entries, so 7 does nothing and 6 works.
    settings::PresetTables defaults;
    defaults.LoadSizes(std::nullopt);
    Store().WriteProfileBinary(settings::SettingsSection(), "sardat",
                               defaults.SizeBlock().left(6 * 32));
    Store().Sync();
    auto dlg = Open();
    dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
    QComboBox *list = dlg->controls().sizeList;
    ASSERT_EQ(list->count(), 7);
    Key(*dlg, Qt::Key_7);
    EXPECT_EQ(list->currentIndex(), 0);
    Key(*dlg, Qt::Key_6);
    EXPECT_EQ(list->currentIndex(), 6);
  }
  {
    // No folder open: the list is disabled and the digits do nothing.
    auto dlg = Open();
    Key(*dlg, Qt::Key_3);
    EXPECT_EQ(dlg->controls().sizeList->currentIndex(), 0);
  }
}

TEST_F(MainWindowTest, SettingsDialogOkPutsBothListsBackOnAuto) {
  auto dlg = OpenWithPhotos(2);
  QComboBox *sizes = dlg->controls().sizeList;
  sizes->setCurrentIndex(4);
  dlg->controls().resolutionList->setCurrentIndex(2);
  const float aspectBefore = dlg->cropFrame().aspect;
  // Answer the dialog with its OK button once it is up.
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *tuning = qobject_cast<QDialog *>(w);
          tuning && tuning->isVisible() && tuning->windowTitle() == QString::fromUtf16(u"调整")) {
        tuning->accept();
        return; // closing it may delete other top-level widgets of the list
      }
  });
  closer.start();
  Key(*dlg, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(sizes->currentIndex(), 0);
  EXPECT_EQ(dlg->controls().resolutionList->currentIndex(), 0);
  EXPECT_EQ(sizes->count(), 24);
  EXPECT_NE(dlg->cropFrame().aspect, aspectBefore); // refitted to the photo's own proportions
  EXPECT_FLOAT_EQ(dlg->cropFrame().aspect, 320.0f / 240.0f);
  EXPECT_TRUE(dlg->controls().activityLine->text().endsWith("quorvix"));
}

TEST_F(MainWindowTest, TooltipsFollowTheOption) {
  {
    auto dlg = Open();
    const MainControls &c = dlg->controls();
    // The bar's own text stays whole on its first line; the keys without a keypad follow.
    EXPECT_EQ(c.colorBars[2]->toolTip(),
              QString::fromUtf16(u"Red channel\u2019s curve control. Hot keys: Numpad 4,7\n"
                                 u"Without keypad: Alt+D,E"));
    EXPECT_EQ(
        c.rotate[1]->toolTip(),
        QString::fromUtf16(u"Rotate 90\u00B0 CW to source, reset cropping. Hot key: Ctrl+Right"));
    EXPECT_EQ(c.saveNext->toolTip(), TooltipFor(ctl::kSaveNext));
    EXPECT_TRUE(c.strip->toolTip().isEmpty());
    EXPECT_TRUE(c.sizeLabel->toolTip().isEmpty());
  }
  Store().WriteProfileInt(settings::SettingsSection(), "tips", 0);
  Store().Sync();
  auto dlg = Open();
  for (QWidget *w : dlg->controls().all)
    EXPECT_TRUE(w->toolTip().isEmpty());
  dlg->ApplyTooltips(true);
  EXPECT_EQ(dlg->controls().next->toolTip(), "Pass to next image. Hot key: Space");
}

TEST_F(MainWindowTest, ExitWritesTheSettingsWithTheSizeRules) {
  struct Case {
    const char *what;
    Qt::WindowState state;
    QSize size;
    QSize stored;
  };
  const Case cases[] = {
      {"normal", Qt::WindowNoState, QSize(1000, 700), QSize(1000, 700)},
      {"minimised", Qt::WindowMinimized, QSize(1000, 700), QSize(720, 600)},
      {"maximised", Qt::WindowMaximized, QSize(1000, 700), QSize(0, 0)},
  };
  for (const Case &c : cases) {
    auto dlg = Open();
    dlg->resize(c.size - (dlg->frameGeometry().size() - dlg->size())); // outer size c.size
    dlg->setWindowState(c.state);
    QCoreApplication::processEvents();
    dlg->controls().holdRotation->setChecked(false);
    dlg->close(); // the close box runs the exit routine
    EXPECT_FALSE(dlg->isVisible()) << c.what;
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(StoredInt("winwi"), c.stored.width()) << c.what;
    EXPECT_EQ(StoredInt("winhe"), c.stored.height()) << c.what;
    EXPECT_EQ(StoredInt("utilrot"), 0);
    EXPECT_EQ(StoredInt("utilcol"), 1);
    EXPECT_EQ(StoredInt("sarsel"), 0);
  }
  // Stored as maximised: the next start is maximised at 720 x 600 underneath.
  auto dlg = Open();
  EXPECT_TRUE(dlg->isMaximized());
  EXPECT_FALSE(dlg->controls().holdRotation->isChecked());

  // The folder opened last is remembered.
  testing::WritePhotos(photos_, 1);
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  dlg->OnCommand(cmd::kExitKey);
  EXPECT_EQ(Store().GetProfileString(settings::SettingsSection(), "inlast", {}),
            testing::NativePath(photos_.path()));
}

// The held quarter turn is stored as a number: each number starts the window with the turn it
// stands for, shown on its own button, and is written back unchanged at exit.
TEST_F(MainWindowTest, AStoredQuarterTurnReadsBackTheSame) {
  using framing::QuarterTurn;
  const QuarterTurn meaning[] = {QuarterTurn::None, QuarterTurn::Clockwise,
                                 QuarterTurn::CounterClockwise, QuarterTurn::Half};
  const int buttons[] = {ctl::kRotateSource, ctl::kRotateCw, ctl::kRotateCcw, ctl::kRotate180};
  for (int stored = 0; stored < 4; ++stored) {
    Store().WriteProfileInt(settings::SettingsSection(), "rot", stored);
    Store().Sync();
    auto dlg = Open();
    EXPECT_EQ(dlg->cropFrame().layout.rot, meaning[stored]) << stored;
    for (QPushButton *b : dlg->controls().rotate)
      EXPECT_EQ(b->property("largeIcon").toBool(), b == dlg->controls().byId(buttons[stored]))
          << stored;
    dlg->OnExit();
    EXPECT_EQ(StoredInt("rot"), stored);
  }
}

// A size edited into the store starts the window within the screen, and the preview's
// buffers within the screen's pixels, whatever the window gets.
TEST_F(MainWindowTest, AnAbsurdStoredSizeStartsWithinTheScreen) {
  Store().WriteProfileInt(settings::SettingsSection(), "winwi", 2147483647);
  Store().WriteProfileInt(settings::SettingsSection(), "winhe", 2147483647);
  Store().Sync();
  auto dlg = Open();
  const QRect available = dlg->screen()->availableGeometry();
  EXPECT_FALSE(dlg->isMaximized());
  EXPECT_LE(dlg->frameGeometry().width(), std::max(720, available.width()));
  EXPECT_LE(dlg->frameGeometry().height(), std::max(600, available.height()));

  // Larger than the screen all the same (the window's own pixels stay few enough for a
  // sanitizer build's allocator).
  const QSize screenSize = dlg->screen()->virtualSize();
  dlg->resize(screenSize + QSize(600, 600));
  testing::WritePhotos(photos_, 1);
  dlg->OpenFolder(testing::NativePath(photos_.path()), "photos");
  ASSERT_TRUE(dlg->session().hasImage());
  ASSERT_GT(PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height()).width(),
            screenSize.width());
  EXPECT_EQ(dlg->session().areaSize(), dlg->session().areaSize().boundedTo(screenSize));
  const QSize screen = screenSize * dlg->screen()->devicePixelRatio();
  const imaging::Image &composed = dlg->session().composed();
  EXPECT_LE(composed.width(), screen.width());
  EXPECT_LE(composed.height(), screen.height());
  EXPECT_EQ(dlg->session().placed().width(), composed.width());
}

TEST_F(MainWindowTest, ExitAndTheFolderChooserWaitForARunningExport) {
  auto dlg = OpenWithPhotos(3);
  int choosers = 0;
  QTimer chooserCloser; // a chooser must not open; close it if it does, so the test goes on
  chooserCloser.setInterval(5);
  QObject::connect(&chooserCloser, &QTimer::timeout, [&choosers] {
    if (auto *modal = QApplication::activeModalWidget();
        modal && modal->windowTitle() == QString::fromUtf16(u"选择输入文件夹")) {
      ++choosers;
      static_cast<QDialog *>(modal)->reject();
    }
  });
  chooserCloser.start();

  Key(*dlg, Qt::Key_Return); // Save/Next starts the export and shows the next image
  ASSERT_TRUE(dlg->exportRunning());
  Key(*dlg, Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(dlg->isVisible());
  dlg->close();
  EXPECT_TRUE(dlg->isVisible());
  Key(*dlg, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(choosers, 0);
  EXPECT_EQ(StoredInt("winwi"), -12345); // nothing written yet

  QTRY_VERIFY_WITH_TIMEOUT(!dlg->exportRunning(), 20000);
  Key(*dlg, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(StoredInt("winwi"), 720);
}

TEST_F(MainWindowTest, AFolderWithoutPhotosWarnsAndKeepsTheTitle) {
  testing::WriteFile(photos_ / "readme.txt", {'x'});
  auto dlg = Open();
  BoxAnswerer boxes;
  dlg->OpenFolder(testing::NativePath(photos_.path()), "empty");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QString::fromUtf16(u"\nNo JPEG\u2019s. 尝试其他文件夹.          \n\n"));
  EXPECT_EQ(boxes.icons[0], QMessageBox::Warning);
  EXPECT_EQ(dlg->windowTitle(), "empty - Quorvix");
  EXPECT_EQ(dlg->controls().strip->count(), 0);
  EXPECT_EQ(dlg->currentIndex(), -1);
}

// Files that went away after listing: one action gives one box naming all it passed over, the
// strip announces the change once and never while a box is open, and the files are passed
// over from then on.
TEST_F(MainWindowTest, FilesGoneAfterListingGiveOneBoxPerAction) {
  slotBudget_ = 1;
  auto dlg = OpenWithPhotos(6);
  ThumbnailStrip *strip = dlg->controls().strip;
  QTRY_VERIFY_WITH_TIMEOUT(!dlg->stagingBusy(), 10000); // image 1 is held, decoded ahead
  for (int i : {2, 3, 4, 5})
    std::filesystem::remove(photos_ / strip->itemName(i).toStdString());
  int entered = 0, enteredUnderABox = 0;
  QObject::connect(strip, &ThumbnailStrip::itemEntered, strip, [&] {
    ++entered;
    enteredUnderABox += QApplication::activeModalWidget() != nullptr;
  });
  const auto click = [&](int i) {
    strip->scrollToItem(strip->item(i));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {},
                      strip->visualItemRect(strip->item(i)).center());
  };
  BoxAnswerer boxes;
  click(2); // 2 to 5 are gone: back to the image shown before
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(enteredUnderABox, 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\nCannot read img_2.jpg, img_3.jpg, img_4.jpg and img_5.jpg any "
                            "more; they are skipped.          \n\n");
  EXPECT_EQ(boxes.icons[0], QMessageBox::Critical);
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_EQ(strip->currentRow(), 0);
  EXPECT_TRUE(dlg->controls().saveNext->isEnabled());
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(strip->readable(i), i < 2) << i;

  click(4); // passed over from now on: nothing happens
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(dlg->currentIndex(), 0);
  EXPECT_TRUE(dlg->controls().next->isEnabled());
  Key(*dlg, Qt::Key_Space); // the image decoded ahead is still good
  EXPECT_EQ(dlg->currentIndex(), 1);
  EXPECT_FALSE(dlg->controls().next->isEnabled()); // nothing readable after it
  Key(*dlg, Qt::Key_Space);
  Key(*dlg, Qt::Key_Right); // the strip's own keys pass over the items too
  EXPECT_EQ(dlg->currentIndex(), 1);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

// One file changed after listing: Space passes over it to the next image, and the box says so
// in the words of a single file.
TEST_F(MainWindowTest, AFileSpoiledAfterListingIsReportedOnceAndPassedOver) {
  slotBudget_ = 1;
  auto dlg = OpenWithPhotos(4);
  ThumbnailStrip *strip = dlg->controls().strip;
  testing::WriteFile(photos_ / strip->itemName(2).toStdString(), {0xFF, 0xD8, 0xFF, 0xE0});
  BoxAnswerer boxes;
  Key(*dlg, Qt::Key_Space);
  EXPECT_TRUE(boxes.texts.empty());
  Key(*dlg, Qt::Key_Space); // 2 was decoded ahead from the spoiled file
  EXPECT_EQ(dlg->currentIndex(), 3);
  EXPECT_EQ(strip->currentRow(), 3);
  EXPECT_EQ(dlg->controls().infoLine->text(), dlg->infoLines()[3]);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\nCannot read img_2.jpg any more; it is skipped.          \n\n");
  strip->Enter(1); // and back: the step forward from 1 passes over 2
  Key(*dlg, Qt::Key_Space);
  EXPECT_EQ(dlg->currentIndex(), 3);
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST(FilesGoneMessage, NamesAFewFilesAndCountsTheRest) {
  const auto names = [](int n) {
    QStringList list;
    for (int i = 0; i < n; ++i)
      list << QString("f%1.jpg").arg(i);
    return list;
  };
  const struct {
    int n;
    const char *named;
  } cases[] = {
      {2, "f0.jpg and f1.jpg any more; they"},
      {6, "f0.jpg, f1.jpg, f2.jpg, f3.jpg, f4.jpg and f5.jpg any more; they"},
      {7, "f0.jpg, f1.jpg, f2.jpg, f3.jpg, f4.jpg and 2 other files any more; they"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FilesGoneMessage(names(c.n)),
              QString("\nCannot read %1 are skipped.          \n\n").arg(c.named))
        << c.n;
}

TEST_F(MainWindowTest, DroppingAFolderOpensItAndAFileAsksFirst) {
  testing::WritePhotos(photos_, 2);
  auto dlg = Open();
  {
    BoxAnswerer boxes;
    dlg->DropPaths({testing::NativePath(photos_.path())});
    EXPECT_TRUE(boxes.texts.empty());
  }
  EXPECT_EQ(dlg->controls().strip->count(), 2);
  const QString title = dlg->windowTitle();
  {
    testing::TempDir other;
    testing::WritePhotos(other, 1);
    BoxAnswerer cancel(QMessageBox::Cancel);
    dlg->DropPaths({testing::NativePath(other / "img_0.jpg")});
    ASSERT_EQ(cancel.texts.size(), 1u);
    EXPECT_EQ(cancel.texts[0], DropQuestion(testing::NativePath(other.path())));
    EXPECT_TRUE(cancel.texts[0].endsWith(testing::NativePath(other.path()) + "?          \n\n"));
    EXPECT_EQ(dlg->windowTitle(), title);
    EXPECT_EQ(dlg->controls().strip->count(), 2);
  }
}

TEST_F(MainWindowTest, HelpOpensAtContentsAndAtTheRedEyeTopic) {
  auto dlg = Open();
  Key(*dlg, Qt::Key_F1);
  ASSERT_NE(dlg->helpWindow(), nullptr);
  EXPECT_TRUE(dlg->helpWindow()->isVisible());
  EXPECT_EQ(dlg->helpWindow()->browser()->source().toString(), "qrc:/help/index.htm");
  EXPECT_FALSE(dlg->helpWindow()->browser()->toPlainText().isEmpty());
  dlg->OnCommand(cmd::kRedEyeHelp);
  EXPECT_EQ(dlg->helpWindow()->browser()->source().toString(), "qrc:/help/start.htm#red-eye");
  QFile page(":/help/start.htm");
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  EXPECT_TRUE(page.readAll().contains("id=\"red-eye\""));
}

// The red-eye topic opens with its heading at the top of the help window: when the window is
// made for it, and when it was open at the contents, scrolled down.
TEST_F(MainWindowTest, RedEyeTopicOpensAtItsHeading) {
  auto dlg = Open();
  const auto headingTop = [&dlg] {
    QTextBrowser *browser = dlg->helpWindow()->browser();
    const QTextCursor heading = browser->document()->find(QStringLiteral("去除红眼"));
    EXPECT_FALSE(heading.isNull());
    return browser->cursorRect(heading).top();
  };
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open at the contents" : "a new window");
    if (open) {
      dlg->OnCommand(cmd::kHelpContents);
      QApplication::processEvents();
      QScrollBar *bar = dlg->helpWindow()->browser()->verticalScrollBar();
      bar->setValue(bar->maximum());
    }
    dlg->OnCommand(cmd::kRedEyeHelp);
    QApplication::processEvents();
    const QTextBrowser *browser = dlg->helpWindow()->browser();
    ASSERT_TRUE(browser->isVisible());
    const int line = browser->fontMetrics().height();
    EXPECT_GE(headingTop(), 0);
    EXPECT_LT(headingTop(), 2 * line);
    // Held there: the help window has its size and does not move the page afterwards.
    for (int i = 0; i < 3; ++i)
      QApplication::processEvents();
    EXPECT_LT(headingTop(), 2 * line);
  }
}

// A folder that cannot be entered leaves the window on the folder it shows: the title, the
// strip, the working directory and the output folder agree, and Save/Next writes the photo
// shown into that folder's output folder.
TEST_F(MainWindowTest, AFolderThatCannotBeEnteredChangesNothing) {
  auto dlg = OpenWithPhotos(2);
  testing::TempDir other;
  std::filesystem::create_directory_symlink(other / "gone", other / "dangling");
  const QString removed = testing::NativePath(other / "removed"); // chosen, then removed
  struct Case {
    const char *what;
    std::function<void()> act;
    QString text;
  } cases[] = {
      {"a folder gone before it is opened",
       [&] { dlg->OpenFolder(removed, QStringLiteral("removed")); },
       QString::fromUtf16(u"\nCannot open folder ") + removed +
           QString::fromUtf16(u": it does not exist. 尝试其他文件夹.          \n\n")},
      {"a dropped link to nothing",
       [&] { dlg->DropPaths({testing::NativePath(other / "dangling")}); },
       "\nThe dropped link " + testing::NativePath(other / "dangling") + " points to " +
           testing::NativePath(other / "gone") + ", which does not exist.          \n\n"},
  };
  const QString title = dlg->windowTitle();
  const QString cwd = QDir::currentPath();
  const QString output = dlg->outputFolder();
  const QString lastInput = dlg->settings().lastInputFolder;
  const MainControls &c = dlg->controls();
  for (const Case &k : cases) {
    BoxAnswerer boxes;
    k.act();
    ASSERT_EQ(boxes.texts.size(), 1u) << k.what;
    EXPECT_EQ(boxes.texts[0], k.text) << k.what;
    EXPECT_EQ(boxes.icons[0], QMessageBox::Critical) << k.what;
    EXPECT_EQ(dlg->windowTitle(), title) << k.what;
    EXPECT_EQ(QDir::currentPath(), cwd) << k.what;
    EXPECT_EQ(dlg->outputFolder(), output) << k.what;
    EXPECT_EQ(dlg->settings().lastInputFolder, lastInput) << k.what;
    EXPECT_EQ(c.strip->count(), 2) << k.what;
    EXPECT_EQ(dlg->currentIndex(), 0) << k.what;
    EXPECT_EQ(c.infoLine->text(), dlg->infoLines().value(0)) << k.what;
    EXPECT_TRUE(c.saveNext->isEnabled()) << k.what;
  }
  Key(*dlg, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(!dlg->exportRunning(), 20000);
  EXPECT_TRUE(std::filesystem::exists(photos_ / "quorvix" / names_[0]));
  EXPECT_FALSE(std::filesystem::exists(other / "removed"));
}

// With no folder open the input folder is the root: one separator before the sub-folder.
TEST_F(MainWindowTest, TheOutputFolderOfTheRootHasOneSeparator) {
  auto dlg = Open();
  ASSERT_EQ(dlg->settings().lastInputFolder, QDir::toNativeSeparators(QDir::rootPath()));
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [] {
    for (QWidget *w : QApplication::topLevelWidgets())
      if (auto *d = qobject_cast<QDialog *>(w);
          d && d->isVisible() && d->windowTitle() == QString::fromUtf16(u"调整")) {
        d->accept();
        return;
      }
  });
  closer.start();
  Key(*dlg, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(dlg->controls().activityLine->text(),
            QString::fromUtf16(u"输出文件夹:  ") + QDir::toNativeSeparators("/quorvix"));
}

} // namespace
} // namespace quorvix::ui
