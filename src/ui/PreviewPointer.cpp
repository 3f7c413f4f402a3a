#include "ui/PreviewPointer.h"

#include "editing/EditSession.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "workflow/SlotSet.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quorvix::ui {

namespace {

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
    : client_(client), preview_(preview), session_(session), slots_(slotSet),
      redraw_(std::move(redraw)) {
  for (auto signal :
       {&ClientArea::mousePressed, &ClientArea::mouseMoved, &ClientArea::mouseReleased})
    QObject::connect(client_, signal, client_, [this](QMouseEvent *e) { OnMouse(e); });
  QObject::connect(client_, &ClientArea::wheelTurned, client_,
                   [this](QWheelEvent *e) { OnWheel(e); });
}

QRect PreviewPointer::Area() const {
  return PreviewArea(client_->width(), client_->height());
}

bool PreviewPointer::Ready() const {
  return session_.hasImage() && !session_.placed().isNull() && !session_.composed().isNull();
}

// The current image as the tool sees it: its preview is redrawn in place when a stroke is
// stored or dropped.
retouch::RedEyeImage PreviewPointer::Image() {
  const workflow::ImageSlot &slot = slots_.current();
  if (slot.empty())
    return {};
  retouch::RedEyeImage image;
  image.source = slot.source.get();
  image.preview = slots_.currentPreview();
  image.previewFactor = slot.previewFactor;
  image.orientation = slot.orientation;
  return image;
}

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
      framing::OnButtonUp(pointer_, held & other);
  }
  OnPointer(in);
}

void PreviewPointer::OnWheel(QWheelEvent *event) {
  if (!(event->modifiers() & Qt::ShiftModifier))
    return;
  // Some platforms report a Shift+wheel turn as horizontal.
  const QPoint d = event->angleDelta();
  tool_.WheelBrush(d.y() != 0 ? d.y() : d.x());
  ShowBrushPointer();
}

void RedEyeController::ShowBrushPointer() {
  client_->setCursor(brushCursors_.For(tool_.brushSize(), client_->devicePixelRatioF()));
}

void PreviewPointer::OnPointer(const framing::PointerInput &in) {
  const QRect area = Area();
  if (!area.contains(in.pos) || !Ready()) {
    client_->setCursor(Qt::ArrowCursor);
    return;
  }
  framing::PointerState &s = pointer_;
  s.previous = s.current;
  s.current = in.pos;
  if (in.shift) {
    BrushPointer(in);
    return;
  }
  if (s.pointerLoupe) {
    s.pointerLoupe = false;
    redraw_(false);
  }
  s.commitPending = false;
  const framing::DragResult r = session_.ApplyPointer(s, in, area);
  client_->setCursor(PointerShape(r));
  if (r.changed)
    redraw_(true);
}

void PreviewPointer::BrushPointer(const framing::PointerInput &in) {
  framing::PointerState &s = pointer_;
  s.pointerLoupe = true;
  const QRect area = Area();
  const QRect frame = framing::FrameInClient(area, session_.frame());
  if (frame.contains(in.pos)) {
    ShowBrushPointer();
    retouch::RedEyeInput r;
    r.pointer = in.pos - area.topLeft();
    r.press = s.press - area.topLeft();
    r.commitPending = s.commitPending;
    const bool pressInside = frame.contains(s.press);
    bool update = false;
    if (in.right) {
      r.remove = update = pressInside;
    } else if (in.left) {
      r.add = update = pressInside;
    } else {
      session_.ComposeWithoutCounts();
      update = true;
    }
    if (update) {
      QImage view = session_.composedView(); // the loupe in screen pixels
      tool_.Update(r, session_.frame(), Image(), session_.tables(), view, [this] {
        session_.DrawPlaced();
        session_.ComposeWithoutCounts();
      });
    }
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
  } else if (frame.contains(s.previous)) {
    session_.ComposeWithoutCounts(); // the loupe goes
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
  }
  s.commitPending = false;
}

void PreviewPointer::TimerStep() {
  if (!Ready())
    return;
  framing::PointerState &s = pointer_;
  const QRect area = Area();
  const bool shift = ShiftHeld();
  if (shift && !s.timerLoupe &&
      framing::FrameInClient(area, session_.frame()).contains(s.current)) {
    s.press = s.previous = s.current;
    client_->setCursor(Qt::BusyCursor);
    session_.ComposeWithoutCounts();
    retouch::RedEyeInput r;
    r.pointer = r.press = s.current - area.topLeft();
    r.commitPending = s.commitPending;
    QImage view = session_.composedView(); // the loupe in screen pixels
    tool_.Update(r, session_.frame(), Image(), session_.tables(), view, [this] {
      session_.DrawPlaced();
      session_.ComposeWithoutCounts();
    });
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
    ShowBrushPointer();
    s.timerLoupe = true;
  } else if (!shift && s.timerLoupe) {
    redraw_(false); // the loupe goes
    client_->setCursor(Qt::SizeAllCursor);
    tool_.ClearMask();
    s.timerLoupe = false;
  }
}

void PreviewPointer::DrawLoupe() {
  const framing::PointerState &s = pointer_;
  if (!(s.pointerLoupe || s.timerLoupe) || !ShiftHeld() || session_.placed().isNull() ||
      !session_.hasImage())
    return;
  const QRect area = Area();
  if (!framing::FrameInClient(area, session_.frame()).contains(s.current))
    return;
  retouch::RedEyeInput r;
  r.pointer = s.current - area.topLeft();
  r.press = s.press - area.topLeft();
  QImage view = session_.composedView(); // the loupe in screen pixels
  tool_.Update(r, session_.frame(), Image(), session_.tables(), view);
}

void PreviewPointer::DiscardLayer() {
  if (tool_.hasLayer())
    tool_.DiscardLayer(Image());
}

std::unique_ptr<imaging::Image> PreviewPointer::TakeLayer() {
  if (!tool_.hasLayer())
    return nullptr;
  return tool_.TakeLayer(Image());
}

} // namespace quorvix::ui
