#include "ui/settings_dialog/FoldersPage.h"

#include "settings/FolderNames.h"
#include "ui/Messages.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QButtonGroup>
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
  p.end();
  return QIcon(pm);
}

QString DefaultBrowse(QWidget *parent, const QString &title, const QString &start) {
  // A starting folder that does not exist gives a browser without preselection.
  const QString dir = !start.isEmpty() && QDir(start).exists() ? start : QString();
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, title, dir, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  return chosen.isEmpty() ? chosen : QDir::toNativeSeparators(chosen);
}

QPushButton *MakeBrowseButton(QWidget *parent, const char *id) {
  auto *b = new QPushButton(parent);
  b->setObjectName(QLatin1String(id));
  b->setIcon(BrowseIcon());
  b->setIconSize(QSize(16, 16));
  b->setAutoDefault(true); // Enter on a focused button presses it, as Space does
  b->setEnabled(false);
  return b;
}

QLineEdit *MakeEdit(QWidget *parent, const char *id, bool readOnly) {
  auto *e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(id));
  e->setReadOnly(readOnly);
  e->setEnabled(false);
  return e;
}

} // namespace

namespace names = settings_controls::folders;

FoldersPage::FoldersPage(const SettingsValues &in, SettingsValues *out, QWidget *parent)
    : SettingsPage(parent), out_(out), browse_(DefaultBrowse) {
  auto *inGroup = new QGroupBox(QStringLiteral("默认输入文件夹"), this);
  inLast_ = new QRadioButton(QStringLiteral("最后选择在\"选择输出文件夹\" 对话框"), inGroup);
  inLast_->setObjectName(QLatin1String(names::kInputLast));
  inSpec_ = new QRadioButton(QStringLiteral("具体文件夹:"), inGroup);
  inSpec_->setObjectName(QLatin1String(names::kInputSpecific));
  inSpecEdit_ = MakeEdit(inGroup, names::kInputFolder, true);
  inBrowse_ = MakeBrowseButton(inGroup, names::kInputBrowse);
  auto *inButtons = new QButtonGroup(this);
  inButtons->addButton(inLast_);
  inButtons->addButton(inSpec_);

  auto *inGrid = new QGridLayout(inGroup);
  inGrid->addWidget(inLast_, 0, 0, 1, 3);
  inGrid->addWidget(inSpec_, 1, 0);
  inGrid->addWidget(inSpecEdit_, 1, 1);
  inGrid->addWidget(inBrowse_, 1, 2);
  inGrid->setColumnStretch(1, 1);

  auto *outGroup = new QGroupBox(QStringLiteral("输出文件夹"), this);
  outRel_ = new QRadioButton(QStringLiteral("相关 (创建在输入文件夹):"), outGroup);
  outRel_->setObjectName(QLatin1String(names::kOutputRelative));
  outRelEdit_ = MakeEdit(outGroup, names::kOutputSubfolder, false);
  outSpec_ = new QRadioButton(QStringLiteral("具体文件夹:"), outGroup);
  outSpec_->setObjectName(QLatin1String(names::kOutputSpecific));
  outSpecEdit_ = MakeEdit(outGroup, names::kOutputFolder, true);
  outBrowse_ = MakeBrowseButton(outGroup, names::kOutputBrowse);
  auto *outButtons = new QButtonGroup(this);
  outButtons->addButton(outRel_);
  outButtons->addButton(outSpec_);

  auto *outGrid = new QGridLayout(outGroup);
  outGrid->addWidget(outRel_, 0, 0, 1, 3);
  outGrid->addWidget(outRelEdit_, 1, 1);
  outGrid->addWidget(outSpec_, 2, 0);
  outGrid->addWidget(outSpecEdit_, 2, 1);
  outGrid->addWidget(outBrowse_, 2, 2);
  outGrid->setColumnStretch(1, 1);

  auto *page = new QVBoxLayout(this);
  page->addWidget(inGroup);
  page->addWidget(outGroup);
  page->addStretch(1);

  if (in.inputFolderChoice != 0) {
    inSpec_->setChecked(true);
    inSpecEdit_->setEnabled(true);
    inBrowse_->setEnabled(true);
  } else {
    inLast_->setChecked(true);
  }
  if (in.outputFolderChoice != 0) {
    outSpec_->setChecked(true);
    outSpecEdit_->setEnabled(true);
    outBrowse_->setEnabled(true);
  } else {
    outRel_->setChecked(true);
    outRelEdit_->setEnabled(true);
  }
  inStart_ = in.chosenInputFolder;
  outStart_ = in.chosenOutputFolder;
  inSpecEdit_->setText(in.chosenInputFolder);
  outRelEdit_->setText(in.outputSubfolder);
  outSpecEdit_->setText(in.chosenOutputFolder);

  connect(inLast_, &QRadioButton::clicked, this, &FoldersPage::OnInputRadio);
  connect(inSpec_, &QRadioButton::clicked, this, &FoldersPage::OnInputRadio);
  connect(outRel_, &QRadioButton::clicked, this, &FoldersPage::OnOutputRadio);
  connect(outSpec_, &QRadioButton::clicked, this, &FoldersPage::OnOutputRadio);
  connect(inBrowse_, &QPushButton::clicked, this, [this] { OnBrowse(true); });
  connect(outBrowse_, &QPushButton::clicked, this, [this] { OnBrowse(false); });
  // Connected after the initial fill: only the user's changes are checked.
  connect(outRelEdit_, &QLineEdit::textChanged, this, &FoldersPage::OnRelativeChanged);
}

void FoldersPage::OnInputRadio() {
  const bool specific = inSpec_->isChecked();
  inSpecEdit_->setEnabled(specific);
  inBrowse_->setEnabled(specific);
}

void FoldersPage::OnOutputRadio() {
  const bool specific = outSpec_->isChecked();
  outRelEdit_->setEnabled(!specific);
  outSpecEdit_->setEnabled(specific);
  outBrowse_->setEnabled(specific);
}

void FoldersPage::OnBrowse(bool input) {
  const QString title =
      input ? QStringLiteral("Choose specific input folder") : QStringLiteral("选择具体输出文件夹");
  QString &start = input ? inStart_ : outStart_;
  const QString chosen = browse_(this, title, start);
  if (chosen.isEmpty())
    return;
  start = chosen;
  (input ? inSpecEdit_ : outSpecEdit_)->setText(chosen);
}

void FoldersPage::OnRelativeChanged(const QString &text) {
  if (settings::HoldsForbiddenNameChar(text.left(settings::kMaxFolderText)))
    Warn(ForbiddenCharsMessage());
}

void FoldersPage::WriteBack() {
  if (!applies())
    return;
  out_->inputFolderChoice = inLast_->isChecked() ? 0 : 1;
  out_->outputFolderChoice = outRel_->isChecked() ? 0 : 1;
  out_->chosenInputFolder = inSpecEdit_->text().left(settings::kMaxFolderText);
  out_->outputSubfolder = settings::CleanRelativeFolderName(outRelEdit_->text());
  out_->chosenOutputFolder = outSpecEdit_->text().left(settings::kMaxFolderText);
}

} // namespace quorvix::ui
