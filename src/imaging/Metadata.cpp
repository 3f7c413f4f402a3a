#include "imaging/Metadata.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace quorvix::imaging {

struct Metadata::Data {
  Exiv2::ExifData exif;
  Exiv2::ByteOrder byteOrder = Exiv2::littleEndian;
  Exiv2::IptcData iptc;
};

namespace {

// The XMP toolkit registers namespaces in global tables while it parses; every call into it
// goes through this lock (also handed to the toolkit itself, which re-enters it).
std::recursive_mutex &XmpMutex() {
  static std::recursive_mutex m;
  return m;
}

void XmpLock(void *data, bool lock) {
  auto *m = static_cast<std::recursive_mutex *>(data);
  if (lock)
    m->lock();
  else
    m->unlock();
}

constexpr uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0};
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/"; // followed by a zero byte
constexpr std::size_t kXmpIdSize = sizeof(kXmpId);        // including the zero
constexpr char kPhotoshopId[] = "Photoshop 3.0";          // followed by a zero byte
constexpr std::size_t kPhotoshopIdSize = sizeof(kPhotoshopId);
constexpr char kIccId[] = "ICC_PROFILE"; // followed by a zero byte, sequence number, count
constexpr std::size_t kIccIdSize = sizeof(kIccId);

bool StartsWith(const uint8_t *p, std::size_t n, const void *id, std::size_t idSize) {
  return n >= idSize && std::memcmp(p, id, idSize) == 0;
}

struct Segment {
  int code;
  const uint8_t *payload;
  std::size_t size;
};

// The segments between SOI and the first SOS (or EOI, or where the data ends or breaks).
std::vector<Segment> HeadSegments(const uint8_t *p, std::size_t n) {
  std::vector<Segment> out;
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
    return out;
  std::size_t i = 2;
  while (i + 1 < n) {
    if (p[i] != 0xFF)
      break; // not a marker where one must be: the rest is not trusted
    while (i < n && p[i] == 0xFF)
      ++i; // fill bytes
    if (i >= n)
      break;
    const int code = p[i++];
    if (code == 0xD8 || code == 0x01 || (code >= 0xD0 && code <= 0xD7))
      continue; // markers without a length
    if (code == 0xDA || code == 0xD9)
      break;
    if (i + 2 > n)
      break;
    const std::size_t length = (std::size_t(p[i]) << 8) | p[i + 1];
    if (length < 2 || i + length > n)
      break;
    out.push_back({code, p + i + 2, length - 2});
    i += length;
  }
  return out;
}

struct IccChunk {
  int count;
  std::vector<uint8_t> bytes;
};

bool ReadExif(const uint8_t *p, std::size_t n, Metadata::Data &data) {
  try {
    Exiv2::ExifData exif;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, p, static_cast<uint32_t>(n));
    if (order == Exiv2::invalidByteOrder)
      return false;
    data.exif = std::move(exif);
    data.byteOrder = order;
    return true;
  } catch (...) {
    return false;
  }
}

bool CheckXmp(const std::string &packet) {
  try {
    std::lock_guard lock(XmpMutex());
    Exiv2::XmpData xmp;
    const int rc = Exiv2::XmpParser::decode(xmp, packet);
    return rc == 0 || rc == 1; // 1: no XMP support built in; carried unchecked
  } catch (...) {
    return false;
  }
}

// Photoshop image resources of all APP13 blocks, joined; the IPTC resources inside them.
bool ReadIptc(const std::vector<uint8_t> &resources, Metadata::Data &data) {
  try {
    std::vector<uint8_t> iptc;
    const uint8_t *cur = resources.data();
    const uint8_t *end = cur + resources.size();
    for (;;) {
      const Exiv2::byte *record = nullptr;
      uint32_t sizeHdr = 0, sizeData = 0;
      const int rc = Exiv2::Photoshop::locateIptcIrb(cur, static_cast<long>(end - cur), &record,
                                                     &sizeHdr, &sizeData);
      if (rc == 3)
        break; // no (further) IPTC resource
      if (rc != 0)
        return false;
      if (record + sizeHdr + sizeData > end)
        return false;
      iptc.insert(iptc.end(), record + sizeHdr, record + sizeHdr + sizeData);
      cur = record + sizeHdr + sizeData + (sizeData & 1);
      if (cur >= end)
        break;
    }
    if (iptc.empty())
      return true;
    Exiv2::IptcData parsed;
    if (Exiv2::IptcParser::decode(parsed, iptc.data(), static_cast<uint32_t>(iptc.size())) != 0)
      return false;
    data.iptc = std::move(parsed);
    return true;
  } catch (...) {
    return false;
  }
}

// Chunks in sequence order, each sequence number once, all present and agreeing on the count;
// the whole must look like a profile (a header with the "acsp" signature).
bool JoinIcc(std::map<int, IccChunk> &chunks, std::vector<uint8_t> &profile) {
  if (chunks.empty())
    return false;
  const int count = chunks.begin()->second.count;
  if (count < 1 || static_cast<int>(chunks.size()) != count)
    return false;
  for (int seq = 1; seq <= count; ++seq) {
    auto it = chunks.find(seq);
    if (it == chunks.end() || it->second.count != count)
      return false;
    profile.insert(profile.end(), it->second.bytes.begin(), it->second.bytes.end());
  }
  if (profile.size() < 128 || std::memcmp(profile.data() + 36, "acsp", 4) != 0) {
    profile.clear();
    return false;
  }
  return true;
}

Exiv2::ExifKey MakeKey(uint16_t tag, std::string_view group) {
  return Exiv2::ExifKey(tag, std::string(group));
}

std::string RationalText(double v) {
  // Whole numbers as n/1; otherwise three decimals are plenty for a resolution.
  if (v == std::floor(v) && v >= 0 && v < 4294967295.0)
    return std::to_string(static_cast<uint32_t>(v)) + "/1";
  const double scaled = std::round(v * 1000.0);
  if (!(scaled >= 0) || scaled > 4294967295.0)
    return {};
  return std::to_string(static_cast<uint32_t>(scaled)) + "/1000";
}

} // namespace

bool InitializeMetadata() {
  static const bool ok = [] {
    try {
      // Warnings about odd files would go to stderr; the program reports nothing of them.
      Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
      return Exiv2::XmpParser::initialize(&XmpLock, &XmpMutex());
    } catch (...) {
      return false;
    }
  }();
  return ok;
}

// --- Metadata value ----------------------------------------------------------------------------

Metadata::Metadata() : data_(std::make_unique<Data>()) {}
Metadata::~Metadata() = default;
Metadata::Metadata(const Metadata &other)
    : data_(other.data_ ? std::make_unique<Data>(*other.data_) : nullptr),
      xmpPacket_(other.xmpPacket_), iccProfile_(other.iccProfile_), unreadable_(other.unreadable_) {
}
Metadata &Metadata::operator=(const Metadata &other) {
  if (this != &other) {
    Metadata copy(other);
    *this = std::move(copy);
  }
  return *this;
}
Metadata::Metadata(Metadata &&other) noexcept
    : data_(std::move(other.data_)), xmpPacket_(std::move(other.xmpPacket_)),
      iccProfile_(std::move(other.iccProfile_)), unreadable_(other.unreadable_) {}
Metadata &Metadata::operator=(Metadata &&other) noexcept {
  if (this != &other) {
    std::swap(data_, other.data_);
    xmpPacket_ = std::move(other.xmpPacket_);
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
  try {
    items.reserve(data().exif.count());
    for (const Exiv2::Exifdatum &d : data().exif) {
      ExifItem item;
      item.tag = d.tag();
      item.group = d.groupName();
      item.key = d.key();
      item.type = static_cast<uint16_t>(d.typeId());
      item.count = d.count() > 0 ? static_cast<std::size_t>(d.count()) : 0;
      item.value = d.toString();
      items.push_back(std::move(item));
    }
  } catch (...) {
  }
  return items;
}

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
    if (!v.get() || v->read(std::string(value)) != 0)
      return false;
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
  return setExif(tag, group, static_cast<ExifType>(item->type), value);
}

bool Metadata::eraseExif(uint16_t tag, std::string_view group) {
  try {
    bool erased = false;
    for (auto it = data().exif.begin(); it != data().exif.end();) {
      if (it->tag() == tag && it->groupName() == group) {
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

std::vector<uint8_t> Metadata::thumbnail() const {
  try {
    Exiv2::ExifThumbC thumb(data().exif);
    Exiv2::DataBuf buf = thumb.copy();
    if (buf.pData_ == nullptr || buf.size_ <= 0)
      return {};
    return std::vector<uint8_t>(buf.pData_, buf.pData_ + buf.size_);
  } catch (...) {
    return {};
  }
}

bool Metadata::setThumbnail(const std::vector<uint8_t> &jpegBytes) {
  if (jpegBytes.size() < 4 || jpegBytes[0] != 0xFF || jpegBytes[1] != 0xD8)
    return false;
  try {
    Exiv2::ExifData copy = data().exif;
    Exiv2::ExifThumb thumb(copy);
    thumb.setJpegThumbnail(jpegBytes.data(), static_cast<long>(jpegBytes.size()));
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

bool Metadata::setResolution(double dpiX, double dpiY) {
  const std::string x = RationalText(dpiX), y = RationalText(dpiY);
  if (x.empty() || y.empty())
    return false;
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

// --- Reading -----------------------------------------------------------------------------------

Metadata ReadMetadata(const uint8_t *bytes, std::size_t size) {
  // Normally done at start-up already; the guard makes a late first call safe as well.
  InitializeMetadata();
  Metadata md;
  if (!bytes)
    return md;
  bool haveExif = false, haveXmp = false;
  std::vector<uint8_t> resources;
  bool haveResources = false;
  std::map<int, IccChunk> icc;
  bool iccBroken = false;
  for (const Segment &s : HeadSegments(bytes, size)) {
    if (s.code == 0xE1 && !haveExif && StartsWith(s.payload, s.size, kExifId, sizeof kExifId) &&
        s.size >= 6) {
      haveExif = true;
      if (!ReadExif(s.payload + 6, s.size - 6, md.data()))
        md.unreadable_ |= kBlockExif;
    } else if (s.code == 0xE1 && !haveXmp && StartsWith(s.payload, s.size, kXmpId, kXmpIdSize)) {
      haveXmp = true;
      std::string packet(reinterpret_cast<const char *>(s.payload) + kXmpIdSize,
                         s.size - kXmpIdSize);
      // Writers often pad the packet with zero bytes after its end.
      while (!packet.empty() && packet.back() == '\0')
        packet.pop_back();
      if (!packet.empty() && CheckXmp(packet))
        md.xmpPacket_ = std::move(packet);
      else
        md.unreadable_ |= kBlockXmp;
    } else if (s.code == 0xED && StartsWith(s.payload, s.size, kPhotoshopId, kPhotoshopIdSize)) {
      haveResources = true;
      resources.insert(resources.end(), s.payload + kPhotoshopIdSize, s.payload + s.size);
    } else if (s.code == 0xE2 && StartsWith(s.payload, s.size, kIccId, kIccIdSize)) {
      if (s.size < kIccIdSize + 2) {
        iccBroken = true;
        continue;
      }
      const int seq = s.payload[kIccIdSize], count = s.payload[kIccIdSize + 1];
      if (seq < 1 || seq > count || icc.count(seq)) {
        iccBroken = true;
        continue;
      }
      icc[seq] = {count, std::vector<uint8_t>(s.payload + kIccIdSize + 2, s.payload + s.size)};
    }
  }
  if (haveResources && !ReadIptc(resources, md.data()))
    md.unreadable_ |= kBlockIptc;
  if (!icc.empty() || iccBroken) {
    std::vector<uint8_t> profile;
    if (!iccBroken && JoinIcc(icc, profile))
      md.iccProfile_ = std::move(profile);
    else
      md.unreadable_ |= kBlockIcc;
  }
  return md;
}

Metadata ReadMetadataFile(const std::filesystem::path &path) {
  // Only the head is read: segment by segment up to the first SOS.
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Metadata();
  std::vector<uint8_t> head(2);
  if (!in.read(reinterpret_cast<char *>(head.data()), 2) || head[0] != 0xFF || head[1] != 0xD8)
    return Metadata();
  for (;;) {
    uint8_t m[4];
    if (!in.read(reinterpret_cast<char *>(m), 2) || m[0] != 0xFF)
      break;
    if (m[1] == 0xDA || m[1] == 0xD9 || m[1] == 0xFF)
      break;
    if (!in.read(reinterpret_cast<char *>(m + 2), 2))
      break;
    const std::size_t length = (std::size_t(m[2]) << 8) | m[3];
    if (length < 2)
      break;
    const std::size_t at = head.size();
    head.resize(at + 2 + length);
    std::memcpy(head.data() + at, m, 4);
    if (!in.read(reinterpret_cast<char *>(head.data() + at + 4),
                 static_cast<std::streamsize>(length - 2))) {
      head.resize(at);
      break;
    }
  }
  return ReadMetadata(head.data(), head.size());
}

// --- Writing -----------------------------------------------------------------------------------

namespace {

bool EncodeExif(const Exiv2::ExifData &exif, Exiv2::ByteOrder order, Exiv2::Blob &blob) {
  try {
    blob.clear();
    Exiv2::ExifParser::encode(blob, order, exif);
    return !blob.empty();
  } catch (...) {
    blob.clear();
    return false;
  }
}

// resize + memcpy rather than insert: g++ 12 sees phantom overflows in the latter.
JpegMarker MakeMarker(int code, const void *id, std::size_t idSize, const void *data,
                      std::size_t size) {
  JpegMarker m;
  m.code = code;
  m.bytes.resize(idSize + size);
  std::memcpy(m.bytes.data(), id, idSize);
  if (size)
    std::memcpy(m.bytes.data() + idSize, data, size);
  return m;
}

JpegMarker ExifMarker(const Exiv2::Blob &blob) {
  static constexpr uint8_t kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  return MakeMarker(0xE1, kHeader, 6, blob.data(), blob.size());
}

} // namespace

MetadataMarkers BuildMarkers(const Metadata &metadata) {
  MetadataMarkers out;
  const Metadata::Data &data = metadata.data();
  constexpr std::size_t kMaxTiff = kMaxMarkerPayload - 6;
  if (!data.exif.empty()) {
    const std::vector<uint8_t> thumb = metadata.thumbnail();
    Exiv2::Blob full, bare;
    bool bareOk = false;
    if (!thumb.empty()) {
      // The size without the thumbnail, measured: the library itself starts dropping large
      // items once the block is too big, so with-thumbnail results cannot be trusted alone.
      try {
        Exiv2::ExifData copy = data.exif;
        Exiv2::ExifThumb(copy).erase();
        bareOk = EncodeExif(copy, data.byteOrder, bare);
      } catch (...) {
        bareOk = false;
      }
    }
    // IFD1 costs its entries (about 6 x 12 bytes and a link) besides the JPEG bytes.
    const bool thumbFits = !thumb.empty() && bareOk && bare.size() + thumb.size() + 128 <= kMaxTiff;
    if (thumb.empty() || thumbFits) {
      if (EncodeExif(data.exif, data.byteOrder, full) && full.size() <= kMaxTiff) {
        out.markers.markers.push_back(ExifMarker(full));
      } else if (bareOk && bare.size() <= kMaxTiff) {
        out.thumbnailDropped = true;
        out.markers.markers.push_back(ExifMarker(bare));
      } else {
        out.exifOmitted = true;
      }
    } else if (bareOk && bare.size() <= kMaxTiff) {
      out.thumbnailDropped = true;
      out.markers.markers.push_back(ExifMarker(bare));
    } else {
      out.thumbnailDropped = !thumb.empty();
      out.exifOmitted = true;
    }
  }
  if (metadata.hasXmp()) {
    const std::string &packet = metadata.xmpPacket();
    if (packet.size() <= kMaxXmpPacket) {
      out.markers.markers.push_back(
          MakeMarker(0xE1, kXmpId, kXmpIdSize, packet.data(), packet.size()));
    } else {
      out.xmpOmitted = true;
    }
  }
  if (!data.iptc.empty()) {
    try {
      Exiv2::DataBuf irb = Exiv2::Photoshop::setIptcIrb(nullptr, 0, data.iptc);
      if (irb.pData_ && irb.size_ > 0 &&
          kPhotoshopIdSize + static_cast<std::size_t>(irb.size_) <= kMaxMarkerPayload) {
        out.markers.markers.push_back(MakeMarker(0xED, kPhotoshopId, kPhotoshopIdSize, irb.pData_,
                                                 static_cast<std::size_t>(irb.size_)));
      } else {
        out.iptcOmitted = true;
      }
    } catch (...) {
      out.iptcOmitted = true;
    }
  }
  out.markers.iccProfile = metadata.iccProfile();
  return out;
}

} // namespace quorvix::imaging
