#include "ui/PreviewPresenter.h"

#include "color/HistogramPanel.h"
#include "editing/EditSession.h"
#include "settings/Settings.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quorvix::ui {

PreviewPresenter::PreviewPresenter(ClientArea *client, PreviewWidget *preview,
                                   editing::EditSession &session,
                                   const settings::Settings &settings)
    : client_(client), preview_(preview), session_(session), settings_(settings) {
  preview_->noImageCurrent = [this] { return !session_.hasImage(); };
  // A paint beside the preview (a caption, the information line) leaves it alone.
  client_->onPainted = [this](const QRegion &painted) {
    if (!session_.composed().isNull() && painted.intersects(preview_->geometry()))
      blitPending_ = true;
  };
  client_->onResized = [this] {
    const QRect area = PreviewArea(client_->width(), client_->height());
    session_.SetScreenSize(ScreenSize());
    session_.SetArea(area.width(), area.height());
  };
  client_->SetHistogram(&session_.histogramPanel(), true, false);
}

bool PreviewPresenter::HistogramOn() const {
  return color::HistogramActive(client_->height(), session_.hasImage(),
                                settings_.showHistogram != 0,
                                QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

void PreviewPresenter::Redraw(bool place) {
  const bool histogram = HistogramOn();
  Show(session_.Recompose(place, histogram), place, histogram);
}

void PreviewPresenter::RedrawMoving() {
  const bool histogram = HistogramOn();
  const bool drawn = session_.RecomposeMoving(histogram);
  // Drawn at screen pixels, nothing was counted: the panel keeps its picture.
  Show(drawn, true, histogram && !session_.moving());
}

void PreviewPresenter::Rest() {
  if (session_.moving())
    Redraw(true);
}

void PreviewPresenter::Show(bool drawn, bool place, bool histogram) {
  if (!drawn) {
    ShowComposed();
    if (place && placed_)
      placed_();
    return;
  }
  if (histogram)
    client_->update(HistogramFrame(client_->width(), client_->height()));
  // Telling the client area repaints all of it, every control included: only when it changes.
  const int panel = settings_.showHistogram != 0 ? 1 : 0;
  if (panelShown_ != panel) {
    client_->SetHistogram(&session_.histogramPanel(), settings_.showHistogram != 0, true);
    panelShown_ = panel;
  }
  if (drawLoupe_)
    drawLoupe_();
  ShowComposed();
  if (place && placed_)
    placed_();
}

void PreviewPresenter::Release() {
  panelShown_ = -1;
  session_.Release(); // first: the preview paints the start hint while no image is loaded
  preview_->ShowPreview(nullptr);
  client_->SetHistogram(&session_.histogramPanel(), settings_.showHistogram != 0, false);
}

void PreviewPresenter::ShowHistogramOption() {
  client_->SetHistogram(&session_.histogramPanel(), settings_.showHistogram != 0,
                        session_.hasImage());
}

QSize PreviewPresenter::ScreenSize() const {
  // All screens of the desktop together: a window may lie across two of them.
  const QScreen *screen = preview_->screen();
  return screen ? screen->virtualSize() : QSize();
}

void PreviewPresenter::MakeBuffers() {
  const QRect area = PreviewArea(client_->width(), client_->height());
  session_.SetScreenSize(ScreenSize());
  session_.Resize(area.width(), area.height(), preview_->devicePixelRatioF());
}

void PreviewPresenter::Settled() {
  if (!session_.hasImage())
    return;
  preview_->ShowPreview(nullptr);
  MakeBuffers();
  Redraw();
}

void PreviewPresenter::FollowScreen() {
  // The session draws no fewer pixels than the screen's own.
  const double ratio = std::max(1.0, preview_->devicePixelRatioF());
  if (session_.hasImage() && ratio != session_.devicePixelRatio())
    Settled();
}

void PreviewPresenter::ShowComposed() {
  preview_->ShowPreview(session_.composed().isNull() ? nullptr : &session_.composed(),
                        session_.devicePixelRatio());
}

void PreviewPresenter::BlitStep() {
  if (!blitPending_ || session_.composed().isNull())
    return;
  if (!blitArmed_) {
    blitArmed_ = true;
    return;
  }
  ShowComposed();
  blitPending_ = false;
  blitArmed_ = false;
}

} // namespace quorvix::ui
