#pragma once
// The one way into a picture file: its first bytes pick the codec (PictureFormat), and the
// JPEG or the HEIF decoder answers with the same results. Callers that do not care which
// codec a file is for use these; the codec-specific functions stay for the callers that do.
// Threads: any, as the decoders.

#include "imaging/HeifDecoder.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegProbe.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

// A file of neither format: NotJpeg, as a JPEG decoder says of bytes that are not its own.
ProbeResult ProbePicture(const uint8_t *data, std::size_t size);
ProbeResult ProbePictureFile(const std::filesystem::path &path);
DecodeResult DecodePicture(const uint8_t *data, std::size_t size,
                           const DecodeOptions &options = {});
DecodeResult DecodePictureFile(const std::filesystem::path &path,
                               const DecodeOptions &options = {});

} // namespace quorvix::imaging
