#include "imaging/JpegEncoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types
#include <jerror.h>

namespace quorvix::imaging {

namespace {

// Fatal libjpeg errors longjmp back to the setjmp in Compress(). Everything that must
// survive the jump lives in the heap-held Context, and no frame between the setjmp and a
// longjmp has an object with a destructor. The caller's row source is called from Compress()
// itself, never from inside libjpeg.

struct Context;

struct ErrorMgr {
  jpeg_error_mgr pub;
  Context *ctx;
};

struct DestMgr {
  jpeg_destination_mgr pub;
  Context *ctx;
};

constexpr int kBatch = 16;                     // rows per jpeg_write_scanlines call
constexpr std::size_t kFileChunk = 1u << 20;   // bytes per write to the file
constexpr std::size_t kMaxIcc = 255u * 65519u; // what fits in 255 APP2 chunks

struct Context {
  jpeg_compress_struct cinfo;
  ErrorMgr err;
  DestMgr dest;
  std::jmp_buf jump;
  bool created = false;
  EncodeStatus failure = EncodeStatus::Ok;

  // Memory output.
  std::vector<uint8_t> *out = nullptr;
  uint8_t *mem = nullptr;
  std::size_t memCapacity = 0;
  std::size_t memUsed = 0;
  // File output: a chunk buffer drained into the writer.
  SafeFileWriter *writer = nullptr;
  uint8_t *chunk = nullptr;

  // Input: either whole-image rows or the caller's rows one batch at a time.
  const Image *image = nullptr;
  const RowSource *source = nullptr;
  uint8_t *batch = nullptr;

  int width = 0;
  int height = 0;
  float dpiX = 0;
  float dpiY = 0;
  int quality = 100;
  const MarkerSet *markers = nullptr;
};

Context *Ctx(j_compress_ptr c) {
  return reinterpret_cast<ErrorMgr *>(c->err)->ctx;
}

[[noreturn]] void Fail(Context *ctx, EncodeStatus status) {
  if (ctx->failure == EncodeStatus::Ok)
    ctx->failure = status;
  std::longjmp(ctx->jump, 1);
}

[[noreturn]] void ErrorExit(j_common_ptr c) {
  Context *ctx = Ctx(reinterpret_cast<j_compress_ptr>(c));
  Fail(ctx, c->err->msg_code == JERR_OUT_OF_MEMORY ? EncodeStatus::OutOfMemory
                                                   : EncodeStatus::EncoderError);
}

void OutputMessage(j_common_ptr) {}

// Memory destination: a malloc'd buffer doubled with realloc (which moves pages rather than
// bytes for large blocks), copied into the caller's vector once at the end.
void GrowMemory(Context *ctx, std::size_t used) {
  const std::size_t capacity = ctx->memCapacity ? ctx->memCapacity * 2 : std::size_t(1) << 20;
  auto *grown = static_cast<uint8_t *>(std::realloc(ctx->mem, capacity));
  if (!grown)
    Fail(ctx, EncodeStatus::OutOfMemory);
  ctx->mem = grown;
  ctx->memCapacity = capacity;
  ctx->dest.pub.next_output_byte = grown + used;
  ctx->dest.pub.free_in_buffer = capacity - used;
}

void InitMemory(j_compress_ptr c) {
  GrowMemory(Ctx(c), 0);
}

boolean EmptyMemory(j_compress_ptr c) {
  Context *ctx = Ctx(c);
  GrowMemory(ctx, ctx->memCapacity); // libjpeg calls this with the whole buffer full
  return TRUE;
}

void TermMemory(j_compress_ptr c) {
  Context *ctx = Ctx(c);
  ctx->memUsed = ctx->memCapacity - ctx->dest.pub.free_in_buffer;
}

void InitFile(j_compress_ptr c) {
  Context *ctx = Ctx(c);
  ctx->dest.pub.next_output_byte = ctx->chunk;
  ctx->dest.pub.free_in_buffer = kFileChunk;
}

boolean EmptyFile(j_compress_ptr c) {
  Context *ctx = Ctx(c);
  if (ctx->writer->write(ctx->chunk, kFileChunk) != WriteStatus::Ok)
    Fail(ctx, EncodeStatus::WriteFailed);
  InitFile(c);
  return TRUE;
}

void TermFile(j_compress_ptr c) {
  Context *ctx = Ctx(c);
  const std::size_t n = kFileChunk - ctx->dest.pub.free_in_buffer;
  if (n > 0 && ctx->writer->write(ctx->chunk, n) != WriteStatus::Ok)
    Fail(ctx, EncodeStatus::WriteFailed);
}

UINT16 Density(float dpi) {
  return UINT16(std::clamp<long>(std::lround(dpi), 1, 65535));
}

bool Compress(Context *ctx) {
  if (setjmp(ctx->jump))
    return false;
  jpeg_compress_struct *cinfo = &ctx->cinfo;
  cinfo->err = jpeg_std_error(&ctx->err.pub);
  ctx->err.ctx = ctx;
  ctx->err.pub.error_exit = ErrorExit;
  ctx->err.pub.output_message = OutputMessage;
  jpeg_create_compress(cinfo);
  ctx->created = true;

  ctx->dest.ctx = ctx;
  if (ctx->writer) {
    ctx->dest.pub.init_destination = InitFile;
    ctx->dest.pub.empty_output_buffer = EmptyFile;
    ctx->dest.pub.term_destination = TermFile;
  } else {
    ctx->dest.pub.init_destination = InitMemory;
    ctx->dest.pub.empty_output_buffer = EmptyMemory;
    ctx->dest.pub.term_destination = TermMemory;
  }
  cinfo->dest = &ctx->dest.pub;

  cinfo->image_width = JDIMENSION(ctx->width);
  cinfo->image_height = JDIMENSION(ctx->height);
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, ctx->quality, TRUE);
  for (int c = 0; c < cinfo->num_components; ++c)
    cinfo->comp_info[c].h_samp_factor = cinfo->comp_info[c].v_samp_factor = 1;
  cinfo->write_JFIF_header = TRUE;
  if (std::isfinite(ctx->dpiX) && std::isfinite(ctx->dpiY) && ctx->dpiX > 0 && ctx->dpiY > 0) {
    cinfo->density_unit = 1; // dots per inch
    cinfo->X_density = Density(ctx->dpiX);
    cinfo->Y_density = Density(ctx->dpiY);
  } else {
    cinfo->density_unit = 0; // aspect ratio only
    cinfo->X_density = cinfo->Y_density = 1;
  }

  jpeg_start_compress(cinfo, TRUE);
  if (ctx->markers) {
    for (const JpegMarker &m : ctx->markers->markers)
      jpeg_write_marker(cinfo, m.code, m.bytes.data(), unsigned(m.bytes.size()));
    if (!ctx->markers->iccProfile.empty())
      jpeg_write_icc_profile(cinfo, ctx->markers->iccProfile.data(),
                             unsigned(ctx->markers->iccProfile.size()));
  }

  JSAMPROW rows[kBatch];
  const std::size_t rowBytes = std::size_t(ctx->width) * 4;
  while (cinfo->next_scanline < cinfo->image_height) {
    const int first = int(cinfo->next_scanline);
    const int n = std::min(kBatch, ctx->height - first);
    if (ctx->image) {
      // libjpeg only reads the rows; its prototype just lacks the const.
      for (int i = 0; i < n; ++i)
        rows[i] =
            const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE *>(ctx->image->row(first + i)));
    } else {
      for (int i = 0; i < n; ++i) {
        rows[i] = ctx->batch + std::size_t(i) * rowBytes;
        if (!ctx->source->fill(first + i, rows[i])) {
          ctx->failure = EncodeStatus::Aborted;
          return false;
        }
      }
    }
    jpeg_write_scanlines(cinfo, rows, JDIMENSION(n));
  }
  jpeg_finish_compress(cinfo);
  return true;
}

struct ContextGuard {
  Context *ctx;
  ~ContextGuard() {
    if (ctx->created)
      jpeg_destroy_compress(&ctx->cinfo);
    std::free(ctx->chunk);
    std::free(ctx->batch);
    std::free(ctx->mem);
  }
};

bool ValidMarkers(const MarkerSet *set) {
  if (!set)
    return true;
  for (const JpegMarker &m : set->markers) {
    const bool app = m.code >= JPEG_APP0 && m.code <= JPEG_APP0 + 15;
    if ((!app && m.code != JPEG_COM) || m.bytes.size() > 65533)
      return false;
    // We write the JFIF header ourselves; a second one would contradict its density.
    if (m.code == JPEG_APP0 && m.bytes.size() >= 5 && std::memcmp(m.bytes.data(), "JFIF", 5) == 0)
      return false;
  }
  return set->iccProfile.size() <= kMaxIcc;
}

EncodeResult Run(Context &ctx, std::vector<uint8_t> *out, SafeFileWriter *writer) {
  EncodeResult result;
  if (ctx.width <= 0 || ctx.height <= 0 || ctx.width > JPEG_MAX_DIMENSION ||
      ctx.height > JPEG_MAX_DIMENSION || !ValidMarkers(ctx.markers) ||
      (ctx.source && !ctx.source->fill)) {
    result.status = EncodeStatus::InvalidInput;
    return result;
  }
  ContextGuard guard{&ctx};
  ctx.out = out;
  ctx.writer = writer;
  if (writer && !(ctx.chunk = static_cast<uint8_t *>(std::malloc(kFileChunk)))) {
    result.status = EncodeStatus::OutOfMemory;
    return result;
  }
  if (ctx.source &&
      !(ctx.batch = static_cast<uint8_t *>(std::malloc(std::size_t(ctx.width) * 4 * kBatch)))) {
    result.status = EncodeStatus::OutOfMemory;
    return result;
  }
  try {
    if (!Compress(&ctx))
      result.status = ctx.failure == EncodeStatus::Ok ? EncodeStatus::EncoderError : ctx.failure;
  } catch (...) {
    // Only the caller's row source can throw; it is called outside libjpeg.
    result.status = EncodeStatus::Aborted;
  }
  if (result.ok() && out) {
    try {
      out->assign(ctx.mem, ctx.mem + ctx.memUsed);
    } catch (const std::bad_alloc &) {
      result.status = EncodeStatus::OutOfMemory;
    }
  }
  if (result.status == EncodeStatus::WriteFailed && writer)
    result.write = writer->status();
  if (!result.ok() && out)
    out->clear();
  return result;
}

void FromImage(Context &ctx, const Image &image) {
  ctx.image = &image;
  ctx.width = image.isNull() ? 0 : image.width();
  ctx.height = image.isNull() ? 0 : image.height();
  ctx.dpiX = image.dpiX();
  ctx.dpiY = image.dpiY();
}

void FromSource(Context &ctx, const RowSource &source) {
  ctx.source = &source;
  ctx.width = source.width;
  ctx.height = source.height;
  ctx.dpiX = source.dpiX;
  ctx.dpiY = source.dpiY;
}

EncodeResult ToFile(Context &ctx, const std::filesystem::path &target,
                    const std::filesystem::path &protectedFile) {
  SafeFileWriter writer;
  EncodeResult result;
  // Refuse a protected target or a bad folder before spending time on the encode.
  if (writer.open(target, protectedFile) != WriteStatus::Ok) {
    result.status = EncodeStatus::WriteFailed;
    result.write = writer.status();
    return result;
  }
  result = Run(ctx, nullptr, &writer);
  if (!result.ok())
    return result; // the writer's destructor removes the temporary file
  if (writer.commit() != WriteStatus::Ok) {
    result.status = EncodeStatus::WriteFailed;
    result.write = writer.status();
  }
  return result;
}

std::unique_ptr<Context> NewContext(const EncodeSettings &settings) {
  auto ctx = std::make_unique<Context>();
  ctx->quality = std::clamp(settings.quality, 1, 100);
  ctx->markers = settings.markers;
  return ctx;
}

} // namespace

EncodeResult EncodeJpeg(const Image &image, std::vector<uint8_t> &out,
                        const EncodeSettings &settings) {
  auto ctx = NewContext(settings);
  FromImage(*ctx, image);
  return Run(*ctx, &out, nullptr);
}

EncodeResult EncodeJpeg(const RowSource &source, std::vector<uint8_t> &out,
                        const EncodeSettings &settings) {
  auto ctx = NewContext(settings);
  FromSource(*ctx, source);
  return Run(*ctx, &out, nullptr);
}

EncodeResult EncodeJpegFile(const Image &image, const std::filesystem::path &target,
                            const EncodeSettings &settings,
                            const std::filesystem::path &protectedFile) {
  auto ctx = NewContext(settings);
  FromImage(*ctx, image);
  return ToFile(*ctx, target, protectedFile);
}

EncodeResult EncodeJpegFile(const RowSource &source, const std::filesystem::path &target,
                            const EncodeSettings &settings,
                            const std::filesystem::path &protectedFile) {
  auto ctx = NewContext(settings);
  FromSource(*ctx, source);
  return ToFile(*ctx, target, protectedFile);
}

} // namespace quorvix::imaging
