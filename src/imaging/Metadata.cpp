/*
 * Holds the value behind a picture's metadata: EXIF and IPTC live in the library's containers
 * behind a pointer, while the XMP packet, its extension and the ICC profile are plain members.
 * Reads go through the const data(), which stands in an empty container when the pointer is null;
 * edits go through the other data(), which creates one. Edits that take several steps work on a
 * copy and move it in at the end, so a failure halfway changes nothing. Exceptions from the
 * library end here as false, an empty result or a list cut short.
 */
#include "imaging/Metadata.h"

#include "imaging/MetadataStore.h"

#include <cmath>
#include <utility>

namespace quorvix::imaging {

namespace {

Exiv2::ExifKey MakeKey(uint16_t tag, std::string_view group) {
  return Exiv2::ExifKey(tag, std::string(group));
}

// Whole numbers as n/1; otherwise three decimals are plenty for a resolution.
std::optional<Exiv2::URational> Rational(double v) {
  // NaN fails the first comparison and infinity the last, so neither reaches this cast; both are
  // turned away below. 300 gives 300/1, and 72.5 goes on to become 72500/1000.
  if (v == std::floor(v) && v >= 0 && v < 4294967295.0)
    return Exiv2::URational(static_cast<uint32_t>(v), 1);
  const double scaled = std::round(v * 1000.0);
  // Written as a negation so that NaN is refused too; a plain "scaled < 0" would let it through to
  // the cast.
  if (!(scaled >= 0) || scaled > 4294967295.0)
    return std::nullopt;
  return Exiv2::URational(static_cast<uint32_t>(scaled), 1000);
}

// An empty string stands for "no such rational", which setResolution tests before it changes
// anything.
std::string RationalText(double v) {
  const std::optional<Exiv2::URational> r = Rational(v);
  return r ? std::to_string(r->first) + "/" + std::to_string(r->second) : std::string();
}

} // namespace

Metadata::Metadata() : data_(std::make_unique<Data>()) {}
Metadata::~Metadata() = default;
// A moved-from value has no containers, so the null pointer is copied as null rather than
// dereferenced.
Metadata::Metadata(const Metadata &other)
    : data_(other.data_ ? std::make_unique<Data>(*other.data_) : nullptr),
      xmpPacket_(other.xmpPacket_), xmpExtension_(other.xmpExtension_),
      iccProfile_(other.iccProfile_), unreadable_(other.unreadable_) {}
Metadata &Metadata::operator=(const Metadata &other) {
  if (this != &other) {
    // The copy is finished before this value is touched: if it throws, the old contents are
    // intact, and the move that follows cannot throw.
    Metadata copy(other);
    *this = std::move(copy);
  }
  return *this;
}
Metadata::Metadata(Metadata &&other) noexcept
    : data_(std::move(other.data_)), xmpPacket_(std::move(other.xmpPacket_)),
      xmpExtension_(std::move(other.xmpExtension_)), iccProfile_(std::move(other.iccProfile_)),
      unreadable_(other.unreadable_) {}
Metadata &Metadata::operator=(Metadata &&other) noexcept {
  if (this != &other) {
    std::swap(data_, other.data_);
    xmpPacket_ = std::move(other.xmpPacket_);
    xmpExtension_ = std::move(other.xmpExtension_);
    iccProfile_ = std::move(other.iccProfile_);
    unreadable_ = other.unreadable_;
  }
  return *this;
}

Metadata::Data &Metadata::data() {
  if (!data_)
    data_ = std::make_unique<Data>();
  return *data_;
}

const Metadata::Data &Metadata::data() const {
  // One shared empty instance serves every value without containers. It is const, so const reads
  // need not allocate.
  static const Data empty;
  return data_ ? *data_ : empty;
}

bool Metadata::hasExif() const {
  return !data().exif.empty();
}
bool Metadata::hasIptc() const {
  return !data().iptc.empty();
}

std::vector<ExifItem> Metadata::exifItems() const {
  std::vector<ExifItem> items;
  // An exception ends the list early, and the items gathered before it are still returned.
  try {
    items.reserve(data().exif.count());
    for (const Exiv2::Exifdatum &d : data().exif) {
      ExifItem item;
      item.tag = d.tag();
      item.group = d.groupName();
      item.key = d.key();
      item.type = static_cast<uint16_t>(d.typeId());
      // The library counts in a signed type; a negative count cast directly would become a huge
      // size.
      item.count = d.count() > 0 ? static_cast<std::size_t>(d.count()) : 0;
      item.value = d.toString();
      items.push_back(std::move(item));
    }
  } catch (...) {
  }
  return items;
}

// Builds the full list, text values included, for each lookup, so a caller with many tags does
// better to call exifItems() once. With duplicates the first item in order wins, the same one
// setExif overwrites.
std::optional<ExifItem> Metadata::findExif(uint16_t tag, std::string_view group) const {
  for (ExifItem &item : exifItems())
    if (item.tag == tag && item.group == group)
      return std::move(item);
  return std::nullopt;
}

bool Metadata::setExif(uint16_t tag, std::string_view group, ExifType type,
                       std::string_view value) {
  try {
    const Exiv2::ExifKey key = MakeKey(tag, group);
    Exiv2::Value::AutoPtr v = Exiv2::Value::create(static_cast<Exiv2::TypeId>(type));
    // The text is parsed into a separate value first, so a refusal here leaves the existing item
    // as it was.
    if (!v.get() || v->read(std::string(value)) != 0)
      return false;
    // Empty text parses as a number list with no components, which is refused; only ASCII may be
    // empty.
    if (v->count() == 0 && type != ExifType::Ascii)
      return false;
    auto it = data().exif.findKey(key);
    if (it != data().exif.end()) {
      it->setValue(v.get()); // in place: the item keeps its position
      // A second item of the same key would shadow the new value; drop it.
      for (auto next = std::next(it); next != data().exif.end();) {
        if (next->key() == key.key())
          next = data().exif.erase(next);
        else
          ++next;
      }
    } else {
      data().exif.add(key, v.get());
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool Metadata::setExifKeepType(uint16_t tag, std::string_view group, std::string_view value) {
  const std::optional<ExifItem> item = findExif(tag, group);
  if (!item)
    return false;
  // setExif parses the text again in the found type, so "70000" is refused for an item stored as
  // SHORT.
  return setExif(tag, group, static_cast<ExifType>(item->type), value);
}

bool Metadata::eraseExif(uint16_t tag, std::string_view group) {
  try {
    bool erased = false;
    for (auto it = data().exif.begin(); it != data().exif.end();) {
      if (it->tag() == tag && it->groupName() == group) {
        // erase returns the item after the removed one; advancing here as well would skip a
        // duplicate standing right behind it.
        it = data().exif.erase(it);
        erased = true;
      } else {
        ++it;
      }
    }
    return erased;
  } catch (...) {
    return false;
  }
}

std::size_t Metadata::eraseExifOfUnknownType() {
  try {
    std::size_t erased = 0;
    for (auto it = data().exif.begin(); it != data().exif.end();) {
      // Compared as int because a library id above 65535 would wrap in 16 bits: 65537 would pass
      // as type 1.
      const int type = static_cast<int>(it->typeId());
      if (type < 1 || type > 13) { // 13: an IFD, as some writers type their sub-directories
        it = data().exif.erase(it);
        ++erased;
      } else {
        ++it;
      }
    }
    return erased;
  } catch (...) {
    return 0;
  }
}

std::vector<uint8_t> Metadata::thumbnail() const {
  try {
    Exiv2::ExifThumbC thumb(data().exif);
    Exiv2::DataBuf buf = thumb.copy();
    if (buf.pData_ == nullptr || buf.size_ <= 0)
      return {};
    // Copied out because buf frees its bytes on return.
    return std::vector<uint8_t>(buf.pData_, buf.pData_ + buf.size_);
  } catch (...) {
    return {};
  }
}

bool Metadata::setThumbnail(const std::vector<uint8_t> &jpegBytes, double dpi) {
  const std::optional<Exiv2::URational> resolution = Rational(dpi);
  // The bytes must open with the JPEG start marker FF D8. A tiny positive dpi is refused as well:
  // 0.0004 rounds to 0/1000, whose numerator is zero.
  if (jpegBytes.size() < 4 || jpegBytes[0] != 0xFF || jpegBytes[1] != 0xD8 || !resolution ||
      resolution->first == 0)
    return false;
  try {
    // The library writes several IFD1 items in turn; doing so on a copy keeps a failure between
    // them from leaving half a thumbnail.
    Exiv2::ExifData copy = data().exif;
    Exiv2::ExifThumb thumb(copy);
    constexpr uint16_t kInches = 2;
    thumb.setJpegThumbnail(jpegBytes.data(), static_cast<long>(jpegBytes.size()), *resolution,
                           *resolution, kInches);
    data().exif = std::move(copy);
    return true;
  } catch (...) {
    return false;
  }
}

void Metadata::eraseThumbnail() {
  try {
    Exiv2::ExifThumb thumb(data().exif);
    thumb.erase();
  } catch (...) {
  }
}

Orientation Metadata::orientation() const {
  try {
    const auto it = data().exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
    // The count is tested before component 0 is read, and other types are not converted, so an
    // orientation stored as text counts as Normal.
    if (it == data().exif.end() || it->count() < 1 ||
        (it->typeId() != Exiv2::unsignedShort && it->typeId() != Exiv2::unsignedLong))
      return Orientation::Normal;
    return OrientationFromTag(it->toLong(0));
  } catch (...) {
    return Orientation::Normal;
  }
}

bool Metadata::setResolution(double dpiX, double dpiY) {
  const std::string x = RationalText(dpiX), y = RationalText(dpiY);
  if (x.empty() || y.empty())
    return false;
  // The three tags belong together, so they are set on a trial copy that replaces this value only
  // once all of them are in. For 300 by 72.5 they become "300/1", "72500/1000" and unit 2.
  Metadata trial(*this);
  if (!trial.setExif(282, kIfd0, ExifType::Rational, x) ||
      !trial.setExif(283, kIfd0, ExifType::Rational, y) ||
      !trial.setExif(296, kIfd0, ExifType::Short, "2"))
    return false;
  *this = std::move(trial);
  return true;
}

std::vector<std::pair<std::string, std::string>> Metadata::iptcItems() const {
  std::vector<std::pair<std::string, std::string>> items;
  try {
    for (const Exiv2::Iptcdatum &d : data().iptc)
      items.emplace_back(d.key(), d.toString());
  } catch (...) {
  }
  return items;
}

void Metadata::clearIptc() {
  data().iptc.clear();
}

} // namespace quorvix::imaging
