#include "ui/settings_dialog/SettingsDialog.h"

#include "ui/settings_dialog/FoldersPage.h"
#include "ui/settings_dialog/OptionsPage.h"
#include "ui/settings_dialog/PresetsPage.h"
#include "ui/settings_dialog/SettingsControls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(SettingsDialog)
};

} // namespace
namespace {

QFont DialogFont() {
  // "宋体" where it exists, an installed CJK face otherwise.
  QFont f(QStringLiteral("宋体"), 9);
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                 QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
  return f;
}

} // namespace

SettingsDialog::SettingsDialog(const SettingsInput &in, QWidget *parent) : QDialog(parent) {
  setWindowTitle(Words::tr("调整"));
  setFont(DialogFont());
  result_.values = in.values;
  result_.sizePresets = in.sizePresets;
  result_.resolutionPresets = in.resolutionPresets;

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QLatin1String(settings_controls::kTabs));
  // Created in this order; the dialog destroys them, and so writes them back, in this order.
  folders_ = new FoldersPage(in.values, &result_.values);
  presets_ =
      new PresetsPage(in.sizePresets, in.resolutionPresets, in.values.presetUnit,
                      &result_.sizePresets, &result_.resolutionPresets, &result_.values.presetUnit);
  other_ = new OptionsPage(in.values, &result_.values);
  const QSize pageSize = SettingsPage::DialogUnits(font(), 289, 152);
  for (SettingsPage *page : std::initializer_list<SettingsPage *>{folders_, presets_, other_})
    page->setMinimumSize(pageSize.expandedTo(page->minimumSizeHint())); // room for longer words
  // A tab widget shows the chosen page and hides the others; none is destroyed until close.
  tabs_->addTab(folders_, Words::tr("文件夹管理"));
  tabs_->addTab(presets_, Words::tr("大小 / 高度比和分辨率"));
  tabs_->addTab(other_, Words::tr("其他选项"));
  tabs_->setCurrentIndex(0);

  auto *ok = new QPushButton(Words::tr("确定"), this);
  ok->setObjectName(QLatin1String(settings_controls::kOk));
  ok->setDefault(true);
  auto *cancel = new QPushButton(Words::tr("取消 "), this);
  cancel->setObjectName(QLatin1String(settings_controls::kCancel));
  cancel->setAutoDefault(true); // Enter on a focused Cancel cancels
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  // Never smaller than its pages need, whatever the language's words and the screen.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
}

SettingsDialog::~SettingsDialog() {
  ClosePages(false);
}

void SettingsDialog::done(int result) {
  ClosePages(result == QDialog::Accepted);
  QDialog::done(result);
}

void SettingsDialog::ClosePages(bool apply) {
  if (!folders_)
    return;
  result_.accepted = apply;
  // Folders, presets, other options: each writes back (when applying) and is destroyed.
  for (SettingsPage *page : std::initializer_list<SettingsPage *>{folders_, presets_, other_}) {
    page->SetApply(apply);
    page->WriteBack();
    delete page;
  }
  folders_ = nullptr;
  presets_ = nullptr;
  other_ = nullptr;
}

bool RunSettingsDialog(QWidget *parent, const SettingsInput &in, SettingsResult *out) {
  SettingsDialog dlg(in, parent);
  dlg.exec();
  *out = dlg.settingsResult();
  return out->accepted;
}

} // namespace quorvix::ui
