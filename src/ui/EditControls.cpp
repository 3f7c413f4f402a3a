/*
 * Carries input from the editing controls and command rows to the edit session, then brings the
 * controls and the preview in line with what the session holds. Most paths share one order: change
 * the session, stop if it reports no change, update the widgets, redraw. The session is the one
 * source of truth, so widgets are set from it rather than from the request. Choices such as list
 * entries, held rotation and color policy travel as a whole Selections value that is copied,
 * changed in one field and set back.
 */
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

#include <utility>

namespace quorvix::ui {

// Only references are kept, so the controls, session, presenter and settings must all outlive this
// object.
EditControls::EditControls(const MainControls &controls, editing::EditSession &session,
                           PreviewPresenter &presenter, const settings::Settings &settings)
    : c_(controls), session_(session), presenter_(presenter), settings_(settings) {}

void ShowSelections(const MainControls &c, const editing::Selections &s) {
  // Without the blockers, setting the widgets would fire the handlers made in Connect, which would
  // write half-updated choices back to the session and could refit the current image.
  const QSignalBlocker blockSize(c.sizeList), blockRes(c.resolutionList), blockHold(c.holdRotation),
      blockReset(c.policyReset), blockKeep(c.policyHold), blockStore(c.policyStore);
  c.sizeList->setCurrentIndex(s.sizeEntry);
  c.resolutionList->setCurrentIndex(s.resolutionEntry);
  c.holdRotation->setChecked(s.holdQuarterTurn);
  // The policy's enum value is the index, so this order must match color::ColorPolicy.
  QAbstractButton *policyButtons[] = {c.policyReset, c.policyHold, c.policyStore};
  policyButtons[static_cast<int>(s.colorPolicy)]->setChecked(true);
}

void EditControls::Connect(QObject *context) {
  for (QSlider *bar : c_.colorBars)
    QObject::connect(bar, &QSlider::valueChanged, context, [this] { OnColorScroll(); });
  // A click on "store" checks it first (the policy is then "store"), then stores.
  const std::pair<QAbstractButton *, color::ColorPolicy> policies[] = {
      {c_.policyReset, color::ColorPolicy::Reset},
      {c_.policyHold, color::ColorPolicy::Hold},
      {c_.policyStore, color::ColorPolicy::Store}};
  for (const auto &[button, policy] : policies)
    QObject::connect(button, &QAbstractButton::toggled, context, [this, policy](bool checked) {
      // Switching policy toggles two buttons, the one going off and the one coming on; only the
      // latter names the new policy.
      if (!checked)
        return;
      editing::Selections s = session_.selections();
      s.colorPolicy = policy;
      session_.SetSelections(s);
    });
  QObject::connect(c_.policyStore, &QPushButton::clicked, context, [this] { StoreColors(); });
  QObject::connect(c_.holdRotation, &QCheckBox::toggled, context, [this](bool held) {
    editing::Selections s = session_.selections();
    s.holdQuarterTurn = held;
    session_.SetSelections(s);
  });
  QObject::connect(c_.sizeList, &QComboBox::currentIndexChanged, context,
                   [this](int entry) { OnSizeListChanged(entry); });
  QObject::connect(c_.resolutionList, &QComboBox::currentIndexChanged, context,
                   [this](int entry) { OnResolutionListChanged(entry); });
}

// Disabling also shuts out some keyboard commands: StepColor, SelectSizePreset and the toggle in
// Run test their widget's enabled state before acting. Quarter turns and frame keys make no such
// test here and go straight to the session.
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

// True means the command belongs here, even if it changed nothing, for instance a toggle while its
// button is disabled.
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

void EditControls::SetSelections(const editing::Selections &selections) {
  session_.SetSelections(selections);
  ShowSelections(c_, session_.selections());
}

// The sizes are resolved here by hand because ShowSelections sets the lists with their signals
// blocked, so the list handlers don't run.
void EditControls::PresetsReplaced() {
  editing::Selections s = session_.selections();
  s.sizeEntry = s.resolutionEntry = 0;
  s.size = settings_.presets.EffectiveSize(0);
  s.resolution = settings_.presets.EffectiveResolution(0);
  SetSelections(s);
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

// The order matters. The kept list choices go in first, so that the session already has the right
// size when it starts the image; the kept layout and colors go in after session_.NewImage, on top
// of the fresh state. The widgets and preview follow once the session is complete.
void EditControls::NewImage(const workflow::ImageSlot &slot, const KeptEdits *kept) {
  if (kept) {
    // The choices it was saved with, as the lists hold them now; quietly, since the lists'
    // own handlers would refit the image being left.
    editing::Selections chosen = session_.selections();
    // An entry of -1, or one past the end of a table that has since shrunk, leaves the present
    // choice alone. With 10 entries, 0 to 9 are taken and 10 is not.
    if (kept->sizeEntry >= 0 && kept->sizeEntry < settings_.presets.SizeEntryCount()) {
      chosen.sizeEntry = kept->sizeEntry;
      chosen.size = settings_.presets.EffectiveSize(kept->sizeEntry);
    }
    if (kept->resolutionEntry >= 0 &&
        kept->resolutionEntry < settings_.presets.ResolutionEntryCount()) {
      chosen.resolutionEntry = kept->resolutionEntry;
      chosen.resolution = settings_.presets.EffectiveResolution(kept->resolutionEntry);
    }
    SetSelections(chosen);
  }
  static const std::vector<uint8_t> kNoProfile;
  session_.SetDisplayTransform(color::ColorTransform::Between(
      slot.metadata ? slot.metadata->iccProfile() : kNoProfile, DisplayColorSpace()));
  session_.NewImage(slot.preview, slot.sourceWidth, slot.sourceHeight);
  if (kept) {
    session_.RestorePortableLayout(kept->layout);
    session_.SetColors(kept->color);
  }
  ShowSession();
  presenter_.Redraw();
}

// Leaves out session_.NewImage, which would start the image afresh and lose edits made on the
// quick preview. The bars and turn buttons need no update, since colors and turn stay as they are.
void EditControls::FullPictureIn(const workflow::ImageSlot &slot) {
  static const std::vector<uint8_t> kNoProfile;
  session_.SetDisplayTransform(color::ColorTransform::Between(
      slot.metadata ? slot.metadata->iccProfile() : kNoProfile, DisplayColorSpace()));
  presenter_.Redraw();
}

void EditControls::StartOver() {
  session_.StartOver();
  ShowSession();
  presenter_.Redraw();
}

void EditControls::Refit() {
  session_.Refit();
  ShowSession();
  presenter_.Redraw();
}

// Whichever bar moved, all positions are read and set together. The redraw passes false, as in
// StepColor and ToggleCorrection, the other paths that change colors alone.
void EditControls::OnColorScroll() {
  session_.SetColors(BarPositions(c_.colorBars));
  presenter_.Redraw(false);
}

void EditControls::StepColor(color::ColorControl control, int direction) {
  // The control's enum value picks the bar, so colorBars must stay in ColorControl order.
  QSlider *bar = c_.colorBars[static_cast<int>(control)];
  if (!bar->isEnabled() || !session_.ApplyColorStep(control, direction))
    return;
  ShowColors();
  bar->setFocus(); // the arrow keys then fine-tune the same bar
  presenter_.Redraw(false);
}

void EditControls::ToggleCorrection() {
  // Focus goes to the strip even if the session then declines the toggle; in SetQuarterTurn it
  // moves only after a real change.
  c_.strip->setFocus();
  if (!session_.ToggleCorrection())
    return;
  ShowColors();
  presenter_.Redraw(false);
}

void EditControls::StoreColors() {
  session_.StoreColors();
  ShowSelections(c_, session_.selections()); // storing all zero turns the policy into reset
}

void EditControls::SetQuarterTurn(framing::QuarterTurn r) {
  if (!session_.SetQuarterTurn(r))
    return;
  ShowQuarterTurn();
  presenter_.Redraw();
  c_.strip->setFocus();
}

void EditControls::OnSizeListChanged(int entry) {
  if (session_.ChooseSize(entry, settings_.presets.EffectiveSize(entry)))
    presenter_.Redraw();
}

// Only the stored choice changes, so unlike the size list this neither refits nor redraws.
void EditControls::OnResolutionListChanged(int entry) {
  editing::Selections s = session_.selections();
  s.resolutionEntry = entry;
  s.resolution = settings_.presets.EffectiveResolution(entry);
  session_.SetSelections(s);
}

void EditControls::SelectSizePreset(int n) {
  QComboBox *list = c_.sizeList;
  // Digits beyond the list are ignored: with 4 entries, 0 to 3 pass and 4 is refused. Going
  // through the list widget lets OnSizeListChanged do the work, just as for a choice made by
  // mouse.
  if (!list->isEnabled() || list->count() <= n || session_.selections().sizeEntry == n)
    return;
  list->setCurrentIndex(n); // runs the preset change
}

} // namespace quorvix::ui
