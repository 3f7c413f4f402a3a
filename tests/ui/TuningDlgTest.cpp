// The settings dialog, its folder and option pages, and what the main window makes of the
// result, offscreen.

#include "ui/TuningDlg.h"
#include "settings/PresetRecords.h"
#include "settings/Settings.h"
#include "ui/TuningApply.h"
#include "ui/TuningFolderMan.h"
#include "ui/TuningOther.h"
#include "ui/TuningRules.h"
#include "ui/TuningSizeRes.h"
#include "ui/UiTestSupport.h"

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

namespace quorvix::ui {
namespace {

// The process's one QApplication, shared with the window tests.
void EnsureApp() {
  quorvix::testing::App();
}

// The tests build on these values: both radio choices at 0, both options on, and a different text
// in each folder field so that a mix-up shows. Changing one means changing the expectations below.
TuningInput SampleInput() {
  TuningInput in;
  in.values.inradio = 0;
  in.values.outradio = 0;
  in.values.tips = 1;
  in.values.histo = 1;
  in.values.unitsel = 2;
  in.values.inspec = QStringLiteral("/pictures");
  in.values.outrel = QStringLiteral("quorvix");
  in.values.outspec = QStringLiteral("/exports");
  in.sizePresets = settings::DefaultSizePresets();
  in.resolutionPresets = settings::DefaultResolutionPresets();
  return in;
}

// Widgets are found by object name, which is a number in text form. The same number can occur on
// several pages, such as 1007, a button on the folder page and a check box on the options page, so
// pass the page and not the dialog. A missing widget records a failure and still returns null; an
// ASSERT cannot be used in a function that returns a value.
template <typename T> T *Find(QWidget *parent, const char *id) {
  T *w = parent->findChild<T *>(QString::fromLatin1(id));
  EXPECT_NE(w, nullptr) << id;
  return w;
}

class TuningDialog : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    dlg = std::make_unique<TuningDlg>(in);
    // Each page reports its warnings through this callback, so a test can check which texts came
    // up, or that none did.
    const auto record = [this](QWidget *, const QString &text) { messages.push_back(text); };
    dlg->FolderPage()->SetWarn(record);
    dlg->PresetPage()->SetWarn(record);
    dlg->OtherPage()->SetWarn(record);
    dlg->show();
  }
  QPushButton *Ok() { return Find<QPushButton>(dlg.get(), "1"); }
  QPushButton *Cancel() { return Find<QPushButton>(dlg.get(), "2"); }
  // Edits something on every page.
  void EditEverything() {
    TuningFolderMan *f = dlg->FolderPage();
    Find<QRadioButton>(f, "1009")->click();
    Find<QLineEdit>(f, "1002")->setText(QStringLiteral("elsewhere"));
    // On this page 1025 lists the sizes and 1016 the resolutions; 1021 and 1018 remove the
    // selected row. Removing row 0 from each leaves 22 of 23 sizes and 7 of 8 resolutions, which
    // OkWritesEveryPageBack counts.
    TuningSizeRes *p = dlg->PresetPage();
    auto *sizes = Find<QListWidget>(p, "1025");
    sizes->setCurrentRow(0);
    Find<QPushButton>(p, "1021")->click();
    auto *res = Find<QListWidget>(p, "1016");
    res->setCurrentRow(0);
    Find<QPushButton>(p, "1018")->click();
    Find<QCheckBox>(dlg->OtherPage(), "1012")->setChecked(false);
  }

  // Kept unchanged after SetUp, so that a cancelled result can be compared with what the dialog
  // was given.
  TuningInput in = SampleInput();
  std::vector<QString> messages;
  std::unique_ptr<TuningDlg> dlg;
};

TEST_F(TuningDialog, OpensOnTheFirstOfThreeTabsWithItsCaptions) {
  EXPECT_EQ(dlg->windowTitle(), "调整");
  QTabWidget *tabs = dlg->Tabs();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "文件夹管理");
  EXPECT_EQ(tabs->tabText(1), "大小 / 高度比和分辨率");
  EXPECT_EQ(tabs->tabText(2), "其他选项");
  EXPECT_EQ(tabs->widget(0), dlg->FolderPage());
  EXPECT_EQ(tabs->widget(1), dlg->PresetPage());
  EXPECT_EQ(tabs->widget(2), dlg->OtherPage());
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(dlg->FolderPage()->isVisible());
  EXPECT_FALSE(dlg->PresetPage()->isVisible());
  EXPECT_EQ(Ok()->text(), "确定");
  EXPECT_TRUE(Ok()->isDefault());
  // The trailing space is part of the caption.
  EXPECT_EQ(Cancel()->text(), "取消 ");
}

TEST_F(TuningDialog, SwitchingTabsHidesPagesAndKeepsTheirEdits) {
  TuningFolderMan *folders = dlg->FolderPage();
  Find<QLineEdit>(folders, "1002")->setText(QStringLiteral("out2"));
  dlg->Tabs()->setCurrentIndex(1);
  EXPECT_TRUE(folders->isHidden());
  EXPECT_TRUE(dlg->PresetPage()->isVisible());
  dlg->Tabs()->setCurrentIndex(0);
  // The same page object comes back after the switch, which is why the typed text is still there.
  EXPECT_EQ(dlg->FolderPage(), folders);
  EXPECT_EQ(Find<QLineEdit>(folders, "1002")->text(), "out2");
  Ok()->click();
  EXPECT_EQ(dlg->Result().values.outrel, "out2");
}

TEST_F(TuningDialog, EnterAndEscInsideAPageCloseNothing) {
  // One or more widgets from each page, of different kinds. A key that a widget does not use goes
  // on to its parent, and a QDialog answers Enter with its default button and Esc by rejecting.
  // The pages have to stop these keys before they get that far.
  QWidget *targets[] = {
      Find<QLineEdit>(dlg->FolderPage(), "1002"), Find<QLineEdit>(dlg->PresetPage(), "1028"),
      Find<QListWidget>(dlg->PresetPage(), "1025"), Find<QPushButton>(dlg->PresetPage(), "1006"),
      Find<QCheckBox>(dlg->OtherPage(), "1012")};
  for (QWidget *w : targets)
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
      QTest::keyClick(w, key);
  EXPECT_TRUE(dlg->isVisible());
  // The page pointer turns null once the dialog has closed, as EscOnTheDialogCancels checks, so
  // this too shows that the dialog is still open.
  EXPECT_NE(dlg->FolderPage(), nullptr);
  // Enter on a focused page button presses that button only.
  dlg->Tabs()->setCurrentIndex(1);
  TuningSizeRes *p = dlg->PresetPage();
  // 360 is a valid number, which enables the add button. The eight default resolutions then become
  // nine, so the count below proves that Enter pressed this button.
  Find<QLineEdit>(p, "1015")->setText(QStringLiteral("360"));
  auto *add = Find<QPushButton>(p, "1005");
  ASSERT_TRUE(add->isEnabled());
  add->setFocus();
  QTest::keyClick(add, Qt::Key_Return);
  EXPECT_EQ(Find<QListWidget>(p, "1016")->count(), 9);
  EXPECT_TRUE(dlg->isVisible());
  // The dialog's own keys still work outside the pages.
  Cancel()->setFocus();
  QTest::keyClick(Cancel(), Qt::Key_Return);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->Result().accepted);
}

TEST_F(TuningDialog, EscOnTheDialogCancels) {
  // The key is sent to a button outside the pages, so nothing holds it back and it reaches the
  // dialog.
  QTest::keyClick(Ok(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_FALSE(dlg->Result().accepted);
  EXPECT_EQ(dlg->FolderPage(), nullptr);
}

TEST_F(TuningDialog, CancelAfterEditingEveryPageChangesNothing) {
  EditEverything();
  Cancel()->click();
  // The result outlives the pages and after Cancel carries the input values and presets, not the
  // edited ones.
  const TuningResult &r = dlg->Result();
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.values, in.values);
  EXPECT_EQ(r.sizePresets, in.sizePresets);
  EXPECT_EQ(r.resolutionPresets, in.resolutionPresets);

  // Applying a result that was not accepted must leave the settings alone. The selection of 2 is
  // the telling value here, because an accepted result would reset it to 0.
  settings::Settings s;
  s.presets.LoadSizes(std::nullopt);
  s.presets.LoadResolutions(std::nullopt);
  s.sarsel = 2;
  s.outrel = in.values.outrel;
  ApplyTuningResult(r, &s);
  EXPECT_EQ(s.sarsel, 2);
  EXPECT_EQ(s.outrel, in.values.outrel);
  EXPECT_EQ(s.presets.Sizes().size(), 23u);
}

TEST_F(TuningDialog, OkWritesEveryPageBack) {
  EditEverything();
  // EditEverything has already cleared the tips box, so with this one both options differ from the
  // input.
  Find<QCheckBox>(dlg->OtherPage(), "1007")->setChecked(false);
  Ok()->click();
  const TuningResult &r = dlg->Result();
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.values.inradio, 1);
  // Nothing touched the output choice, so it comes back as it went in.
  EXPECT_EQ(r.values.outradio, 0);
  EXPECT_EQ(r.values.outrel, "elsewhere");
  EXPECT_EQ(r.values.tips, 0);
  EXPECT_EQ(r.values.histo, 0);
  EXPECT_EQ(r.values.unitsel, 0); // selecting "5 : 4" showed its unit
  EXPECT_EQ(r.sizePresets.size(), 22u);
  EXPECT_EQ(r.resolutionPresets.size(), 7u);
  // The default list's first resolution was removed, so its second one has moved up.
  EXPECT_EQ(r.resolutionPresets[0].Name(), "96");
}

// OK rebuilds both lists on "自动"; the frame is refitted only when that changed the size
// selection, and the output folder is derived from the new values.
TEST_F(TuningDialog, ApplyPlanAfterOkAndCancel) {
  Find<QLineEdit>(dlg->FolderPage(), "1002")->setText(QStringLiteral("out2"));
  Ok()->click();
  const TuningResult &ok = dlg->Result();
  const QString photos = QDir::toNativeSeparators(QStringLiteral("/photos"));

  // The arguments are the result, the size selection before the dialog, whether an image is
  // loaded, and the input folder. Selection 2 drops to 0, so the frame is refitted, and a refit is
  // not paired with a recompose.
  const TuningApplyPlan fromRatio = PlanTuningApply(ok, 2, true, photos); // "4 : 3" selected
  EXPECT_EQ(fromRatio.sizeSelection, 0);
  EXPECT_TRUE(fromRatio.refit);
  EXPECT_FALSE(fromRatio.recompose);
  EXPECT_EQ(fromRatio.outputFolder, photos + QDir::separator() + "out2");
  EXPECT_EQ(fromRatio.statusLine2, "输出文件夹:  " + photos + QDir::separator() + "out2");
  EXPECT_TRUE(fromRatio.tipsOn);
  EXPECT_FALSE(fromRatio.remakeSpecificStart);

  // The selection was 0 already and stays there, so no refit is due and the image is only
  // recomposed. Without an image, as in the next plan, neither happens.
  const TuningApplyPlan fromAuto = PlanTuningApply(ok, 0, true, photos);
  EXPECT_FALSE(fromAuto.refit);
  EXPECT_TRUE(fromAuto.recompose);
  const TuningApplyPlan noImage = PlanTuningApply(ok, 2, false, photos);
  EXPECT_FALSE(noImage.refit);
  EXPECT_FALSE(noImage.recompose);

  // Left as not accepted, as after Cancel: the selection stays at 2 and the folder comes from the
  // values carried along. The image is still recomposed.
  TuningResult cancelled;
  cancelled.values = in.values;
  const TuningApplyPlan cancel = PlanTuningApply(cancelled, 2, true, photos);
  EXPECT_EQ(cancel.sizeSelection, 2);
  EXPECT_FALSE(cancel.refit);
  EXPECT_TRUE(cancel.recompose);
  EXPECT_EQ(cancel.outputFolder, photos + QDir::separator() + "quorvix");

  // The accepted result resets both selections, as their lists are rebuilt. The 24 entries are the
  // 23 default sizes plus the automatic one in front.
  settings::Settings s;
  s.presets.LoadSizes(std::nullopt);
  s.presets.LoadResolutions(std::nullopt);
  s.sarsel = 2;
  s.ressel = 6;
  ApplyTuningResult(ok, &s);
  EXPECT_EQ(s.sarsel, 0);
  EXPECT_EQ(s.ressel, 0);
  EXPECT_EQ(s.outrel, "out2");
  EXPECT_EQ(s.presets.SizeEntryTexts().front(), settings::AutoEntryText());
  EXPECT_EQ(s.presets.SizeEntryCount(), 24);
}

TEST_F(TuningDialog, EmptyRelativeNameIsAcceptedAndStoredEmpty) {
  Find<QLineEdit>(dlg->FolderPage(), "1002")->clear();
  Ok()->click();
  EXPECT_TRUE(dlg->Result().accepted);
  EXPECT_EQ(dlg->Result().values.outrel, "");
  EXPECT_TRUE(messages.empty());
}

TEST(TuningRun, RunsModallyAndReturnsTheResult) {
  EnsureApp();
  const TuningInput in = SampleInput();
  for (const char *button : {"1", "2"}) {
    // Run blocks in its own event loop, so the clicks are queued beforehand and carried out once
    // the dialog is the active modal widget. The button has to close the dialog, or
    // RunTuningDialog would not return.
    QTimer::singleShot(0, [button] {
      QWidget *modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      auto *tabs = modal->findChild<QTabWidget *>(QStringLiteral("1014"));
      EXPECT_EQ(tabs->currentIndex(), 0);
      tabs->setCurrentIndex(2);
      modal->findChild<QCheckBox *>(QStringLiteral("1007"))->setChecked(false);
      modal->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
    TuningResult r;
    const bool ok = RunTuningDialog(nullptr, in, &r);
    EXPECT_EQ(ok, button[0] == '1');
    EXPECT_EQ(r.accepted, ok);
    // The box is cleared in both rounds, so only OK may bring back 0; Cancel has to return the 1
    // from the input.
    EXPECT_EQ(r.values.histo, ok ? 0 : 1);
  }
}

// Tests the folder page on its own, without the dialog. A page reads its starting values from the
// copy made in Make and writes to `out`, which the fixture owns so that it outlives the pages.
class FolderPage : public ::testing::Test {
protected:
  void SetUp() override { EnsureApp(); }
  std::unique_ptr<TuningFolderMan> Make(int inradio, int outradio) {
    TuningValues v = SampleInput().values;
    v.inradio = inradio;
    v.outradio = outradio;
    auto page = std::make_unique<TuningFolderMan>(v, &out);
    page->SetWarn([this](QWidget *, const QString &text) { messages.push_back(text); });
    return page;
  }
  // Enabled state of 1001 1006 1002 1005 1007.
  static std::string Enabled(QWidget *p) {
    std::string s;
    for (const char *id : {"1001", "1006", "1002", "1005", "1007"})
      s += Find<QWidget>(p, id)->isEnabled() ? '1' : '0';
    return s;
  }
  TuningValues out;
  std::vector<QString> messages;
};

TEST_F(FolderPage, RadioButtonsEnableTheirFieldsAndKeepTexts) {
  auto page = Make(0, 0);
  EXPECT_TRUE(Find<QRadioButton>(page.get(), "1008")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(page.get(), "1010")->isChecked());
  // One digit per widget, in the order 1001 1006 1002 1005 1007. Here only the relative output
  // name 1002 is enabled. Choosing 1009 adds the input folder with its browse button, giving
  // 11100; choosing 1011 swaps 1002 for the output folder and its button, giving 11011.
  EXPECT_EQ(Enabled(page.get()), "00100");
  EXPECT_TRUE(Find<QLineEdit>(page.get(), "1001")->isReadOnly());
  EXPECT_TRUE(Find<QLineEdit>(page.get(), "1005")->isReadOnly());
  EXPECT_FALSE(Find<QLineEdit>(page.get(), "1002")->isReadOnly());
  Find<QRadioButton>(page.get(), "1009")->click();
  EXPECT_EQ(Enabled(page.get()), "11100");
  Find<QRadioButton>(page.get(), "1011")->click();
  EXPECT_EQ(Enabled(page.get()), "11011");
  Find<QRadioButton>(page.get(), "1008")->click();
  Find<QRadioButton>(page.get(), "1010")->click();
  EXPECT_EQ(Enabled(page.get()), "00100");
  EXPECT_EQ(Find<QLineEdit>(page.get(), "1001")->text(), "/pictures");
  EXPECT_EQ(Find<QLineEdit>(page.get(), "1005")->text(), "/exports");

  // Built with both choices at 1, to check that the enabled states are right from the start and
  // not only after a click.
  auto specific = Make(1, 1);
  EXPECT_TRUE(Find<QRadioButton>(specific.get(), "1009")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(specific.get(), "1011")->isChecked());
  EXPECT_EQ(Enabled(specific.get()), "11011");
  // WriteBack does nothing until the apply flag is set, so the order of these two calls matters.
  specific->SetApply(true);
  specific->WriteBack();
  EXPECT_EQ(out.inradio, 1);
  EXPECT_EQ(out.outradio, 1);
  EXPECT_FALSE(Find<QPushButton>(specific.get(), "1006")->icon().isNull());
}

TEST_F(FolderPage, ForbiddenCharactersWarnOnEachChangeAndAreStrippedOnWriteBack) {
  auto page = Make(0, 0);
  auto *rel = Find<QLineEdit>(page.get(), "1002");
  rel->setText(QStringLiteral("a"));
  EXPECT_TRUE(messages.empty());
  rel->setText(QStringLiteral("a:b"));
  rel->setText(QStringLiteral("a:b*"));
  // The warning comes with each change that leaves a forbidden character in the text, so "a:b" and
  // "a:b*" give one each, and "a" gave none.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "\nThese characters are not allowed: \\ / : * ? \" < > |          \n\n");
  EXPECT_EQ(rel->text(), "a:b*"); // left as typed
  // Stripping the forbidden characters leaves "..xy". The dots stay, as the name does not consist
  // of dots alone.
  rel->setText(QStringLiteral("\\../<x>|\"y?"));
  page->SetApply(true);
  page->WriteBack();
  EXPECT_EQ(out.outrel, "..xy");
}

TEST(TuningFolderName, CleaningKeepsTheNameInsideTheInputFolder) {
  // Separators, other forbidden characters and control characters are dropped first. If only dots
  // and blanks remain, the name becomes empty: "../.." turns into "....", which would otherwise be
  // kept. Dots ahead of other characters stay, as in "..a".
  const std::pair<const char *, const char *> cases[] = {
      {"out2", "out2"}, {"a/b", "ab"},   {"..", ""},
      {".", ""},        {"../..", ""},   {" .. ", ""},
      {"..a", "..a"},   {"C:\\x", "Cx"}, {"tab\there", "tabhere"},
      {"", ""},
  };
  for (const auto &[typed, stored] : cases)
    EXPECT_EQ(CleanRelativeFolderName(QString::fromUtf8(typed)), QString::fromUtf8(stored))
        << typed;
  // Longer names are cut to the limit, not refused.
  EXPECT_EQ(CleanRelativeFolderName(QString(300, QLatin1Char('a'))).size(), kMaxFolderText);
}

TEST_F(FolderPage, BrowseUsesItsTitleAndStartAndFillsTheField) {
  auto page = Make(1, 1);
  std::vector<std::pair<QString, QString>> calls;
  // Captured by reference, so that the test can change the chooser's answer between clicks. A null
  // string stands for a cancelled choice and leaves the field as it was.
  QString answer = QStringLiteral("/chosen/in");
  page->SetBrowse([&](QWidget *, const QString &title, const QString &start) {
    calls.emplace_back(title, start);
    return answer;
  });
  Find<QPushButton>(page.get(), "1006")->click();
  Find<QPushButton>(page.get(), "1006")->click();
  answer = QString(); // cancelled
  Find<QPushButton>(page.get(), "1007")->click();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(QStringLiteral("Choose specific input folder"),
                                     QStringLiteral("/pictures")));
  EXPECT_EQ(calls[1].second, "/chosen/in"); // the choice is the next start
  EXPECT_EQ(calls[2],
            std::make_pair(QStringLiteral("选择具体输出文件夹"), QStringLiteral("/exports")));
  EXPECT_EQ(Find<QLineEdit>(page.get(), "1001")->text(), "/chosen/in");
  EXPECT_EQ(Find<QLineEdit>(page.get(), "1005")->text(), "/exports");
  page->SetApply(true);
  page->WriteBack();
  EXPECT_EQ(out.inspec, "/chosen/in");
  EXPECT_EQ(out.outspec, "/exports");
}

TEST(TuningOtherPage, ShowsAndWritesBothOptions) {
  EnsureApp();
  TuningValues in;
  in.tips = 0;
  in.histo = 1;
  TuningValues out;
  // 5 is a value no check box yields, so a 5 that is still there proves that nothing was written.
  out.tips = out.histo = 5;
  TuningOther page(in, &out);
  auto *histo = Find<QCheckBox>(&page, "1007");
  auto *tips = Find<QCheckBox>(&page, "1012");
  EXPECT_EQ(histo->text(), "启用条形图和曲线 (减少刷新率)");
  EXPECT_EQ(tips->text(), "启用工具提示");
  EXPECT_TRUE(histo->isChecked());
  EXPECT_FALSE(tips->isChecked());
  page.WriteBack();
  EXPECT_EQ(out.tips, 5); // no apply flag: nothing written
  tips->setChecked(true);
  histo->setChecked(false);
  page.SetApply(true);
  page.WriteBack();
  EXPECT_EQ(out.tips, 1);
  EXPECT_EQ(out.histo, 0);
}

TEST(TuningNumbers, ReadingAndShowing) {
  // Blanks around the number and a leading plus are accepted, while a fraction or trailing letters
  // are not. The last two rows mark the int range: 2147483648 is one too many, and the lowest int
  // still reads.
  const std::pair<const char *, std::optional<int>> whole[] = {
      {"300", 300},
      {" 72 ", 72},
      {"-5", -5},
      {"+7", 7},
      {"", std::nullopt},
      {"3.0", std::nullopt},
      {"12a", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto &[text, value] : whole)
    EXPECT_EQ(ParseWholeNumber(QString::fromLatin1(text)), value) << text;
  // The value has to be finite and fit a float: 1e39 lies above the float maximum of about 3.4e38,
  // and "inf" and "nan" are refused although they name float values. The decimal sign is a point,
  // so "1,5" is not a number.
  const std::pair<const char *, std::optional<float>> numbers[] = {
      {"12.7", 12.7f},       {" 0.254 ", 0.254f},   {"1e2", 100.0f},        {"-3", -3.0f},
      {".5", 0.5f},          {"+2", 2.0f},          {"", std::nullopt},     {"4x", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e39", std::nullopt}, {"1,5", std::nullopt},
  };
  for (const auto &[text, value] : numbers)
    EXPECT_EQ(ParseNumber(QString::fromLatin1(text)), value) << text;
  // Up to six significant digits are shown and trailing zeros are left out, so 6000 has no
  // decimals.
  EXPECT_EQ(ShowNumber(12.7f), "12.7");
  EXPECT_EQ(ShowNumber(1.41421f), "1.41421");
  EXPECT_EQ(ShowNumber(6000.0f), "6000");
  EXPECT_EQ(ShowNumber(0.0f), "0");
}

} // namespace
} // namespace quorvix::ui
