#pragma once
// A slot decoder of the real codecs whose full decodes each wait at the gate of their file's
// name, so a test decides when the full picture of a quick-shown image arrives.

#include "support/Gates.h"
#include "workflow/ImageSlot.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace quorvix::testing {

class GatedSlotDecoder : public workflow::SlotDecoder {
public:
  imaging::Image DecodeFull(const std::filesystem::path &file,
                            const std::atomic<bool> *cancel) override {
    return DecodeFullWithMetadata(file, cancel, nullptr, nullptr);
  }
  imaging::Image DecodeFullWithMetadata(const std::filesystem::path &file,
                                        const std::atomic<bool> *cancel,
                                        imaging::Metadata *metadata,
                                        imaging::Orientation *orientation) override {
    gates.Pass(file.filename().string());
    return real.DecodeFullWithMetadata(file, cancel, metadata, orientation);
  }
  imaging::Image ReducePreview(const imaging::Image &source, int factor) override {
    return real.ReducePreview(source, factor);
  }
  workflow::QuickPicture DecodeQuick(const std::filesystem::path &file, int screenHeight) override {
    return real.DecodeQuick(file, screenHeight);
  }
  workflow::JpegSlotDecoder real;
  Gates<std::string> gates;
};

} // namespace quorvix::testing
