#pragma once
// The preview area: shows the composed preview image, or grey while there is none. It takes
// no mouse input itself; pointer events reach the client area in client coordinates.
// UI thread only; owned by its parent. The image it shows is owned by the main window, which
// clears it here before freeing it.

#include <QWidget>

namespace quorvix::imaging {
class Image;
}

namespace quorvix::ui {

class PreviewWidget : public QWidget {
  Q_OBJECT
public:
  explicit PreviewWidget(QWidget *parent);
  // Shows `image` (or grey for nullptr) and repaints at once.
  void ShowPreview(const imaging::Image *image);
  const imaging::Image *image() const { return image_; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  const imaging::Image *image_ = nullptr;
};

} // namespace quorvix::ui
