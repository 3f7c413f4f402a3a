#pragma once
// The two preset records and their stored byte form. A record is a plain value; the stored
// form is little-endian, field by field, so blocks read the same on every machine. Any thread.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvix::settings {

inline constexpr std::size_t kSizeRecordBytes = 32;
inline constexpr std::size_t kResolutionRecordBytes = 16;

inline constexpr int kSizeNameUnits = 10;      // UTF-16 units in a size record's name field
inline constexpr int kMaxSizeNameLength = 9;   // leaves room for the terminator
inline constexpr int kResolutionNameUnits = 6; // UTF-16 units in a resolution record's field
inline constexpr int kResolutionNameSpan = 5;  // the meaningful part; the sixth unit is unused
inline constexpr int kMaxResolutionNameLength = 4;

// What a size preset's two values measure. The preset editor's unit list uses these as its
// entry indices.
enum SizeKind : int32_t {
  kKindRatio = 0,
  kKindPixels = 1,
  kKindInches = 2,
  kKindCentimetres = 3,
};

// One size/aspect-ratio preset, 32 bytes stored: name (10 units), kind, longSide, shortSide.
// Records the program makes have longSide >= shortSide; records read from the store are kept
// exactly as read (see PresetTables for how odd ones are interpreted).
struct SizePreset {
  std::array<char16_t, kSizeNameUnits> name{};
  int32_t kind = kKindRatio;
  float longSide = 0.0f;
  float shortSide = 0.0f;

  // The name up to its terminator, or the whole field when it has none.
  QString Name() const;
  // Copies at most kMaxSizeNameLength units of text and terminates; the rest of the field is 0.
  void SetName(QStringView text);

  static SizePreset Make(QStringView name, int32_t kind, float longSide, float shortSide);

  friend bool operator==(const SizePreset &, const SizePreset &) = default;
};

// One resolution preset, 16 bytes stored: name (6 units, the digits of dpi), dpi.
struct ResolutionPreset {
  std::array<char16_t, kResolutionNameUnits> name{};
  int32_t dpi = 0;

  // The name up to its terminator, read within the first kResolutionNameSpan units.
  QString Name() const;
  // Copies at most kMaxResolutionNameLength units and terminates; the rest of the field is 0.
  void SetName(QStringView text);

  // A record whose name is the decimal text of dpi.
  static ResolutionPreset Make(int32_t dpi);

  friend bool operator==(const ResolutionPreset &, const ResolutionPreset &) = default;
};

// One record from / to exactly its stored size.
SizePreset ReadSizeRecord(std::span<const uint8_t, kSizeRecordBytes> bytes);
void WriteSizeRecord(const SizePreset &preset, std::span<uint8_t, kSizeRecordBytes> out);
ResolutionPreset ReadResolutionRecord(std::span<const uint8_t, kResolutionRecordBytes> bytes);
void WriteResolutionRecord(const ResolutionPreset &preset,
                           std::span<uint8_t, kResolutionRecordBytes> out);

// A block is records back to back. Reading takes length / record size whole records and
// ignores the bytes of a trailing partial record.
std::vector<SizePreset> ReadSizeBlock(std::span<const uint8_t> block);
std::vector<ResolutionPreset> ReadResolutionBlock(std::span<const uint8_t> block);
QByteArray WriteSizeBlock(std::span<const SizePreset> presets);
QByteArray WriteResolutionBlock(std::span<const ResolutionPreset> presets);

// The tables installed when the store holds no block: 23 size presets, 8 resolutions.
const std::vector<SizePreset> &DefaultSizePresets();
const std::vector<ResolutionPreset> &DefaultResolutionPresets();

} // namespace quorvix::settings
