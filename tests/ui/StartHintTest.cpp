// The empty window says how to begin: one centred line in the preview area while no image is
// current, gone once one is shown.

#include "ui/MainWindow.h"

#include "UiTestSupport.h"
#include "WindowFixture.h"
#include "imaging/Image.h"
#include "ui/ClientArea.h"
#include "ui/MainLayout.h"
#include "ui/PreparationDialog.h"
#include "ui/PreviewWidget.h"
#include "ui/ThumbnailStrip.h"

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvix::ui {
namespace {

// The rectangle of the pixels of `shot` that are not the preview's grey.
QRect PaintedBesidesGrey(const QImage &shot) {
  const QRgb grey = qRgb(128, 128, 128);
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) | 0xFF000000u) != grey)
        box |= QRect(x, y, 1, 1);
  return box;
}

// What the window shows, not a fresh painting of the widget.
QImage Shot(PreviewWidget &preview) {
  QCoreApplication::processEvents(); // updates asked for are painted
  return testing::OnScreen(preview);
}

class StartHint : public testing::WindowFixture {
protected:
  // The window lays its controls out once its size has settled.
  void Settle(MainWindow &dlg) {
    const ClientArea &client = *dlg.clientArea();
    QTRY_COMPARE(dlg.preview()->geometry(), PreviewArea(client.width(), client.height()));
  }
  // One line of the hint, in the preview's font, centred in the area.
  void ExpectHint(MainWindow &dlg) {
    Settle(dlg);
    PreviewWidget &preview = *dlg.preview();
    const QImage shot = Shot(preview);
    const QRect text = PaintedBesidesGrey(shot);
    ASSERT_FALSE(text.isEmpty()) << "nothing drawn over the grey";
    const QFontMetrics metrics(preview.font());
    EXPECT_LE(text.height(), metrics.height()) << "one line";
    EXPECT_NEAR(text.width(), metrics.horizontalAdvance(ui::StartHint()), 4);
    EXPECT_NEAR(text.center().x(), shot.width() / 2, 3);
    EXPECT_NEAR(text.center().y(), shot.height() / 2, 4);
    // Dark on grey, as the captions are.
    int darkest = 255;
    for (int y = text.top(); y <= text.bottom(); ++y)
      for (int x = text.left(); x <= text.right(); ++x)
        darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_LT(darkest, 64);
  }
};

TEST_F(StartHint, ShownWhileNoImageIsCurrentAndGoneWithOne) {
  auto dlg = OpenWithPhotos(2);
  // A folder open: the preview shows the composed picture and nothing over it.
  ASSERT_EQ(dlg->currentIndex(), 0);
  Settle(*dlg);
  ASSERT_NE(dlg->preview()->image(), nullptr);
  const QImage composed = dlg->preview()->image()->view().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Shot(*dlg->preview()), composed.copy(dlg->preview()->rect()));

  // No folder yet.
  auto empty = Open();
  ExpectHint(*empty);

  // A folder without photos leaves no image current: the hint again.
  testing::TempDir none;
  testing::BoxAnswerer boxes;
  dlg->OpenFolder(testing::NativePath(none.path()), QStringLiteral("none"));
  ASSERT_EQ(boxes.texts.size(), 1u); // no JPEGs
  ASSERT_LT(dlg->currentIndex(), 0);
  ExpectHint(*dlg);
}

TEST_F(StartHint, BackAfterACancelledPreparation) {
  auto dlg = OpenWithPhotos(2);
  ASSERT_EQ(dlg->currentIndex(), 0);
  testing::TempDir other;
  testing::WritePhotos(other, 3);
  // Cancelled as the user would, from the dialog's own loop: this timer is due before the
  // dialog's first tick, which was started after it.
  QTimer cancel;
  cancel.setInterval(1);
  QObject::connect(&cancel, &QTimer::timeout, [] {
    if (auto *preparing = qobject_cast<PreparationDialog *>(QApplication::activeModalWidget()))
      preparing->reject();
  });
  cancel.start();
  dlg->OpenFolder(testing::NativePath(other.path()), QStringLiteral("other"));
  ThumbnailStrip *strip = dlg->controls().strip;
  ASSERT_EQ(strip->count(), 0); // cancelled
  ASSERT_LT(dlg->currentIndex(), 0);
  ExpectHint(*dlg);
}

} // namespace
} // namespace quorvix::ui
