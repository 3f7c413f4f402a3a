#pragma once
// One decoded image of the sequence: the full-resolution source (shared, immutable once
// decoded, so the export worker may read it while a slot still holds it) and its preview,
// reduced by a power of two to about screen height.
//
// The picture the user works on is the upright one (the file's EXIF orientation applied): the
// preview, the sizes and everything measured on them are upright. The source keeps the pixels
// as stored, with its orientation beside it; whoever draws it composes the turn (no full-size
// upright copy is made).
//
// Threads: LoadIntoSlot may run on any thread on a slot that thread owns; a SlotDecoder is
// called from the user-interface thread and from several staging workers at once.

#include "imaging/Image.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"

#include <QString>

#include <atomic>
#include <filesystem>
#include <memory>

namespace quorvix::workflow {

struct PreviewSize {
  int factor = 1; // a power of two
  int width = 0;  // the picture's width / factor
  int height = 0; // the picture's height / factor
  bool operator==(const PreviewSize &) const = default;
};

// The rows a preview may take: screenHeight - 260, at least 0. The factor is 1 when half the
// picture's height fits in them; otherwise the smallest power of two >= 2 for which height /
// (2 x factor) fits. Integer division throughout, so a reduced preview has more than that many
// rows and at most twice as many plus one.
PreviewSize PreviewScale(int width, int height, int screenHeight);

struct ImageSlot {
  int index = -1;                               // position in the sequence; -1 = empty
  std::shared_ptr<const imaging::Image> source; // as stored in the file
  imaging::Orientation orientation = imaging::Orientation::Normal; // how `source` shows upright
  imaging::Image preview; // Rgb24, upright, PreviewScale of the upright picture
  // The file's metadata as it was when the picture was decoded (the export carries it).
  std::shared_ptr<const imaging::Metadata> metadata;
  int previewFactor = 1;
  // The upright picture's size recorded at decode, so callers need not touch `source` while
  // it is exported.
  int sourceWidth = 0;
  int sourceHeight = 0;
  // The upright picture's resolution: the source's, its sides swapped with the picture's.
  float sourceDpiX = 96.0f;
  float sourceDpiY = 96.0f;

  bool empty() const { return index < 0; }
};

// A picture to show at once while the full one decodes: the file's embedded preview, or a
// DCT-scaled decode, in the picture's stored orientation with at least the rows the screen's
// preview needs, beside the full picture's stored size and orientation.
struct QuickPicture {
  imaging::Image image; // Rgb24; null when there is no quicker way than the full decode
  int width = 0;        // the full picture, as stored
  int height = 0;
  imaging::Orientation orientation = imaging::Orientation::Normal;
  bool embedded = false; // the file's own preview, not a scaled decode
  float dpiX = 0;        // the full picture's resolution as its header gives it; 0: none
  float dpiY = 0;
};

// What a slot needs from the codec; the application uses JpegSlotDecoder, tests a fake.
class SlotDecoder {
public:
  virtual ~SlotDecoder() = default;
  // The file at full resolution in its own orientation, no color profile applied, Rgb24.
  // A null image when it does not decode (or was cancelled).
  virtual imaging::Image DecodeFull(const std::filesystem::path &file,
                                    const std::atomic<bool> *cancel) = 0;
  // The same, also giving the metadata read from the very bytes decoded and the file's
  // orientation (none and Normal by default).
  virtual imaging::Image DecodeFullWithMetadata(const std::filesystem::path &file,
                                                const std::atomic<bool> *cancel,
                                                imaging::Metadata *metadata,
                                                imaging::Orientation *orientation) {
    (void)metadata;
    (void)orientation;
    return DecodeFull(file, cancel);
  }
  // `source` reduced by `factor` (a power of two >= 2) with a box filter.
  virtual imaging::Image ReducePreview(const imaging::Image &source, int factor) = 0;
  // A picture for a screen `screenHeight` high that is quicker to make than the full one;
  // none by default.
  virtual QuickPicture DecodeQuick(const std::filesystem::path &file, int screenHeight) {
    (void)file;
    (void)screenHeight;
    return {};
  }
};

// The real codecs: the picture decoder (JPEG or HEIF by the file's content) at full size,
// box reduction.
class JpegSlotDecoder final : public SlotDecoder {
public:
  imaging::Image DecodeFull(const std::filesystem::path &file,
                            const std::atomic<bool> *cancel) override;
  imaging::Image DecodeFullWithMetadata(const std::filesystem::path &file,
                                        const std::atomic<bool> *cancel,
                                        imaging::Metadata *metadata,
                                        imaging::Orientation *orientation) override;
  imaging::Image ReducePreview(const imaging::Image &source, int factor) override;
  // A JPEG's largest embedded preview that covers the preview's rows and has the picture's
  // shape, else the smallest DCT-scaled decode that covers them; none for a picture shown
  // unreduced and for other formats.
  QuickPicture DecodeQuick(const std::filesystem::path &file, int screenHeight) override;
};

// Decodes `file` into `slot` as image `index`: source, then the upright preview. Returns
// false (slot left empty) when the file no longer decodes or the decode was cancelled.
bool LoadIntoSlot(ImageSlot &slot, int index, const std::filesystem::path &file,
                  SlotDecoder &decoder, int screenHeight,
                  const std::atomic<bool> *cancel = nullptr);

// Fills `slot` as image `index` from the decoder's quick picture: the upright preview at the
// full picture's preview size, the full picture's sizes, and no source, metadata or
// resolution yet (LoadIntoSlot gives them). False (slot left empty) when there is none.
bool LoadQuickIntoSlot(ImageSlot &slot, int index, const std::filesystem::path &file,
                       SlotDecoder &decoder, int screenHeight);

// Empties the slot. The source is only dropped from this slot: an export holding the same
// image keeps it alive.
void ReleaseSlot(ImageSlot &slot);

} // namespace quorvix::workflow
