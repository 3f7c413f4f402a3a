#pragma once
// What a decode will cost in memory, from the header alone, so that work can be admitted by it
// before the memory is taken, and libjpeg held to it while it decodes. Pure but for the header
// read: any thread.

#include "imaging/JpegProbe.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace quorvix::imaging {

// The coefficients libjpeg keeps for the whole picture while it decodes a file of several
// scans (progressive, or sequential with components in scans of their own), at full size
// whatever the output scale: one block of 64 two-byte values per 8 x 8 pixels of each
// component at its sampling, read from the frame header. 0 for a sequential file whose first
// scan holds every component: it is decoded a row of blocks at a time. When the frame header
// cannot be read, every component counted at full resolution (as in 4:4:4); when the first
// scan's header cannot, the frame counted as one of several scans.
uint64_t CoefficientBytes(const std::filesystem::path &path, const JpegInfo &info);
uint64_t CoefficientBytes(const uint8_t *data, std::size_t size, const JpegInfo &info);

// Every component at full resolution: the most any sampling of the picture can take.
uint64_t FullResolutionCoefficientBytes(const JpegInfo &info);

// libjpeg's own memory for a decode: `coefficientBytes`, its row buffers at full width, its
// tables and pools. The decoder's ceiling (DecodeOptions::maxMemory).
uint64_t DecoderWorkingBytes(const JpegInfo &info, uint64_t coefficientBytes);

// Upper estimate in bytes of a decode at 1/scaleDenom of a file of `fileSize` bytes: the
// file's bytes (read whole), the output image and its color-converted copy, and libjpeg's own
// memory (DecoderWorkingBytes) with `coefficientBytes` (CoefficientBytes).
uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom,
                             uint64_t coefficientBytes);

} // namespace quorvix::imaging
