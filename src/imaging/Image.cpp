/*
 * Owns a block of four-byte pixels and lends it to Qt. The constructor sets the pointer and sizes
 * together, after every check has passed. A move hands the block over and clone copies it, while
 * view wraps the same memory in a QImage, so a view must not outlive its Image.
 */
#include "imaging/Image.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace quorvix::imaging {

Image::Image(int width, int height, PixelFormat format) : format_(format) {
  if (width <= 0 || height <= 0)
    return;
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(width) * 4;
  // Rounds up to a multiple of kRowAlign: were that 64, a row of 10 pixels (40 bytes) would take
  // 64.
  const std::ptrdiff_t stride = (rowBytes + kRowAlign - 1) / kRowAlign * kRowAlign;
  // Dividing the maximum tests for overflow without making the product that could overflow.
  if (stride > std::numeric_limits<std::ptrdiff_t>::max() / height)
    return;
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // calloc: large blocks come zeroed from the kernel, so a new full-size layer or canvas costs
  // no pass over its memory until it is drawn into.
  void *p = std::calloc(bytes, 1);
  if (!p)
    return;
  data_ = static_cast<uint8_t *>(p);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

Image::Image(Image &&other) noexcept {
  *this = std::move(other);
}

Image &Image::operator=(Image &&other) noexcept {
  // Without this test a self-move would free the block it is about to keep.
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    stride_ = std::exchange(other.stride_, 0);
    format_ = other.format_;
    dpiX_ = other.dpiX_;
    dpiY_ = other.dpiY_;
  }
  return *this;
}

Image::~Image() {
  std::free(data_);
}

static QImage::Format QtFormat(PixelFormat f) {
  return f == PixelFormat::Rgb24 ? QImage::Format_RGB32 : QImage::Format_ARGB32;
}

QImage Image::view() {
  if (isNull())
    return QImage();
  return QImage(data_, width_, height_, stride_, QtFormat(format_));
}

QImage Image::view() const {
  if (isNull())
    return QImage();
  return QImage(static_cast<const uchar *>(data_), width_, height_, stride_, QtFormat(format_));
}

Image Image::clone() const {
  Image copy(width_, height_, format_);
  // Equal widths give equal strides, so one memcpy covers all rows, padding included.
  if (!copy.isNull())
    std::memcpy(copy.data_, data_, static_cast<std::size_t>(stride_) * height_);
  copy.setDpi(dpiX_, dpiY_);
  return copy;
}

} // namespace quorvix::imaging
