/*
 * Builds the folder page, keeps its fields in step with the radio buttons and stores the outcome.
 * The constructor copies the incoming values into the widgets before connecting any signal; from
 * then on the widgets hold the user's choices, and out_ is left alone until WriteBack. Browsing
 * goes through browse_, a replaceable function, and a chosen folder becomes both the field's text
 * and the start of the next browse.
 */
#include "ui/settings_dialog/FoldersPage.h"

#include "settings/FolderNames.h"
#include "ui/Messages.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(FoldersPage)
};

} // namespace
namespace {

// The browse buttons' folder picture, drawn here rather than loaded.
QIcon BrowseIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x80, 0x60, 0x00));
  p.setBrush(QColor(0xE8, 0xC0, 0x40));
  QPainterPath back;
  back.moveTo(1, 3);
  back.lineTo(6, 3);
  back.lineTo(7, 5);
  back.lineTo(14, 5);
  back.lineTo(14, 13);
  back.lineTo(1, 13);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xF8, 0xD8, 0x60));
  QPainterPath front;
  front.moveTo(1, 13);
  front.lineTo(3, 7);
  front.lineTo(15, 7);
  front.lineTo(14, 13);
  front.closeSubpath();
  p.drawPath(front);
  // Painting has to end before the pixmap is copied into the icon; a pixmap should not be copied
  // while a painter is still active on it.
  p.end();
  return QIcon(pm);
}

// The initial value of browse_. An empty start is tested by itself, because a QDir of an empty
// path means the current directory, which exists and would be preselected.
QString DefaultBrowse(QWidget *parent, const QString &title, const QString &start) {
  // A starting folder that does not exist gives a browser without preselection.
  const QString dir = !start.isEmpty() && QDir(start).exists() ? start : QString();
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, title, dir, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  // A cancelled dialog gives an empty string, which is passed on as it is: OnBrowse takes it as no
  // choice. A chosen path gets the platform's separators, since it is shown in the field.
  return chosen.isEmpty() ? chosen : QDir::toNativeSeparators(chosen);
}

QPushButton *MakeBrowseButton(QWidget *parent, const char *id) {
  auto *b = new QPushButton(parent);
  b->setObjectName(QLatin1String(id));
  b->setIcon(BrowseIcon());
  b->setIconSize(QSize(16, 16));
  b->setAutoDefault(true); // Enter on a focused button presses it, as Space does
  // Starts disabled, as MakeEdit's fields do; the constructor then enables the widgets that belong
  // to the checked radio button.
  b->setEnabled(false);
  return b;
}

// With readOnly the user cannot type a path and changes it through the browse button; the
// subfolder name is the one field made for typing.
QLineEdit *MakeEdit(QWidget *parent, const char *id, bool readOnly) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(id));
  e->setReadOnly(readOnly);
  e->setEnabled(false);
  return e;
}

} // namespace

namespace names = settings_controls::folders;

// `in` is read only during construction and need not outlive it, while `out` is kept and must
// still exist when WriteBack runs.
FoldersPage::FoldersPage(const SettingsValues &in, SettingsValues *out, QWidget *parent)
    : SettingsPage(parent), out_(out), browse_(DefaultBrowse) {
  auto *inGroup = new QGroupBox(Words::tr("默认输入文件夹"), this);
  inputLastRadio_ = new QRadioButton(Words::tr("最后选择在\"选择输出文件夹\" 对话框"), inGroup);
  inputLastRadio_->setObjectName(QLatin1String(names::kInputLast));
  inputSpecificRadio_ = new QRadioButton(Words::tr("具体文件夹:"), inGroup);
  inputSpecificRadio_->setObjectName(QLatin1String(names::kInputSpecific));
  inputFolderEdit_ = MakeEdit(inGroup, names::kInputFolder, true);
  inputBrowse_ = MakeBrowseButton(inGroup, names::kInputBrowse);
  auto *inButtons = new QButtonGroup(this);
  inButtons->addButton(inputLastRadio_);
  inButtons->addButton(inputSpecificRadio_);

  auto *inGrid = new QGridLayout(inGroup);
  inGrid->addWidget(inputLastRadio_, 0, 0, 1, 3);
  inGrid->addWidget(inputSpecificRadio_, 1, 0);
  inGrid->addWidget(inputFolderEdit_, 1, 1);
  inGrid->addWidget(inputBrowse_, 1, 2);
  inGrid->setColumnStretch(1, 1);

  auto *outGroup = new QGroupBox(Words::tr("输出文件夹"), this);
  outputRelativeRadio_ = new QRadioButton(Words::tr("相关 (创建在输入文件夹):"), outGroup);
  outputRelativeRadio_->setObjectName(QLatin1String(names::kOutputRelative));
  outputSubfolderEdit_ = MakeEdit(outGroup, names::kOutputSubfolder, false);
  outputSpecificRadio_ = new QRadioButton(Words::tr("具体文件夹:"), outGroup);
  outputSpecificRadio_->setObjectName(QLatin1String(names::kOutputSpecific));
  outputFolderEdit_ = MakeEdit(outGroup, names::kOutputFolder, true);
  outputBrowse_ = MakeBrowseButton(outGroup, names::kOutputBrowse);
  auto *outButtons = new QButtonGroup(this);
  outButtons->addButton(outputRelativeRadio_);
  outButtons->addButton(outputSpecificRadio_);

  auto *outGrid = new QGridLayout(outGroup);
  outGrid->addWidget(outputRelativeRadio_, 0, 0, 1, 3);
  outGrid->addWidget(outputSubfolderEdit_, 1, 1);
  outGrid->addWidget(outputSpecificRadio_, 2, 0);
  outGrid->addWidget(outputFolderEdit_, 2, 1);
  outGrid->addWidget(outputBrowse_, 2, 2);
  outGrid->setColumnStretch(1, 1);

  auto *page = new QVBoxLayout(this);
  page->addWidget(inGroup);
  page->addWidget(outGroup);
  page->addStretch(1);

  // Any value other than 0 counts as specific, so a stored 2 shows as specific and WriteBack
  // returns it as 1. The radio buttons are not connected yet, and setChecked would not emit
  // clicked anyway, so the matching widgets are enabled by hand.
  if (in.inputFolderChoice != 0) {
    inputSpecificRadio_->setChecked(true);
    inputFolderEdit_->setEnabled(true);
    inputBrowse_->setEnabled(true);
  } else {
    inputLastRadio_->setChecked(true);
  }
  if (in.outputFolderChoice != 0) {
    outputSpecificRadio_->setChecked(true);
    outputFolderEdit_->setEnabled(true);
    outputBrowse_->setEnabled(true);
  } else {
    outputRelativeRadio_->setChecked(true);
    outputSubfolderEdit_->setEnabled(true);
  }
  inputBrowseStart_ = in.chosenInputFolder;
  outputBrowseStart_ = in.chosenOutputFolder;
  inputFolderEdit_->setText(in.chosenInputFolder);
  outputSubfolderEdit_->setText(in.outputSubfolder);
  outputFolderEdit_->setText(in.chosenOutputFolder);

  // Both buttons of a pair share one slot, which looks at the specific button; its state is
  // already updated when clicked arrives.
  connect(inputLastRadio_, &QRadioButton::clicked, this, &FoldersPage::OnInputRadio);
  connect(inputSpecificRadio_, &QRadioButton::clicked, this, &FoldersPage::OnInputRadio);
  connect(outputRelativeRadio_, &QRadioButton::clicked, this, &FoldersPage::OnOutputRadio);
  connect(outputSpecificRadio_, &QRadioButton::clicked, this, &FoldersPage::OnOutputRadio);
  connect(inputBrowse_, &QPushButton::clicked, this, [this] { OnBrowse(true); });
  connect(outputBrowse_, &QPushButton::clicked, this, [this] { OnBrowse(false); });
  // Connected after the initial fill: only the user's changes are checked.
  connect(outputSubfolderEdit_, &QLineEdit::textChanged, this, &FoldersPage::OnRelativeChanged);
}

void FoldersPage::OnInputRadio() {
  const bool specific = inputSpecificRadio_->isChecked();
  inputFolderEdit_->setEnabled(specific);
  inputBrowse_->setEnabled(specific);
}

void FoldersPage::OnOutputRadio() {
  const bool specific = outputSpecificRadio_->isChecked();
  outputSubfolderEdit_->setEnabled(!specific);
  outputFolderEdit_->setEnabled(specific);
  outputBrowse_->setEnabled(specific);
}

void FoldersPage::OnBrowse(bool input) {
  const QString title =
      input ? Words::tr("Choose specific input folder") : Words::tr("选择具体输出文件夹");
  // A reference, so that assigning the chosen folder below updates the member for the next browse.
  QString &start = input ? inputBrowseStart_ : outputBrowseStart_;
  const QString chosen = browse_(this, title, start);
  if (chosen.isEmpty())
    return;
  start = chosen;
  (input ? inputFolderEdit_ : outputFolderEdit_)->setText(chosen);
}

// Runs on each change, so the message returns as long as such a character remains within the first
// kMaxFolderText characters; those beyond are cut off when stored and do not count. The text in
// the field is not altered here.
void FoldersPage::OnRelativeChanged(const QString &text) {
  if (settings::HoldsForbiddenNameChar(text.left(settings::kMaxFolderText)))
    Warn(ForbiddenCharsMessage());
}

void FoldersPage::WriteBack() {
  if (!applies())
    return;
  out_->inputFolderChoice = inputLastRadio_->isChecked() ? 0 : 1;
  out_->outputFolderChoice = outputRelativeRadio_->isChecked() ? 0 : 1;
  // Folder texts are stored even when their radio button is not chosen, so switching the choice
  // later finds the earlier path again.
  out_->chosenInputFolder = inputFolderEdit_->text().left(settings::kMaxFolderText);
  out_->outputSubfolder = settings::CleanRelativeFolderName(outputSubfolderEdit_->text());
  out_->chosenOutputFolder = outputFolderEdit_->text().left(settings::kMaxFolderText);
}

} // namespace quorvix::ui
