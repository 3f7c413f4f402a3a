// libFuzzer target: the preset block parser and everything built on it. The input is taken
// as a stored "sardat" and "resdat" pair; any violated property aborts.
//
// Input: byte 0 = flags (bit 0: size block present, bit 1: resolution block present),
// byte 1 = where the rest is split between the two blocks, then the blocks.

#include "settings/PresetTables.h"
#include "settings/PresetValidation.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace quorvix::settings;

namespace {

// Calls abort rather than assert, so the checks also hold in builds with NDEBUG.
void Require(bool ok) {
  if (!ok) {
    std::abort();
  }
}

bool Usable(float v) {
  return std::isfinite(v) && v > 0.0f;
}

// Compares the loaded tables with the raw input, so it has to run before Replace changes them. An
// absent block stands for 23 size or 8 resolution records; a block that is present but empty
// stands for none.
void CheckTables(const PresetTables &tables, const std::optional<QByteArray> &sizes,
                 const std::optional<QByteArray> &resolutions) {
  // The division drops an incomplete record at the end: 70 bytes give 2 records, and SizeBlock
  // must then return the first 64 bytes.
  const qsizetype sizeRecords = sizes ? sizes->size() / 32 : 23;
  const qsizetype resolutionRecords = resolutions ? resolutions->size() / 16 : 8;
  // Entry 0 is not backed by a record, hence the extra one. The name lists leave it out, which is
  // why one is added to their sizes below.
  Require(tables.SizeEntryCount() == sizeRecords + 1);
  Require(tables.ResolutionEntryCount() == resolutionRecords + 1);
  if (sizes) {
    Require(tables.SizeBlock() == sizes->left(sizeRecords * 32));
  }
  if (resolutions) {
    Require(tables.ResolutionBlock() == resolutions->left(resolutionRecords * 16));
  }

  const QStringList sizeTexts = tables.SizeNames();
  const QStringList resolutionTexts = tables.ResolutionNames();
  Require(sizeTexts.size() + 1 == tables.SizeEntryCount());
  Require(resolutionTexts.size() + 1 == tables.ResolutionEntryCount());
  for (qsizetype i = 0; i < sizeTexts.size(); ++i) {
    Require(sizeTexts[i].size() <= kSizeNameUnits && !sizeTexts[i].contains(QChar(0)));
  }
  for (qsizetype i = 0; i < resolutionTexts.size(); ++i) {
    Require(resolutionTexts[i].size() <= kResolutionNameSpan &&
            !resolutionTexts[i].contains(QChar(0)));
  }

  // Runs from one below the first entry to one past the last, so out-of-range indexes are asked
  // for as well. Those and entry 0 must give no value.
  for (int entry = -1; entry <= tables.SizeEntryCount(); ++entry) {
    const std::optional<quorvix::framing::SizePresetValue> p = tables.EffectiveSize(entry);
    Require(!p || (entry >= 1 && entry < tables.SizeEntryCount()));
    if (p) {
      Require(static_cast<int32_t>(p->unit) >= kKindRatio &&
              static_cast<int32_t>(p->unit) <= kKindCentimetres);
      Require(Usable(p->longSide) && Usable(p->shortSide));
      // Two usable sides can still have an unusable ratio: 1e38 / 1e-38 overflows a float to
      // infinity, and the inverse underflows to 0. Both directions are therefore checked.
      Require(Usable(p->longSide / p->shortSide) && Usable(p->shortSide / p->longSide));
    }
  }
  for (int entry = -1; entry <= tables.ResolutionEntryCount(); ++entry) {
    const std::optional<quorvix::framing::ResolutionPresetValue> p =
        tables.EffectiveResolution(entry);
    Require(!p || (entry >= 1 && entry < tables.ResolutionEntryCount() && p->dpi >= 1));
  }
}

// The editor's rules on values taken from the input: an entry they accept always gives a
// record the frame and the export can use as it is.
void CheckValidation(const uint8_t *data, size_t size) {
  // Four bytes for each side and one for the unit; with exactly nine the name is empty.
  if (size < 9) {
    return;
  }
  float width, height;
  // Copied because the input has no float alignment. Any bit pattern can arrive, so
  // IsValidSizeEntry also meets NaN, infinities and negative numbers.
  std::memcpy(&width, data, 4);
  std::memcpy(&height, data + 4, 4);
  const int unit = data[8] % 5; // 4: no unit chosen
  const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data + 9),
                                         static_cast<qsizetype>(std::min<size_t>(size - 9, 12)));
  if (IsValidSizeEntry(unit, width, height, name) && unit <= kKindCentimetres) {
    const SizePreset p = MakeSizePreset(name, unit, width, height);
    Require(p.longSide >= p.shortSide);
    const std::optional<quorvix::framing::SizePresetValue> effective = EffectiveSizePreset(p);
    Require(effective.has_value() && static_cast<int>(effective->unit) == unit);
    Require(!p.Name().isEmpty() && p.Name().size() <= kMaxSizeNameLength);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) {
    return 0;
  }
  const uint8_t flags = data[0];
  const size_t rest = size - 2;
  // Scales byte 1 to 0..rest: with 100 bytes left, 51 puts the split at 20, 0 leaves the first
  // block empty and 255 gives it everything.
  const size_t split = rest * data[1] / 255;
  const char *bytes = reinterpret_cast<const char *>(data + 2);
  std::optional<QByteArray> sizes;
  std::optional<QByteArray> resolutions;
  // A clear bit leaves the optional unset, which is a different case from a block of zero length.
  // The split holds either way, so the resolution block starts at the same place without a size
  // block.
  if (flags & 1) {
    sizes = QByteArray(bytes, static_cast<qsizetype>(split));
  }
  if (flags & 2) {
    resolutions = QByteArray(bytes + split, static_cast<qsizetype>(rest - split));
  }

  PresetTables tables;
  tables.LoadSizes(sizes);
  tables.LoadResolutions(resolutions);
  CheckTables(tables, sizes, resolutions);

  // Handing the same records back as the dialog would: names end within their fields.
  const std::vector<SizePreset> sizeRecords = tables.Sizes();
  // Both lists are held as copies, since Replace overwrites the tables they came from and the
  // loops below compare old with new.
  const std::vector<ResolutionPreset> resolutionRecords = tables.Resolutions();
  tables.Replace(sizeRecords, resolutionRecords);
  Require(tables.Sizes().size() == sizeRecords.size());
  Require(tables.Resolutions().size() == resolutionRecords.size());
  for (size_t i = 0; i < sizeRecords.size(); ++i) {
    const SizePreset &p = tables.Sizes()[i];
    Require(p.name[kMaxSizeNameLength] == 0);
    // Replace may shorten a name to make room for its terminator, so the new name need only be a
    // prefix of the old one.
    Require(sizeRecords[i].Name().startsWith(p.Name()));
    Require(std::memcmp(&p.kind, &sizeRecords[i].kind, 4) == 0);
    // Compared as bytes because the stored side may be NaN, which is not equal to itself under ==.
    Require(std::memcmp(&p.longSide, &sizeRecords[i].longSide, 4) == 0);
  }
  for (size_t i = 0; i < resolutionRecords.size(); ++i) {
    const ResolutionPreset &p = tables.Resolutions()[i];
    Require(p.name[kMaxResolutionNameLength] == 0 && p.name[kResolutionNameUnits - 1] == 0);
    Require(resolutionRecords[i].Name().startsWith(p.Name()));
  }

  // Reads the same bytes again, this time as editor values, whatever the flags said about the
  // blocks.
  CheckValidation(data + 2, rest);
  return 0;
}
