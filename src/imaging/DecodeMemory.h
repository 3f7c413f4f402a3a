#pragma once
// What a decode will cost in memory, from the header alone, so that work can be admitted by it
// before the memory is taken. Pure: any thread.

#include "imaging/JpegProbe.h"

#include <cstdint>

namespace quorvix::imaging {

// Upper estimate in bytes of DecodeJpegFile at 1/scaleDenom of a file of `fileSize` bytes:
// the file's bytes (read whole), the output image and its color-converted copy, and, for a
// progressive file, the coefficients of the whole picture that libjpeg keeps until the last
// scan, at full size whatever the scale (every component counted at full resolution, as in
// 4:4:4, since the header read does not give the sampling).
uint64_t EstimateDecodeBytes(const JpegInfo &info, uint64_t fileSize, int scaleDenom);

} // namespace quorvix::imaging
