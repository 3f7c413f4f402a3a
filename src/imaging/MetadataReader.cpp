#include "imaging/Metadata.h"

#include "imaging/HeifDecoder.h"
#include "imaging/JpegSegments.h"
#include "imaging/MetadataStore.h"
#include "imaging/XmpPacket.h"

#include <map>
#include <mutex>
#include <utility>

namespace quorvix::imaging {

using namespace metadata_blocks;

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

// The blocks of the segments up to the first SOS, walked as the decoder reads them.
class MetadataReader {
public:
  static Metadata Read(JpegSegmentWalker &walker);
  static Metadata FromBlocks(const uint8_t *tiff, std::size_t tiffSize, std::string xmp,
                             std::vector<uint8_t> icc);
};

Metadata MetadataReader::FromBlocks(const uint8_t *tiff, std::size_t tiffSize, std::string xmp,
                                    std::vector<uint8_t> icc) {
  InitializeMetadata();
  Metadata md;
  if (tiff && tiffSize > 0 && !ReadExif(tiff, tiffSize, md.data()))
    md.unreadable_ |= kBlockExif;
  while (!xmp.empty() && xmp.back() == '\0')
    xmp.pop_back();
  if (!xmp.empty()) {
    if (IsWellFormedXml(xmp))
      md.xmpPacket_ = std::move(xmp);
    else
      md.unreadable_ |= kBlockXmp;
  }
  if (!icc.empty()) {
    if (icc.size() >= 128 && std::memcmp(icc.data() + 36, "acsp", 4) == 0)
      md.iccProfile_ = std::move(icc);
    else
      md.unreadable_ |= kBlockIcc;
  }
  return md;
}

Metadata MetadataFromBlocks(const uint8_t *tiff, std::size_t tiffSize, std::string xmp,
                            std::vector<uint8_t> icc) {
  return MetadataReader::FromBlocks(tiff, tiffSize, std::move(xmp), std::move(icc));
}

Metadata MetadataReader::Read(JpegSegmentWalker &walker) {
  // Normally done at start-up already; the guard makes a late first call safe as well.
  InitializeMetadata();
  Metadata md;
  bool haveExif = false, haveXmp = false;
  std::vector<std::string> xmpExtension;
  std::vector<uint8_t> resources;
  bool haveResources = false;
  std::map<int, IccChunk> icc;
  bool iccBroken = false;
  JpegSegment s;
  std::vector<uint8_t> scratch;
  while (walker.next(s)) {
    if (s.code == jpeg::kSos || s.code == jpeg::kEoi)
      break;
    if (s.code != jpeg::kApp1 && s.code != jpeg::kApp2 && s.code != jpeg::kApp13)
      continue;
    const uint8_t *p = walker.payload(s, scratch);
    if (!p)
      break;
    const std::size_t n = std::size_t(s.size);
    if (s.code == jpeg::kApp1 && !haveExif && StartsWith(p, n, kExifId, sizeof kExifId) && n >= 6) {
      haveExif = true;
      if (!ReadExif(p + 6, n - 6, md.data()))
        md.unreadable_ |= kBlockExif;
    } else if (s.code == jpeg::kApp1 && !haveXmp && StartsWith(p, n, kXmpId, kXmpIdSize)) {
      haveXmp = true;
      std::string packet(reinterpret_cast<const char *>(p) + kXmpIdSize, n - kXmpIdSize);
      // Writers often pad the packet with zero bytes after its end.
      while (!packet.empty() && packet.back() == '\0')
        packet.pop_back();
      // Kept as the file has it when it is XML at all: the strict XMP parser refuses packets
      // real cameras and editors write (a property given twice, ...), and dropping those
      // would lose their creator, rights and descriptions.
      if (IsWellFormedXml(packet))
        md.xmpPacket_ = std::move(packet);
      else
        md.unreadable_ |= kBlockXmp;
    } else if (s.code == jpeg::kApp1 && StartsWith(p, n, kXmpExtensionId, kXmpExtensionIdSize) &&
               n > kXmpExtensionIdSize + kXmpExtensionHeader) {
      // Editors put a large packet's history and ancestors here; the main packet names it.
      xmpExtension.emplace_back(reinterpret_cast<const char *>(p) + kXmpExtensionIdSize,
                                n - kXmpExtensionIdSize);
    } else if (s.code == jpeg::kApp13 && StartsWith(p, n, kPhotoshopId, kPhotoshopIdSize)) {
      haveResources = true;
      resources.insert(resources.end(), p + kPhotoshopIdSize, p + n);
    } else if (s.code == jpeg::kApp2 && StartsWith(p, n, kIccId, kIccIdSize)) {
      if (n < kIccIdSize + 2) {
        iccBroken = true;
        continue;
      }
      const int seq = p[kIccIdSize], count = p[kIccIdSize + 1];
      if (seq < 1 || seq > count || icc.count(seq)) {
        iccBroken = true;
        continue;
      }
      icc[seq] = {count, std::vector<uint8_t>(p + kIccIdSize + 2, p + n)};
    }
  }
  if (!md.xmpPacket_.empty())
    md.xmpExtension_ = std::move(xmpExtension);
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

Metadata ReadMetadata(const uint8_t *bytes, std::size_t size) {
  JpegSegmentWalker walker(bytes, size, SegmentDamage::Tolerate);
  return MetadataReader::Read(walker);
}

Metadata ReadMetadataFile(const std::filesystem::path &path) {
  if (SniffFileFormat(path) == PictureFormat::Heif)
    return ReadHeifMetadataFile(path);
  JpegSegmentWalker walker(path, SegmentDamage::Tolerate);
  return MetadataReader::Read(walker);
}

} // namespace quorvix::imaging
