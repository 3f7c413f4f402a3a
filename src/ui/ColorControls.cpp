#include "ui/ColorControls.h"

#include <QEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace quorvix::ui {

namespace {

class IconRepainter : public QObject {
public:
  IconRepainter(QLabel *icon, QObject *parent) : QObject(parent), icon_(icon) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      icon_->update();
    return false;
  }

private:
  QLabel *icon_;
};

} // namespace

color::ColorSettings BarPositions(const ColorBars &bars) {
  return {bars[0]->value(), bars[1]->value(), bars[2]->value(), bars[3]->value(), bars[4]->value()};
}

void MoveBars(const ColorBars &bars, const color::ColorSettings &v) {
  const int values[5] = {v.dnst, v.cntr, v.rd, v.gr, v.bl};
  for (int i = 0; i < 5; ++i) {
    const QSignalBlocker block(bars[i]);
    bars[i]->setValue(values[i]);
  }
}

void RepaintIconsWithBars(const ColorBars &bars, const std::array<QLabel *, 5> &icons) {
  for (int i = 0; i < 5; ++i) {
    icons[i]->setAttribute(Qt::WA_OpaquePaintEvent); // no erase of the background
    bars[i]->installEventFilter(new IconRepainter(icons[i], bars[i]));
  }
}

} // namespace quorvix::ui
