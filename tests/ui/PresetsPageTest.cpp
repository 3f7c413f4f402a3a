// The preset editor page driven through its own controls, offscreen.

#include "ui/settings_dialog/PresetsPage.h"
#include "settings/PresetRecords.h"
#include "ui/UiTestSupport.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

using namespace settings_controls;

// The process's one QApplication, shared with the window tests.
void EnsureApp() {
  quorvix::testing::App();
}

// A page over the default tables, with its prompts recorded instead of shown.
class PresetsPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    Open();
  }
  // Also called by a test that needs a fresh page in mid-run. The new page is built before the
  // assignment destroys the old one, and the three out variables keep what they hold.
  void Open() {
    prompts.clear();
    page = std::make_unique<PresetsPage>(settings::DefaultSizePresets(),
                                         settings::DefaultResolutionPresets(), 0, &outSizes,
                                         &outRes, &outUnit);
    page->SetWarn([this](QWidget *, const QString &text) { prompts.push_back(text); });
    page->show();
  }

  // Finds a control by its object name, which is what the ids in settings_controls are. The lookup
  // goes through the current page, so a pointer from before another Open must not be used
  // afterwards.
  template <typename T> T *Get(const char *id) {
    T *w = page->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  QLineEdit *Edit(const char *id) { return Get<QLineEdit>(id); }
  QPushButton *Button(const char *id) { return Get<QPushButton>(id); }
  QListWidget *SizeList() { return Get<QListWidget>(presets::kSizeList); }
  QListWidget *ResList() { return Get<QListWidget>(presets::kResolutionList); }
  // Row of the first selected item, or -1 for none. It asks for the selection and not for the
  // current row, since a Qt list can have a current row with nothing selected.
  int Selected(QListWidget *list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.front());
  }
  // Typing order: unit first, then width, height and name, each a text change.
  void Enter(int unit, const QString &w, const QString &h, const QString &name) {
    // Each setter that changes a value sends its own signal, so the page also sees the mixed
    // states in between, such as the new unit with the old width.
    Get<QComboBox>(presets::kSizeUnit)->setCurrentIndex(unit);
    Edit(presets::kSizeWidth)->setText(w);
    Edit(presets::kSizeHeight)->setText(h);
    Edit(presets::kSizeName)->setText(name);
  }
  // Size buttons: add, modify, delete, up, down.
  std::string SizeButtons() {
    // One digit for each button, '1' for enabled: "00111" means add and modify are off while
    // delete, up and down are on. Tests cut out the two moves with substr(3).
    std::string s;
    for (const char *id : {presets::kSizeAdd, presets::kSizeModify, presets::kSizeDelete,
                           presets::kSizeUp, presets::kSizeDown})
      s += Button(id)->isEnabled() ? '1' : '0';
    return s;
  }
  // Same order of digits as SizeButtons: add, modify, delete, up, down.
  std::string ResButtons() {
    std::string s;
    for (const char *id :
         {presets::kResolutionAdd, presets::kResolutionModify, presets::kResolutionDelete,
          presets::kResolutionUp, presets::kResolutionDown})
      s += Button(id)->isEnabled() ? '1' : '0';
    return s;
  }

  std::vector<settings::SizePreset> outSizes;
  std::vector<settings::ResolutionPreset> outRes;
  // Not an index the unit list can have, so a test can tell that nothing was written.
  int outUnit = -7;
  std::vector<QString> prompts;
  // Declared last and so destroyed first: the page holds pointers to the out variables and its
  // warning callback writes to prompts.
  std::unique_ptr<PresetsPage> page;
};

TEST_F(PresetsPageTest, OpensWithZeroFieldsUnitAndEveryButtonDisabled) {
  EXPECT_EQ(Edit(presets::kResolutionValue)->text(), "0");
  EXPECT_EQ(Edit(presets::kSizeWidth)->text(), "0");
  EXPECT_EQ(Edit(presets::kSizeHeight)->text(), "0");
  EXPECT_EQ(Edit(presets::kSizeName)->text(), "");
  EXPECT_EQ(Get<QComboBox>(presets::kSizeUnit)->currentText(), "asp.ratio");
  EXPECT_EQ(SizeList()->count(), 23);
  EXPECT_EQ(ResList()->count(), 8);
  // The zeros in the fields are below the lower bounds, which keeps add off, and the other four
  // need a selected entry.
  EXPECT_EQ(SizeButtons(), "00000");
  EXPECT_EQ(ResButtons(), "00000");
  EXPECT_TRUE(prompts.empty());
}

// One row of the table below: the index in the unit list, the texts as typed, and whether add must
// be enabled for them.
struct EntryCase {
  int unit;
  const char *width;
  const char *height;
  const char *name;
  bool valid;
};

TEST_F(PresetsPageTest, AddIsEnabledExactlyForValidNewEntries) {
  // The bounds are inclusive: 30 to 6000 in whole numbers for unit 1, 0.1 to 20 for unit 2, 1 to
  // 100 for the ratio at index 0. Those of unit 3 are unit 2 times 2.54, so 0.1 becomes 0.254 and
  // 20 becomes 50.8. A name needs 1 to 9 characters after trimming: "123456789 " has ten as typed
  // but passes with nine.
  const EntryCase cases[] = {
      {1, "30", "30", "a", true},
      {1, "6000", "6000", "a", true},
      {1, "29", "100", "a", false},
      {1, "6001", "100", "a", false},
      {1, "800.5", "600", "a", false},
      {2, "0.1", "0.1", "a", true},
      {2, "20", "20", "a", true},
      {2, "20.5", "1", "a", false},
      {3, "0.254", "0.254", "a", true},
      {3, "50.8", "50.8", "a", true},
      {3, "0.25", "1", "a", false},
      {0, "1", "1", "a", true},
      {0, "100", "100", "a", true},
      {0, "0.5", "2", "a", false},
      {0, "101", "1", "a", false},
      {0, "4", "3", "123456789", true},
      {0, "4", "3", "1234567890", false},
      {0, "4", "3", "123456789 ", true},
      {0, "4", "3", "   ", false},
      {0, "4", "3", "", false},
      {0, "1.41421", "1", "iso 216", false}, // already listed, letter case aside
  };
  for (const EntryCase &c : cases) {
    Enter(c.unit, c.width, c.height, c.name);
    EXPECT_EQ(Button(presets::kSizeAdd)->isEnabled(), c.valid)
        << c.unit << " " << c.width << " x " << c.height << " '" << c.name << "'";
    EXPECT_FALSE(Button(presets::kSizeModify)->isEnabled()); // nothing selected
  }
  // A number out of range only disables the button; a prompt is kept for text that cannot be read
  // as a number.
  EXPECT_TRUE(prompts.empty());
}

TEST_F(PresetsPageTest, AddedPresetIsOrderedTrimmedAndShowsBackLongSideFirst) {
  Enter(2, "4", "6", "Lab 4x6 ");
  ASSERT_TRUE(Button(presets::kSizeAdd)->isEnabled());
  Button(presets::kSizeAdd)->click();
  ASSERT_EQ(SizeList()->count(), 24);
  // With nothing selected the new entry goes to the end, row 23 after the 23 defaults.
  const settings::SizePreset &p = page->sizeRecords().back();
  EXPECT_EQ(p.Name(), "Lab 4x6");
  EXPECT_EQ(p.kind, 2);
  EXPECT_EQ(p.longSide, 6.0f);
  EXPECT_EQ(p.shortSide, 4.0f);
  EXPECT_EQ(SizeList()->item(23)->text(), "Lab 4x6");
  EXPECT_EQ(Edit(presets::kSizeName)->text(), "Lab 4x6"); // the field shows the trimmed name
  EXPECT_EQ(Selected(SizeList()), -1);
  EXPECT_EQ(SizeButtons(), "00000"); // now listed, and nothing selected

  // Selecting fills the fields from the record, so the width shows 6 although 4 was typed there.
  SizeList()->setCurrentRow(23);
  EXPECT_EQ(Edit(presets::kSizeWidth)->text(), "6");
  EXPECT_EQ(Edit(presets::kSizeHeight)->text(), "4");
  EXPECT_EQ(Get<QComboBox>(presets::kSizeUnit)->currentIndex(), 2);
}

TEST_F(PresetsPageTest, SelectingShowsSixSignificantDigitsAndDisablesAddAndModify) {
  SizeList()->setCurrentRow(2); // ISO 216
  EXPECT_EQ(Edit(presets::kSizeWidth)->text(), "1.41421");
  EXPECT_EQ(Edit(presets::kSizeHeight)->text(), "1");
  EXPECT_EQ(Edit(presets::kSizeName)->text(), "ISO 216");
  // Add is off because the name is listed, modify because the fields still equal the record; row 2
  // has neighbours on both sides, so both moves are on.
  EXPECT_EQ(SizeButtons(), "00111");
  SizeList()->setCurrentRow(16); // 9 x 13cm
  EXPECT_EQ(Edit(presets::kSizeWidth)->text(), "12.7");
  EXPECT_EQ(Edit(presets::kSizeHeight)->text(), "8.9");
  EXPECT_EQ(Get<QComboBox>(presets::kSizeUnit)->currentIndex(), 3);
  Edit(presets::kSizeHeight)->setText("9");
  EXPECT_EQ(SizeButtons(), "01111"); // changed values: modify, but the name is listed
}

TEST_F(PresetsPageTest, AddInsertsBeforeTheSelectedEntryWhichStaysSelected) {
  SizeList()->setCurrentRow(2);
  Enter(0, "7", "5", "7 : 5");
  Button(presets::kSizeAdd)->click();
  // The new entry takes row 2 and pushes ISO 216 to row 3. The selection follows the entry and not
  // the row number, and the records must keep the same order as the list.
  EXPECT_EQ(SizeList()->item(2)->text(), "7 : 5");
  EXPECT_EQ(SizeList()->item(3)->text(), "ISO 216");
  EXPECT_EQ(Selected(SizeList()), 3);
  EXPECT_EQ(page->sizeRecords()[2].Name(), "7 : 5");
  EXPECT_EQ(page->sizeRecords()[3].Name(), "ISO 216");
}

TEST_F(PresetsPageTest, ModifyReplacesInPlaceAndKeepsTheSelection) {
  SizeList()->setCurrentRow(1); // 4 : 3
  Edit(presets::kSizeName)->setText("4:3 wide");
  Edit(presets::kSizeWidth)->setText("4.5");
  ASSERT_TRUE(Button(presets::kSizeModify)->isEnabled());
  Button(presets::kSizeModify)->click();
  ASSERT_EQ(SizeList()->count(), 23);
  EXPECT_EQ(SizeList()->item(1)->text(), "4:3 wide");
  EXPECT_EQ(SizeList()->item(2)->text(), "ISO 216");
  EXPECT_EQ(Selected(SizeList()), 1);
  EXPECT_EQ(page->sizeRecords()[1].longSide, 4.5f);
  // The fields equal the replaced record again, so modify goes off until the next edit.
  EXPECT_EQ(SizeButtons(), "00111");
}

TEST_F(PresetsPageTest, DeleteLeavesNothingSelected) {
  SizeList()->setCurrentRow(5);
  Button(presets::kSizeDelete)->click();
  EXPECT_EQ(SizeList()->count(), 22);
  EXPECT_EQ(page->sizeRecords().size(), 22u);
  EXPECT_EQ(Selected(SizeList()), -1);
  // Skips the add digit and checks the four buttons that need a selection.
  EXPECT_EQ(SizeButtons().substr(1), "0000");
}

TEST_F(PresetsPageTest, MovesStopAtTheEnds) {
  SizeList()->setCurrentRow(0);
  EXPECT_EQ(SizeButtons().substr(3), "01"); // up disabled on the first
  // The moved entry stays selected, so pressing up straight afterwards takes the same entry back
  // to row 0.
  Button(presets::kSizeDown)->click();
  EXPECT_EQ(SizeList()->item(1)->text(), "5 : 4");
  EXPECT_EQ(Selected(SizeList()), 1);
  Button(presets::kSizeUp)->click();
  EXPECT_EQ(SizeList()->item(0)->text(), "5 : 4");
  EXPECT_EQ(Selected(SizeList()), 0);
  SizeList()->setCurrentRow(22);
  EXPECT_EQ(SizeButtons().substr(3), "10"); // down disabled on the last
  EXPECT_EQ(page->sizeRecords()[0].Name(), "5 : 4");
  EXPECT_EQ(page->sizeRecords()[1].Name(), "4 : 3");

  // One entry left: neither move.
  for (int i = 0; i < 7; ++i) {
    // Seven deletions of the first row bring the 8 default resolutions down to 1; the row is
    // selected again in each round because delete needs a selection.
    ResList()->setCurrentRow(0);
    Button(presets::kResolutionDelete)->click();
  }
  ASSERT_EQ(ResList()->count(), 1);
  ResList()->setCurrentRow(0);
  EXPECT_EQ(ResButtons().substr(3), "00");
}

TEST_F(PresetsPageTest, ResolutionBounds) {
  // The range is 72 to 1200 with both ends included; 72 and 300 are refused here because they are
  // already listed.
  const std::pair<const char *, bool> cases[] = {{"71", false},   {"72", false},  {"1200", true},
                                                 {"1201", false}, {"300", false}, {"250", true}};
  for (const auto &[text, add] : cases) {
    Edit(presets::kResolutionValue)->setText(text);
    EXPECT_EQ(Button(presets::kResolutionAdd)->isEnabled(), add) << text;
  }
  ResList()->setCurrentRow(0); // "72" is listed: 72 only fails as a duplicate
  EXPECT_EQ(Edit(presets::kResolutionValue)->text(), "72");
  // Add is off for a listed value, modify for an unchanged one and up for the first row, which
  // leaves delete and down.
  EXPECT_EQ(ResButtons(), "00101");
  Button(presets::kResolutionDelete)->click();
  Edit(presets::kResolutionValue)->setText("72");
  // With its entry deleted, 72 can be added, which shows that the lower bound itself is valid.
  EXPECT_EQ(ResButtons(), "10000");
}

TEST_F(PresetsPageTest, ResolutionModifyAndAddLandAtTheSelection) {
  ResList()->setCurrentRow(5); // "300"
  Edit(presets::kResolutionValue)->setText("360");
  Button(presets::kResolutionModify)->click();
  EXPECT_EQ(ResList()->item(5)->text(), "360");
  EXPECT_EQ(page->resolutionRecords()[5].dpi, 360);
  EXPECT_EQ(Selected(ResList()), 5);
  Edit(presets::kResolutionValue)->setText("1200");
  Button(presets::kResolutionAdd)->click();
  // The added value takes row 5, so the 360 put there by modify moves to row 6 and stays selected.
  EXPECT_EQ(ResList()->item(5)->text(), "1200");
  EXPECT_EQ(Selected(ResList()), 6);
  EXPECT_EQ(ResList()->count(), 9);
}

TEST_F(PresetsPageTest, UnreadableFieldPromptsFocusesAndStopsTheReading) {
  Enter(0, "4", "3", "new");
  ASSERT_TRUE(Button(presets::kSizeAdd)->isEnabled());
  prompts.clear();
  Edit(presets::kSizeWidth)->setText("4x");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "请键入数字。");
  // Asks the page and not QApplication, because this test does not activate the window and the
  // application's focus widget depends on an active one.
  EXPECT_EQ(page->focusWidget(), Edit(presets::kSizeWidth));
  EXPECT_EQ(Edit(presets::kSizeWidth)->selectedText(), "4x");
  EXPECT_TRUE(Button(presets::kSizeAdd)->isEnabled()); // judged on the last readable values

  // The resolution is read first: while it does not read, the size fields are not read.
  prompts.clear();
  Edit(presets::kResolutionValue)->setText("");
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "请键入一个整数。");
  EXPECT_EQ(Edit(presets::kResolutionValue)->selectedText(), "");
  prompts.clear();
  // Read as a ratio, 300 would exceed 100 and switch add off. Reading stops at the empty
  // resolution, so the button keeps its state from 4 x 3.
  Edit(presets::kSizeHeight)->setText("300"); // an invalid ratio, but it is not read
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "请键入一个整数。");
  EXPECT_TRUE(Button(presets::kSizeAdd)->isEnabled());
}

// A button that its own action disables must not hand the focus on to the next control (the
// resolution field with its "0" selected): the user types on in the pressed button's group.
TEST_F(PresetsPageTest, TypingOnAfterAButtonStaysInItsGroup) {
  // Focus given with the Tab reason makes a QLineEdit select its whole text, so the typed keys
  // replace the old value instead of adding to it.
  const auto typeInto = [](QLineEdit *e, const char *text) {
    e->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(e, QString::fromLatin1(text));
  };
  // One button to press: prepare must leave it enabled, and its action must then disable it.
  struct Case {
    const char *button;
    std::function<void()> prepare;
    const char *field; // that receives what is typed next
    const char *typed;
  };
  const auto newRatio = [&] {
    Get<QComboBox>(presets::kSizeUnit)->setCurrentIndex(0);
    typeInto(Edit(presets::kSizeWidth), "7");
    typeInto(Edit(presets::kSizeHeight), "5");
    typeInto(Edit(presets::kSizeName), "wide");
  };
  const auto renameSize = [&] {
    SizeList()->setCurrentRow(1);
    typeInto(Edit(presets::kSizeName), "4:3 wide");
  };
  const auto retypeResolution = [&] {
    ResList()->setCurrentRow(5);
    typeInto(Edit(presets::kResolutionValue), "360");
  };
  // Each start is chosen so that the action disables its own button. After add the value is
  // listed, after modify the fields equal the record, after delete nothing is selected. Up from
  // row 1 reaches row 0; down from 21 reaches 22, the last of 23 sizes, and from 6 reaches 7, the
  // last of 8 resolutions.
  const Case cases[] = {
      {presets::kSizeAdd, newRatio, presets::kSizeName, "next"},
      {presets::kSizeModify, renameSize, presets::kSizeName, "next"},
      {presets::kSizeDelete, [this] { SizeList()->setCurrentRow(5); }, presets::kSizeName, "next"},
      {presets::kSizeUp, [this] { SizeList()->setCurrentRow(1); }, presets::kSizeName, "next"},
      {presets::kSizeDown, [this] { SizeList()->setCurrentRow(21); }, presets::kSizeName, "next"},
      {presets::kResolutionAdd, [&] { typeInto(Edit(presets::kResolutionValue), "360"); },
       presets::kResolutionValue, "240"},
      {presets::kResolutionModify, retypeResolution, presets::kResolutionValue, "240"},
      {presets::kResolutionDelete, [this] { ResList()->setCurrentRow(5); },
       presets::kResolutionValue, "240"},
      {presets::kResolutionUp, [this] { ResList()->setCurrentRow(1); }, presets::kResolutionValue,
       "240"},
      {presets::kResolutionDown, [this] { ResList()->setCurrentRow(6); }, presets::kResolutionValue,
       "240"},
  };
  for (const Case &c : cases) {
    for (const bool byMouse : {false, true}) {
      SCOPED_TRACE(std::string(c.button) + (byMouse ? " clicked" : " by Space"));
      // Every run starts from the default tables, so an earlier action cannot shift the rows; the
      // prepare functions look the controls up when called and so find the new page.
      Open();
      page->activateWindow();
      // Keyboard focus, and with it the check on QApplication::focusWidget, needs an active
      // window.
      ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
      c.prepare();
      QPushButton *b = Button(c.button);
      ASSERT_TRUE(b->isEnabled());
      if (byMouse) {
        QTest::mouseClick(b, Qt::LeftButton);
      } else {
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, Qt::Key_Space);
      }
      ASSERT_FALSE(b->isEnabled()); // the action disabled the pressed button
      // Without a target widget QTest sends the keys to the one that has the focus, just as a
      // user's typing would arrive.
      QTest::keyClicks(nullptr, QString::fromLatin1(c.typed));
      EXPECT_EQ(QApplication::focusWidget(), Edit(c.field));
      EXPECT_EQ(Edit(c.field)->text().toStdString(),
                c.typed); // the shown value was selected and replaced
      // The streamed text is evaluated only when the check fails, so front is not called on an
      // empty list.
      EXPECT_TRUE(prompts.empty()) << prompts.front().toStdString();
    }
  }
}

TEST_F(PresetsPageTest, APromptDuringAButtonKeepsTheFocusOnTheFieldItNames) {
  page->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  SizeList()->setCurrentRow(5);
  Edit(presets::kResolutionValue)->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(Edit(presets::kResolutionValue), "x");
  QTest::mouseClick(Button(presets::kSizeDelete), Qt::LeftButton);
  // The "x" replaces the selected value and gives the first prompt. Deleting the entry makes the
  // page read its fields again, which gives the second, and the focus goes to the resolution
  // instead of the size group.
  EXPECT_EQ(prompts, std::vector<QString>(2, QStringLiteral("请键入一个整数。")));
  EXPECT_EQ(QApplication::focusWidget(), Edit(presets::kResolutionValue));
}

TEST_F(PresetsPageTest, WriteBackOnlyWithTheApplyFlag) {
  SizeList()->setCurrentRow(0);
  Button(presets::kSizeDelete)->click();
  Get<QComboBox>(presets::kSizeUnit)->setCurrentIndex(3);
  // Without the flag this leaves the out variables alone, so the deletion and the new unit stay
  // inside the page.
  page->WriteBack();
  EXPECT_TRUE(outSizes.empty());
  EXPECT_EQ(outUnit, -7);
  page->SetApply(true);
  page->WriteBack();
  ASSERT_EQ(outSizes.size(), 22u);
  // The first default, "5 : 4", was deleted, so "4 : 3" leads the written list. The resolutions
  // are written too, although nothing changed them.
  EXPECT_EQ(outSizes[0].Name(), "4 : 3");
  EXPECT_EQ(outRes, settings::DefaultResolutionPresets());
  EXPECT_EQ(outUnit, 3);
}

} // namespace
} // namespace quorvix::ui
