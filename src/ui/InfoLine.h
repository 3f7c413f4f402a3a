#pragma once
// The information line below the preview: the current file's own fields and, after them, what
// the frame puts into the written file (the resolution caption), in a warning color when that
// file will be soft or Save/Next would refuse it. The captions are never cut: a line too
// narrow for all of it shortens the file name. Text only: showing it repaints the line, never
// the preview. User-interface thread only.

#include "workflow/export/ExportResolution.h"

#include <QColor>
#include <QString>

class QLabel;

namespace quorvix::editing {
struct Selections;
}
namespace quorvix::workflow {
struct ImageSlot;
}

namespace quorvix::ui {

// The color of a caption that warns, for text on `background`: a muted red that keeps its
// contrast on light and on dark window colors.
QColor WarningColor(const QColor &background);

// What Save/Next would write from this frame of `slot` with the chosen presets.
workflow::ExportResolution FrameResolution(const framing::CropFrame &frame,
                                           const workflow::ImageSlot &slot,
                                           const editing::Selections &chosen);

// Shows `fileFields` in `line`, followed by the caption of `resolution` when it has one and
// its refusal caption (RefusalCaptionText) when it has one. When the line is narrower than all of
// it, `fileName` (with which `fileFields` begins) is shortened in the middle, or without a name the
// fields are, so the captions stay whole. `savedAs`, when not empty, is one more caption at the
// end (where the file's last save was written). The line is set only when its text changes.
void ShowInfoLine(QLabel *line, const QString &fileFields,
                  const workflow::ExportResolution &resolution, const QString &fileName = {},
                  const QString &savedAs = {});

} // namespace quorvix::ui
