#pragma once
// The client area under the menu bar: parent of every control, painter of the sunken frames
// and of the histogram panel, and receiver of pointer input in client coordinates.
// UI thread only; owned by the main window.

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>

namespace quorvix::imaging {
class Image;
}

namespace quorvix::ui {

class ClientArea : public QWidget {
  Q_OBJECT
public:
  explicit ClientArea(QWidget *parent);

  // The histogram picture (109 x 109) shown while an image is loaded and the option is on.
  void SetHistogram(const imaging::Image *histogram, bool optionOn, bool imageLoaded);
  // Called after every paint of the frames' pass with the region painted; the window arms its
  // deferred blit there when the preview lies under it.
  std::function<void(const QRegion &painted)> onPainted;
  // Called after every change of size.
  std::function<void()> onResized;

signals:
  void mousePressed(QMouseEvent *event);
  void mouseMoved(QMouseEvent *event);
  void mouseReleased(QMouseEvent *event);
  void wheelTurned(QWheelEvent *event);

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override { emit mousePressed(event); }
  void mouseMoveEvent(QMouseEvent *event) override { emit mouseMoved(event); }
  void mouseReleaseEvent(QMouseEvent *event) override { emit mouseReleased(event); }
  void wheelEvent(QWheelEvent *event) override { emit wheelTurned(event); }

private:
  const imaging::Image *histogram_ = nullptr;
  bool histogramOn_ = true;
  bool imageLoaded_ = false;
  QRect previousPaint_;
};

} // namespace quorvix::ui
