// The main window's own cost, run on a real display (xvfb-run -s '-screen 0 1920x1080x24'):
//  - from OpenFolder to the first image on screen for 40 copies of a 24 MP camera-like JPEG,
//    against the workflow's preparation of the same folder plus one full decode of the first
//    file, measured in the same run (target: at most 1.2 x);
//  - one step to the staged next image, from the Space key press to the repainted preview of a
//    1920 x 1080 window (target: at most 30 ms), for landscape files and, in alternation, for
//    the same pixels tagged Orientation 6 (portraits as cameras store them);
//  - ten Space presses at eight a second from an image at rest (the strip's tiles finished
//    first), each step from its press (or from the end of the step before, when that ran
//    late) to the repainted preview (target: every step after the second at most 30 ms);
//  - with the strip's background pass running and, in turn, finished first: a far jump (to an
//    image not held) and five quick steps after it (target: within 1.2 x of the figures
//    without the pass).

#include "color/HistogramPanel.h"
#include "color/PreviewComposition.h"
#include "framing/PlacedImage.h"
#include "ui/MainWindow.h"
#include "ui/PreviewWidget.h"
#include "ui/StripRefinement.h"
#include "ui/ThumbnailStrip.h"
#include "workflow/FolderListing.h"
#include "workflow/ImageSlot.h"
#include "workflow/PreparationPipeline.h"

#include "BenchSupport.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace quorvix;
constexpr int kFiles = 40;

struct Folder {
  testing::TempDir dir;
  testing::TempDir turned;
  testing::TempDir settings;
  Folder() {
    bench::WriteCameraFolder(dir.path(), kFiles);
    bench::WriteCameraFolder(turned.path(), kFiles, 6);
  }
  QString path() const { return QString::fromStdString(dir.path().string()); }
  QString turnedPath() const { return QString::fromStdString(turned.path().string()); }
  QString settingsFile() const { return QString::fromStdString((settings / "q.ini").string()); }
};

Folder &TheFolder() {
  static Folder folder;
  return folder;
}

double reference = 0, window = 0;

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::unique_ptr<ui::MainWindow> MakeWindow() {
  auto dlg = std::make_unique<ui::MainWindow>(nullptr, TheFolder().settingsFile());
  dlg->show();
  dlg->resize(1920, 1080);
  Settle(200); // the re-layout waits for a still size
  return dlg;
}

void BM_PreparationPlusOneDecode(benchmark::State &state) {
  Folder &folder = TheFolder();
  const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<workflow::ListedName> names = workflow::ListJpegCandidates(folder.dir.path());
    {
      workflow::PreparationPipeline pipeline(
          folder.dir.path(), names,
          [](const std::filesystem::path &f, const QString &n, const std::atomic<bool> &c) {
            return workflow::PrepareFile(f, n, c);
          });
      while (auto file = pipeline.TakeNext())
        benchmark::DoNotOptimize(file->tile.bits());
    }
    workflow::JpegSlotDecoder decoder;
    workflow::ImageSlot slot;
    workflow::LoadIntoSlot(slot, 0, folder.dir.path() / names[0].entry, decoder, screenHeight);
    benchmark::DoNotOptimize(slot.preview.bits());
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    reference = reference == 0 ? s : std::min(reference, s);
  }
}
BENCHMARK(BM_PreparationPlusOneDecode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_OpenFolderToFirstImage(benchmark::State &state) {
  Folder &folder = TheFolder();
  auto dlg = MakeWindow();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    dlg->OpenFolder(folder.path(), QStringLiteral("bench"));
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (dlg->currentIndex() != 0)
      state.SkipWithError("the first image is not on screen");
    state.SetIterationTime(s);
    window = window == 0 ? s : std::min(window, s);
    state.PauseTiming();
    Settle(400); // let the decode ahead finish before the next round
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFolderToFirstImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StepToStagedNext(benchmark::State &state) {
  Folder &folder = TheFolder();
  const QString path = state.range(0) ? folder.turnedPath() : folder.path();
  auto dlg = MakeWindow();
  dlg->OpenFolder(path, QStringLiteral("bench"));
  for (auto _ : state) {
    state.PauseTiming();
    if (dlg->currentIndex() + 1 >= kFiles)
      dlg->OpenFolder(path, QStringLiteral("bench"));
    while (dlg->stagingBusy())
      Settle(2);
    Settle(60); // the timer notices the staged decode; nothing else pending
    const int before = dlg->currentIndex();
    QWidget *target = QApplication::focusWidget();
    if (!target)
      target = dlg->controls().strip;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    state.ResumeTiming();
    QApplication::sendEvent(target, &press); // returns once the preview has been repainted
    state.PauseTiming();
    if (dlg->currentIndex() != before + 1)
      state.SkipWithError("Space did not step");
    state.ResumeTiming();
  }
}
// Landscape files (0) and portraits stored turned (1), in turn.
BENCHMARK(BM_StepToStagedNext)
    ->ArgName("orientation6")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// Steps of the schedule, by their place in it (1-based), over all rounds.
std::vector<std::vector<double>> pressSteps(11);

void PressSpace(ui::MainWindow &dlg) {
  QWidget *target = QApplication::focusWidget();
  if (!target)
    target = dlg.controls().strip;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(target, &press); // returns once the preview has been repainted
}

void BM_TenPressesAtEightASecond(benchmark::State &state) {
  Folder &folder = TheFolder();
  auto dlg = MakeWindow();
  for (auto _ : state) {
    dlg->OpenFolder(folder.path(), QStringLiteral("bench"));
    if (auto *refinement = dlg->controls().strip->findChild<ui::StripRefinement *>())
      refinement->FinishNow();
    while (dlg->stagingBusy())
      Settle(2);
    Settle(200); // the user looks at the first image, then starts pressing
    using Clock = std::chrono::steady_clock;
    const Clock::time_point t0 = Clock::now();
    double worst = 0;
    for (int k = 1; k <= 10; ++k) {
      const Clock::time_point due = t0 + std::chrono::milliseconds(125 * (k - 1));
      while (Clock::now() < due)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const Clock::time_point start = Clock::now();
      const int before = dlg->currentIndex();
      PressSpace(*dlg);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (dlg->currentIndex() != before + 1)
        state.SkipWithError("Space did not step");
      pressSteps[k].push_back(ms);
      if (k > 2)
        worst = std::max(worst, ms);
    }
    state.SetIterationTime(worst / 1e3);
  }
}
BENCHMARK(BM_TenPressesAtEightASecond)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Figures with (1) and without (0) the background pass, over all rounds.
struct PassFigures {
  bench::Timing jump, step;
  int passEnded = 0; // rounds whose pass had ended before the jump (not counted)
} passFigures[2];

void BM_BesideTheBackgroundPass(benchmark::State &state) {
  const bool pass = state.range(0) != 0;
  PassFigures &figures = passFigures[pass ? 1 : 0];
  Folder &folder = TheFolder();
  auto dlg = MakeWindow();
  using Clock = std::chrono::steady_clock;
  const auto since = [](Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
  };
  for (auto _ : state) {
    dlg->OpenFolder(folder.path(), QStringLiteral("bench"));
    auto *refinement = dlg->controls().strip->findChild<ui::StripRefinement *>();
    if (!pass && refinement)
      refinement->FinishNow();
    while (dlg->stagingBusy())
      Settle(2);
    refinement = dlg->controls().strip->findChild<ui::StripRefinement *>();
    if (pass && (!refinement || refinement->remaining() == 0)) {
      ++figures.passEnded;
      continue;
    }
    Clock::time_point start = Clock::now();
    dlg->controls().strip->Enter(kFiles - 5); // returns once the image is shown
    const double jump = since(start);
    figures.jump.Add(jump);
    state.SetIterationTime(jump);

    const Clock::time_point t0 = Clock::now();
    for (int k = 0; k < 5 && dlg->currentIndex() + 1 < kFiles; ++k) {
      const Clock::time_point due = t0 + std::chrono::milliseconds(125 * k);
      while (Clock::now() < due)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      start = Clock::now();
      PressSpace(*dlg);
      figures.step.Add(since(start));
    }
  }
}
// Without the pass (0) and with it (1), in turn.
BENCHMARK(BM_BesideTheBackgroundPass)
    ->ArgName("pass")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The parts of a step, to see where its time goes: the repaint of the preview alone.
void BM_StepPart_RepaintPreview(benchmark::State &state) {
  Folder &folder = TheFolder();
  auto dlg = MakeWindow();
  dlg->OpenFolder(folder.path(), QStringLiteral("bench"));
  Settle(300);
  const imaging::Image *shown = dlg->preview()->image();
  for (auto _ : state)
    dlg->preview()->ShowPreview(shown);
  state.counters["width"] = dlg->preview()->width();
  state.counters["height"] = dlg->preview()->height();
}
BENCHMARK(BM_StepPart_RepaintPreview)->Unit(benchmark::kMillisecond)->Iterations(30);

// The redraw chain alone for that area: placement, composition with the histogram, panel.
void BM_StepPart_Redraw(benchmark::State &state) {
  const int w = 1771, h = 869;
  imaging::Image preview(1500, 1000, imaging::PixelFormat::Rgb24);
  preview.view().fill(QColor(90, 120, 150));
  imaging::Image placed(w, h, imaging::PixelFormat::Rgb24),
      composed(w, h, imaging::PixelFormat::Rgb24);
  imaging::Image panel(color::kHistogramSide, color::kHistogramSide, imaging::PixelFormat::Rgb24);
  framing::CropFrame frame;
  frame.ComputeAspect(std::nullopt, 6000, 4000);
  frame.FitFrame(w, h, 6000, 4000);
  const color::ToneTables tables = color::IdentityToneTables();
  color::Histograms hist;
  const framing::Rect &f = frame.frameRect;
  for (auto _ : state) {
    framing::DrawPlacedImage(placed, preview, frame, 0);
    color::ComposePreview(placed, composed, QRect(f.x, f.y, f.w, f.h), tables, &hist, 0);
    color::DrawHistogramPanel(panel, hist, tables, f.w, f.h);
  }
}
BENCHMARK(BM_StepPart_Redraw)->Unit(benchmark::kMillisecond)->Iterations(30);

// Dropping a decoded 24 MP image, as the slot shuffle does on every step.
void BM_StepPart_FreeSource(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto image = std::make_unique<imaging::Image>(6000, 4000, imaging::PixelFormat::Rgb24);
    image->view().fill(Qt::gray);
    state.ResumeTiming();
    image.reset();
  }
}
BENCHMARK(BM_StepPart_FreeSource)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (reference > 0 && window > 0)
    std::printf("\nOpenFolder to first image: %.0f ms; preparation + one decode: %.0f ms; "
                "ratio %.2f (target <= 1.2)\n",
                window * 1e3, reference * 1e3, window / reference);
  if (passFigures[0].jump.count && passFigures[1].jump.count) {
    const PassFigures &a = passFigures[0], &b = passFigures[1];
    std::printf("\nBeside the background pass, ms mean (best), without / with = ratio of the "
                "means; rounds whose pass had ended first: %d\n",
                b.passEnded);
    const auto line = [](const char *what, const bench::Timing &x, const bench::Timing &y) {
      std::printf("  %s: %.0f (%.0f) / %.0f (%.0f) = %.2f\n", what, x.mean() * 1e3, x.best * 1e3,
                  y.mean() * 1e3, y.best * 1e3, y.mean() / x.mean());
    };
    line("far jump", a.jump, b.jump);
    line("quick step", a.step, b.step);
  }
  if (!pressSteps[1].empty()) {
    std::printf("\nTen presses at eight a second, ms per step (worst over rounds):");
    for (int k = 1; k <= 10; ++k)
      std::printf(" %.0f", *std::max_element(pressSteps[k].begin(), pressSteps[k].end()));
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
