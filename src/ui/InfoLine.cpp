#include "ui/InfoLine.h"

#include "editing/Selections.h"
#include "ui/Texts.h"
#include "workflow/ImageSlot.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace quorvix::ui {

namespace {

// The fields of an information line are joined by this.
const QString kFieldSeparator = QStringLiteral(";  ");
const QString kEllipsis = QString(QChar(0x2026));
// Pixels kept free at the line's end: rich text is laid out a hair wider than the metrics say.
constexpr int kSlack = 2;

// Rich text keeps every space of the plain line (the fields are joined by two).
QString PreservingSpaces(const QString &plain) {
  return plain.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

struct Caption {
  QString text;
  bool warning;
};

// The text as the line lays it out: rich text keeps its spaces as no-break spaces.
QString Shown(const QString &plain, bool rich) {
  return rich ? QString(plain).replace(QLatin1Char(' '), QChar(0xA0)) : plain;
}

// `text` shortened in the middle to `width` pixels as shown; at least the ellipsis.
QString ElideMiddle(const QFontMetrics &metrics, const QString &text, int width, bool rich) {
  QString cut = metrics.elidedText(Shown(text, rich), Qt::ElideMiddle, width);
  if (rich)
    cut.replace(QChar(0xA0), QLatin1Char(' '));
  return cut.isEmpty() ? kEllipsis : cut;
}

// `fields` shortened so that `fields` and `tail` fit in `room` pixels: the file name it begins
// with first, then, if that is not enough or there is no name, the fields themselves.
QString FitFields(const QFontMetrics &metrics, int room, QString fields, const QString &name,
                  const QString &tail, bool rich) {
  const auto width = [&](const QString &text) {
    return metrics.horizontalAdvance(Shown(text, rich));
  };
  if (width(fields + tail) <= room)
    return fields;
  if (!name.isEmpty() && fields.startsWith(name)) {
    const QString rest = fields.mid(name.size());
    fields = ElideMiddle(metrics, name, room - width(rest + tail), rich) + rest;
  }
  if (width(fields + tail) > room)
    fields = ElideMiddle(metrics, fields, room - width(tail), rich);
  return fields;
}

} // namespace

QColor WarningColor(const QColor &background) {
  return background.lightness() >= 128 ? QColor(179, 38, 30) : QColor(255, 138, 128);
}

workflow::ExportResolution FrameResolution(const framing::CropFrame &frame,
                                           const workflow::ImageSlot &slot,
                                           const editing::Selections &chosen) {
  return workflow::ComputeExportResolution(frame, slot.sourceWidth, slot.sourceHeight, chosen.size,
                                           chosen.resolution);
}

void ShowInfoLine(QLabel *line, const QString &fileFields,
                  const workflow::ExportResolution &resolution, const QString &fileName,
                  const QString &savedAs) {
  std::vector<Caption> captions;
  if (const QString caption = ResolutionCaptionText(resolution); !caption.isEmpty())
    captions.push_back({caption, resolution.warning});
  if (const QString refusal = RefusalCaptionText(resolution); !refusal.isEmpty())
    captions.push_back({refusal, true});
  if (!savedAs.isEmpty())
    captions.push_back({savedAs, false});
  const bool rich =
      std::any_of(captions.begin(), captions.end(), [](const Caption &c) { return c.warning; });
  QString tail;
  for (const Caption &c : captions)
    tail += kFieldSeparator + c.text;
  const QString fields = FitFields(line->fontMetrics(), line->contentsRect().width() - kSlack,
                                   fileFields, fileName, tail, rich);

  Qt::TextFormat format = Qt::PlainText;
  QString text = fields + tail;
  if (rich) {
    format = Qt::RichText;
    const QColor color = WarningColor(line->palette().color(line->backgroundRole()));
    text = PreservingSpaces(fields);
    for (const Caption &c : captions) {
      const QString caption = PreservingSpaces(c.text);
      text += PreservingSpaces(kFieldSeparator) +
              (c.warning
                   ? QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), caption)
                   : caption);
    }
  }
  if (line->textFormat() == format && line->text() == text)
    return;
  line->setTextFormat(format);
  line->setText(text);
}

} // namespace quorvix::ui
