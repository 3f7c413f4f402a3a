#pragma once
// Pieces shared by the benchmark programs: the camera-like test photo and a wall-time tally.

#include "support/CameraFixtures.h"
#include "support/Fixtures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace quorvix::bench {

// A camera-like JPEG: grain and gradients, quality 92, 4:2:0, EXIF with a 160 x 120 embedded
// thumbnail made from the picture (black bands above and below a 3 : 2 picture), as a 24 MP
// camera writes it (6000 x 4000 unless told otherwise), tagged with the EXIF `orientation`
// (6: a portrait, stored as landscape pixels), with the ICC profile `icc` when given.
inline std::vector<uint8_t> CameraLikeJpeg(int width = 6000, int height = 4000, int orientation = 1,
                                           const std::vector<uint8_t> &icc = {}) {
  testing::CameraJpegOptions opt;
  opt.picture.iccProfile = icc;
  opt.orientation = orientation;
  opt.picture.quality = 92;
  opt.picture.pattern = testing::Pattern::Photo;
  return testing::CameraJpeg(width, height, opt);
}

// Writes `count` copies of a camera-like photo into `dir` as DSC0000.JPG, DSC0001.JPG, ...
inline void WriteCameraFolder(const std::filesystem::path &dir, int count, int orientation = 1,
                              const std::vector<uint8_t> &icc = {}) {
  const std::vector<uint8_t> bytes = CameraLikeJpeg(6000, 4000, orientation, icc);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "DSC%04d.JPG", i);
    testing::WriteFile(dir / name, bytes);
  }
}

// Best and mean wall time of a benchmark's iterations, for the ratios printed at the end.
struct Timing {
  double best = 0, sum = 0;
  int count = 0;
  void Add(double s) {
    best = count == 0 ? s : std::min(best, s);
    sum += s;
    ++count;
  }
  double mean() const { return count ? sum / count : 0; }
};

} // namespace quorvix::bench
