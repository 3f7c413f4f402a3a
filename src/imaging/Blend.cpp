/*
 * Lays one row of straight-alpha pixels over another in place, skipping fully transparent ones.
 */
#include "imaging/Blend.h"

namespace quorvix::imaging {

void BlendRowOver(uint32_t *under, const uint32_t *over, int n) {
  for (int x = 0; x < n; ++x)
    if (over[x] >> 24)
      under[x] = BlendOver(under[x], over[x]);
}

} // namespace quorvix::imaging
