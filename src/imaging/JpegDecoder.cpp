#include "imaging/JpegDecoder.h"

#include "imaging/DecodeMemory.h"
#include "imaging/FileBytes.h"
#include "imaging/JpegSegments.h"
#include "imaging/Metadata.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types
#include <jerror.h>

namespace quorvix::imaging {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return. We longjmp back to
// the setjmp of the phase that called libjpeg. Everything that must survive the jump lives in
// the heap-held Context, and no frame between the setjmp and a longjmp (ours or libjpeg's) has
// an object with a destructor, so nothing is skipped.

struct Context;

struct ErrorMgr {
  jpeg_error_mgr pub; // first: libjpeg sees this
  Context *ctx;
};

struct SourceMgr {
  jpeg_source_mgr pub;
  Context *ctx;
};

struct ProgressMgr {
  jpeg_progress_mgr pub;
  Context *ctx;
};

struct Context {
  jpeg_decompress_struct cinfo;
  ErrorMgr err;
  SourceMgr src;
  ProgressMgr progress;
  std::jmp_buf jump;
  bool created = false;
  DecodeStatus failure = DecodeStatus::Ok; // set before a jump that is not a libjpeg error

  const uint8_t *data = nullptr;
  std::size_t size = 0;
  JOCTET fakeEoi[2] = {0xFF, JPEG_EOI};
  const std::atomic<bool> *cancel = nullptr;
  int scaleDenom = 1;
  bool wantIcc = false;
  uint64_t maxMemory = 0; // 0: no ceiling

  int warnings = 0;
  // Where the entropy data ran out: iMCU row and scan number, -1 while it has not.
  int hitMarkerRow = -1; // Huffman: bits were needed past the end
  int hitMarkerScan = 0;
  int eofRow = -1; // the source ran dry (arithmetic decoders read on demand)
  int eofScan = 0;

  JOCTET *icc = nullptr;
  unsigned int iccSize = 0;
};

Context *Ctx(j_common_ptr c) {
  return reinterpret_cast<ErrorMgr *>(c->err)->ctx;
}

[[noreturn]] void ErrorExit(j_common_ptr c) {
  Context *ctx = Ctx(c);
  if (ctx->failure == DecodeStatus::Ok) {
    switch (c->err->msg_code) {
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: // the whole-picture buffers do not fit under the ceiling
      ctx->failure = DecodeStatus::OutOfMemory;
      break;
    case JERR_NO_SOI:
      ctx->failure = DecodeStatus::NotJpeg;
      break;
    case JERR_BAD_PRECISION:
    case JERR_SOF_UNSUPPORTED:
    case JERR_CONVERSION_NOTIMPL:
      ctx->failure = DecodeStatus::NotRgb24;
      break;
    default:
      ctx->failure = DecodeStatus::Corrupt;
    }
  }
  std::longjmp(ctx->jump, 1);
}

void EmitMessage(j_common_ptr c, int level) {
  if (level >= 0)
    return; // trace messages
  Context *ctx = Ctx(c);
  ++ctx->warnings;
  ++c->err->num_warnings;
  // Only the end of the data counts: a damaged segment that runs into its restart marker is
  // resynchronised by libjpeg and the rows after it decode normally.
  if (c->err->msg_code == JWRN_HIT_MARKER && ctx->hitMarkerRow < 0 &&
      ctx->cinfo.unread_marker == JPEG_EOI) {
    ctx->hitMarkerRow = int(ctx->cinfo.input_iMCU_row);
    ctx->hitMarkerScan = ctx->cinfo.input_scan_number;
  }
}

void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

// The whole input is given at the start; being asked for more means the file ended before
// its EOI. Like libjpeg's own sources, supply an EOI so the decoder winds down cleanly.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  Context *ctx = reinterpret_cast<SourceMgr *>(cinfo->src)->ctx;
  if (ctx->eofRow < 0) {
    ctx->eofRow = int(cinfo->input_iMCU_row);
    ctx->eofScan = cinfo->input_scan_number;
    WARNMS(cinfo, JWRN_JPEG_EOF);
  }
  cinfo->src->next_input_byte = ctx->fakeEoi;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0)
    return;
  jpeg_source_mgr *src = cinfo->src;
  if (std::size_t(count) > src->bytes_in_buffer) {
    src->bytes_in_buffer = 0;
    FillInputBuffer(cinfo);
    return;
  }
  src->next_input_byte += count;
  src->bytes_in_buffer -= std::size_t(count);
}

void TermSource(j_decompress_ptr) {}

// Called before each chunk of input is consumed (every iMCU row, every new scan), so a scan
// bomb is stopped after kMaxScans scans and a cancel is seen within a row.
void ProgressMonitor(j_common_ptr c) {
  Context *ctx = reinterpret_cast<ProgressMgr *>(c->progress)->ctx;
  if (ctx->cancel && ctx->cancel->load(std::memory_order_relaxed)) {
    ctx->failure = DecodeStatus::Cancelled;
    std::longjmp(ctx->jump, 1);
  }
  if (ctx->cinfo.input_scan_number > kMaxScans) {
    ctx->failure = DecodeStatus::TooManyScans;
    std::longjmp(ctx->jump, 1);
  }
}

// Phase 1: header, checks, output size. Allocates nothing large.
bool ReadHeader(Context *ctx) {
  if (setjmp(ctx->jump))
    return false;
  jpeg_decompress_struct *cinfo = &ctx->cinfo;
  cinfo->err = jpeg_std_error(&ctx->err.pub);
  ctx->err.ctx = ctx;
  ctx->err.pub.error_exit = ErrorExit;
  ctx->err.pub.emit_message = EmitMessage;
  ctx->err.pub.output_message = OutputMessage;
  jpeg_create_decompress(cinfo);
  ctx->created = true;

  ctx->src.ctx = ctx;
  ctx->src.pub.init_source = InitSource;
  ctx->src.pub.fill_input_buffer = FillInputBuffer;
  ctx->src.pub.skip_input_data = SkipInputData;
  ctx->src.pub.resync_to_restart = jpeg_resync_to_restart;
  ctx->src.pub.term_source = TermSource;
  ctx->src.pub.next_input_byte = ctx->data;
  ctx->src.pub.bytes_in_buffer = ctx->size;
  cinfo->src = &ctx->src.pub;

  ctx->progress.ctx = ctx;
  ctx->progress.pub.progress_monitor = ProgressMonitor;
  cinfo->progress = &ctx->progress.pub;

  if (ctx->wantIcc)
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);

  if (static_cast<long long>(cinfo->image_width) * cinfo->image_height > kMaxPixels) {
    ctx->failure = DecodeStatus::TooLarge;
    return false;
  }
  if (cinfo->num_components != 3 ||
      (cinfo->jpeg_color_space != JCS_YCbCr && cinfo->jpeg_color_space != JCS_RGB)) {
    ctx->failure = DecodeStatus::NotRgb24;
    return false;
  }
  if (ctx->maxMemory > 0) {
    // Checked when libjpeg sizes its whole-picture buffers, against all it holds by then,
    // which includes the markers kept for the ICC profile: they are the file's own bytes.
    uint64_t kept = 0;
    for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
      kept += sizeof(*m) + m->original_length + 64; // 64: the pool's header and alignment
    cinfo->mem->max_memory_to_use = long(std::min<uint64_t>(ctx->maxMemory + kept, LONG_MAX));
  }
  cinfo->out_color_space = JCS_EXT_BGRA;
  cinfo->scale_num = 1;
  cinfo->scale_denom = unsigned(ctx->scaleDenom);
  jpeg_calc_output_dimensions(cinfo);
  if (ctx->wantIcc)
    jpeg_read_icc_profile(cinfo, &ctx->icc, &ctx->iccSize);
  return true;
}

// Phase 2: for a multi-scan file this consumes every scan into the coefficient buffers.
bool StartDecompress(Context *ctx) {
  if (setjmp(ctx->jump))
    return false;
  jpeg_start_decompress(&ctx->cinfo);
  return true;
}

int RowsPerIMcu(const jpeg_decompress_struct &cinfo) {
  return cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
}

// Phase 3: rows straight into the image, a batch at a time.
bool ReadRows(Context *ctx, uint8_t *bits, std::ptrdiff_t stride) {
  if (setjmp(ctx->jump))
    return false;
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  jpeg_decompress_struct *cinfo = &ctx->cinfo;
  const bool singleScan = !jpeg_has_multiple_scans(cinfo);
  while (cinfo->output_scanline < cinfo->output_height) {
    if (ctx->cancel && ctx->cancel->load(std::memory_order_relaxed)) {
      ctx->failure = DecodeStatus::Cancelled;
      return false;
    }
    const int first = int(cinfo->output_scanline);
    const int n = std::min<int>(kBatch, int(cinfo->output_height) - first);
    for (int i = 0; i < n; ++i)
      rows[i] = bits + (first + i) * stride;
    jpeg_read_scanlines(cinfo, rows, JDIMENSION(n));
    // Data ran out: nothing from that iMCU row on comes from the file and the caller greys
    // it; the rows above it may still be on their way out of the upsampler.
    if (singleScan && ctx->hitMarkerRow >= 0 &&
        int(cinfo->output_scanline) >= ctx->hitMarkerRow * RowsPerIMcu(*cinfo))
      return true;
  }
  return true;
}

// Phase 4: read on to the EOI (its warnings count). Every row is out by now, so junk after
// the picture costs at most a warning, never the picture.
void Finish(Context *ctx) {
  if (setjmp(ctx->jump))
    return;
  if (ctx->cinfo.output_scanline == ctx->cinfo.output_height)
    jpeg_finish_decompress(&ctx->cinfo);
}

struct ContextGuard {
  Context *ctx;
  ~ContextGuard() {
    if (ctx->created)
      jpeg_destroy_decompress(&ctx->cinfo); // also aborts a decode that stopped part-way
    std::free(ctx->icc);
  }
};

float Dpi(const jpeg_decompress_struct &cinfo, unsigned density) {
  if (!cinfo.saw_JFIF_marker)
    return 0;
  if (cinfo.density_unit == 1)
    return float(density);
  if (cinfo.density_unit == 2)
    return float(density) * 2.54f;
  return 0;
}

void FillGrey(Image &image, int fromRow) {
  for (int y = std::max(fromRow, 0); y < image.height(); ++y)
    std::fill_n(image.row(y), image.width(), 0xFF808080u);
}

// Refusals the header alone decides. True when `result` holds the final answer.
bool EarlyVerdict(const ProbeResult &probe, DecodeResult &result) {
  if (probe.status == ProbeStatus::NotJpeg || probe.status == ProbeStatus::ReadError) {
    result.status =
        probe.status == ProbeStatus::NotJpeg ? DecodeStatus::NotJpeg : DecodeStatus::ReadError;
    return true;
  }
  if (probe.status != ProbeStatus::Ok)
    return false; // let libjpeg have its say on a header we find odd
  result.info = probe.info;
  result.dpiX = probe.info.dpiX;
  result.dpiY = probe.info.dpiY;
  if (static_cast<long long>(probe.info.width) * probe.info.height > kMaxPixels) {
    result.status = DecodeStatus::TooLarge;
    return true;
  }
  if (probe.info.colorClass != JpegColorClass::Rgb24) {
    result.status = DecodeStatus::NotRgb24;
    return true;
  }
  return false;
}

// Counts the scans of a file in memory, up to `limit` + 1, walking its segments as the
// decoder reads them (each scan's entropy-coded data skipped). A progressive file keeps the
// whole picture's coefficients while it is decoded, so a file of thousands of tiny scans
// would cost that memory, walked once per scan, before libjpeg's own scan count stops it.
int CountScans(const uint8_t *data, std::size_t size, int limit) {
  JpegSegmentWalker walker(data, size, SegmentDamage::Tolerate);
  JpegSegment segment;
  int scans = 0;
  while (scans <= limit && walker.next(segment))
    scans += segment.code == jpeg::kSos;
  return scans;
}

DecodeResult Decode(const uint8_t *data, std::size_t size, const DecodeOptions &options) {
  DecodeResult result;
  const int denom = options.scaleDenom;
  if (denom != 1 && denom != 2 && denom != 4 && denom != 8) {
    result.status = DecodeStatus::InvalidArgument;
    return result;
  }
  // Our own header reader answers the cheap questions before libjpeg allocates anything.
  const ProbeResult probe = ProbeJpeg(data, size);
  if (EarlyVerdict(probe, result))
    return result;
  if (probe.status == ProbeStatus::Ok && probe.info.progressive &&
      CountScans(data, size, kMaxScans) > kMaxScans) {
    result.status = DecodeStatus::TooManyScans;
    return result;
  }

  auto ctx = std::make_unique<Context>();
  ContextGuard guard{ctx.get()};
  ctx->data = data;
  ctx->size = size;
  ctx->cancel = options.cancel;
  ctx->scaleDenom = denom;
  ctx->wantIcc = options.wantIccProfile || options.applyIccProfile;
  ctx->maxMemory = options.maxMemory;
  if (ctx->maxMemory == 0 && probe.status == ProbeStatus::Ok)
    ctx->maxMemory = DecoderWorkingBytes(probe.info, CoefficientBytes(data, size, probe.info));

  const auto finish = [&](DecodeStatus status) {
    result.status = status;
    result.warnings = ctx->warnings;
    if (status != DecodeStatus::Ok)
      result.image = Image();
    return std::move(result);
  };

  if (!ReadHeader(ctx.get()))
    return finish(ctx->failure);
  jpeg_decompress_struct &cinfo = ctx->cinfo;
  if (ctx->icc) {
    result.iccProfile.assign(ctx->icc, ctx->icc + ctx->iccSize);
    std::free(ctx->icc);
    ctx->icc = nullptr;
  }
  if (!StartDecompress(ctx.get()))
    return finish(ctx->failure);
  if (cinfo.output_components != 4)
    return finish(DecodeStatus::Corrupt);

  result.image = Image(int(cinfo.output_width), int(cinfo.output_height), PixelFormat::Rgb24);
  if (result.image.isNull())
    return finish(DecodeStatus::OutOfMemory);
  if (!ReadRows(ctx.get(), result.image.bits(), result.image.stride()))
    return finish(ctx->failure);
  Finish(ctx.get());
  if (ctx->failure == DecodeStatus::Cancelled)
    return finish(ctx->failure);

  // Where the data ended. Huffman decoders say so exactly (they needed bits past the end);
  // an arithmetic decoder reads on demand, so running dry before the last iMCU row is the
  // sign. A file that only lacks its EOI runs dry after the last row and is complete.
  int shortRow = -1;
  int shortScan = 0;
  if (ctx->hitMarkerRow >= 0) {
    shortRow = ctx->hitMarkerRow;
    shortScan = ctx->hitMarkerScan;
  } else if (cinfo.arith_code && ctx->eofRow >= 0 && ctx->eofRow + 1 < int(cinfo.total_iMCU_rows)) {
    shortRow = ctx->eofRow;
    shortScan = ctx->eofScan;
  }
  if (shortRow >= 0) {
    result.incomplete = true;
    // Rows reached by no scan at all get no garbage: they are grey. Rows a first scan did
    // reach keep what later, truncated scans added.
    if (shortScan <= 1) {
      FillGrey(result.image, shortRow * RowsPerIMcu(cinfo));
    }
  }

  if (probe.status != ProbeStatus::Ok) {
    // A header our probe found odd but libjpeg read: its JFIF density is all there is.
    result.dpiX = Dpi(cinfo, cinfo.X_density);
    result.dpiY = Dpi(cinfo, cinfo.Y_density);
  }
  if (result.dpiX > 0 && result.dpiY > 0)
    result.image.setDpi(result.dpiX, result.dpiY);
  if (options.applyIccProfile && !result.iccProfile.empty())
    ConvertToSrgb(result.image, result.iccProfile);
  if (!options.wantIccProfile)
    result.iccProfile.clear();
  return finish(DecodeStatus::Ok);
}

} // namespace

void ConvertToSrgb(Image &image, const std::vector<uint8_t> &icc) {
  // Only RGB profiles make sense for these pixels; Qt rejects what it cannot use.
  if (icc.size() < 20 || std::memcmp(icc.data() + 16, "RGB ", 4) != 0)
    return;
  const QColorSpace cs = QColorSpace::fromIccProfile(
      QByteArray(reinterpret_cast<const char *>(icc.data()), qsizetype(icc.size())));
  if (!cs.isValid() || cs == QColorSpace(QColorSpace::SRgb))
    return;
  QImage view = image.view();
  view.setColorSpace(cs);
  view.convertToColorSpace(QColorSpace::SRgb);
  if (view.constBits() == image.bits() || view.format() != QImage::Format_RGB32)
    return;
  // Qt chose to work on a copy: bring the converted rows back.
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(image.row(y), view.constScanLine(y), std::size_t(image.width()) * 4);
}

DecodeResult DecodeJpeg(const uint8_t *data, std::size_t size, const DecodeOptions &options) {
  if (options.metadata)
    *options.metadata = ReadMetadata(data, size);
  try {
    return Decode(data, size, options);
  } catch (const std::bad_alloc &) {
    DecodeResult r;
    r.status = DecodeStatus::OutOfMemory;
    return r;
  }
}

DecodeResult DecodeJpegFile(const std::filesystem::path &path, const DecodeOptions &options) {
  DecodeResult failed;
  failed.status = DecodeStatus::ReadError;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return failed;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failed;
  }
  // A large file that is not a picture we decode (a video named .jpg) is refused from its
  // head, before it is read into memory.
  DecodeResult early;
  if (EarlyVerdict(ProbeJpegFile(path), early) && early.status != DecodeStatus::ReadError) {
    ::close(fd);
    return early;
  }
  const std::size_t size = std::size_t(st.st_size);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!bytes) {
    ::close(fd);
    failed.status = DecodeStatus::OutOfMemory;
    return failed;
  }
  std::size_t got = 0;
  const bool ioError = !ReadUpTo(fd, bytes.get(), size, got);
  ::close(fd);
  if (ioError)
    return failed;
  // A file that shrank while being read decodes as the truncated file it now is.
  return DecodeJpeg(bytes.get(), got, options);
}

const char *DecodeStatusName(DecodeStatus status) {
  switch (status) {
  case DecodeStatus::Ok:
    return "ok";
  case DecodeStatus::NotJpeg:
    return "not a JPEG file";
  case DecodeStatus::NotRgb24:
    return "not 24-bit RGB";
  case DecodeStatus::TooLarge:
    return "too large";
  case DecodeStatus::TooManyScans:
    return "too many scans";
  case DecodeStatus::OutOfMemory:
    return "out of memory";
  case DecodeStatus::ReadError:
    return "read error";
  case DecodeStatus::Corrupt:
    return "corrupt";
  case DecodeStatus::Cancelled:
    return "cancelled";
  case DecodeStatus::InvalidArgument:
    return "invalid argument";
  }
  return "?";
}

} // namespace quorvix::imaging
