/*
 * Checks the preset tables against stored blocks that the helpers below assemble by hand. A block
 * is a row of fixed-size records, and the tests load blocks, compare names and fields, and write
 * them back. A missing block brings the built-in defaults, while a present one, even empty, is
 * used as it is. The later tests check which odd records and entry numbers yield no effective
 * preset, which means automatic framing.
 */
#include "settings/PresetTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace quorvix::settings {
namespace {

// Blocks built by hand, byte by byte, independent of the code under test.
void PutLE(QByteArray &out, uint32_t v, int bytes) {
  // Emits the lowest byte first: 0x01020304 in 4 bytes becomes 04 03 02 01. More than 4 bytes
  // would shift a 32-bit value by 32, which is undefined.
  for (int i = 0; i < bytes; ++i) {
    out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
}

// Pads the field with zero units; a name as long as the field gets no terminator, and a longer one
// is cut.
void PutName(QByteArray &out, std::u16string_view name, int units) {
  for (int i = 0; i < units; ++i) {
    PutLE(out, i < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(i)] : 0, 2);
  }
}

// The 10 name units take 20 bytes and the three 4-byte fields 12, 32 in all. The sides come as bit
// patterns, so a test can state the exact float.
QByteArray SizeRecordBytes(std::u16string_view name, int32_t kind, uint32_t longBits,
                           uint32_t shortBits) {
  QByteArray out;
  PutName(out, name, 10);
  PutLE(out, static_cast<uint32_t>(kind), 4);
  PutLE(out, longBits, 4);
  PutLE(out, shortBits, 4);
  return out;
}

// Six name units make 12 bytes and the number 4 more, 16 in all.
QByteArray ResolutionRecordBytes(std::u16string_view name, int32_t dpi) {
  QByteArray out;
  PutName(out, name, 6);
  PutLE(out, static_cast<uint32_t>(dpi), 4);
  return out;
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

float FromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

TEST(DefaultTables, StoredFormIsBitExact) {
  struct Row {
    std::u16string_view name;
    int32_t kind;
    uint32_t longBits, shortBits;
  };
  // The longer side comes first even where the name has it last, and the centimetre rows hold
  // sides that differ from the name: "9 x 13cm" is 0x414B3333 and 0x410E6666, that is 12.7 by 8.9.
  const Row rows[] = {
      {u"5 : 4", 0, 0x40A00000, 0x40800000},     {u"4 : 3", 0, 0x40800000, 0x40400000},
      {u"ISO 216", 0, 0x3FB504D5, 0x3F800000},   {u"3 : 2", 0, 0x40400000, 0x40000000},
      {u"8 : 5", 0, 0x41000000, 0x40A00000},     {u"16 : 9", 0, 0x41800000, 0x41100000},
      {u"800x600", 1, 0x44480000, 0x44160000},   {u"1024x768", 1, 0x44800000, 0x44400000},
      {u"1600x1200", 1, 0x44C80000, 0x44960000}, {u"3.5 x 5\"", 2, 0x40A00000, 0x40600000},
      {u"4 x 6\"", 2, 0x40C00000, 0x40800000},   {u"4.5 x 6\"", 2, 0x40C00000, 0x40900000},
      {u"5 x 7\"", 2, 0x40E00000, 0x40A00000},   {u"6 x 8\"", 2, 0x41000000, 0x40C00000},
      {u"8 x 10\"", 2, 0x41200000, 0x41000000},  {u"8 x 12\"", 2, 0x41400000, 0x41000000},
      {u"9 x 13cm", 3, 0x414B3333, 0x410E6666},  {u"10 x 15cm", 3, 0x41733333, 0x41233333},
      {u"11 x 15cm", 3, 0x41733333, 0x41366666}, {u"13 x 18cm", 3, 0x418E6666, 0x414B3333},
      {u"15 x 20cm", 3, 0x41A26666, 0x41733333}, {u"15 x 23cm", 3, 0x41B66666, 0x41733333},
      {u"20 x 30cm", 3, 0x41F40000, 0x41A26666},
  };
  QByteArray expectedSizes;
  for (const Row &r : rows) {
    expectedSizes += SizeRecordBytes(r.name, r.kind, r.longBits, r.shortBits);
  }
  QByteArray expectedResolutions;
  for (int dpi : {72, 96, 100, 150, 200, 300, 400, 600}) {
    expectedResolutions += ResolutionRecordBytes(QString::number(dpi).toStdU16String(), dpi);
  }

  PresetTables tables;
  tables.LoadSizes(std::nullopt);
  tables.LoadResolutions(std::nullopt);
  EXPECT_EQ(tables.SizeBlock(), expectedSizes);
  EXPECT_EQ(tables.ResolutionBlock(), expectedResolutions);
  // The stored value is 1.41421 as a float, 30 steps below the float nearest the true root, so
  // computing the root would change the block's bytes.
  EXPECT_EQ(Bits(tables.Sizes()[2].longSide), 0x3FB504D5u); // not sqrt(2), 0x3FB504F3

  // Entry n of a list is record n - 1.
  const QStringList sizes = tables.SizeNames();
  ASSERT_EQ(sizes.size(), 23);
  EXPECT_EQ(sizes[9], QStringLiteral("3.5 x 5\""));
  // Compares the pointer, not the contents: SizeRecord hands out the table's own element, and
  // entry 0, the automatic choice, has none.
  EXPECT_EQ(tables.SizeRecord(10), &tables.Sizes()[9]);
  EXPECT_EQ(tables.SizeRecord(0), nullptr);
  const QStringList resolutions = tables.ResolutionNames();
  ASSERT_EQ(resolutions.size(), 8);
  EXPECT_EQ(resolutions[5], QStringLiteral("300"));
  EXPECT_EQ(tables.ResolutionRecord(6)->dpi, 300);
}

// Records are little-endian whatever the host; the bytes come back unchanged.
TEST(PresetRecords, ReadsFieldsLittleEndian) {
  const QByteArray bytes = SizeRecordBytes(u"ab", 0x01020304, 0x41200000, 0x40A00000);
  const std::vector<SizePreset> read = ReadSizeBlock(
      {reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<std::size_t>(32)});
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Name(), QStringLiteral("ab"));
  EXPECT_EQ(read[0].kind, 0x01020304);
  EXPECT_EQ(read[0].longSide, 10.0f);
  EXPECT_EQ(read[0].shortSide, 5.0f);
  EXPECT_EQ(WriteSizeBlock(read), bytes);
}

// The size count is the length / 32 rounded down and the resolution count the length / 16; a
// missing key expects the 23 and 8 defaults instead.
struct BlockCase {
  const char *label;
  int sizeBytes; // -1: key missing
  int resolutionBytes;
  int sizeRecords;
  int resolutionRecords;
};

class BlockLength : public ::testing::TestWithParam<BlockCase> {};

// Whole records only, from a block filled with distinct records; a trailing partial record is
// dropped and not written back.
TEST_P(BlockLength, WholeRecordsLoadAndWriteBack) {
  const BlockCase &c = GetParam();
  auto makeBlock = [](int length, int recordSize) -> std::optional<QByteArray> {
    if (length < 0) {
      return std::nullopt;
    }
    QByteArray block;
    // Adds whole records until the length is reached, then cuts: for 70 bytes it builds three size
    // records, 96 bytes, and keeps 2 x 32 + 6. Length 0 skips the loop and yields a present but
    // empty block.
    for (int i = 0; block.size() < length; ++i) {
      block += recordSize == 32
                   ? SizeRecordBytes(u"r" + QString::number(i).toStdU16String(), i, Bits(10.0f + i),
                                     Bits(5.0f))
                   : ResolutionRecordBytes(QString::number(70 + i).toStdU16String(), 70 + i);
    }
    block.truncate(length);
    return block;
  };
  const std::optional<QByteArray> sizeBlock = makeBlock(c.sizeBytes, 32);
  const std::optional<QByteArray> resolutionBlock = makeBlock(c.resolutionBytes, 16);

  PresetTables tables;
  tables.LoadSizes(sizeBlock);
  tables.LoadResolutions(resolutionBlock);
  // The entry count is one above the records, for the automatic entry that the name lists leave
  // out.
  EXPECT_EQ(tables.SizeEntryCount(), c.sizeRecords + 1);
  EXPECT_EQ(tables.ResolutionEntryCount(), c.resolutionRecords + 1);
  EXPECT_EQ(tables.SizeNames().size(), c.sizeRecords);
  EXPECT_EQ(tables.ResolutionNames().size(), c.resolutionRecords);
  if (sizeBlock) {
    EXPECT_EQ(tables.SizeBlock(), sizeBlock->left(c.sizeRecords * 32));
    if (c.sizeRecords > 1) {
      EXPECT_EQ(tables.SizeNames()[1], QStringLiteral("r1"));
    }
  }
  if (resolutionBlock) {
    EXPECT_EQ(tables.ResolutionBlock(), resolutionBlock->left(c.resolutionRecords * 16));
  }
}

// The label becomes part of the test's name, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockLength,
                         ::testing::Values(BlockCase{"empty", 0, 0, 0, 0},
                                           BlockCase{"partial", 31, 15, 0, 0},
                                           BlockCase{"two", 64, 32, 2, 2},
                                           BlockCase{"two_and_part", 70, 40, 2, 2},
                                           BlockCase{"missing", -1, -1, 23, 8}),
                         [](const auto &info) { return std::string(info.param.label); });

// A name that fills its field without a terminator ends at the field's end, never beyond.
TEST(PresetRecords, NameWithoutTerminatorEndsAtField) {
  QByteArray sizes = SizeRecordBytes(u"ABCDEFGHIJ", 0, Bits(2.0f), Bits(1.0f));
  sizes += SizeRecordBytes(u"next", 0, Bits(2.0f), Bits(1.0f));
  // A resolution name reads within its first five units; the sixth carries no meaning.
  const QByteArray resolutions = ResolutionRecordBytes(u"123456", 300);
  // Units after a terminator carry no meaning either, but are kept byte for byte.
  const QByteArray afterTerminator =
      SizeRecordBytes(std::u16string_view(u"ab\0xyz", 6), 0, Bits(2.0f), Bits(1.0f));

  PresetTables tables;
  // afterTerminator is built with an explicit length of 6, as a plain literal would end at its
  // zero and lose xyz.
  tables.LoadSizes(sizes + afterTerminator);
  tables.LoadResolutions(resolutions);
  EXPECT_EQ(tables.SizeNames(), (QStringList{"ABCDEFGHIJ", "next", "ab"}));
  EXPECT_EQ(tables.ResolutionNames(), (QStringList{"12345"}));
  EXPECT_EQ(tables.SizeBlock(), sizes + afterTerminator);
  EXPECT_EQ(tables.ResolutionBlock(), resolutions);
}

// The dialog's tables replace both; names are copied into their fields with a terminator.
TEST(PresetTables, ReplaceTerminatesNamesWithinFields) {
  SizePreset longName;
  longName.name.fill(u'x'); // ten units, no terminator
  longName.kind = 1;
  longName.longSide = 800.0f;
  longName.shortSide = 600.0f;
  ResolutionPreset longDpi;
  longDpi.name.fill(u'9');
  longDpi.dpi = 99999;

  PresetTables tables;
  tables.LoadSizes(std::nullopt);
  tables.LoadResolutions(std::nullopt);
  // Unlike loading, this rewrites the name fields: the ten-unit name keeps nine units and the
  // resolution name four.
  tables.Replace({longName, SizePreset::Make(u"4 : 3", 0, 4.0f, 3.0f)}, {longDpi});
  EXPECT_EQ(tables.SizeNames(), (QStringList{"xxxxxxxxx", "4 : 3"}));
  EXPECT_EQ(tables.ResolutionNames(), (QStringList{"9999"}));
  // Byte 18 starts the tenth name unit; in the resolution name byte 8 starts the fifth, so its
  // last two units are both zero.
  EXPECT_EQ(tables.SizeBlock().mid(18, 2), QByteArray(2, '\0'));
  EXPECT_EQ(tables.ResolutionBlock().mid(8, 4), QByteArray(4, '\0'));
  EXPECT_EQ(tables.SizeRecord(1)->longSide, 800.0f);

  // Releasing leaves only the automatic size entry and does not bring the defaults back.
  tables.Release();
  EXPECT_EQ(tables.SizeEntryCount(), 1);
  EXPECT_TRUE(tables.ResolutionBlock().isEmpty());
}

struct SizeReading {
  const char *label;
  int32_t kind;
  float longSide, shortSide;
  bool framesLikeAuto;
  int32_t effectiveKind;
};

// How records that only an edit from outside can produce are read by the frame and export.
TEST(EffectivePresets, OddSizeRecords) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A kind outside the known ones falls back to 0 and keeps the sides, whereas a side that is not
  // finite and positive discards the record. Two good sides can still fail together: 1e38 / 1e-38
  // is about 1e76, beyond a float's 3.4e38. The smallest positive float passes, as its ratio to
  // itself is 1. Sides in the wrong order are not swapped.
  const SizeReading cases[] = {
      {"ordinary", 2, 6.0f, 4.0f, false, 2},
      {"longer side second", 1, 600.0f, 800.0f, false, 1},
      {"kind 99", 99, 4.0f, 3.0f, false, 0},
      {"kind -1", -1, 4.0f, 3.0f, false, 0},
      {"nan side", 0, nan, 3.0f, true, 0},
      {"infinite side", 1, inf, 3.0f, true, 0},
      {"negative side", 1, 800.0f, -600.0f, true, 0},
      {"zero side", 2, 0.0f, 0.0f, true, 0},
      {"negative zero", 0, 4.0f, -0.0f, true, 0},
      {"ratio overflows", 0, 1e38f, 1e-38f, true, 0},
      {"smallest positive", 0, FromBits(1), FromBits(1), false, 0},
  };
  for (const SizeReading &c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<framing::SizePresetValue> effective =
        EffectiveSizePreset(SizePreset::Make(u"odd", c.kind, c.longSide, c.shortSide));
    EXPECT_EQ(!effective.has_value(), c.framesLikeAuto);
    if (effective) {
      EXPECT_EQ(static_cast<int32_t>(effective->unit), c.effectiveKind);
      EXPECT_EQ(effective->longSide, c.longSide);
      EXPECT_EQ(effective->shortSide, c.shortSide);
      EXPECT_EQ(effective->name, QStringLiteral("odd"));
    }
  }
  for (int32_t dpi : {0, -5, std::numeric_limits<int32_t>::min()}) {
    EXPECT_FALSE(EffectiveResolutionPreset(ResolutionPreset::Make(dpi)).has_value()) << dpi;
  }
  // Positive values have no upper bound here. The largest has ten digits and cannot fit the
  // six-unit name, so the expected name is taken from Make, not from the number.
  for (int32_t dpi : {1, 300, std::numeric_limits<int32_t>::max()}) {
    const std::optional<framing::ResolutionPresetValue> effective =
        EffectiveResolutionPreset(ResolutionPreset::Make(dpi));
    ASSERT_TRUE(effective) << dpi;
    EXPECT_EQ(effective->dpi, dpi);
    EXPECT_EQ(effective->name, ResolutionPreset::Make(dpi).Name());
  }
}

TEST(EffectivePresets, EntriesOutsideTheListsAreAuto) {
  PresetTables tables;
  tables.LoadSizes(std::nullopt);
  tables.LoadResolutions(std::nullopt);
  // 24 is one past the last size entry, 23; 1 << 30 times a 32-byte record would overflow an int.
  for (int entry : {0, -1, 24, 1 << 30}) {
    EXPECT_FALSE(tables.EffectiveSize(entry).has_value()) << entry;
    EXPECT_FALSE(tables.EffectiveResolution(entry).has_value()) << entry;
  }
  EXPECT_EQ(tables.EffectiveSize(23)->name, QStringLiteral("20 x 30cm"));
  EXPECT_EQ(tables.EffectiveResolution(8)->dpi, 600);
}

} // namespace
} // namespace quorvix::settings
