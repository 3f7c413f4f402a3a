#pragma once
// The words of the window's lines, lists and captions, made from the values and reasons the
// modules below ui return; message boxes are worded in Messages, tooltips in Tooltips. Each
// function gives one text exactly as shown, so a translation has one place to go; a name or
// number goes into its sentence through a place marker, so a translation may move it. Pure
// functions; any thread.

#include "color/ColorTransform.h"
#include "workflow/FilePreparation.h"
#include "workflow/OutputFolder.h"
#include "workflow/SlotSet.h"
#include "workflow/export/ExportResolution.h"
#include "workflow/export/ExportRun.h"

#include <QString>
#include <QStringList>

#include <ctime>
#include <system_error>

namespace quorvix::ui {

// Entry 0 of both preset lists.
QString AutoEntryText();
// A preset list as shown: "自动", then the records' names in order.
QStringList PresetListTexts(const QStringList &recordNames);
// The preset editor's unit list; the entry index is the size kind.
QStringList SizeUnitCaptions();

// A listed file's information line: FormatInfoLine of its name and facts, with the date in
// FormatFileTime, then its ProfileField, and ";  incomplete" after it when its data ends
// before the last row.
QString InfoLineText(const workflow::PreparedFile &file);
// The field the information line gives a file's colour profile, separator first: the name of
// a profile other than sRGB ("Display P3"), and a profile that cannot be used (it is shown as
// sRGB) as such; empty for sRGB and for no profile.
QString ProfileField(const color::ProfileSummary &profile);
// "%s;  %ux%u pix;  %g KB;  %s" with C's %g (six significant digits, the locale's point).
QString FormatInfoLine(const QString &fileName, unsigned width, unsigned height, float sizeKb,
                       const QString &dateText);
// "%c" of the time in local time, in the locale selected at start; empty on failure.
QString FormatFileTime(std::time_t time);
// The preparation dialog's counter: "done/total".
QString CounterText(unsigned done, unsigned total);

// The information line's resolution caption: "有效 182 dpi" for a print size, "放大 1.6×" for a
// file enlarged over its source pixels; empty when there is none.
QString ResolutionCaptionText(const workflow::ExportResolution &resolution);
// What the line says when Save/Next would refuse this frame ("34.6 MP > 20 MP，不能保存"),
// empty when it would write it.
QString RefusalCaptionText(const workflow::ExportResolution &resolution);

// The activity line: a file being decoded ("正装载IMG_1.jpg", "暂存IMG_2.jpg"), a file being
// exported ("保存IMG_1.jpg"), and at rest the output folder.
QString DecodingText(workflow::SlotDecode what, const QString &fileName);
QString SavingText(const QString &fileName);
QString OutputFolderText(const QString &outputFolder);

// Status line 2 after a folder reopened where it was left: after `lastSaved`, or at it when
// it is the folder's last image (`atEnd`).
QString ResumeNoticeText(const QString &lastSaved, bool atEnd);
// The information line's caption of a file saved before: where it was written.
QString SavedAsText(const QString &outputPath);

// Why a folder could not be made or entered, as a short lower-case clause for "...: <reason>."
// ("permission denied", "the disk is read-only"); the system's own words for codes without
// ours.
QString FolderFailureText(std::error_code ec);
// Why an output folder could not be made: the folder above it that is missing, the file in the
// way, or FolderFailureText of the error.
QString OutputFolderFailureText(const workflow::FolderFailure &failure);
// Why an export wrote nothing, for the line under the failure box's text; and why none began.
QString ExportFailureText(workflow::ExportStatus status, std::error_code ec);
QString ExportNotStartedText();

} // namespace quorvix::ui
