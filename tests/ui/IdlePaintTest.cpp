// A window left alone paints nothing: every paint must come from a change, never from another
// paint, or the program keeps a core busy while the user looks at it.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "ui/PreviewWidget.h"

#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace quorvix::ui {
namespace {

// Counts the paint events of every widget of one window.
class PaintCounter : public QObject {
public:
  explicit PaintCounter(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      auto *w = qobject_cast<QWidget *>(receiver);
      if (w && w->window() == window_) {
        ++total;
        ++byClass[w->metaObject()->className()];
      }
    }
    return false;
  }
  int total = 0;
  std::map<QString, int> byClass;

private:
  QWidget *window_;
};

// The window's own 40 ms timer, found among its children.
QTimer *WindowTimer(const MainWindow &dlg) {
  for (QTimer *t : dlg.findChildren<QTimer *>())
    if (t->interval() == 40 && t->isActive())
      return t;
  return nullptr;
}

// Lets `n` ticks of `timer` pass in the event loop.
void LetTicksPass(QTimer *timer, int n) {
  int ticks = 0;
  const QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, [&] { ++ticks; });
  // The bound is a safety net for a stopped timer; the wait ends on the count.
  QTRY_VERIFY_WITH_TIMEOUT(ticks >= n, 60000);
  QObject::disconnect(c);
}

class IdlePaint : public testing::WindowFixture {
protected:
  // Once the window has settled, 25 ticks pass without a single paint.
  void ExpectNoPaintAtRest(MainWindow &dlg, bool withImage) {
    QTimer *timer = WindowTimer(dlg);
    ASSERT_NE(timer, nullptr);
    // Settled: the layout has followed the shown size, the first picture is drawn and the
    // next one decoded ahead; a few ticks more let the deferred blit and its paint happen.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.stagingBusy(), 60000);
    if (withImage)
      QTRY_VERIFY_WITH_TIMEOUT(dlg.preview()->image() != nullptr, 60000);
    LetTicksPass(timer, 5);

    PaintCounter paints(&dlg);
    LetTicksPass(timer, 25);
    std::string who;
    for (const auto &[name, n] : paints.byClass)
      who += name.toStdString() + " " + std::to_string(n) + "; ";
    EXPECT_EQ(paints.total, 0) << who;
  }
};

TEST_F(IdlePaint, EmptyWindowPaintsNothingAtRest) {
  auto dlg = Open();
  ExpectNoPaintAtRest(*dlg, false);
}

TEST_F(IdlePaint, WindowWithAFolderPaintsNothingAtRest) {
  auto dlg = OpenWithPhotos(3);
  ASSERT_EQ(dlg->currentIndex(), 0);
  ExpectNoPaintAtRest(*dlg, true);
}

} // namespace
} // namespace quorvix::ui
