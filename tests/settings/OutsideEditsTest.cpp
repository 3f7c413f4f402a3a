// Settings the program never writes itself, as an edit of the store from outside leaves them:
// they load without harm, give lists that can be shown and presets the frame and the export
// can use.

#include "settings/Settings.h"
#include "support/Fixtures.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace quorvix::settings {
namespace {

// LoadSettings has to read this same section, or the blocks written below would not reach it and
// the record counts in ExpectSane would be off.
const QString kSection = QStringLiteral("3.4");

// Low byte first whatever the host's byte order: 300 in two bytes gives 2C 01. At most four bytes,
// since a shift by 32 or more is undefined.
void PutLE(QByteArray &out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
}

// A size record with its name field filled by `nameUnits` (no terminator when it has ten).
QByteArray SizeRecord(std::u16string_view nameUnits, int32_t kind, float a, float b) {
  QByteArray out;
  // Ten units of two bytes and three fields of four make a record of 32 bytes. A short name is
  // filled up with zeros; units past the tenth are dropped.
  for (int i = 0; i < 10; ++i) {
    PutLE(out, i < static_cast<int>(nameUnits.size()) ? nameUnits[static_cast<size_t>(i)] : 0, 2);
  }
  PutLE(out, static_cast<uint32_t>(kind), 4);
  // The bits are stored as they are, so NaN and infinity reach the loader unconverted.
  PutLE(out, std::bit_cast<uint32_t>(a), 4);
  PutLE(out, std::bit_cast<uint32_t>(b), 4);
  return out;
}

QByteArray ResolutionRecord(std::u16string_view nameUnits, int32_t dpi) {
  QByteArray out;
  // Six units of two bytes and a dpi of four make 16 bytes.
  for (int i = 0; i < 6; ++i) {
    PutLE(out, i < static_cast<int>(nameUnits.size()) ? nameUnits[static_cast<size_t>(i)] : 0, 2);
  }
  PutLE(out, static_cast<uint32_t>(dpi), 4);
  return out;
}

// The finite test rejects NaN and both infinities, the comparison zero and negatives. A denormal
// passes.
bool UsableSide(float v) {
  return std::isfinite(v) && v > 0.0f;
}

// What every consumer of the tables relies on, whatever the blocks held.
void ExpectSane(const PresetTables &tables, const QByteArray &sizeBlock,
                const QByteArray &resolutionBlock) {
  // The division drops an incomplete record at the end: 95 bytes hold two size records or five
  // resolution records.
  const int sizeRecords = static_cast<int>(sizeBlock.size() / 32);
  const int resolutionRecords = static_cast<int>(resolutionBlock.size() / 16);
  // Entry 0 stands for no record, hence the one more. A failed ASSERT leaves only this function,
  // so a caller that wants to stop has to check for failure itself.
  ASSERT_EQ(tables.SizeEntryCount(), sizeRecords + 1);
  ASSERT_EQ(tables.ResolutionEntryCount(), resolutionRecords + 1);

  const QStringList sizes = tables.SizeNames();
  const QStringList resolutions = tables.ResolutionNames();
  ASSERT_EQ(sizes.size(), sizeRecords);
  ASSERT_EQ(resolutions.size(), resolutionRecords);
  for (int i = 0; i < sizes.size(); ++i) {
    // A name may fill all ten units of its field, so its end cannot depend on a terminator.
    EXPECT_LE(sizes[i].size(), 10);
    EXPECT_FALSE(sizes[i].contains(QChar(0)));
  }
  for (int i = 0; i < resolutions.size(); ++i) {
    // One less than the field's six units: the last is not read as part of the name.
    EXPECT_LE(resolutions[i].size(), 5);
    EXPECT_FALSE(resolutions[i].contains(QChar(0)));
  }

  // Written back: the whole records, byte for byte.
  EXPECT_EQ(tables.SizeBlock(), sizeBlock.left(sizeRecords * 32));
  EXPECT_EQ(tables.ResolutionBlock(), resolutionBlock.left(resolutionRecords * 16));

  // The range runs past both ends of the list, so negative entries, entry 0 and entries after the
  // last record are all asked for.
  for (int entry = -2; entry <= sizeRecords + 2; ++entry) {
    const std::optional<framing::SizePresetValue> p = tables.EffectiveSize(entry);
    if (entry < 1 || entry > sizeRecords) {
      EXPECT_FALSE(p.has_value());
    }
    if (p) {
      EXPECT_GE(static_cast<int32_t>(p->unit), 0);
      EXPECT_LE(static_cast<int32_t>(p->unit), 3);
      EXPECT_TRUE(UsableSide(p->longSide) && UsableSide(p->shortSide));
      // The frame's aspect, either way round.
      EXPECT_TRUE(UsableSide(p->longSide / p->shortSide));
      // Both directions are needed: 3e38 / 0.5 overflows to infinity, while its inverse is still a
      // positive denormal.
      EXPECT_TRUE(UsableSide(p->shortSide / p->longSide));
    }
  }
  for (int entry = -2; entry <= resolutionRecords + 2; ++entry) {
    const std::optional<framing::ResolutionPresetValue> p = tables.EffectiveResolution(entry);
    if (entry < 1 || entry > resolutionRecords) {
      EXPECT_FALSE(p.has_value());
    }
    if (p) {
      EXPECT_GE(p->dpi, 1);
    }
  }
}

TEST(OutsideEdits, RandomBlocksOfEveryLength) {
  std::mt19937 rng(20240611);
  // Drawn as int because the standard does not define this distribution for character types.
  std::uniform_int_distribution<int> byte(0, 255);
  // Up to 200 bytes gives as many as six whole size records and twelve resolution records, with
  // every possible length of incomplete tail.
  for (int length = 0; length <= 200; ++length) {
    for (int round = 0; round < 4; ++round) {
      QByteArray sizes(length, '\0');
      QByteArray resolutions(length, '\0');
      for (int i = 0; i < length; ++i) {
        sizes[i] = static_cast<char>(byte(rng));
        resolutions[i] = static_cast<char>(byte(rng));
      }
      SCOPED_TRACE(length);
      PresetTables tables;
      tables.LoadSizes(sizes);
      tables.LoadResolutions(resolutions);
      ExpectSane(tables, sizes, resolutions);
      // Stops at the first bad block instead of repeating its failures for the remaining lengths.
      if (::testing::Test::HasFailure()) {
        return;
      }
    }
  }
}

TEST(OutsideEdits, CraftedRecords) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float snan = std::numeric_limits<float>::signaling_NaN();
  const struct {
    const char *label;
    QByteArray record;
    // True where EffectiveSize has to give no value. In the denormal case each side is usable
    // alone, but their ratio overflows.
    bool framesLikeAuto;
  } sizes[] = {
      {"name without terminator", SizeRecord(u"0123456789", 0, 4, 3), false},
      {"unpaired surrogates", SizeRecord(u"\xD800\xDFFF\xDC00", 0, 4, 3), false},
      {"nan", SizeRecord(u"n", 0, nan, 3), true},
      {"signaling nan", SizeRecord(u"s", 1, 800, snan), true},
      {"infinite", SizeRecord(u"i", 1, inf, 600), true},
      {"minus infinite", SizeRecord(u"i", 2, 6, -inf), true},
      {"negative", SizeRecord(u"m", 2, -6, -4), true},
      {"zero", SizeRecord(u"z", 3, 0, 0), true},
      {"denormal by huge", SizeRecord(u"d", 0, 3e38f, 1e-44f), true},
      {"kind 99", SizeRecord(u"k", 99, 4, 3), false},
      {"kind min", SizeRecord(u"k", INT32_MIN, 4, 3), false},
      {"short side first", SizeRecord(u"p", 1, 600, 800), false},
  };
  // Joined in table order, so the record at index i becomes entry i + 1. The fixed entry numbers
  // below depend on this order.
  QByteArray sizeBlock;
  for (const auto &c : sizes) {
    sizeBlock += c.record;
  }
  const QByteArray resolutionBlock = ResolutionRecord(u"0", 0) + ResolutionRecord(u"-5", -5) +
                                     ResolutionRecord(u"214748", INT32_MAX) +
                                     ResolutionRecord(u"12345\xFFFF", 300);

  PresetTables tables;
  tables.LoadSizes(sizeBlock);
  tables.LoadResolutions(resolutionBlock);
  ExpectSane(tables, sizeBlock, resolutionBlock);
  for (int i = 0; i < static_cast<int>(std::size(sizes)); ++i) {
    EXPECT_EQ(!tables.EffectiveSize(i + 1).has_value(), sizes[i].framesLikeAuto) << sizes[i].label;
  }
  EXPECT_EQ(tables.SizeNames()[0], QStringLiteral("0123456789"));
  EXPECT_EQ(tables.EffectiveSize(10)->unit, framing::SizeUnit::Ratio); // kind 99: a ratio
  EXPECT_EQ(tables.EffectiveSize(12)->longSide, 600.0f);               // kept as stored
  EXPECT_FALSE(tables.EffectiveResolution(1).has_value());
  EXPECT_FALSE(tables.EffectiveResolution(2).has_value());
  EXPECT_EQ(tables.EffectiveResolution(3)->dpi, INT32_MAX);
  // Records without a usable dpi keep their names, so list positions still match entries. The
  // six-unit names are cut to five.
  EXPECT_EQ(tables.ResolutionNames(), (QStringList{"0", "-5", "21474", "12345"}));
}

// Through the real store: blocks and selections written from outside, loaded, saved, loaded
// again.
TEST(OutsideEdits, StoreWithOddBlocksAndSelections) {
  testing::TempDir dir;
  // Affects only QSettings objects created later, so it has to come before the first
  // SettingsStore.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(dir.path().string()));
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(0, 255);
  // 3 and 4 are valid for some block lengths only: 200 bytes give size entries 0 to 6, 95 bytes
  // only 0 to 2.
  const int32_t selections[] = {-1, 0, 3, 4, 1000, INT32_MAX, INT32_MIN};
  for (int32_t selection : selections) {
    for (int length : {0, 1, 31, 32, 33, 95, 200}) {
      QByteArray sizes(length, '\0');
      QByteArray resolutions(length, '\0');
      for (int i = 0; i < length; ++i) {
        sizes[i] = static_cast<char>(byte(rng));
        resolutions[i] = static_cast<char>(byte(rng));
      }
      {
        // Each step opens a store of its own, and the block closes it before the next one opens,
        // so the values pass through the settings storage.
        SettingsStore store;
        store.WriteProfileBinary(kSection, "sardat", sizes);
        store.WriteProfileBinary(kSection, "resdat", resolutions);
        store.WriteProfileInt(kSection, "sarsel", selection);
        store.WriteProfileInt(kSection, "ressel", selection);
      }
      SCOPED_TRACE(::testing::Message() << "selection " << selection << ", length " << length);
      Settings loaded;
      {
        SettingsStore store;
        loaded = LoadSettings(store);
        ExpectSane(loaded.presets, sizes, resolutions);
        EXPECT_GE(loaded.sizeEntry, 0);
        EXPECT_LT(loaded.sizeEntry, loaded.presets.SizeEntryCount());
        EXPECT_GE(loaded.resolutionEntry, 0);
        EXPECT_LT(loaded.resolutionEntry, loaded.presets.ResolutionEntryCount());
        // A selection outside the list falls back to entry 0 and is not clamped to the nearest:
        // 1000 gives 0, not the last entry.
        const bool inList = selection >= 0 && selection < loaded.presets.SizeEntryCount();
        EXPECT_EQ(loaded.sizeEntry, inList ? selection : 0);
        SaveSettings(store, loaded);
      }
      const SettingsStore store;
      const Settings again = LoadSettings(store);
      // Compared with the first load and not with the raw blocks, whose incomplete tails are gone
      // by then. Loading what was saved must change nothing more.
      EXPECT_EQ(again.presets.SizeBlock(), loaded.presets.SizeBlock());
      EXPECT_EQ(again.presets.ResolutionBlock(), loaded.presets.ResolutionBlock());
      EXPECT_EQ(again.sizeEntry, loaded.sizeEntry);
      EXPECT_EQ(again.resolutionEntry, loaded.resolutionEntry);
    }
  }
}

} // namespace
} // namespace quorvix::settings
