#include "ui/settings_dialog/OptionsPage.h"

#include "ui/settings_dialog/SettingsControls.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace quorvix::ui {

OptionsPage::OptionsPage(const SettingsValues &in, SettingsValues *out, QWidget *parent)
    : SettingsPage(parent), out_(out) {
  histo_ = new QCheckBox(QStringLiteral("启用条形图和曲线 (减少刷新率)"), this);
  histo_->setObjectName(QLatin1String(settings_controls::options::kShowHistogram));
  tips_ = new QCheckBox(QStringLiteral("启用工具提示"), this);
  tips_->setObjectName(QLatin1String(settings_controls::options::kShowTooltips));
  toSrgb_ = new QCheckBox(QStringLiteral("Convert to sRGB"), this);
  toSrgb_->setObjectName(QLatin1String(settings_controls::options::kConvertToSrgb));
  histo_->setChecked(in.showHistogram != 0);
  tips_->setChecked(in.showTooltips != 0);
  toSrgb_->setChecked(in.convertToSrgb != 0);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(16, 16, 16, 16);
  page->setSpacing(12);
  page->addWidget(histo_);
  page->addWidget(tips_);
  page->addWidget(toSrgb_);
  page->addStretch(1);
}

void OptionsPage::WriteBack() {
  if (!applies())
    return;
  out_->showHistogram = histo_->isChecked() ? 1 : 0;
  out_->showTooltips = tips_->isChecked() ? 1 : 0;
  out_->convertToSrgb = toSrgb_->isChecked() ? 1 : 0;
}

} // namespace quorvix::ui
