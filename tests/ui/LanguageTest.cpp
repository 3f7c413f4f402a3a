// The interface's two languages: which one a locale gives, the Chinese words as the product has
// them, a window and dialogs wholly in English, and every caption of the pane whole in either
// language and in a pseudo-translation 40 % longer than English.

#include "ui/Language.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "settings/Settings.h"
#include "ui/AboutDialog.h"
#include "ui/ClientArea.h"
#include "ui/CommandIds.h"
#include "ui/HelpWindow.h"
#include "ui/MainLayout.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/PreparationDialog.h"
#include "ui/PreviewWidget.h"
#include "ui/Texts.h"
#include "ui/ThumbnailStrip.h"
#include "ui/Tooltips.h"
#include "ui/settings_dialog/SettingsDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quorvix::ui {
namespace {

// Puts a language into effect for one test and Chinese back after it.
class LanguageScope {
public:
  // As a local this outlives the windows and dialogs declared after it, so they are gone before
  // the language changes back.
  explicit LanguageScope(Language language) { UseLanguage(language); }
  // Goes back to Chinese, not to whatever was in effect before, so scopes must not be nested.
  // Being a destructor, it also runs when an ASSERT leaves the test early, and later tests that
  // expect Chinese captions are not upset.
  ~LanguageScope() { UseLanguage(Language::Chinese); }
};

// English padded to 40 % more characters, the room a longer language would ask for. The
// padding goes before a menu entry's key.
class LongerTranslator : public QTranslator {
public:
  // The load in this initializer needs a constructed english_. Members are built in the order they
  // are declared, so english_ has to stay declared above loaded.
  LongerTranslator()
      : loaded(english_.load(QStringLiteral("quorvix_en"), QStringLiteral(":/i18n"))) {}
  // The messages are in english_, not in this object, so the base class would call it empty;
  // installTranslator() would then return false and send no LanguageChange event.
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *source, const char *disambiguation,
                    int n) const override {
    // Every lookup is passed on with its context and count, and only the answer is lengthened.
    // Placeholders such as %1 survive because the padding is appended and nothing inside the text
    // is touched.
    QString text = english_.translate(context, source, disambiguation, n);
    // An empty answer means english_ has no entry. The source text is then padded instead, so that
    // untranslated captions are tried at the greater length too.
    if (text.isEmpty())
      text = QString::fromUtf8(source);
    const qsizetype tab = text.indexOf(u'\t');
    QString body = tab < 0 ? text : text.left(tab);
    // Rounded up, so that even a one-letter caption grows: "Save/Next" has 9 characters, 9 * 0.4 =
    // 3.6, and gets 4 more for 13 in all.
    body += QString(static_cast<qsizetype>(std::ceil(body.size() * 0.4)), u'w');
    // mid(tab) still starts with the tab itself, so the key stays in its own column of the menu.
    return tab < 0 ? body : body + text.mid(tab);
  }

private:
  QTranslator english_;

public:
  const bool loaded;
};

// Takes in more than ideographs: the first range starts at the CJK punctuation and the second
// holds the full-width forms, so a leftover full-width colon or full stop counts as Chinese. The
// curly apostrophe in "JPEG’s" lies outside both.
bool HasChinese(const QString &text) {
  static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
  return text.contains(han);
}

// Every text a widget and its children show: captions, entries, tooltips, menus, titles.
QStringList ShownTexts(const QWidget &top) {
  QStringList texts{top.windowTitle()};
  // findChildren() goes down through all levels but leaves out the widget it is called on, so that
  // one is put in first.
  QList<const QWidget *> widgets{&top};
  for (const QWidget *w : top.findChildren<QWidget *>())
    widgets << w;
  // The checks are separate ifs, not a chain, because each widget gives its tooltip whatever else
  // it shows. Lists and tabs give every entry, not just the current one. Empty texts may come
  // along; they hold nothing a search could find.
  for (const QWidget *w : widgets) {
    texts << w->toolTip();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
      texts << b->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
      texts << l->text();
    if (const auto *g = qobject_cast<const QGroupBox *>(w))
      texts << g->title();
    if (const auto *list = qobject_cast<const QComboBox *>(w))
      for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    if (const auto *tabs = qobject_cast<const QTabWidget *>(w))
      for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    if (const auto *menu = qobject_cast<const QMenu *>(w)) {
      texts << menu->title();
      for (const QAction *a : menu->actions())
        texts << a->text();
    }
    if (const auto *browser = qobject_cast<const QTextBrowser *>(w))
      texts << browser->toPlainText();
  }
  return texts;
}

// The one text let through is the language's own name, and only when it is the whole text: a
// longer caption containing it still fails.
void ExpectNoChinese(const QWidget &top) {
  for (const QString &text : ShownTexts(top))
    EXPECT_FALSE(HasChinese(text) && text != QStringLiteral("中文")) << text.toStdString();
}

// The language code has to match whole. "zhx" and "Cy_GB" begin like "zh" and "C" but give
// English, while an empty name, "C" and "POSIX" fall to Chinese like the real zh locales.
TEST(Language, FromTheLocaleName) {
  const struct {
    const char *name;
    Language language;
  } cases[] = {
      {"", Language::Chinese},
      {"C", Language::Chinese},
      {"C.UTF-8", Language::Chinese},
      {"POSIX", Language::Chinese},
      {"zh_CN.UTF-8", Language::Chinese},
      {"zh_TW", Language::Chinese},
      {"zh", Language::Chinese},
      {"en_US.UTF-8", Language::English},
      {"de_DE@euro", Language::English},
      {"ja_JP.UTF-8", Language::English},
      {"Cy_GB", Language::English},
      {"zhx", Language::English},
  };
  for (const auto &c : cases)
    EXPECT_EQ(LanguageForLocaleName(QString::fromUtf8(c.name)), c.language) << c.name;
  EXPECT_EQ(ChosenLanguage(settings::kLanguageChinese), Language::Chinese);
  EXPECT_EQ(ChosenLanguage(settings::kLanguageEnglish), Language::English);
}

TEST(Language, ChineseIsTheProductsOwnWordsAndEnglishTheirTranslation) {
  testing::App();
  workflow::ExportResolution dpi;
  dpi.caption = workflow::ResolutionCaption::EffectiveDpi;
  dpi.captionFigure = 182;
  for (const Language language : {Language::Chinese, Language::English}) {
    LanguageScope scope(language);
    const bool zh = language == Language::Chinese;
    // Built anew in each round, after the scope has set the language, since the functions are
    // called right here. A row with a single literal expects the same text in both rounds. The
    // folder "/d%1" has to come out as typed in both places, which shows that a path looking like
    // a placeholder is not filled in.
    const std::pair<QString, const char *> texts[] = {
        {AutoEntryText(), zh ? "自动" : "Auto"},
        {SizeUnitCaptions().join(u'|'),
         zh ? "asp.ratio|象素|英寸|cm" : "asp.ratio|pixels|inches|cm"},
        {DecodingText(workflow::SlotDecode::Loading, QStringLiteral("a.jpg")),
         zh ? "正装载a.jpg" : "Loading a.jpg"},
        {DecodingText(workflow::SlotDecode::Staging, QStringLiteral("b.jpg")),
         zh ? "暂存b.jpg" : "Preloading b.jpg"},
        {SavingText(QStringLiteral("c.jpg")), zh ? "保存c.jpg" : "Saving c.jpg"},
        {OutputFolderText(QStringLiteral("/o")), zh ? "输出文件夹:  /o" : "Output folder:  /o"},
        {ResolutionCaptionText(dpi), zh ? "有效 182 dpi" : "effective 182 dpi"},
        {NoJpegMessage(), zh ? "\nNo JPEG’s. 尝试其他文件夹.          \n\n"
                             : "\nNo JPEG’s. Try another folder.          \n\n"},
        {FolderEntryFailedMessage(QStringLiteral("/p"), QStringLiteral("permission denied")),
         zh ? "\nCannot open folder /p: permission denied. 尝试其他文件夹.          \n\n"
            : "\nCannot open folder /p: permission denied. Try another folder.          \n\n"},
        // English in the product's own words stays as it is in both.
        {CoincideMessage(), "\nInput and output folders may not coincide. Choose another output "
                            "folder.          \n\n"},
        {TooltipFor(ctl::kNext), "Pass to next image. Hot key: Space"},
        {DropQuestion(QStringLiteral("/d%1")),
         "\nBeing fast sequential photo editor Quorvix do not support processing of separate "
         "images.\nYou can choose dropped file's parent folder, and then process all required "
         "images, skipping unnecessary.          \n\nProcess folder /d%1?          \n\n"},
    };
    for (const auto &[text, expected] : texts)
      EXPECT_EQ(text, QString::fromUtf8(expected)) << expected;
  }
}

// Tests of one suite must share one fixture class in GoogleTest, so the window tests cannot join
// the plain TEST(Language, ...) ones and have a suite name of their own.
class LanguageWindow : public testing::WindowFixture {};

TEST_F(LanguageWindow, EnglishReachesEveryKindOfText) {
  LanguageScope scope(Language::English);
  auto dlg = OpenWithPhotos(1);
  ExpectNoChinese(*dlg);
  const MainControls &c = dlg->controls();
  // Missing captions would also contain no Chinese, so a few are compared with their exact English
  // words.
  EXPECT_EQ(c.saveNext->text(), QStringLiteral("Save/Next"));
  EXPECT_EQ(c.toggleCorrection->text(), QStringLiteral("Toggle Corr."));
  EXPECT_EQ(c.sizeList->itemText(0), QStringLiteral("Auto"));
  QStringList menus;
  for (const QMenu *menu : dlg->findChildren<QMenu *>())
    menus << menu->title();
  EXPECT_TRUE(menus.contains(QStringLiteral("File")) && menus.contains(QStringLiteral("Help")));

  // The dialogs are locals with the window as parent. Declared after dlg, they are destroyed
  // before it; the other way round the window would try to delete objects on the stack.
  SettingsDialog settings(SettingsInput{}, dlg.get());
  EXPECT_EQ(settings.windowTitle(), QStringLiteral("Settings"));
  ExpectNoChinese(settings);
  AboutDialog about(dlg.get());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Quorvix"));
  ExpectNoChinese(about);
  HelpWindow help(nullptr);
  help.ShowTopic(QStringLiteral("index.htm"));
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Quorvix Help"));
  // A page that failed to load would be empty and pass the search for Chinese, so a phrase from it
  // is looked for first.
  EXPECT_TRUE(help.findChild<QTextBrowser *>()->toPlainText().contains(
      QStringLiteral("choose a folder of photos")));
  ExpectNoChinese(help);
}

TEST_F(LanguageWindow, TheHelpOpensInTheInterfacesLanguage) {
  const struct {
    Language language;
    const char *url;
    const char *heading;
  } cases[] = {
      {Language::Chinese, "qrc:/help/start.htm#red-eye", "去除红眼"},
      {Language::English, "qrc:/help/en/start.htm#red-eye", "Removing red eyes"},
  };
  for (const auto &c : cases) {
    LanguageScope scope(c.language);
    HelpWindow help(nullptr);
    // The same topic name is asked for in both languages; the window itself has to choose the
    // folder, and the part after # must survive in the address.
    help.ShowTopic(QStringLiteral("start.htm#red-eye"));
    const QTextBrowser &browser = *help.findChild<QTextBrowser *>();
    EXPECT_EQ(browser.source(), QUrl(QString::fromUtf8(c.url)));
    EXPECT_TRUE(browser.toPlainText().contains(QString::fromUtf8(c.heading))) << c.heading;
    // The style sheet is found beside the pages of either language.
    EXPECT_FALSE(browser.document()
                     ->resource(QTextDocument::StyleSheetResource, QUrl(QStringLiteral("help.css")))
                     .toString()
                     .isEmpty());
  }
}

// Each captioned control of the right pane at least as wide as its caption needs.
void ExpectCaptionsWhole(const MainWindow &dlg) {
  const MainControls &c = dlg.controls();
  const int width = dlg.clientArea()->width();
  // The strip right of the preview. For a client 1000 wide the preview ends at x = 853, so the
  // pane starts at 854 and is 1000 - 8 - 853 = 139 wide, its last column being 992. The second
  // call passes height 0 because only the right edge is read from it.
  const QRect pane(PreviewArea(width, dlg.clientArea()->height()).right() + 1, 0,
                   width - 8 - PreviewArea(width, 0).right(), dlg.clientArea()->height());
  for (const QWidget *w : c.all) {
    QString text;
    int needed = 0;
    // The info and activity lines show text that changes with the images, not fixed captions, so
    // they are left out.
    if (const auto *l = qobject_cast<const QLabel *>(w);
        l && !l->text().isEmpty() && l != c.infoLine && l != c.activityLine) {
      text = l->text();
      needed = l->sizeHint().width();
    } else if (const auto *b = qobject_cast<const QAbstractButton *>(w);
               b && !b->text().isEmpty()) {
      text = b->text();
      // A push button's size hint includes the style's own margins and would ask for more than the
      // caption needs, so its text is measured with 4 pixels to spare. Check boxes and radio
      // buttons keep the hint, which counts the indicator.
      needed = qobject_cast<const QPushButton *>(b) ? b->fontMetrics().horizontalAdvance(text) + 4
                                                    : b->sizeHint().width();
    } else {
      continue;
    }
    EXPECT_LE(needed, w->width()) << text.toStdString();
    EXPECT_TRUE(pane.contains(w->geometry())) << text.toStdString();
    for (const QWidget *other : c.all) {
      // Judged by type alone, so a label or button without text is an obstacle as well, though its
      // own caption is not measured.
      const bool captioned =
          qobject_cast<const QAbstractButton *>(other) || qobject_cast<const QLabel *>(other);
      if (other != w && captioned && !other->geometry().isEmpty()) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << text.toStdString() << " meets " << other->metaObject()->className();
      }
    }
  }
}

TEST_F(LanguageWindow, EveryCaptionFitsInEachLanguageAndALongerOne) {
  for (const Language language : {Language::Chinese, Language::English}) {
    LanguageScope scope(language);
    auto dlg = OpenWithPhotos(1);
    ExpectCaptionsWhole(*dlg);
  }
  LongerTranslator longer;
  // Without the English file the translator would pad the source texts, and the test would measure
  // something other than longer English.
  ASSERT_TRUE(longer.loaded);
  // The translator installed last is asked first, so the padded English wins over what is already
  // in effect.
  QCoreApplication::installTranslator(&longer);
  auto dlg = OpenWithPhotos(1);
  ExpectCaptionsWhole(*dlg);
  // Back in Chinese the table's own sizes and type return.
  QCoreApplication::removeTranslator(&longer);
  auto chinese = OpenWithPhotos(1);
  // A control with the client area's font has kept no type of its own from the window with the
  // longer captions.
  for (int i = 0; i < kControlCount; ++i)
    EXPECT_EQ(chinese->controls().all[i]->font(), chinese->clientArea()->font()) << i;
}

// Each label and button of a dialog shows its whole caption inside the dialog.
void ExpectDialogCaptionsWhole(QDialog &dialog) {
  // The layouts give the widgets their final sizes only once the dialog is shown and its events
  // are handled.
  dialog.show();
  QApplication::processEvents();
  QList<QWidget *> pages{&dialog};
  if (auto *tabs = dialog.findChild<QTabWidget *>())
    for (int i = 0; i < tabs->count(); ++i)
      pages << tabs->widget(i);
  for (QWidget *page : pages) {
    // Only the current tab is visible, so each page is brought to the front before its turn. The
    // dialog itself comes first in the list, which covers dialogs without tabs and whatever stands
    // outside them.
    if (auto *tabs = dialog.findChild<QTabWidget *>(); tabs && page != &dialog)
      tabs->setCurrentWidget(page);
    QApplication::processEvents();
    for (const QWidget *w : page->findChildren<QWidget *>()) {
      // In the dialog's own round this skips the pages behind the current tab; they are measured
      // in their own rounds.
      if (!w->isVisible())
        continue;
      QString text;
      int needed = 0;
      if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty()) {
        text = l->text();
        needed = l->sizeHint().width();
      } else if (const auto *b = qobject_cast<const QAbstractButton *>(w);
                 b && !b->text().isEmpty()) {
        text = b->text();
        needed = qobject_cast<const QPushButton *>(b) ? b->fontMetrics().horizontalAdvance(text) + 4
                                                      : b->sizeHint().width();
      } else {
        continue;
      }
      EXPECT_LE(needed, w->width()) << text.toStdString();
      // These widgets may be nested several levels deep, where geometry() is relative to the
      // direct parent, so the position is mapped to the dialog.
      const QRect inDialog(w->mapTo(&dialog, QPoint(0, 0)), w->size());
      EXPECT_TRUE(dialog.rect().contains(inDialog)) << text.toStdString();
    }
  }
}

TEST(LanguageDialogs, EveryCaptionFitsInEachLanguageAndALongerOne) {
  testing::App();
  testing::TempDir empty;
  LongerTranslator longer;
  ASSERT_TRUE(longer.loaded);
  // Run 0 is Chinese, run 1 English, and run 2 the padded English laid over Chinese.
  for (const int run : {0, 1, 2}) {
    SCOPED_TRACE(run);
    LanguageScope scope(run == 1 ? Language::English : Language::Chinese);
    if (run == 2)
      QCoreApplication::installTranslator(&longer);
    {
      // The inner block ends the dialogs' lives before the translator is taken away. The strip and
      // the lines are declared before the preparation dialog that gets pointers to them, and so
      // outlive it.
      SettingsDialog settings(SettingsInput{}, nullptr);
      ExpectDialogCaptionsWhole(settings);
      AboutDialog about(nullptr);
      ExpectDialogCaptionsWhole(about);
      ThumbnailStrip strip(nullptr);
      QStringList lines;
      PreparationDialog prepare(&strip, &lines, empty.path(), nullptr);
      ExpectDialogCaptionsWhole(prepare);
    }
    // Harmless in runs 0 and 1, where the translator was not installed: the call just returns
    // false.
    QCoreApplication::removeTranslator(&longer);
  }
}

} // namespace
} // namespace quorvix::ui
