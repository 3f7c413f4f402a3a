/*
 * Sniffs the leading bytes of a buffer or file and passes the caller's arguments on to the HEIF or
 * the JPEG codec. Only Heif is tested for, so unrecognised bytes also go to the JPEG side and its
 * answer is the result.
 */
#include "imaging/PictureDecoder.h"

namespace quorvix::imaging {

ProbeResult ProbePicture(const uint8_t *data, std::size_t size) {
  return SniffFormat(data, size) == PictureFormat::Heif ? ProbeHeif(data, size)
                                                        : ProbeJpeg(data, size);
}

ProbeResult ProbePictureFile(const std::filesystem::path &path) {
  // SniffFileFormat closes its own descriptor, so the codec starts again from the path. A file
  // that cannot be read sniffs as Unknown and takes the JPEG branch.
  return SniffFileFormat(path) == PictureFormat::Heif ? ProbeHeifFile(path) : ProbeJpegFile(path);
}

DecodeResult DecodePicture(const uint8_t *data, std::size_t size, const DecodeOptions &options) {
  return SniffFormat(data, size) == PictureFormat::Heif ? DecodeHeif(data, size, options)
                                                        : DecodeJpeg(data, size, options);
}

DecodeResult DecodePictureFile(const std::filesystem::path &path, const DecodeOptions &options) {
  return SniffFileFormat(path) == PictureFormat::Heif ? DecodeHeifFile(path, options)
                                                      : DecodeJpegFile(path, options);
}

} // namespace quorvix::imaging
