#pragma once
// The choices the user makes once for many images, as one value: the size preset the frame
// takes, the resolution preset the file is written at, whether the quarter turn carries over
// to the next image, and what its colors start from. The controls set it when they change
// (each preset resolved from its list once, when chosen) and so can anything that restores a
// whole set of choices; the edit session starts each image from it, and the information line
// and Save/Next read the presets from it. A plain value; user-interface thread, like its owner.

#include "color/ColorPolicy.h"
#include "framing/PresetValues.h"

#include <optional>

namespace quorvix::editing {

struct Selections {
  // The size list's entry (0: "自动") and its preset as the frame and the export use it
  // (none: "自动", also for a stored record that reads as "自动").
  int sizeEntry = 0;
  std::optional<framing::SizePresetValue> size;
  // The same for the resolution list.
  int resolutionEntry = 0;
  std::optional<framing::ResolutionPresetValue> resolution;
  // The next image keeps the current quarter turn; otherwise it starts as the source.
  bool holdQuarterTurn = true;
  color::ColorPolicy colorPolicy = color::ColorPolicy::Hold;

  friend bool operator==(const Selections &, const Selections &) = default;
};

} // namespace quorvix::editing
