/*
 * Maps an output format to one shared encoder, built on first use.
 */
#include "workflow/export/ExportEncoder.h"

#include "workflow/export/JpegExportEncoder.h"

namespace quorvix::workflow {

const ExportEncoder &EncoderFor(OutputFormat format) {
  static const JpegExportEncoder jpeg;
  switch (format) {
  case OutputFormat::Jpeg:
    return jpeg;
  }
  // Reached only for values outside the enum, which also get JPEG.
  return jpeg;
}

} // namespace quorvix::workflow
