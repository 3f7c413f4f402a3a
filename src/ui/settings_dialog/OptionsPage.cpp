/*
 * Builds a page of check boxes and a language list from the values passed in, and turns the
 * controls' state back into integers on write-back. Between the two steps edits live in the
 * widgets alone and the output struct stays as it was. The widgets are children of the page, so
 * the write-back has to come before the page is destroyed.
 */
#include "ui/settings_dialog/OptionsPage.h"

#include "ui/settings_dialog/SettingsControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvix::ui {

namespace {

struct Words {
  Q_DECLARE_TR_FUNCTIONS(OptionsPage)
};

} // namespace

OptionsPage::OptionsPage(const SettingsValues &in, SettingsValues *out, QWidget *parent)
    : SettingsPage(parent), out_(out) {
  histo_ = new QCheckBox(Words::tr("启用条形图和曲线 (减少刷新率)"), this);
  histo_->setObjectName(QLatin1String(settings_controls::options::kShowHistogram));
  tips_ = new QCheckBox(Words::tr("启用工具提示"), this);
  tips_->setObjectName(QLatin1String(settings_controls::options::kShowTooltips));
  toSrgb_ = new QCheckBox(Words::tr("Convert to sRGB"), this);
  toSrgb_->setObjectName(QLatin1String(settings_controls::options::kConvertToSrgb));
  // Nonzero shows as checked, and the write-back stores 1 for it: a 2 passed in comes back as 1.
  histo_->setChecked(in.showHistogram != 0);
  tips_->setChecked(in.showTooltips != 0);
  toSrgb_->setChecked(in.convertToSrgb != 0);
  // The choice's index is the stored value; it takes effect at the next start, as the window's
  // words are made once.
  auto *languageCaption = new QLabel(Words::tr("界面语言 (下次启动时生效):"), this);
  language_ = new QComboBox(this);
  language_->setObjectName(QLatin1String(settings_controls::options::kLanguage));
  language_->addItems({Words::tr("自动"), QStringLiteral("中文"), QStringLiteral("English")});
  // The bounds are the first and last of the three entries above: -1 selects 0 and 7 selects 2.
  // Another language needs a higher upper bound.
  language_->setCurrentIndex(std::clamp(in.language, 0, 2));
  languageCaption->setBuddy(language_);
  auto *languageRow = new QHBoxLayout;
  languageRow->addWidget(languageCaption);
  languageRow->addWidget(language_);
  languageRow->addStretch(1);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(16, 16, 16, 16);
  page->setSpacing(12);
  page->addWidget(histo_);
  page->addWidget(tips_);
  page->addWidget(toSrgb_);
  page->addLayout(languageRow);
  page->addStretch(1);
}

void OptionsPage::WriteBack() {
  if (!applies())
    return;
  out_->showHistogram = histo_->isChecked() ? 1 : 0;
  out_->showTooltips = tips_->isChecked() ? 1 : 0;
  out_->convertToSrgb = toSrgb_->isChecked() ? 1 : 0;
  out_->language = language_->currentIndex();
}

} // namespace quorvix::ui
