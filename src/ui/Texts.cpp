/*
 * Turns values, status enums and error codes into finished display strings, keeping nothing
 * between calls. The information line is assembled in steps: InfoLineText joins the facts and date
 * from FormatInfoLine and FormatFileTime to the field from ProfileField. The failure texts narrow
 * down from a status or kind to the error code, and a code without wording here ends in the
 * system's own message. Fixed sentences are looked up through Words::tr, while the date and size
 * figures go through the C library and follow its current locale.
 */
#include "ui/Texts.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace quorvix::ui {

namespace {

// Gives the free functions below a tr() with the context "Texts". Translations are looked up under
// that name, so changing it would lose them.
struct Words {
  Q_DECLARE_TR_FUNCTIONS(Texts)
};

// The system's own words for a code, begun in lower case to follow a colon.
QString SystemWords(std::error_code ec) {
  QString text = QString::fromStdString(ec.message());
  // An empty message has no first character to index.
  if (!text.isEmpty())
    text[0] = text[0].toLower();
  return text;
}

// Paths are held as raw bytes; decodeName reads them in Qt's file name encoding.
QString Shown(const std::filesystem::path &path) {
  return QFile::decodeName(path.c_str());
}

} // namespace

QString AutoEntryText() {
  return Words::tr("自动");
}

QStringList PresetListTexts(const QStringList &recordNames) {
  // The extra first entry shifts the rest: record k is shown at entry k + 1.
  QStringList texts{AutoEntryText()};
  texts += recordNames;
  return texts;
}

QStringList SizeUnitCaptions() {
  return {Words::tr("asp.ratio"), Words::tr("象素"), Words::tr("英寸"), Words::tr("cm")};
}

QString FormatFileTime(std::time_t time) {
  std::tm local{};
  // The caller's own buffer is filled, not the static one localtime shares between threads.
  if (localtime_r(&time, &local) == nullptr)
    return {};
  char text[128];
  const std::size_t n = std::strftime(text, sizeof text, "%c", &local);
  // strftime returns 0 when the text does not fit, and the buffer's contents are then unspecified,
  // so they must not be read.
  if (n == 0)
    return {};
  return QString::fromLocal8Bit(text, static_cast<qsizetype>(n));
}

QString FormatInfoLine(const QString &fileName, unsigned width, unsigned height, float sizeKb,
                       const QString &dateText) {
  // The name and date stay QStrings; only the numbers go through the C library, so %g keeps
  // its C meaning (six significant digits, the locale's decimal point).
  char middle[96];
  // 4000, 3000 and 2345.678 give ";  4000x3000 pix;  2345.68 KB;  "; from a million KB on, %g
  // switches to an exponent, as in 1.23457e+06.
  const int n = std::snprintf(middle, sizeof middle, ";  %ux%u pix;  %g KB;  ", width, height,
                              static_cast<double>(sizeKb));
  if (n < 0)
    return {};
  // snprintf returns the length it needed, not the length it wrote, so the count is capped at the
  // 95 characters the buffer can hold before its terminator.
  return fileName + QString::fromLocal8Bit(middle, std::min<int>(n, sizeof middle - 1)) + dateText;
}

QString InfoLineText(const workflow::PreparedFile &file) {
  const workflow::FileFacts &f = file.facts;
  QString line = FormatInfoLine(file.name, f.width, f.height, f.sizeKb, FormatFileTime(f.modified));
  // The field brings its own separator, so an empty one leaves no stray ";" in the line.
  line += ProfileField(file.profile);
  if (file.incomplete)
    line += Words::tr(";  incomplete");
  return line;
}

QString ProfileField(const color::ProfileSummary &profile) {
  const QString separator = QStringLiteral(";  ");
  switch (profile.use) {
  case color::ProfileUse::None:
  case color::ProfileUse::Srgb:
    return {};
  case color::ProfileUse::Converted:
    // A converted profile without a description still shows, as ";  ICC".
    return separator +
           (profile.description.isEmpty() ? QStringLiteral("ICC") : profile.description);
  case color::ProfileUse::Unusable:
    break;
  }
  return separator + (profile.description.isEmpty()
                          ? Words::tr("ICC 配置文件无法使用")
                          : Words::tr("%1（无法使用）").arg(profile.description));
}

QString CounterText(unsigned done, unsigned total) {
  return QString::asprintf("%u/%u", done, total);
}

QString ResolutionCaptionText(const workflow::ExportResolution &resolution) {
  const long figure = resolution.captionFigure;
  switch (resolution.caption) {
  case workflow::ResolutionCaption::None:
    break;
  case workflow::ResolutionCaption::EffectiveDpi:
    return Words::tr("有效 %1 dpi").arg(figure);
  case workflow::ResolutionCaption::Enlargement:
    // The figure counts tenths here: 16 is split into 1 and 6 and reads 1.6. For EffectiveDpi it
    // is the whole number shown.
    return Words::tr("放大 %1.%2×").arg(figure / 10).arg(figure % 10);
  }
  return {};
}

QString RefusalCaptionText(const workflow::ExportResolution &resolution) {
  // Tested before the status, so an unmeasured frame gives no refusal whatever its status says.
  if (resolution.sourceLongSide < 1) // no frame measured
    return {};
  switch (resolution.status) {
  case workflow::GeometryStatus::Ok:
    return {};
  case workflow::GeometryStatus::TooLarge: {
    // Rounded up to a tenth, so a file just over the limit never reads as the limit itself.
    constexpr int64_t kTenth = 100'000;
    // 20,000,001 pixels give 201 tenths, shown as 20.1; plain division would give 200 and show
    // 20.0.
    const int64_t tenths = (resolution.outputPixels + kTenth - 1) / kTenth;
    return Words::tr("%1.%2 MP > %3 MP，不能保存")
        .arg(tenths / 10)
        .arg(tenths % 10)
        .arg(workflow::kMaxExportPixels / 1'000'000);
  }
  case workflow::GeometryStatus::Empty:
    break;
  }
  return Words::tr("不到一个像素，不能保存");
}

QString DecodingText(workflow::SlotDecode what, const QString &fileName) {
  switch (what) {
  case workflow::SlotDecode::Loading:
    return Words::tr("正装载%1").arg(fileName);
  case workflow::SlotDecode::Staging:
    return Words::tr("暂存%1").arg(fileName);
  }
  return fileName;
}

QString SavingText(const QString &fileName) {
  return Words::tr("保存%1").arg(fileName);
}

QString OutputFolderText(const QString &outputFolder) {
  return Words::tr("输出文件夹:  %1").arg(outputFolder);
}

// Comparing with std::errc matches by meaning, so a system-category code is recognised without
// spelling out its raw number.
QString FolderFailureText(std::error_code ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    return Words::tr("permission denied");
  if (ec == std::errc::read_only_file_system)
    return Words::tr("the disk is read-only");
  if (ec == std::errc::no_space_on_device)
    return Words::tr("the disk is full");
  if (ec == std::errc::no_such_file_or_directory)
    return Words::tr("it does not exist");
  if (ec == std::errc::not_a_directory)
    return Words::tr("it is not a folder");
  if (ec == std::errc::file_exists)
    return Words::tr("a file of that name is in the way");
  if (ec == std::errc::filename_too_long)
    return Words::tr("the name is too long");
  if (ec == std::errc::too_many_symbolic_link_levels)
    return Words::tr("its links go round in a circle");
  return SystemWords(ec);
}

QString OutputFolderFailureText(const workflow::FolderFailure &failure) {
  using Kind = workflow::FolderFailure::Kind;
  // Only the two kinds that name a path read failure.path; Error leaves the switch and is worded
  // from failure.error.
  switch (failure.kind) {
  case Kind::NotSet:
    return Words::tr("no folder is set");
  case Kind::MissingAbove:
    return Words::tr("the folder %1 does not exist").arg(Shown(failure.path));
  case Kind::FileInTheWay:
    return Words::tr("the file %1 is in the way").arg(Shown(failure.path));
  case Kind::Error:
    break;
  }
  return FolderFailureText(failure.error);
}

QString ExportFailureText(workflow::ExportStatus status, std::error_code ec) {
  using workflow::ExportStatus;
  // The status decides first; the error code is consulted for WriteFailed alone.
  switch (status) {
  case ExportStatus::Written:
    return {};
  case ExportStatus::NoSource:
    return Words::tr("there is no picture to write");
  case ExportStatus::SameAsSource:
    return Words::tr("it would replace its own source file");
  case ExportStatus::RenderFailed:
    return Words::tr("there is not enough memory");
  case ExportStatus::WriteFailed:
    break;
  }
  // A failed write without a system error is put down to the encoding. This has to come before the
  // comparisons, since a zero code matches none of them and would end in the system's words for
  // success.
  if (!ec)
    return Words::tr("the picture could not be encoded");
  // EDQUOT, an exhausted disk quota, has no std::errc name, so it is compared by raw value.
  if (ec == std::errc::no_space_on_device || ec.value() == EDQUOT)
    return Words::tr("the disk is full");
  if (ec == std::errc::read_only_file_system)
    return Words::tr("the disk is read-only");
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted)
    return Words::tr("permission denied");
  // Both codes mean the same to the user at this point, whereas FolderFailureText words them
  // separately.
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
    return Words::tr("the output folder is gone");
  if (ec == std::errc::file_too_large)
    return Words::tr("the file is larger than the disk takes");
  return SystemWords(ec);
}

QString ExportNotStartedText() {
  return Words::tr("the export could not be started");
}

QString ResumeNoticeText(const QString &lastSaved, bool atEnd) {
  // The name is filled in after the choice, so both sentences, and their translations, need the %1
  // marker.
  return (atEnd ? Words::tr("Reopened at %1, the last image, saved before")
                : Words::tr("Continuing after %1, the last image saved before"))
      .arg(lastSaved);
}

QString SavedAsText(const QString &outputPath) {
  return Words::tr("saved as %1").arg(outputPath);
}

} // namespace quorvix::ui
