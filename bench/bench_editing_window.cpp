// The editing steps as the main window runs them, handler to screen: the key's command or the
// pointer's move, the setter or the color step, the placed image (for a frame change), the
// composition with the histogram counted or reused, the panel, and the preview shown. A
// 1920 x 1080 client area (preview area 1771 x 889) on a 1920 x 1080 offscreen screen, a
// 6000 x 4000 photo, 3 : 2 frame, zoom about 1.3, turned 4 degrees.
//
// With --device_pixel_ratio=2 the same on a high-density screen: a 1280 x 800 client area on
// a screen of 2560 x 1600 device pixels, every buffer at device pixels. The ratio is chosen
// before the application object exists, so it takes a run of its own.

#include "support/Fixtures.h"
#include "ui/ClientArea.h"
#include "ui/CommandIds.h"
#include "ui/MainLayout.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvix;

// The screen and client area of this run, in screen (logical) pixels.
struct Screen {
  int ratio = 1;
  int width = 1920, height = 1080;
};
Screen theScreen;

struct Window {
  testing::TempDir dir;
  testing::TempDir settings;
  std::unique_ptr<ui::MainWindow> dlg;

  Window() {
    testing::WriteJpeg(dir / "photo.jpg", 6000, 4000);
    const QString ini = QString::fromStdString((settings / "Quorvix.ini").string());
    dlg = std::make_unique<ui::MainWindow>(nullptr, ini);
    dlg->show();
    dlg->resize(theScreen.width, dlg->height() + theScreen.height - dlg->clientArea()->height());
    QApplication::processEvents();
    dlg->OpenFolder(QString::fromStdString(dir.path().string()), "bench");
    for (int i = 0; i < 4; ++i) {
      QApplication::processEvents();
      dlg->OnTimer(); // settle the size: relayout, new preview buffers
    }
    dlg->controls().sizeList->setCurrentIndex(4); // "3 : 2"
    for (int i = 0; i < 9; ++i)
      dlg->OnCommand(ui::cmd::kZoomIn);
    for (int i = 0; i < 4; ++i)
      dlg->OnCommand(ui::cmd::kFineTurnCw);
    // Measuring anything but the screen's device pixels would flatter the dense case.
    const QRect area = ui::PreviewArea(dlg->clientArea()->width(), dlg->clientArea()->height());
    if (dlg->session().composed().width() != area.width() * theScreen.ratio) {
      std::fprintf(stderr, "the preview is not at the screen's device pixels\n");
      std::abort();
    }
  }
};

// Made on first use, destroyed before the application object.
std::unique_ptr<Window> theWindow;
Window &TheWindow() {
  if (!theWindow)
    theWindow = std::make_unique<Window>();
  return *theWindow;
}

// A pan step each way in turn, as Ctrl+Numpad 4 / 6 makes it.
void BM_WindowDragStep(benchmark::State &state) {
  Window &w = TheWindow();
  bool right = true;
  for (auto _ : state) {
    w.dlg->OnCommand(right ? ui::cmd::kMoveRight : ui::cmd::kMoveLeft);
    right = !right;
  }
}
BENCHMARK(BM_WindowDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pointer drag inside the frame, the pointer moving 3 screen pixels each way in turn: each
// step is one mouse move event with the left button held, as the window receives them.
void BM_WindowPointerDragStep(benchmark::State &state) {
  Window &w = TheWindow();
  QWidget *client = w.dlg->clientArea();
  const QRect area = ui::PreviewArea(client->width(), client->height());
  const framing::Rect &f = w.dlg->cropFrame().frameRect;
  const QPoint start = area.topLeft() + QPoint(f.x + f.w / 2, f.y + f.h / 2);
  auto send = [client](QEvent::Type type, QPoint at, Qt::MouseButton button,
                       Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), client->mapToGlobal(QPointF(at)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(client, &e);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  bool right = true;
  for (auto _ : state) {
    send(QEvent::MouseMove, start + QPoint(right ? 3 : 0, 0), Qt::NoButton, Qt::LeftButton);
    right = !right;
  }
  send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_WindowPointerDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Brightness up and down by one keypad step in turn.
void BM_WindowColorStep(benchmark::State &state) {
  Window &w = TheWindow();
  bool up = true;
  for (auto _ : state) {
    w.dlg->OnCommand(up ? ui::cmd::kBrightnessUp : ui::cmd::kBrightnessDown);
    up = !up;
  }
}
BENCHMARK(BM_WindowColorStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The last stage alone: the composed preview handed to the preview area and painted.
void BM_WindowShowPreview(benchmark::State &state) {
  Window &w = TheWindow();
  ui::PreviewWidget *preview = w.dlg->preview();
  for (auto _ : state)
    preview->ShowPreview(preview->image(), preview->imageRatio());
}
BENCHMARK(BM_WindowShowPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: one plain copy of the preview area's (device) pixels.
void BM_ReferenceAreaCopy(benchmark::State &state) {
  const QRect area = ui::PreviewArea(theScreen.width, theScreen.height);
  const size_t r = static_cast<size_t>(theScreen.ratio);
  std::vector<uint32_t> from(r * area.width() * r * area.height(), 0xFF808080u);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceAreaCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
  // Our own flag, taken out before the benchmark library reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--device_pixel_ratio=2") == 0)
      theScreen = {2, 1280, 800};
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  // An offscreen screen of the client area's size in device pixels, so the preview is
  // reduced as on such a monitor.
  static testing::TempDir config;
  const std::string json = (config / "screen.json").string();
  QFile file(QString::fromStdString(json));
  if (file.open(QIODevice::WriteOnly))
    file.write(QStringLiteral(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": %1,
                 "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(theScreen.width * theScreen.ratio)
                   .arg(theScreen.height * theScreen.ratio)
                   .toUtf8());
  file.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + json.c_str());
  if (theScreen.ratio != 1)
    qputenv("QT_SCALE_FACTOR", QByteArray::number(theScreen.ratio));
  int qtArgc = 1;
  char name[] = "bench_editing_window";
  char *qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  const QString cwd = QDir::currentPath();
  benchmark::AddCustomContext("device pixel ratio", std::to_string(theScreen.ratio));
  benchmark::AddCustomContext("client area", std::to_string(theScreen.width) + " x " +
                                                 std::to_string(theScreen.height));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  theWindow.reset();
  QDir::setCurrent(cwd);
  return 0;
}
