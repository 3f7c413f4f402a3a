#pragma once
// What a decode will cost in memory, from the header alone, so that work can be admitted by it
// before the memory is taken. Pure but for the header read: any thread.

#include "imaging/JpegProbe.h"

#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

// The coefficients libjpeg keeps for the whole picture while it decodes a progressive file
// (at full size whatever the output scale): one block of 64 two-byte values per 8 x 8 pixels
// of each component at its sampling, read from the frame header of the file at `path`. When
// that header cannot be read, every component counted at full resolution (as in 4:4:4).
uint64_t CoefficientBytes(const std::filesystem::path &path, const JpegInfo &info);

// Upper estimate in bytes of a decode at 1/scaleDenom of a file of `fileSize` bytes: the
// file's bytes (read whole), the output image and its color-converted copy, libjpeg's row
// buffers, and `coefficientBytes` (CoefficientBytes for a progressive file, else 0).
uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom,
                             uint64_t coefficientBytes);

} // namespace quorvix::imaging
