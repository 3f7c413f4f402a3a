/*
 * Turns Shift-pointer messages, wheel turns and timer ticks into red-eye tool updates drawn into
 * the session's composed preview. Pointer() and TimerStep() work out the input, let Update() run
 * the tool and show the result themselves; DrawLoupe() leaves the showing to the redraw that
 * called it. Two flags in loupe_ tell whether the pointer or the timer put the loupe up, and each
 * has its own way down: Leave(), or a timer step without Shift. Positions in pointer_ are client
 * coordinates, made relative to the preview area before the tool gets them.
 */
#include "ui/RedEyeBrush.h"

#include "editing/EditSession.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreviewWidget.h"
#include "workflow/SlotSet.h"

namespace quorvix::ui {

RedEyeBrush::RedEyeBrush(ClientArea *client, PreviewWidget *preview, editing::EditSession &session,
                         workflow::SlotSet &slotSet, framing::PointerState &pointer,
                         std::function<void(bool)> redraw)
    : client_(client), preview_(preview), session_(session), slots_(slotSet), pointer_(pointer),
      redraw_(std::move(redraw)) {}

QRect RedEyeBrush::Area() const {
  return PreviewArea(client_->width(), client_->height());
}

// The current image as the tool sees it: its preview is redrawn in place when a stroke is
// stored or dropped.
retouch::RedEyeImage RedEyeBrush::Image() {
  const workflow::ImageSlot &slot = slots_.current();
  if (slot.empty() || !slot.source)
    return {};
  retouch::RedEyeImage image;
  image.source = slot.source.get();
  image.preview = slots_.currentPreview();
  image.previewFactor = slot.previewFactor;
  image.orientation = slot.orientation;
  image.display = session_.displayTransform();
  return image;
}

void RedEyeBrush::Update(const retouch::RedEyeInput &in, bool storeRedraws) {
  if (!slots_.current().source)
    return;                              // the loupe works on the full picture, which is not in yet
  QImage view = session_.composedView(); // the loupe in screen pixels
  // DrawLoupe() passes false: it already runs inside a recomposition, so the tool gets no callback
  // that would start another.
  if (!storeRedraws) {
    tool_.Update(in, session_.frame(), Image(), session_.tables(), view);
    return;
  }
  tool_.Update(in, session_.frame(), Image(), session_.tables(), view, [this] {
    session_.DrawPlaced();
    session_.ComposeWithoutCounts();
  });
}

void RedEyeBrush::Pointer(const framing::PointerInput &in) {
  const framing::PointerState &s = pointer_;
  loupe_.pointerLoupe = true;
  const QRect area = Area();
  const QRect frame = framing::FrameInClient(area, session_.frame());
  if (frame.contains(in.pos)) {
    ShowBrushPointer();
    retouch::RedEyeInput r;
    r.pointer = in.pos - area.topLeft();
    r.press = s.press - area.topLeft();
    r.commitPending = loupe_.commitPending;
    // A drag begun outside the frame neither paints nor removes: both flags stay false and the
    // preview is shown as it stands. With both buttons down the right one wins.
    const bool pressInside = frame.contains(s.press);
    bool update = false;
    if (in.right) {
      r.remove = update = pressInside;
    } else if (in.left) {
      r.add = update = pressInside;
    } else {
      // With no button down the picture is composed afresh, or the loupe drawn at the last
      // position would stay in it.
      session_.ComposeWithoutCounts();
      update = true;
    }
    if (update)
      Update(r, true);
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
  } else if (frame.contains(s.previous)) {
    session_.ComposeWithoutCounts(); // the loupe goes
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
  }
  // A pending store lasts for one pointer message, even one outside the frame.
  loupe_.commitPending = false;
}

void RedEyeBrush::Leave() {
  if (loupe_.pointerLoupe) {
    // Lowered before the redraw, since that chain can reach DrawLoupe(), which tests the flag.
    loupe_.pointerLoupe = false;
    redraw_(false);
  }
  loupe_.commitPending = false;
}

void RedEyeBrush::ShowBrushPointer() {
  client_->setCursor(brushCursors_.For(tool_.brushSize(), client_->devicePixelRatioF()));
}

void RedEyeBrush::Wheel(int delta) {
  tool_.WheelBrush(delta);
  ShowBrushPointer();
}

void RedEyeBrush::TimerStep(bool shift) {
  framing::PointerState &s = pointer_;
  const QRect area = Area();
  // timerLoupe lets this run once for each hold of Shift. With the pointer outside the frame it
  // stays false, so a later tick tries again.
  if (shift && !loupe_.timerLoupe &&
      framing::FrameInClient(area, session_.frame()).contains(s.current)) {
    // Older press and previous points are dropped, so the loupe starts with all three positions in
    // one place.
    s.press = s.previous = s.current;
    client_->setCursor(Qt::BusyCursor);
    session_.ComposeWithoutCounts();
    retouch::RedEyeInput r;
    r.pointer = r.press = s.current - area.topLeft();
    r.commitPending = loupe_.commitPending;
    Update(r, true);
    preview_->ShowPreview(&session_.composed(), session_.devicePixelRatio());
    ShowBrushPointer();
    loupe_.timerLoupe = true;
  } else if (!shift && loupe_.timerLoupe) {
    redraw_(false); // the loupe goes
    client_->setCursor(Qt::SizeAllCursor);
    tool_.ClearMask();
    loupe_.timerLoupe = false;
  }
}

void RedEyeBrush::DrawLoupe() {
  const framing::PointerState &s = pointer_;
  if (!(loupe_.pointerLoupe || loupe_.timerLoupe) || session_.placed().isNull() ||
      !session_.hasImage())
    return;
  const QRect area = Area();
  if (!framing::FrameInClient(area, session_.frame()).contains(s.current))
    return;
  // Add, remove and commitPending are left unset: this update brings the loupe back without acting
  // on a stroke.
  retouch::RedEyeInput r;
  r.pointer = s.current - area.topLeft();
  r.press = s.press - area.topLeft();
  Update(r, false);
}

// Image() describes the current slot, so this and TakeLayer() must run before another slot becomes
// current.
void RedEyeBrush::DiscardLayer() {
  if (tool_.hasLayer())
    tool_.DiscardLayer(Image());
}

std::unique_ptr<imaging::Image> RedEyeBrush::TakeLayer() {
  if (!tool_.hasLayer())
    return nullptr;
  return tool_.TakeLayer(Image());
}

} // namespace quorvix::ui
