#include "ui/InfoLine.h"

#include "settings/PresetTables.h"
#include "workflow/ImageSlot.h"

#include <QLabel>

namespace quorvix::ui {

namespace {

// The fields of an information line are joined by this.
const QString kFieldSeparator = QStringLiteral(";  ");

// Rich text keeps every space of the plain line (the fields are joined by two).
QString PreservingSpaces(const QString &plain) {
  return plain.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

} // namespace

QColor WarningColor(const QColor &background) {
  return background.lightness() >= 128 ? QColor(179, 38, 30) : QColor(255, 138, 128);
}

workflow::ExportResolution FrameResolution(const framing::CropFrame &frame,
                                           const workflow::ImageSlot &slot,
                                           const settings::PresetTables &presets, int sizeEntry,
                                           int resolutionEntry) {
  const std::optional<settings::SizePreset> size = presets.EffectiveSize(sizeEntry);
  const std::optional<settings::ResolutionPreset> res =
      presets.EffectiveResolution(resolutionEntry);
  return workflow::ComputeExportResolution(frame, slot.sourceWidth, slot.sourceHeight,
                                           size ? &*size : nullptr, res ? &*res : nullptr);
}

void ShowInfoLine(QLabel *line, const QString &fileFields,
                  const workflow::ExportResolution &resolution) {
  Qt::TextFormat format = Qt::PlainText;
  QString text = fileFields;
  if (resolution.label.isEmpty()) {
    // nothing to add
  } else if (!resolution.warning) {
    text += kFieldSeparator + resolution.label;
  } else {
    format = Qt::RichText;
    const QColor color = WarningColor(line->palette().color(line->backgroundRole()));
    text = PreservingSpaces(fileFields + kFieldSeparator) +
           QStringLiteral("<span style=\"color:%1\">%2</span>")
               .arg(color.name(), PreservingSpaces(resolution.label));
  }
  if (line->textFormat() == format && line->text() == text)
    return;
  line->setTextFormat(format);
  line->setText(text);
}

} // namespace quorvix::ui
