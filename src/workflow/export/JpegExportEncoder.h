#pragma once
// The JPEG output: quality 100, 4:4:4, coded in strips on every core (ExportStrips), with the
// source's metadata tagged for the new pixels (ExportMetadata) and an EXIF thumbnail made
// anew from the output's own placement.

#include "workflow/export/ExportEncoder.h"

namespace quorvix::workflow {

class JpegExportEncoder final : public ExportEncoder {
public:
  imaging::EncodeResult Encode(const EncodeRequest &request,
                               std::vector<uint8_t> &out) const override;
};

} // namespace quorvix::workflow
