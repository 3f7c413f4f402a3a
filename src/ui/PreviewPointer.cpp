/*
 * Turns mouse and wheel events of the client area into either red-eye work or framing drags. Shift
 * decides: with it held, pointer moves and wheel turns go to the red-eye brush, without it moves
 * go to the session's framing and the wheel is ignored. Both sides work on one shared pointer
 * state. A drag reports each change at once and its end separately, through a rest timer or the
 * button's release.
 */
#include "ui/PreviewPointer.h"

#include "editing/EditSession.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quorvix::ui {

namespace {

// Asks the system for the keys' present state, because the timer step and the drawing have no
// input event to read it from.
bool ShiftHeld() {
  return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

Qt::CursorShape SizingCursor(framing::Direction d) {
  switch (d) {
  case framing::Direction::Horizontal:
    return Qt::SizeHorCursor;
  case framing::Direction::Vertical:
    return Qt::SizeVerCursor;
  case framing::Direction::RisingDiagonal: // north-east to south-west
    return Qt::SizeBDiagCursor;
  case framing::Direction::FallingDiagonal:
    return Qt::SizeFDiagCursor;
  }
  return Qt::ArrowCursor;
}

Qt::CursorShape PointerShape(const framing::DragResult &r) {
  return r.zone == framing::Zone::Move ? Qt::SizeAllCursor : SizingCursor(r.direction);
}

} // namespace

PreviewPointer::PreviewPointer(ClientArea *client, PreviewWidget *preview,
                               editing::EditSession &session, workflow::SlotSet &slotSet,
                               std::function<void(bool)> redraw)
    : client_(client), session_(session), redraw_(redraw),
      redEye_(client, preview, session, slotSet, pointer_, std::move(redraw)) {
  // The three signals share one handler, which tells them apart by the event's type. With client_
  // as the context object, the connections end when it is destroyed.
  for (auto signal :
       {&ClientArea::mousePressed, &ClientArea::mouseMoved, &ClientArea::mouseReleased})
    QObject::connect(client_, signal, client_, [this](QMouseEvent *e) { OnMouse(e); });
  QObject::connect(client_, &ClientArea::wheelTurned, client_,
                   [this](QWheelEvent *e) { OnWheel(e); });
  restTimer_.setSingleShot(true);
  restTimer_.setInterval(kRestMs);
  QObject::connect(&restTimer_, &QTimer::timeout, client_, [this] { Rest(); });
}

void PreviewPointer::SetDrag(std::function<void()> moved, std::function<void()> rested) {
  moved_ = std::move(moved);
  rested_ = std::move(rested);
}

// Runs from the timer or directly on a button release. Stopping the timer keeps a release from
// being followed by a second call for the same drag.
void PreviewPointer::Rest() {
  restTimer_.stop();
  if (rested_)
    rested_();
}

QRect PreviewPointer::Area() const {
  return PreviewArea(client_->width(), client_->height());
}

bool PreviewPointer::Ready() const {
  return session_.hasImage() && !session_.placed().isNull() && !session_.composed().isNull();
}

// Qt's buttons() gives the state after the event: a pressed button is included, a released one is
// not. Masking with the other button therefore tells whether that one is down as well; pressing
// left while right is held gives true. Plain moves carry no button and go straight to OnPointer.
void PreviewPointer::OnMouse(QMouseEvent *event) {
  framing::PointerInput in;
  in.pos = event->position().toPoint();
  const Qt::MouseButtons held = event->buttons();
  in.left = held & Qt::LeftButton;
  in.right = held & Qt::RightButton;
  in.shift = event->modifiers() & Qt::ShiftModifier;
  in.ctrl = event->modifiers() & Qt::ControlModifier;
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::RightButton) {
    const Qt::MouseButton other = button == Qt::LeftButton ? Qt::RightButton : Qt::LeftButton;
    if (event->type() == QEvent::MouseButtonPress)
      framing::OnButtonDown(pointer_, in, held & other);
    else if (event->type() == QEvent::MouseButtonRelease)
      redEye_.ButtonUp(held & other);
  }
  OnPointer(in);
  if (event->type() == QEvent::MouseButtonRelease)
    Rest();
}

void PreviewPointer::OnWheel(QWheelEvent *event) {
  if (!(event->modifiers() & Qt::ShiftModifier))
    return;
  // Some platforms report a Shift+wheel turn as horizontal.
  const QPoint d = event->angleDelta();
  redEye_.Wheel(d.y() != 0 ? d.y() : d.x());
}

void PreviewPointer::OnPointer(const framing::PointerInput &in) {
  const QRect area = Area();
  // Leaving here keeps the stored positions as they were, so the next move inside the area is
  // measured from the last one handled there.
  if (!area.contains(in.pos) || !Ready()) {
    client_->setCursor(Qt::ArrowCursor);
    return;
  }
  pointer_.previous = pointer_.current;
  pointer_.current = in.pos;
  if (in.shift) {
    redEye_.Pointer(in);
    return;
  }
  // The brush is told that Shift is up before the framing sees the move.
  redEye_.Leave();
  const framing::DragResult r = session_.ApplyPointer(pointer_, in, area);
  client_->setCursor(PointerShape(r));
  if (!r.changed)
    return;
  // With drag callbacks set, moved_ takes the place of the redraw. Each change restarts the
  // single-shot timer, so rested_ comes kRestMs after the last change and not during a steady
  // drag.
  if (moved_) {
    moved_();
    restTimer_.start();
  } else {
    redraw_(true);
  }
}

void PreviewPointer::TimerStep() {
  if (Ready())
    redEye_.TimerStep(ShiftHeld());
}

// Shift is checked again at drawing time, since it may have been let go after the flags were set.
void PreviewPointer::DrawLoupe() {
  const retouch::LoupeState &l = redEye_.loupe();
  if ((l.pointerLoupe || l.timerLoupe) && ShiftHeld())
    redEye_.DrawLoupe();
}

} // namespace quorvix::ui
