#pragma once
// Shared pieces of the window tests: one QApplication for the process, a folder of photos
// made in code, and a way to answer the message boxes a command opens.

#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorvix::testing {

inline QApplication &App() {
  static int argc = 1;
  static char name[] = "test_ui";
  static char *argv[] = {name, nullptr};
  static QApplication *app = [] {
    // A test program may have chosen offscreen screens of its own (a configuration file).
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Answers every message box that opens while it lives: records its text, then presses
// `button` (OK by default).
class BoxAnswerer {
public:
  explicit BoxAnswerer(QMessageBox::StandardButton button = QMessageBox::Ok) : button_(button) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible()) {
          if (onBox)
            onBox();
          texts.push_back(box->text());
          icons.push_back(box->icon());
          if (QAbstractButton *b = box->button(button_))
            b->click();
          else
            box->reject();
          return; // the list may be stale once a box has closed
        }
      }
    });
    timer_.start();
  }
  std::vector<QString> texts;
  std::vector<QMessageBox::Icon> icons;
  // Runs when a box has opened, before it is answered.
  std::function<void()> onBox;

private:
  QMessageBox::StandardButton button_;
  QTimer timer_;
};

// What the window shows of `w`: its part of the window's backing store, as last painted and
// flushed. Unlike QWidget::grab, which paints the widget afresh, this sees a widget whose
// redrawing is held, or that was not repainted when it should have been.
inline QImage OnScreen(const QWidget &w) {
  const QPoint at = w.mapTo(w.window(), QPoint(0, 0));
  return w.screen()
      ->grabWindow(w.window()->winId(), at.x(), at.y(), w.width(), w.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// How many device pixels of a check box's indicator, as painted, differ from the box's ground
// along the indicator's top and its bottom edge. A box too low for its indicator loses the
// bottom edge: it then counts none there.
struct IndicatorEdges {
  int top = 0, bottom = 0;
};
inline IndicatorEdges PaintedIndicatorEdges(QCheckBox &box) {
  QStyleOptionButton opt;
  opt.initFrom(&box);
  opt.rect = box.rect();
  opt.text = box.text();
  const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, &box);
  const QImage shot = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const double ratio = shot.devicePixelRatio();
  const QRgb ground = shot.pixel(shot.width() - 1, shot.height() / 2); // right of the caption
  const auto inked = [&](int row) {
    int n = 0;
    if (row < 0 || row >= shot.height())
      return n;
    for (int x = int(indicator.left() * ratio); x < int((indicator.right() + 1) * ratio); ++x)
      n += x >= 0 && x < shot.width() && shot.pixel(x, row) != ground;
    return n;
  };
  return {inked(int(indicator.top() * ratio)), inked(int((indicator.bottom() + 1) * ratio) - 1)};
}

// n photos named img_<i>.jpg (w x h), written in this order.
inline std::vector<std::string> WritePhotos(const TempDir &dir, int n, int w = 320, int h = 240) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    JpegOptions opt;
    opt.seed = static_cast<unsigned>(i + 1);
    names.push_back("img_" + std::to_string(i) + ".jpg");
    WriteJpeg(dir / names.back(), w, h, opt);
  }
  return names;
}

} // namespace quorvix::testing
