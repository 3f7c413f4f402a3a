#pragma once
// The preview area: shows the composed preview image, or grey while there is none, with one
// line telling how to begin while no image is current. It takes no mouse input itself;
// pointer events reach the client area in client coordinates. UI thread only; owned by its
// parent. The image it shows is the edit session's composed preview; whoever releases or
// remakes it clears it here first.

#include <QString>
#include <QWidget>

#include <functional>

namespace quorvix::imaging {
class Image;
}

namespace quorvix::ui {

// The line an empty window shows in its preview area.
QString StartHint();

// The primary screen's height in device pixels: a high-density screen shows a preview of as many
// rows as it has.
int ScreenDeviceRows();

class PreviewWidget : public QWidget {
  Q_OBJECT
public:
  explicit PreviewWidget(QWidget *parent);
  // Shows `image` (or grey for nullptr) and repaints at once. The image holds
  // `devicePixelRatio` pixels for each of the widget's: on a high-density screen it is shown
  // pixel for pixel.
  void ShowPreview(const imaging::Image *image, qreal devicePixelRatio = 1.0);
  const imaging::Image *image() const { return image_; }
  qreal imageRatio() const { return ratio_; }
  // Asked at each paint without an image; true draws the start hint. A resize takes the image
  // away for a moment while one is current, which must not flash the hint.
  std::function<bool()> noImageCurrent;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const imaging::Image *image_ = nullptr;
  qreal ratio_ = 1.0;
};

} // namespace quorvix::ui
