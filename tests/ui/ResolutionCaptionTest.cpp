// The resolution caption of the information line, driven through the window's lists and keys:
// it follows the frame and both presets, and warns in its own color once the print would be
// enlarged.

#include "ui/MainWindow.h"

#include "WindowFixture.h"
#include "ui/CommandIds.h"
#include "ui/InfoLine.h"
#include "ui/PreviewWidget.h"
#include "ui/Texts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocument>

#include <cstdlib>

#include <gtest/gtest.h>

namespace quorvix::ui {
namespace {

class ResolutionCaption : public testing::WindowFixture {
protected:
  // The dpi the caption shows, or -1 when it shows none.
  static int ShownDpi(const MainWindow &dlg) {
    static const QRegularExpression re(QStringLiteral(u"^有效 (\\d+) dpi$"));
    const QRegularExpressionMatch m = re.match(ResolutionCaptionText(dlg.resolution()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  // Pixels of the rendered line in the warning color (anti-aliased glyph pixels included).
  static int WarningPixels(QLabel *line) {
    const QColor warn = WarningColor(line->palette().color(line->backgroundRole()));
    const QImage shot = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        n += c.red() - c.green() > 60 && c.red() - c.blue() > 60 &&
             std::abs(c.hue() - warn.hue()) < 15;
      }
    return n;
  }
  // The line as the user reads it.
  static QString Plain(const QLabel *line) {
    if (line->textFormat() == Qt::PlainText)
      return line->text();
    QTextDocument doc;
    doc.setHtml(line->text());
    return doc.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
  }
  static void Select(QComboBox *list, const QString &text) {
    const int i = list->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    list->setCurrentIndex(i);
  }
};

TEST_F(ResolutionCaption, FollowsFramePresetsAndTurnAndWarnsWhenThePrintIsEnlarged) {
  auto dlg = OpenWithPhotos(1, 1200, 900);
  const MainControls &c = dlg->controls();
  const QString fields = dlg->infoLines()[0];

  // "自动" is written at the frame's own pixels: nothing to add, however far zoomed in.
  for (int i = 0; i < 10; ++i)
    dlg->OnCommand(cmd::kZoomIn);
  EXPECT_EQ(ResolutionCaptionText(dlg->resolution()), QString());
  EXPECT_FALSE(dlg->resolution().warning);
  EXPECT_EQ(c.infoLine->text(), fields);

  // 8 x 10" at 100 dpi: the 5 : 4 frame refits over 1125 of the 1200 columns.
  Select(c.resolutionList, QStringLiteral("100"));
  Select(c.sizeList, QStringLiteral("8 x 10\""));
  EXPECT_EQ(ShownDpi(*dlg), 113);
  EXPECT_FALSE(dlg->resolution().warning);
  EXPECT_EQ(c.infoLine->textFormat(), Qt::PlainText);
  EXPECT_EQ(c.infoLine->text(),
            fields + QStringLiteral(";  ") + ResolutionCaptionText(dlg->resolution()));
  EXPECT_EQ(WarningPixels(c.infoLine), 0);

  // Zooming in covers fewer source pixels per inch until the print falls below 100 dpi.
  int last = ShownDpi(*dlg);
  int steps = 0;
  while (!dlg->resolution().warning && steps++ < 20) {
    dlg->OnCommand(cmd::kZoomIn);
    const int dpi = ShownDpi(*dlg);
    EXPECT_LT(dpi, last);
    last = dpi;
  }
  ASSERT_TRUE(dlg->resolution().warning);
  EXPECT_EQ(steps, 5); // 113 / 1.03^4 still shows 100
  EXPECT_LT(last, 100);
  EXPECT_EQ(c.infoLine->textFormat(), Qt::RichText);
  EXPECT_EQ(Plain(c.infoLine),
            fields + QStringLiteral(";  ") + ResolutionCaptionText(dlg->resolution()));
  EXPECT_GT(WarningPixels(c.infoLine), 0);

  // A lower resolution takes the warning away; the frame, and so the figure, stay.
  Select(c.resolutionList, QStringLiteral("72"));
  EXPECT_EQ(ShownDpi(*dlg), last);
  EXPECT_FALSE(dlg->resolution().warning);
  EXPECT_EQ(WarningPixels(c.infoLine), 0);

  // A quarter turn starts the framing over: the turned frame covers 1125 rows again.
  dlg->OnCommand(cmd::kRotateCw);
  EXPECT_EQ(ShownDpi(*dlg), 113);

  // Another size refits the frame: 3 : 2 over all 1200 rows of the turned photo, over 6".
  Select(c.sizeList, QStringLiteral("4 x 6\""));
  EXPECT_EQ(ShownDpi(*dlg), 200);
  Select(c.resolutionList, QStringLiteral("300"));
  EXPECT_TRUE(dlg->resolution().warning);
  EXPECT_GT(WarningPixels(c.infoLine), 0);

  // Back to "自动": the file's own fields alone, in the line's own color.
  c.sizeList->setCurrentIndex(0);
  EXPECT_EQ(ResolutionCaptionText(dlg->resolution()), QString());
  EXPECT_FALSE(dlg->resolution().warning);
  EXPECT_EQ(c.infoLine->textFormat(), Qt::PlainText);
  EXPECT_EQ(c.infoLine->text(), fields);
}

// At the window's smallest width a long file name gives way to the captions: its middle is
// left out, its start and end stay, and the line fits with room to spare, plain or in the
// warning color. A wider window shows the name whole again.
TEST_F(ResolutionCaption, ALongNameGivesWayToTheCaption) {
  const QString name = QStringLiteral("IMG_20261218_familienfeier_bei_oma_0001.jpg");
  ASSERT_EQ(name.size(), 43);
  testing::WriteJpeg(photos_ / name.toStdString(), 1200, 900);
  auto dlg = Open();
  dlg->OpenFolder(testing::NativePath(photos_.path()), QStringLiteral("photos"));
  const MainControls &c = dlg->controls();
  ASSERT_EQ(dlg->frameGeometry().width(), 720);
  QLabel *line = c.infoLine;

  struct Case {
    const char *size, *dpi;
    bool warns;
  } cases[] = {
      {"8 x 10\"", "100", false}, // 有效 113 dpi
      {"8 x 10\"", "300", true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.dpi);
    Select(c.sizeList, QString::fromUtf8(k.size));
    Select(c.resolutionList, QString::fromUtf8(k.dpi));
    ASSERT_EQ(dlg->resolution().warning, k.warns);
    const QString plain = Plain(line);
    EXPECT_TRUE(plain.endsWith(QStringLiteral(";  ") + ResolutionCaptionText(dlg->resolution())))
        << plain.toStdString();
    EXPECT_TRUE(plain.startsWith(name.left(8))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QChar(0x2026))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(name.right(8) + ";  1200x900 pix;  ")) << plain.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(plain), line->contentsRect().width());
    // Nothing reaches the line's last pixels: a cut line runs into them.
    const QImage shot = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = shot.pixel(shot.width() - 1, 0);
    int inked = -1;
    for (int x = 0; x < shot.width(); ++x)
      for (int y = 0; y < shot.height(); ++y)
        if (shot.pixel(x, y) != ground)
          inked = x;
    EXPECT_LT(inked, shot.width() - 3);
    EXPECT_EQ(WarningPixels(line) > 0, k.warns);
  }

  dlg->resize(1100, 600);
  testing::SettleLayout(*dlg);
  ASSERT_GT(dlg->clientArea()->width(), 1000);
  EXPECT_TRUE(Plain(line).startsWith(name + ";  1200x900 pix;  ")) << Plain(line).toStdString();
  EXPECT_TRUE(Plain(line).endsWith(ResolutionCaptionText(dlg->resolution())));
}

// A size and resolution that Save/Next would refuse are said on the line, in the warning
// color, before Enter is pressed; a resolution it accepts takes the words away.
TEST_F(ResolutionCaption, SaysWhenSaveWouldRefuseTheSize) {
  auto dlg = OpenWithPhotos(1, 1200, 900);
  const MainControls &c = dlg->controls();
  Select(c.sizeList, QStringLiteral("8 x 12\""));
  Select(c.resolutionList, QStringLiteral("72")); // 864 x 576
  EXPECT_EQ(dlg->resolution().status, workflow::GeometryStatus::Ok);
  EXPECT_TRUE(RefusalCaptionText(dlg->resolution()).isEmpty());
  EXPECT_FALSE(Plain(c.infoLine).contains(QStringLiteral(u"不能保存")));
  EXPECT_EQ(WarningPixels(c.infoLine), 0);

  Select(c.resolutionList, QStringLiteral("600")); // 7200 x 4800: 34.56 MP
  ASSERT_EQ(dlg->resolution().status, workflow::GeometryStatus::TooLarge);
  EXPECT_EQ(RefusalCaptionText(dlg->resolution()), QStringLiteral(u"34.6 MP > 20 MP，不能保存"));
  EXPECT_TRUE(Plain(c.infoLine).endsWith(QStringLiteral(u";  34.6 MP > 20 MP，不能保存")))
      << Plain(c.infoLine).toStdString();
  EXPECT_GT(WarningPixels(c.infoLine), 0);

  // Just over the limit reads as over it, never as the limit itself.
  workflow::ExportResolution over;
  over.sourceLongSide = 1;
  over.status = workflow::GeometryStatus::TooLarge;
  over.outputPixels = workflow::kMaxExportPixels + 1;
  EXPECT_EQ(RefusalCaptionText(over), QStringLiteral(u"20.1 MP > 20 MP，不能保存"));
}

// The caption is text: a change of it repaints the line, never the preview beside it, not
// even through the blit that follows a paint of the client area under the preview.
TEST_F(ResolutionCaption, AChangeRepaintsTheLineAlone) {
  auto dlg = OpenWithPhotos(1, 1200, 900);
  const MainControls &c = dlg->controls();
  Select(c.sizeList, QStringLiteral("8 x 10\""));
  Select(c.resolutionList, QStringLiteral("100"));
  auto tick = [&dlg] {
    for (int i = 0; i < 4; ++i) { // the deferred blit comes at the second tick after a paint
      QCoreApplication::processEvents();
      dlg->OnTimer();
    }
  };
  tick();
  int preview = 0, line = 0;
  struct Counter : QObject {
    QObject *preview, *line;
    int *previewPaints, *linePaints;
    bool eventFilter(QObject *receiver, QEvent *event) override {
      if (event->type() == QEvent::Paint) {
        *previewPaints += receiver == preview;
        *linePaints += receiver == line;
      }
      return false;
    }
  } counter;
  counter.preview = dlg->preview();
  counter.line = c.infoLine;
  counter.previewPaints = &preview;
  counter.linePaints = &line;
  qApp->installEventFilter(&counter);
  Select(c.resolutionList, QStringLiteral("300")); // the caption turns to a warning
  ASSERT_TRUE(dlg->resolution().warning);
  tick();
  qApp->removeEventFilter(&counter);
  EXPECT_GE(line, 1);
  EXPECT_EQ(preview, 0);
}

} // namespace
} // namespace quorvix::ui
