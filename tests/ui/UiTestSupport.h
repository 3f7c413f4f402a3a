#pragma once
// Shared pieces of the window tests: one QApplication for the process, a folder of photos
// made in code, and a way to answer the message boxes a command opens.

#include "support/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QString>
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
