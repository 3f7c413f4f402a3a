#include "ui/EditControls.h"

#include "settings/Settings.h"
#include "ui/ColorControls.h"
#include "ui/Commands.h"
#include "ui/DisplayProfile.h"
#include "ui/Icons.h"
#include "ui/PreviewPresenter.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/ImageSlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace quorvix::ui {

EditControls::EditControls(const MainControls &controls, editing::EditSession &session,
                           PreviewPresenter &presenter, const settings::Settings &settings)
    : c_(controls), session_(session), presenter_(presenter), settings_(settings) {}

void EditControls::Connect(QObject *context) {
  for (QSlider *bar : c_.colorBars)
    QObject::connect(bar, &QSlider::valueChanged, context, [this] { OnColorScroll(); });
  QObject::connect(c_.policyStore, &QPushButton::clicked, context, [this] { StoreColors(); });
  // The resolution list's choice is read when an image is exported.
  QObject::connect(c_.sizeList, &QComboBox::currentIndexChanged, context,
                   [this] { OnSizePresetChanged(); });
}

void EditControls::SetEnabled(bool editing) {
  QWidget *controls[] = {c_.sizeLabel,      c_.sizeList,     c_.resolutionLabel,
                         c_.resolutionList, c_.holdRotation, c_.toggleCorrection,
                         c_.policyReset,    c_.policyHold,   c_.policyStore};
  for (QWidget *w : controls)
    w->setEnabled(editing);
  for (QPushButton *b : c_.rotate)
    b->setEnabled(editing);
  for (QSlider *s : c_.colorBars)
    s->setEnabled(editing);
}

bool EditControls::Run(const Command &command) {
  switch (command.action) {
  case Action::ColorStep: {
    const ColorStep step = std::get<ColorStep>(command.arg);
    StepColor(step.control, step.direction);
    return true;
  }
  case Action::ToggleCorrection:
    if (c_.toggleCorrection->isEnabled())
      ToggleCorrection();
    return true;
  case Action::QuarterTurn:
    SetQuarterTurn(std::get<framing::QuarterTurn>(command.arg));
    return true;
  case Action::FrameKey:
    if (session_.ApplyFrameKey(std::get<framing::FrameKey>(command.arg)))
      presenter_.Redraw();
    return true;
  case Action::SizePreset:
    SelectSizePreset(std::get<SizeListEntry>(command.arg).position);
    return true;
  default:
    return false;
  }
}

editing::StartRules EditControls::StartRules() const {
  editing::StartRules rules;
  rules.keepQuarterTurn = c_.holdRotation->isChecked();
  rules.sizePreset = settings_.presets.EffectiveSize(c_.sizeList->currentIndex());
  rules.colorPolicy =
      color::PolicyFromButtons(c_.policyReset->isChecked(), c_.policyHold->isChecked());
  return rules;
}

void EditControls::ShowColors() {
  MoveBars(c_.colorBars, session_.color().current);
}

void EditControls::ShowQuarterTurn() {
  ShowQuarterTurnIcons(c_.rotate, session_.frame().layout.rot);
}

void EditControls::ShowSession() {
  ShowColors();
  ShowQuarterTurn();
}

void EditControls::NewImage(const workflow::ImageSlot &slot, const KeptEdits *kept) {
  if (kept) {
    // Quietly: the lists' own handlers would refit the image being left.
    const QSignalBlocker sizes(c_.sizeList), resolutions(c_.resolutionList);
    if (kept->sizeEntry >= 0 && kept->sizeEntry < c_.sizeList->count())
      c_.sizeList->setCurrentIndex(kept->sizeEntry);
    if (kept->resolutionEntry >= 0 && kept->resolutionEntry < c_.resolutionList->count())
      c_.resolutionList->setCurrentIndex(kept->resolutionEntry);
  }
  static const std::vector<uint8_t> kNoProfile;
  session_.SetDisplayTransform(color::ColorTransform::Between(
      slot.metadata ? slot.metadata->iccProfile() : kNoProfile, DisplayColorSpace()));
  session_.NewImage(slot.preview, slot.sourceWidth, slot.sourceHeight, StartRules());
  if (kept) {
    session_.RestorePortableLayout(kept->layout);
    session_.SetColors(kept->color);
  }
  ShowSession();
  presenter_.Redraw();
}

void EditControls::StartOver() {
  session_.StartOver(StartRules());
  ShowSession();
  presenter_.Redraw();
}

void EditControls::Refit() {
  session_.ResetFrame(c_.holdRotation->isChecked(), StartRules().sizePreset);
  ShowSession();
  presenter_.Redraw();
}

void EditControls::OnColorScroll() {
  session_.SetColors(BarPositions(c_.colorBars));
  presenter_.Redraw(false);
}

void EditControls::StepColor(color::ColorControl control, int direction) {
  QSlider *bar = c_.colorBars[static_cast<int>(control)];
  if (!bar->isEnabled() || !session_.ApplyColorStep(control, direction))
    return;
  ShowColors();
  bar->setFocus(); // the arrow keys then fine-tune the same bar
  presenter_.Redraw(false);
}

void EditControls::ToggleCorrection() {
  c_.strip->setFocus();
  if (!session_.ToggleCorrection())
    return;
  ShowColors();
  presenter_.Redraw(false);
}

void EditControls::StoreColors() {
  if (session_.StoreColors() == color::ColorPolicy::Reset)
    c_.policyReset->setChecked(true);
}

void EditControls::SetQuarterTurn(framing::QuarterTurn r) {
  if (!session_.SetQuarterTurn(r))
    return;
  ShowQuarterTurn();
  presenter_.Redraw();
  c_.strip->setFocus();
}

void EditControls::OnSizePresetChanged() {
  if (session_.ResetFrame(true, StartRules().sizePreset))
    presenter_.Redraw();
}

void EditControls::SelectSizePreset(int n) {
  QComboBox *list = c_.sizeList;
  if (!list->isEnabled() || list->count() <= n || list->currentIndex() == n)
    return;
  list->setCurrentIndex(n); // runs the preset change
}

} // namespace quorvix::ui
