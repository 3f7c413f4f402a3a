/*
 * Converts preset records to and from little-endian bytes and supplies the default tables. A block
 * function hands ReadBlock or WriteBlock the function for one record; the template walks the block
 * in steps of the stored size, and the record function moves each field at a fixed offset. Setting
 * a name cuts it to its limit and pads it with zeros, while reading a record copies the whole name
 * field, so units after a terminator are written back as they came.
 */
#include "settings/PresetRecords.h"

#include <algorithm>
#include <bit>

namespace quorvix::settings {

namespace {

// Little-endian field access, one byte at a time, so neither host order nor struct padding
// can leak into the stored form.
uint16_t GetU16(const uint8_t *p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t GetU32(const uint8_t *p) {
  // Each byte is widened to unsigned before its shift; as an int, a top byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutU16(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

template <std::size_t N>
QString NameUpToTerminator(const std::array<char16_t, N> &field, int span) {
  const auto begin = field.begin();
  // The search covers span units only, so a field without a zero yields span characters; span must
  // not exceed N. The QString constructor copies the units, so the result does not depend on the
  // record's lifetime.
  const auto end = std::find(begin, begin + span, u'\0');
  return QString(reinterpret_cast<const QChar *>(field.data()),
                 static_cast<qsizetype>(end - begin));
}

template <std::size_t N> void CopyName(std::array<char16_t, N> &field, QStringView text, int max) {
  // Clearing the field first supplies both the terminator and the padding. This needs max to be
  // smaller than N, as it is for both callers (9 of 10 and 4 of 6). Records compare by whole
  // field, so leftover units would make two equal names differ.
  field.fill(u'\0');
  const qsizetype n = std::min<qsizetype>(text.size(), max);
  for (qsizetype i = 0; i < n; ++i) {
    field[static_cast<std::size_t>(i)] = text[i].unicode();
  }
}

template <typename Record, std::size_t Bytes, typename Read>
std::vector<Record> ReadBlock(std::span<const uint8_t> block, Read read) {
  std::vector<Record> records;
  // With 32-byte records, a block of 70 bytes gives 2 records and bytes 64 to 69 are not read; an
  // empty block gives an empty vector.
  const std::size_t count = block.size() / Bytes;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The record readers take a span of fixed size, which first<Bytes>() produces from the rest of
    // the block; i < count guarantees that enough bytes remain.
    records.push_back(read(block.subspan(i * Bytes).template first<Bytes>()));
  }
  return records;
}

// Bytes stands first so that callers name only it and the other two parameters are deduced.
// ReadBlock has to be told its Record as well, which its arguments do not reveal.
template <std::size_t Bytes, typename Record, typename Write>
QByteArray WriteBlock(std::span<const Record> records, Write write) {
  // The block gets its full size at once, and record i is then written at offset i * Bytes: in a
  // size table, i = 2 starts at byte 64.
  QByteArray block(static_cast<qsizetype>(records.size() * Bytes), '\0');
  auto *out = reinterpret_cast<uint8_t *>(block.data());
  for (std::size_t i = 0; i < records.size(); ++i) {
    write(records[i], std::span<uint8_t, Bytes>(out + i * Bytes, Bytes));
  }
  return block;
}

} // namespace

QString SizePreset::Name() const {
  return NameUpToTerminator(name, kSizeNameUnits);
}

void SizePreset::SetName(QStringView text) {
  CopyName(name, text, kMaxSizeNameLength);
}

SizePreset SizePreset::Make(QStringView name, int32_t kind, float longSide, float shortSide) {
  SizePreset p;
  p.SetName(name);
  p.kind = kind;
  p.longSide = longSide;
  p.shortSide = shortSide;
  return p;
}

QString ResolutionPreset::Name() const {
  // The span is 5 of the 6 units, so a nonzero sixth unit is not shown, although it is stored and
  // takes part in comparison.
  return NameUpToTerminator(name, kResolutionNameSpan);
}

void ResolutionPreset::SetName(QStringView text) {
  CopyName(name, text, kMaxResolutionNameLength);
}

ResolutionPreset ResolutionPreset::Make(int32_t dpi) {
  ResolutionPreset p;
  // The four units SetName keeps hold every value from 0 to 9999, which covers the editor's upper
  // limit of 1200.
  p.SetName(QString::number(dpi));
  p.dpi = dpi;
  return p;
}

// Byte layout: name at 0 to 19, kind at 20, longSide at 24, shortSide at 28. WriteSizeRecord uses
// the same offsets; the two must agree, and blocks already stored depend on them.
SizePreset ReadSizeRecord(std::span<const uint8_t, kSizeRecordBytes> bytes) {
  SizePreset p;
  for (int i = 0; i < kSizeNameUnits; ++i) {
    p.name[static_cast<std::size_t>(i)] = GetU16(bytes.data() + 2 * i);
  }
  p.kind = static_cast<int32_t>(GetU32(bytes.data() + 20));
  // The four bytes are the float's bit pattern, not a number to convert: 0x40A00000 is 5.0, where
  // a numeric cast would give about 1.08e9. Nothing is checked here, so NaN or negative sides get
  // through; EffectiveSizePreset sorts them out.
  p.longSide = std::bit_cast<float>(GetU32(bytes.data() + 24));
  p.shortSide = std::bit_cast<float>(GetU32(bytes.data() + 28));
  return p;
}

void WriteSizeRecord(const SizePreset &preset, std::span<uint8_t, kSizeRecordBytes> out) {
  for (int i = 0; i < kSizeNameUnits; ++i) {
    PutU16(out.data() + 2 * i, preset.name[static_cast<std::size_t>(i)]);
  }
  PutU32(out.data() + 20, static_cast<uint32_t>(preset.kind));
  PutU32(out.data() + 24, std::bit_cast<uint32_t>(preset.longSide));
  PutU32(out.data() + 28, std::bit_cast<uint32_t>(preset.shortSide));
}

// The name takes bytes 0 to 11 and dpi bytes 12 to 15. All six name units are read, including the
// one Name() leaves out, so that writing the record returns it unchanged.
ResolutionPreset ReadResolutionRecord(std::span<const uint8_t, kResolutionRecordBytes> bytes) {
  ResolutionPreset p;
  for (int i = 0; i < kResolutionNameUnits; ++i) {
    p.name[static_cast<std::size_t>(i)] = GetU16(bytes.data() + 2 * i);
  }
  p.dpi = static_cast<int32_t>(GetU32(bytes.data() + 12));
  return p;
}

void WriteResolutionRecord(const ResolutionPreset &preset,
                           std::span<uint8_t, kResolutionRecordBytes> out) {
  for (int i = 0; i < kResolutionNameUnits; ++i) {
    PutU16(out.data() + 2 * i, preset.name[static_cast<std::size_t>(i)]);
  }
  PutU32(out.data() + 12, static_cast<uint32_t>(preset.dpi));
}

std::vector<SizePreset> ReadSizeBlock(std::span<const uint8_t> block) {
  return ReadBlock<SizePreset, kSizeRecordBytes>(block, ReadSizeRecord);
}

std::vector<ResolutionPreset> ReadResolutionBlock(std::span<const uint8_t> block) {
  return ReadBlock<ResolutionPreset, kResolutionRecordBytes>(block, ReadResolutionRecord);
}

QByteArray WriteSizeBlock(std::span<const SizePreset> presets) {
  return WriteBlock<kSizeRecordBytes>(presets, WriteSizeRecord);
}

QByteArray WriteResolutionBlock(std::span<const ResolutionPreset> presets) {
  return WriteBlock<kResolutionRecordBytes>(presets, WriteResolutionRecord);
}

// Built on the first call and shared by reference from then on. Make does not swap the sides, so
// each row must give the larger one first. A name may have at most 9 units, which "1600x1200"
// fills exactly; SetName would cut a longer one without notice.
const std::vector<SizePreset> &DefaultSizePresets() {
  // Single-precision values of the decimals shown; 1.41421f is 0x3FB504D5, not sqrt(2).
  static const std::vector<SizePreset> table = {
      SizePreset::Make(u"5 : 4", kKindRatio, 5.0f, 4.0f),
      SizePreset::Make(u"4 : 3", kKindRatio, 4.0f, 3.0f),
      SizePreset::Make(u"ISO 216", kKindRatio, 1.41421f, 1.0f),
      SizePreset::Make(u"3 : 2", kKindRatio, 3.0f, 2.0f),
      SizePreset::Make(u"8 : 5", kKindRatio, 8.0f, 5.0f),
      SizePreset::Make(u"16 : 9", kKindRatio, 16.0f, 9.0f),
      SizePreset::Make(u"800x600", kKindPixels, 800.0f, 600.0f),
      SizePreset::Make(u"1024x768", kKindPixels, 1024.0f, 768.0f),
      SizePreset::Make(u"1600x1200", kKindPixels, 1600.0f, 1200.0f),
      SizePreset::Make(u"3.5 x 5\"", kKindInches, 5.0f, 3.5f),
      SizePreset::Make(u"4 x 6\"", kKindInches, 6.0f, 4.0f),
      SizePreset::Make(u"4.5 x 6\"", kKindInches, 6.0f, 4.5f),
      SizePreset::Make(u"5 x 7\"", kKindInches, 7.0f, 5.0f),
      SizePreset::Make(u"6 x 8\"", kKindInches, 8.0f, 6.0f),
      SizePreset::Make(u"8 x 10\"", kKindInches, 10.0f, 8.0f),
      SizePreset::Make(u"8 x 12\"", kKindInches, 12.0f, 8.0f),
      // The centimetre sizes carry these values, not the numbers of their names.
      SizePreset::Make(u"9 x 13cm", kKindCentimetres, 12.7f, 8.9f),
      SizePreset::Make(u"10 x 15cm", kKindCentimetres, 15.2f, 10.2f),
      SizePreset::Make(u"11 x 15cm", kKindCentimetres, 15.2f, 11.4f),
      SizePreset::Make(u"13 x 18cm", kKindCentimetres, 17.8f, 12.7f),
      SizePreset::Make(u"15 x 20cm", kKindCentimetres, 20.3f, 15.2f),
      SizePreset::Make(u"15 x 23cm", kKindCentimetres, 22.8f, 15.2f),
      SizePreset::Make(u"20 x 30cm", kKindCentimetres, 30.5f, 20.3f),
  };
  return table;
}

const std::vector<ResolutionPreset> &DefaultResolutionPresets() {
  // Each name is derived from the number, so a new row needs only its dpi; row order is list
  // order.
  static const std::vector<ResolutionPreset> table = {
      ResolutionPreset::Make(72),  ResolutionPreset::Make(96),  ResolutionPreset::Make(100),
      ResolutionPreset::Make(150), ResolutionPreset::Make(200), ResolutionPreset::Make(300),
      ResolutionPreset::Make(400), ResolutionPreset::Make(600),
  };
  return table;
}

} // namespace quorvix::settings
