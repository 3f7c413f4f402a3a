// The words made from the values and reasons the modules below the window return.

#include "ui/Texts.h"

#include "settings/PresetRecords.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quorvix::ui {
namespace {

// The automatic entry goes ahead of the stored names, so stored preset i stands at index i + 1: "4
// : 3" is stored first and comes out at index 1. An empty preset list still yields that one entry,
// never an empty list.
TEST(Texts, PresetListsAndUnits) {
  EXPECT_EQ(PresetListTexts({"4 : 3", "300"}),
            (QStringList{QString::fromUtf16(u"自动"), "4 : 3", "300"}));
  EXPECT_EQ(PresetListTexts({}), QStringList{AutoEntryText()});
  // The unit list is indexed by the stored kind.
  const QStringList units = SizeUnitCaptions();
  // Asserted rather than expected, because the lookups below would read past the end of a shorter
  // list. Centimetres is the highest kind, so the size has to be that kind plus one.
  ASSERT_EQ(units.size(), settings::kKindCentimetres + 1);
  EXPECT_EQ(units[settings::kKindRatio], "asp.ratio");
  EXPECT_EQ(units[settings::kKindPixels], QString::fromUtf16(u"象素"));
  EXPECT_EQ(units[settings::kKindInches], QString::fromUtf16(u"英寸"));
  EXPECT_EQ(units[settings::kKindCentimetres], "cm");
}

TEST(Texts, InfoLine) {
  // Kilobytes are rounded up to whole ones: 1 byte gives 1, and 1025 bytes give 2. The number then
  // prints with at most six significant digits, so large files switch to exponent form: 1023999999
  // bytes round up to 1000000 KB, shown as 1e+06, and 2147483648 bytes are 2097152 KB, shown as
  // 2.09715e+06.
  struct Case {
    std::uintmax_t bytes;
    const char *size;
  } cases[] = {{0, "0"},
               {1, "1"},
               {1024, "1"},
               {1025, "2"},
               {5 * 1024 * 1024, "5120"},
               {1023999999, "1e+06"},
               {2147483648ull, "2.09715e+06"}};
  for (const Case &c : cases) {
    const QString line =
        FormatInfoLine("IMG_0001.JPG", 4000, 3000, workflow::SizeInKb(c.bytes), "date");
    EXPECT_EQ(line, QString("IMG_0001.JPG;  4000x3000 pix;  %1 KB;  date").arg(c.size)) << c.bytes;
  }
  // An empty date keeps its separator, so the line still ends in a semicolon and two spaces.
  EXPECT_EQ(FormatInfoLine("名字.jpg", 1, 2, 3.0f, ""),
            QStringLiteral("名字.jpg;  1x2 pix;  3 KB;  "));
  EXPECT_FALSE(FormatFileTime(std::time_t(1700000000)).isEmpty());

  // A file found cut short says so at the end of its line.
  workflow::PreparedFile f;
  f.name = "cut.jpg";
  // In order: width, height, size in KB and file time. The expected date below comes from
  // FormatFileTime itself, so the check does not depend on how a time is written.
  f.facts = {320, 240, 3.0f, 1700000000};
  const QString whole = "cut.jpg;  320x240 pix;  3 KB;  " + FormatFileTime(1700000000);
  EXPECT_EQ(InfoLineText(f), whole);
  f.incomplete = true;
  EXPECT_EQ(InfoLineText(f), whole + ";  incomplete");
  EXPECT_EQ(CounterText(3, 8), "3/8");
}

TEST(Texts, ResolutionCaptions) {
  using workflow::ResolutionCaption;
  // The figure's scale depends on the caption. For an enlargement it counts tenths, so 11 reads
  // 1.1 and 123 reads 12.3, and 20 keeps its zero as 2.0. For the effective resolution it is the
  // dpi number as it stands. With no caption the text is empty.
  struct Case {
    ResolutionCaption caption;
    long figure;
    const char16_t *text;
  } cases[] = {
      {ResolutionCaption::None, 0, u""},
      {ResolutionCaption::EffectiveDpi, 182, u"有效 182 dpi"},
      {ResolutionCaption::Enlargement, 11, u"放大 1.1×"},
      {ResolutionCaption::Enlargement, 20, u"放大 2.0×"},
      {ResolutionCaption::Enlargement, 123, u"放大 12.3×"},
  };
  for (const Case &c : cases) {
    workflow::ExportResolution r;
    r.caption = c.caption;
    r.captionFigure = c.figure;
    EXPECT_EQ(ResolutionCaptionText(r), QString::fromUtf16(c.text)) << c.figure;
  }
}

TEST(Texts, StatusLineTwo) {
  // The words and the file name are joined without a space; the decode state alone picks the
  // words.
  EXPECT_EQ(DecodingText(workflow::SlotDecode::Loading, "img7.jpg"),
            QString::fromUtf16(u"正装载img7.jpg"));
  EXPECT_EQ(DecodingText(workflow::SlotDecode::Staging, "img8.jpg"),
            QString::fromUtf16(u"暂存img8.jpg"));
  EXPECT_EQ(SavingText("a.jpg"), QString::fromUtf16(u"保存a.jpg"));
  EXPECT_EQ(OutputFolderText("/p/q"), QString::fromUtf16(u"输出文件夹:  /p/q"));
  // A name is put in whole, whatever it holds.
  EXPECT_EQ(SavingText("%1 %2.jpg"), QString::fromUtf16(u"保存%1 %2.jpg"));
}

TEST(Texts, FolderFailures) {
  // Two different codes may share one reason, as the first two rows do. A code without words of
  // its own falls back to the system's message, which the last row covers.
  struct Case {
    std::errc code;
    const char *reason;
  } cases[] = {
      {std::errc::permission_denied, "permission denied"},
      {std::errc::operation_not_permitted, "permission denied"},
      {std::errc::read_only_file_system, "the disk is read-only"},
      {std::errc::no_space_on_device, "the disk is full"},
      {std::errc::no_such_file_or_directory, "it does not exist"},
      {std::errc::not_a_directory, "it is not a folder"},
      {std::errc::file_exists, "a file of that name is in the way"},
      {std::errc::filename_too_long, "the name is too long"},
      {std::errc::too_many_symbolic_link_levels, "its links go round in a circle"},
      {std::errc::io_error, "input/output error"}, // the system's words, lower case
  };
  for (const Case &c : cases)
    EXPECT_EQ(FolderFailureText(std::make_error_code(c.code)), QString(c.reason)) << c.reason;

  // Every kind of output folder failure has its words.
  using Kind = workflow::FolderFailure::Kind;
  // The kind decides which of the other two members counts: Error takes its words from the code,
  // while MissingAbove and FileInTheWay put the path into the sentence. NotSet uses neither.
  struct Failure {
    workflow::FolderFailure failure;
    const char *reason;
  } failures[] = {
      {{Kind::NotSet, {}, {}}, "no folder is set"},
      {{Kind::Error, std::make_error_code(std::errc::read_only_file_system), {}},
       "the disk is read-only"},
      {{Kind::MissingAbove, {}, "/media/card"}, "the folder /media/card does not exist"},
      {{Kind::FileInTheWay, {}, "/photos/file"}, "the file /photos/file is in the way"},
  };
  for (const Failure &f : failures)
    EXPECT_EQ(OutputFolderFailureText(f.failure), QString(f.reason)) << f.reason;
}

TEST(Texts, ExportFailures) {
  using workflow::ExportStatus;
  const std::error_code none;
  // The code matters for WriteFailed only, among these rows. Without a code that status means the
  // encoder failed; with one, the code picks the reason. EDQUOT is built from its errno value
  // because std::errc has no name for it, and an exceeded quota reads like a full disk. The
  // not_a_directory code is worded differently here than in FolderFailures, since during an export
  // it tells that the output folder is gone.
  struct Case {
    ExportStatus status;
    std::error_code ec;
    const char *reason;
  } cases[] = {
      {ExportStatus::Written, none, ""},
      {ExportStatus::NoSource, none, "there is no picture to write"},
      {ExportStatus::SameAsSource, none, "it would replace its own source file"},
      {ExportStatus::RenderFailed, none, "there is not enough memory"},
      {ExportStatus::WriteFailed, none, "the picture could not be encoded"},
      {ExportStatus::WriteFailed, std::error_code(EDQUOT, std::generic_category()),
       "the disk is full"},
      {ExportStatus::WriteFailed, std::make_error_code(std::errc::not_a_directory),
       "the output folder is gone"},
      {ExportStatus::WriteFailed, std::make_error_code(std::errc::file_too_large),
       "the file is larger than the disk takes"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ExportFailureText(c.status, c.ec), QString(c.reason)) << c.reason;
}

} // namespace
} // namespace quorvix::ui
