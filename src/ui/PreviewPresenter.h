#pragma once
// Shows the edit session in the main window: the redraw chain (the session recomposes, the
// histogram panel and the red-eye loupe follow, the preview widget shows the result), the
// blit deferred after a paint of the client area, and the buffers made anew once the client
// area's size has settled.
//
// Owned by the main window; user-interface thread only.

#include <QSize>

#include <functional>

namespace quorvix::editing {
class EditSession;
}
namespace quorvix::settings {
struct Settings;
}

namespace quorvix::ui {

class ClientArea;
class PreviewWidget;

class PreviewPresenter {
public:
  // The histogram option is read from `settings` at each redraw.
  PreviewPresenter(ClientArea *client, PreviewWidget *preview, editing::EditSession &session,
                   const settings::Settings &settings);

  // Draws the loupe into the composed preview before it is shown.
  void SetLoupe(std::function<void()> drawLoupe) { drawLoupe_ = std::move(drawLoupe); }
  // Runs after each redraw that placed the image: the frame, its preset or the area may have
  // changed, and what depends on them (the information line) follows.
  void SetPlaced(std::function<void()> placed) { placed_ = std::move(placed); }

  // Recomposes (placing the image first unless only colors changed) and shows the result.
  void Redraw(bool place = true);
  // A drag step: the same, drawn as the session draws a moving frame (at screen pixels on a
  // dense screen, the histogram panel left as it was until the rest).
  void RedrawMoving();
  // The drag has come to rest: a picture drawn while moving is drawn again in full.
  void Rest();
  // No image any more: grey, and no panel.
  void Release();
  // The histogram option may have changed: the client area is told, and repaints.
  void ShowHistogramOption();
  // The session's buffers made anew for the client area's size, at the screen's device
  // pixels and no larger than the screen.
  void MakeBuffers();
  // The client area's size has settled: the session's buffers follow it and are redrawn.
  void Settled();
  // The same when the window has moved to a screen of another density.
  void FollowScreen();
  // The composed preview (or grey when there is none) shown at the session's density.
  void ShowComposed();
  // The timer's step: the composed preview is drawn again at the second tick after a paint of
  // the client area under it, which may have painted over it.
  void BlitStep();

private:
  bool HistogramOn() const;
  void Show(bool drawn, bool place, bool histogram);
  QSize ScreenSize() const;

  ClientArea *client_;
  PreviewWidget *preview_;
  editing::EditSession &session_;
  const settings::Settings &settings_;
  std::function<void()> drawLoupe_;
  std::function<void()> placed_;
  bool blitPending_ = false;
  bool blitArmed_ = false;
  // What the client area was last told about the panel for a loaded image: the histogram
  // option (0 or 1), or -1 when it was told since that no image is loaded.
  int panelShown_ = -1;
};

} // namespace quorvix::ui
