// The settings dialog, its folder and option pages, and what the main window makes of the
// result, offscreen.

#include "ui/settings_dialog/SettingsDialog.h"
#include "settings/PresetRecords.h"
#include "settings/Settings.h"
#include "ui/UiTestSupport.h"
#include "ui/settings_dialog/FoldersPage.h"
#include "ui/settings_dialog/OptionsPage.h"
#include "ui/settings_dialog/PresetsPage.h"
#include "ui/settings_dialog/SettingsApply.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

namespace quorvix::ui {
namespace {

using namespace settings_controls;

// The process's one QApplication, shared with the window tests.
void EnsureApp() {
  // Qt needs the application object before the first widget is constructed, so the fixtures and
  // the free tests below call this before building a dialog or page.
  quorvix::testing::App();
}

// The baseline for the tests: choice 0 stands for the last input folder and for the output folder
// given relative to the photos. Several tests compare against these exact values, so changing one
// here means changing their expectations.
SettingsInput SampleInput() {
  SettingsInput in;
  in.values.inputFolderChoice = 0;
  in.values.outputFolderChoice = 0;
  in.values.showTooltips = 1;
  in.values.showHistogram = 1;
  in.values.presetUnit = 2;
  in.values.chosenInputFolder = QStringLiteral("/pictures");
  in.values.outputSubfolder = QStringLiteral("quorvix");
  in.values.chosenOutputFolder = QStringLiteral("/exports");
  in.sizePresets = settings::DefaultSizePresets();
  in.resolutionPresets = settings::DefaultResolutionPresets();
  return in;
}

// Searches the whole subtree, so either the dialog or a single page can be the parent. A missing
// control is recorded with its id and null still goes back to the caller, because a fatal gtest
// assertion cannot be used in a function that returns a value.
template <typename T> T *Find(QWidget *parent, const char *id) {
  T *w = parent->findChild<T *>(QString::fromLatin1(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

// Gives each test a fresh, shown dialog built from the sample input. Tests edit through the real
// controls, close with OK or Cancel and then read settingsResult(), while the untouched input
// stays at hand for comparison.
class SettingsDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    dlg = std::make_unique<SettingsDialog>(in);
    // The three pages share this recorder, so an empty vector after a test means that no page
    // warned.
    const auto record = [this](QWidget *, const QString &text) { messages.push_back(text); };
    dlg->foldersPage()->SetWarn(record);
    dlg->presetsPage()->SetWarn(record);
    dlg->optionsPage()->SetWarn(record);
    // Qt reports a child as visible only when its window is shown, so the isVisible() checks on
    // pages depend on this call.
    dlg->show();
  }
  QPushButton *Ok() { return Find<QPushButton>(dlg.get(), kOk); }
  QPushButton *Cancel() { return Find<QPushButton>(dlg.get(), kCancel); }
  // Edits something on every page.
  void EditEverything() {
    // One edit or more per page, leaving the histogram option alone. The deletions take one entry
    // from each list: 23 sizes become 22 and 8 resolutions become 7.
    FoldersPage *f = dlg->foldersPage();
    Find<QRadioButton>(f, folders::kInputSpecific)->click();
    Find<QLineEdit>(f, folders::kOutputSubfolder)->setText(QStringLiteral("elsewhere"));
    PresetsPage *p = dlg->presetsPage();
    auto *sizes = Find<QListWidget>(p, presets::kSizeList);
    // The row has to be chosen before the delete button is clicked. Choosing it also switches the
    // unit shown, which is why presetUnit goes from 2 to 0 once OK is pressed.
    sizes->setCurrentRow(0);
    Find<QPushButton>(p, presets::kSizeDelete)->click();
    auto *res = Find<QListWidget>(p, presets::kResolutionList);
    res->setCurrentRow(0);
    Find<QPushButton>(p, presets::kResolutionDelete)->click();
    Find<QCheckBox>(dlg->optionsPage(), options::kShowTooltips)->setChecked(false);
  }

  SettingsInput in = SampleInput();
  std::vector<QString> messages;
  // Declared last so that it is destroyed first: the pages' recorder captures the fixture and
  // writes to messages, which must still exist while the dialog does.
  std::unique_ptr<SettingsDialog> dlg;
};

TEST_F(SettingsDialogTest, OpensOnTheFirstOfThreeTabsWithItsCaptions) {
  EXPECT_EQ(dlg->windowTitle(), "调整");
  QTabWidget *tabs = dlg->tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "文件夹管理");
  EXPECT_EQ(tabs->tabText(1), "大小 / 高度比和分辨率");
  EXPECT_EQ(tabs->tabText(2), "其他选项");
  EXPECT_EQ(tabs->widget(0), dlg->foldersPage());
  EXPECT_EQ(tabs->widget(1), dlg->presetsPage());
  EXPECT_EQ(tabs->widget(2), dlg->optionsPage());
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(dlg->foldersPage()->isVisible());
  EXPECT_FALSE(dlg->presetsPage()->isVisible());
  EXPECT_EQ(Ok()->text(), "确定");
  EXPECT_TRUE(Ok()->isDefault());
  // The trailing blank belongs to the caption and is compared exactly.
  EXPECT_EQ(Cancel()->text(), "取消 ");
}

// The pages reuse numbers; a control's name still leads to that control alone.
TEST_F(SettingsDialogTest, EveryControlNameIsUniqueInTheDialog) {
  std::map<QString, int> seen;
  // Names starting with qt_ are Qt's own for inner parts such as scroll area viewports, and they
  // repeat as soon as two widgets of one kind exist, so they are left out.
  for (const QWidget *w : dlg->findChildren<QWidget *>())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
      ++seen[w->objectName()];
  // This loop catches duplicates but would pass if a control were absent. The named lookups after
  // it cover that: operator[] yields 0 for an unknown name, which is not 1.
  for (const auto &[name, count] : seen)
    EXPECT_EQ(count, 1) << name.toStdString();
  // The numbers two pages share.
  for (const char *name :
       {folders::kOutputFolder, presets::kResolutionAdd, folders::kInputBrowse, presets::kSizeAdd,
        folders::kOutputBrowse, options::kShowHistogram, kTabs, presets::kSizeUp})
    EXPECT_EQ(seen[QLatin1String(name)], 1) << name;
}

TEST_F(SettingsDialogTest, SwitchingTabsHidesPagesAndKeepsTheirEdits) {
  FoldersPage *folders = dlg->foldersPage();
  Find<QLineEdit>(folders, folders::kOutputSubfolder)->setText(QStringLiteral("out2"));
  dlg->tabs()->setCurrentIndex(1);
  EXPECT_TRUE(folders->isHidden());
  EXPECT_TRUE(dlg->presetsPage()->isVisible());
  dlg->tabs()->setCurrentIndex(0);
  // The same pointer as before the switch shows that the page was hidden and shown again, not
  // rebuilt from the stored values.
  EXPECT_EQ(dlg->foldersPage(), folders);
  EXPECT_EQ(Find<QLineEdit>(folders, folders::kOutputSubfolder)->text(), "out2");
  Ok()->click();
  EXPECT_EQ(dlg->settingsResult().values.outputSubfolder, "out2");
}

TEST_F(SettingsDialogTest, EnterAndEscInsideAPageCloseNothing) {
  // The key events go straight to the widget passed in, so controls on tabs that are not in front
  // are covered too. Five targets with three keys each make fifteen presses that must leave the
  // dialog open.
  QWidget *targets[] = {Find<QLineEdit>(dlg->foldersPage(), folders::kOutputSubfolder),
                        Find<QLineEdit>(dlg->presetsPage(), presets::kSizeWidth),
                        Find<QListWidget>(dlg->presetsPage(), presets::kSizeList),
                        Find<QPushButton>(dlg->presetsPage(), presets::kSizeAdd),
                        Find<QCheckBox>(dlg->optionsPage(), options::kShowTooltips)};
  for (QWidget *w : targets)
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(w, key);
  EXPECT_TRUE(dlg->isVisible());
  // A cancelled dialog hands back null here, so a live page is a second sign that nothing closed
  // it.
  EXPECT_NE(dlg->foldersPage(), nullptr);
  // Enter on a focused page button presses that button only.
  dlg->tabs()->setCurrentIndex(1);
  PresetsPage *p = dlg->presetsPage();
  Find<QLineEdit>(p, presets::kResolutionValue)->setText(QStringLiteral("360"));
  auto *add = Find<QPushButton>(p, presets::kResolutionAdd);
  // A disabled button would ignore the key, so this is settled first. One addition to the eight
  // default resolutions then gives the nine rows expected below.
  ASSERT_TRUE(add->isEnabled());
  add->setFocus();
  QTest::keyClick(add, Qt::Key_Return);
  EXPECT_EQ(Find<QListWidget>(p, presets::kResolutionList)->count(), 9);
  EXPECT_TRUE(dlg->isVisible());
  // The dialog's own keys still work outside the pages.
  Cancel()->setFocus();
  // OK is the default button, yet the focused Cancel takes Enter, so the dialog closes without
  // being accepted.
  QTest::keyClick(Cancel(), Qt::Key_Return);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->settingsResult().accepted);
}

TEST_F(SettingsDialogTest, EscOnTheDialogCancels) {
  QTest::keyClick(Ok(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->settingsResult().accepted);
  // The pages are gone once the dialog is cancelled. Read settingsResult() after closing, never
  // the controls.
  EXPECT_EQ(dlg->foldersPage(), nullptr);
}

TEST_F(SettingsDialogTest, CancelAfterEditingEveryPageChangesNothing) {
  EditEverything();
  Cancel()->click();
  const SettingsResult &r = dlg->settingsResult();
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.values, in.values);
  EXPECT_EQ(r.sizePresets, in.sizePresets);
  EXPECT_EQ(r.resolutionPresets, in.resolutionPresets);

  // Nothing from the cancelled result may reach the settings. An accepted one would reset
  // sizeEntry to 0, so the 2 that survives, together with all 23 sizes, shows that applying it
  // left them alone.
  settings::Settings s;
  s.presets.LoadSizes(std::nullopt);
  s.presets.LoadResolutions(std::nullopt);
  s.sizeEntry = 2;
  s.outputSubfolder = in.values.outputSubfolder;
  ApplySettingsResult(r, &s);
  EXPECT_EQ(s.sizeEntry, 2);
  EXPECT_EQ(s.outputSubfolder, in.values.outputSubfolder);
  EXPECT_EQ(s.presets.Sizes().size(), 23u);
}

TEST_F(SettingsDialogTest, OkWritesEveryPageBack) {
  EditEverything();
  Find<QCheckBox>(dlg->optionsPage(), options::kShowHistogram)->setChecked(false);
  Ok()->click();
  const SettingsResult &r = dlg->settingsResult();
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.values.inputFolderChoice, 1);
  EXPECT_EQ(r.values.outputFolderChoice, 0);
  EXPECT_EQ(r.values.outputSubfolder, "elsewhere");
  EXPECT_EQ(r.values.showTooltips, 0);
  EXPECT_EQ(r.values.showHistogram, 0);
  EXPECT_EQ(r.values.presetUnit, 0); // selecting "5 : 4" showed its unit
  // One entry fewer than the defaults in each list, and "96" has moved up to first place because
  // the row before it was deleted.
  EXPECT_EQ(r.sizePresets.size(), 22u);
  EXPECT_EQ(r.resolutionPresets.size(), 7u);
  EXPECT_EQ(r.resolutionPresets[0].Name(), "96");
}

// OK rebuilds both lists on "自动"; the frame is refitted only when that changed the size
// selection, and the output folder is derived from the new values.
TEST_F(SettingsDialogTest, ApplyPlanAfterOkAndCancel) {
  Find<QLineEdit>(dlg->foldersPage(), folders::kOutputSubfolder)->setText(QStringLiteral("out2"));
  Ok()->click();
  const SettingsResult &ok = dlg->settingsResult();
  // Native separators here let the expected paths be joined with QDir::separator() on every
  // platform.
  const QString photos = QDir::toNativeSeparators(QStringLiteral("/photos"));

  // The arguments after the result are the current size selection, whether an image is shown, and
  // the photo folder. Going from 2 to 0 changes the selection, so the frame is refitted and no
  // separate recompose is asked for.
  const SettingsApplyPlan fromRatio = PlanSettingsApply(ok, 2, true, photos); // "4 : 3" selected
  EXPECT_EQ(fromRatio.sizeSelection, 0);
  EXPECT_TRUE(fromRatio.refit);
  EXPECT_FALSE(fromRatio.recompose);
  EXPECT_EQ(fromRatio.outputFolder, photos + QDir::separator() + "out2");
  EXPECT_EQ(fromRatio.statusLine2, "输出文件夹:  " + photos + QDir::separator() + "out2");
  EXPECT_TRUE(fromRatio.tipsOn);
  EXPECT_FALSE(fromRatio.remakeSpecificStart);

  // From 0 to 0 the selection stays put, so the image is only recomposed. Without an image neither
  // is asked for, even though 2 would become 0.
  const SettingsApplyPlan fromAuto = PlanSettingsApply(ok, 0, true, photos);
  EXPECT_FALSE(fromAuto.refit);
  EXPECT_TRUE(fromAuto.recompose);
  const SettingsApplyPlan noImage = PlanSettingsApply(ok, 2, false, photos);
  EXPECT_FALSE(noImage.refit);
  EXPECT_FALSE(noImage.recompose);

  // A default result counts as not accepted, so selection 2 stays and no refit follows. Its values
  // still matter, since the output folder is derived from them even after Cancel.
  SettingsResult cancelled;
  cancelled.values = in.values;
  const SettingsApplyPlan cancel = PlanSettingsApply(cancelled, 2, true, photos);
  EXPECT_EQ(cancel.sizeSelection, 2);
  EXPECT_FALSE(cancel.refit);
  EXPECT_TRUE(cancel.recompose);
  EXPECT_EQ(cancel.outputFolder, photos + QDir::separator() + "quorvix");

  settings::Settings s;
  s.presets.LoadSizes(std::nullopt);
  s.presets.LoadResolutions(std::nullopt);
  s.sizeEntry = 2;
  s.resolutionEntry = 6;
  ApplySettingsResult(ok, &s);
  EXPECT_EQ(s.sizeEntry, 0);
  EXPECT_EQ(s.resolutionEntry, 0);
  EXPECT_EQ(s.outputSubfolder, "out2");
  // The 23 sizes plus the "自动" entry at index 0.
  EXPECT_EQ(s.presets.SizeEntryCount(), 24);
}

TEST_F(SettingsDialogTest, EmptyRelativeNameIsAcceptedAndStoredEmpty) {
  Find<QLineEdit>(dlg->foldersPage(), folders::kOutputSubfolder)->clear();
  Ok()->click();
  EXPECT_TRUE(dlg->settingsResult().accepted);
  EXPECT_EQ(dlg->settingsResult().values.outputSubfolder, "");
  // An empty name contains no forbidden character, so no warning is raised on the way.
  EXPECT_TRUE(messages.empty());
}

TEST(SettingsDialogRun, RunsModallyAndReturnsTheResult) {
  EnsureApp();
  const SettingsInput in = SampleInput();
  for (const char *button : {kOk, kCancel}) {
    // RunSettingsDialog blocks until the dialog closes, so the clicks must be queued beforehand.
    // The timer fires inside the dialog's own event loop, where it is the active modal widget.
    QTimer::singleShot(0, [button] {
      QWidget *modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      auto *tabs = modal->findChild<QTabWidget *>(QLatin1String(kTabs));
      EXPECT_EQ(tabs->currentIndex(), 0);
      tabs->setCurrentIndex(2);
      modal->findChild<QCheckBox *>(QLatin1String(options::kShowHistogram))->setChecked(false);
      modal->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    SettingsResult r;
    const bool ok = RunSettingsDialog(nullptr, in, &r);
    // The id of OK begins with '1' and that of Cancel does not, so this expects true in the first
    // round and false in the second.
    EXPECT_EQ(ok, button[0] == '1');
    EXPECT_EQ(r.accepted, ok);
    // The box is unchecked in both rounds: OK delivers the 0, while Cancel returns the 1 from the
    // sample input.
    EXPECT_EQ(r.values.showHistogram, ok ? 0 : 1);
  }
}

class FoldersPageTest : public ::testing::Test {
protected:
  void SetUp() override { EnsureApp(); }
  // The page keeps a pointer to out and its recorder captures the fixture, so it must not outlive
  // the test. The tests hold it in a local pointer.
  std::unique_ptr<FoldersPage> Make(int inputChoice, int outputChoice) {
    SettingsValues v = SampleInput().values;
    v.inputFolderChoice = inputChoice;
    v.outputFolderChoice = outputChoice;
    auto page = std::make_unique<FoldersPage>(v, &out);
    page->SetWarn([this](QWidget *, const QString &text) { messages.push_back(text); });
    return page;
  }
  // Enabled state of 1001 1006 1002 1005 1007.
  static std::string Enabled(QWidget *p) {
    // Digits one and two are the input folder and its browse button, three is the output
    // subfolder, four and five are the specific output folder and its browse button. "00100"
    // therefore means that only the subfolder can be used.
    std::string s;
    for (const char *id : {folders::kInputFolder, folders::kInputBrowse, folders::kOutputSubfolder,
                           folders::kOutputFolder, folders::kOutputBrowse})
      s += Find<QWidget>(p, id)->isEnabled() ? '1' : '0';
    return s;
  }
  SettingsValues out;
  std::vector<QString> messages;
};

TEST_F(FoldersPageTest, RadioButtonsEnableTheirFieldsAndKeepTexts) {
  auto page = Make(0, 0);
  EXPECT_TRUE(Find<QRadioButton>(page.get(), folders::kInputLast)->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(page.get(), folders::kOutputRelative)->isChecked());
  EXPECT_EQ(Enabled(page.get()), "00100");
  // The two full paths are read-only whether enabled or not, and are filled by browsing. The
  // subfolder is typed.
  EXPECT_TRUE(Find<QLineEdit>(page.get(), folders::kInputFolder)->isReadOnly());
  EXPECT_TRUE(Find<QLineEdit>(page.get(), folders::kOutputFolder)->isReadOnly());
  EXPECT_FALSE(Find<QLineEdit>(page.get(), folders::kOutputSubfolder)->isReadOnly());
  // The two groups act independently: this click turns the first two digits to 1 and leaves the
  // output digits, and the next one turns "100" into "011".
  Find<QRadioButton>(page.get(), folders::kInputSpecific)->click();
  EXPECT_EQ(Enabled(page.get()), "11100");
  Find<QRadioButton>(page.get(), folders::kOutputSpecific)->click();
  EXPECT_EQ(Enabled(page.get()), "11011");
  Find<QRadioButton>(page.get(), folders::kInputLast)->click();
  Find<QRadioButton>(page.get(), folders::kOutputRelative)->click();
  EXPECT_EQ(Enabled(page.get()), "00100");
  EXPECT_EQ(Find<QLineEdit>(page.get(), folders::kInputFolder)->text(), "/pictures");
  EXPECT_EQ(Find<QLineEdit>(page.get(), folders::kOutputFolder)->text(), "/exports");

  auto specific = Make(1, 1);
  EXPECT_TRUE(Find<QRadioButton>(specific.get(), folders::kInputSpecific)->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(specific.get(), folders::kOutputSpecific)->isChecked());
  EXPECT_EQ(Enabled(specific.get()), "11011");
  specific->SetApply(true);
  specific->WriteBack();
  EXPECT_EQ(out.inputFolderChoice, 1);
  EXPECT_EQ(out.outputFolderChoice, 1);
  EXPECT_FALSE(Find<QPushButton>(specific.get(), folders::kInputBrowse)->icon().isNull());
}

TEST_F(FoldersPageTest, ForbiddenCharactersWarnOnEachChangeAndAreStrippedOnWriteBack) {
  auto page = Make(0, 0);
  auto *rel = Find<QLineEdit>(page.get(), folders::kOutputSubfolder);
  rel->setText(QStringLiteral("a"));
  EXPECT_TRUE(messages.empty());
  rel->setText(QStringLiteral("a:b"));
  rel->setText(QStringLiteral("a:b*"));
  // "a" is fine, "a:b" warns, and "a:b*" warns again although the colon had already been reported:
  // two messages.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "\nThese characters are not allowed: \\ / : * ? \" < > |          \n\n");
  EXPECT_EQ(rel->text(), "a:b*"); // left as typed
  // Dots are allowed and everything else here except x and y is forbidden, so stripping leaves
  // "..xy".
  rel->setText(QStringLiteral("\\../<x>|\"y?"));
  page->SetApply(true);
  page->WriteBack();
  EXPECT_EQ(out.outputSubfolder, "..xy");
}

TEST_F(FoldersPageTest, BrowseUsesItsTitleAndStartAndFillsTheField) {
  // Both choices must be the specific ones, because the browse buttons are disabled otherwise and
  // click() would do nothing.
  auto page = Make(1, 1);
  std::vector<std::pair<QString, QString>> calls;
  QString answer = QStringLiteral("/chosen/in");
  // Capturing by reference lets the test change the answer between clicks. A null string plays the
  // cancelled chooser, after which the output field keeps "/exports".
  page->SetBrowse([&](QWidget *, const QString &title, const QString &start) {
    calls.emplace_back(title, start);
    return answer;
  });
  Find<QPushButton>(page.get(), folders::kInputBrowse)->click();
  Find<QPushButton>(page.get(), folders::kInputBrowse)->click();
  answer = QString(); // cancelled
  Find<QPushButton>(page.get(), folders::kOutputBrowse)->click();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(QStringLiteral("Choose specific input folder"),
                                     QStringLiteral("/pictures")));
  EXPECT_EQ(calls[1].second, "/chosen/in"); // the choice is the next start
  EXPECT_EQ(calls[2],
            std::make_pair(QStringLiteral("选择具体输出文件夹"), QStringLiteral("/exports")));
  EXPECT_EQ(Find<QLineEdit>(page.get(), folders::kInputFolder)->text(), "/chosen/in");
  EXPECT_EQ(Find<QLineEdit>(page.get(), folders::kOutputFolder)->text(), "/exports");
  page->SetApply(true);
  page->WriteBack();
  EXPECT_EQ(out.chosenInputFolder, "/chosen/in");
  EXPECT_EQ(out.chosenOutputFolder, "/exports");
}

TEST(OptionsPage, ShowsAndWritesBothOptions) {
  EnsureApp();
  SettingsValues in;
  in.showTooltips = 0;
  in.showHistogram = 1;
  SettingsValues out;
  // 5 is neither checked nor unchecked, so a value that was never written can be told from one
  // that was.
  out.showTooltips = out.showHistogram = 5;
  OptionsPage page(in, &out);
  auto *histo = Find<QCheckBox>(&page, options::kShowHistogram);
  auto *tips = Find<QCheckBox>(&page, options::kShowTooltips);
  EXPECT_EQ(histo->text(), "启用条形图和曲线 (减少刷新率)");
  EXPECT_EQ(tips->text(), "启用工具提示");
  EXPECT_TRUE(histo->isChecked());
  EXPECT_FALSE(tips->isChecked());
  page.WriteBack();
  EXPECT_EQ(out.showTooltips, 5); // no apply flag: nothing written
  // Both boxes are flipped from their starting state, so writing back the input values instead of
  // the controls would fail.
  tips->setChecked(true);
  histo->setChecked(false);
  // WriteBack does nothing until this flag is set, so the order of these two calls matters.
  page.SetApply(true);
  page.WriteBack();
  EXPECT_EQ(out.showTooltips, 1);
  EXPECT_EQ(out.showHistogram, 0);
}

} // namespace
} // namespace quorvix::ui
