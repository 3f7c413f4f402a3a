#pragma once
// An owning pixel buffer. Rows are `stride` bytes apart (a multiple of 64); a pixel is four
// bytes in memory order B, G, R, X/A, i.e. the 32-bit value 0xAARRGGBB on little-endian.
// Rgb24: the fourth byte is 0xFF once decoded or drawn (QImage::Format_RGB32).
// Argb32: straight (not premultiplied) alpha (QImage::Format_ARGB32).
// An image is owned by one thread at a time; a `const Image` may be read by many.

#include <QImage>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvix::imaging {

enum class PixelFormat { Rgb24, Argb32 };

class Image {
public:
  Image() = default;
  // All pixels zero (black, or transparent). A failed allocation leaves the image null.
  Image(int width, int height, PixelFormat format);

  Image(Image &&other) noexcept;
  Image &operator=(Image &&other) noexcept;
  Image(const Image &) = delete;
  Image &operator=(const Image &) = delete;
  ~Image();

  bool isNull() const { return data_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t stride() const { return stride_; }
  PixelFormat format() const { return format_; }

  float dpiX() const { return dpiX_; }
  float dpiY() const { return dpiY_; }
  void setDpi(float x, float y) {
    dpiX_ = x;
    dpiY_ = y;
  }

  uint8_t *bits() { return data_; }
  const uint8_t *bits() const { return data_; }
  // Row y of the picture; a Debug build stops on a row outside it, where the pointer would
  // reach another allocation.
  uint32_t *row(int y) {
    assert(y >= 0 && y < height_);
    return reinterpret_cast<uint32_t *>(data_ + y * stride_);
  }
  const uint32_t *row(int y) const {
    assert(y >= 0 && y < height_);
    return reinterpret_cast<const uint32_t *>(data_ + y * stride_);
  }
  uint32_t pixel(int x, int y) const {
    assert(x >= 0 && x < width_);
    return row(y)[x];
  }

  // A QImage over this buffer, no copy. Valid while this image lives and is not moved.
  // Painting through it changes this image.
  QImage view();
  // Read-only view; Qt detaches (copies) if someone writes to it.
  QImage view() const;

  // A deep copy (same format, dpi and pixels).
  Image clone() const;

  static constexpr std::ptrdiff_t kRowAlign = 64;

private:
  uint8_t *data_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  PixelFormat format_ = PixelFormat::Rgb24;
  float dpiX_ = 96.0f;
  float dpiY_ = 96.0f;
};

using SharedImage = std::shared_ptr<const Image>;

} // namespace quorvix::imaging
