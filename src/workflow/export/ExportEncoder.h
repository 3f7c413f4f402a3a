#pragma once
// How an export's picture becomes the bytes of its file: one encoder per output format. The
// worker places and draws the picture and writes the bytes atomically; the encoder codes the
// rows and makes what the format carries besides (metadata, thumbnail). Another format is one
// more encoder and one more line in EncoderFor.
//
// Threads: Encode runs on the export thread and may read the picture from threads of its own
// (ExportPicture::Rows is safe to call from several at once).

#include "imaging/JpegEncoder.h"

#include <cstdint>
#include <vector>

namespace quorvix::workflow {

struct ExportJob;
class ExportPicture;

enum class OutputFormat { Jpeg };

struct EncodeRequest {
  const ExportJob &job;
  const ExportPicture &picture; // the job's picture, placed; rows come through the tables
  int threads = 0;              // 0: every core
  int stripRows = 0;            // rows coded at a time; 0: chosen for the thread count
};

class ExportEncoder {
public:
  virtual ~ExportEncoder() = default;
  // The whole file into `out`. EncodeStatus::OutOfMemory when memory could not be had; any
  // other failure leaves nothing worth writing.
  virtual imaging::EncodeResult Encode(const EncodeRequest &request,
                                       std::vector<uint8_t> &out) const = 0;
};

// The encoder registered for `format`; it lives as long as the program.
const ExportEncoder &EncoderFor(OutputFormat format);

} // namespace quorvix::workflow
