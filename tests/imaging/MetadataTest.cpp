/*
 * Checks the round trip of a JPEG's metadata: fixtures build a file from raw segments,
 * ReadMetadata turns it into a Metadata object, BuildMarkers turns that back into markers, and a
 * second file made from them is read and compared with the first. Between the two reads some tests
 * edit the object; others start from damaged, oversized or cut input and check which block is lost
 * and how that is reported. Reading reports damage as a bit mask from unreadableBlocks(), while
 * building reports what did not fit through flags in its result.
 */
#include "imaging/Metadata.h"

#include "support/Fixtures.h"
#include "support/MetadataFixtures.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace quorvix::imaging {
namespace {

using testing::EncodeJpeg;
using testing::JpegOptions;
using testing::JpegWithMarkers;
using testing::JpegWithRawMarkers;
using testing::MakeExifApp1;
using testing::MakeIccProfile;
using testing::MakeIptcApp13;
using testing::MakeXmpApp1;
using RawMarkers = std::vector<std::pair<int, std::vector<uint8_t>>>;

// Encoded afresh at each call. Tests compare a thumbnail read back with the result of another
// call, so they rely on equal options giving equal bytes.
std::vector<uint8_t> SmallThumbnail() {
  JpegOptions opt;
  opt.quality = 80;
  return EncodeJpeg(16, 12, opt);
}

// A file with all four kinds of block; the profile spans three APP2 chunks.
RawMarkers FullSource(const std::vector<uint8_t> &profile) {
  RawMarkers m{
      {0xE1, MakeExifApp1(SmallThumbnail())}, {0xE1, MakeXmpApp1()}, {0xED, MakeIptcApp13()}};
  for (auto &c : testing::IccChunks(profile))
    m.emplace_back(0xE2, std::move(c));
  return m;
}

// Compares the stored type and count as well as the value, so a SHORT rewritten as a LONG with the
// same text counts as a change. The key is not compared.
bool SameItem(const ExifItem &a, const ExifItem &b) {
  return a.tag == b.tag && a.group == b.group && a.type == b.type && a.count == b.count &&
         a.value == b.value;
}

class MetadataTest : public ::testing::Test {
protected:
  // Runs before each test, so InitializeMetadata() must also return true when called again in the
  // same process. A failure here keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(InitializeMetadata()); }
};

TEST_F(MetadataTest, AllBlocksSurviveReadMarkersRead) {
  // A segment's 16-bit length field leaves at most 65533 bytes of payload, so 150000 bytes need
  // three chunks, which the reader has to join in order.
  const auto profile = MakeIccProfile(150000);
  const Metadata source = ReadMetadata(JpegWithRawMarkers(FullSource(profile)));
  EXPECT_EQ(source.unreadableBlocks(), kBlockNone);
  ASSERT_TRUE(source.hasExif());
  ASSERT_TRUE(source.hasXmp());
  ASSERT_TRUE(source.hasIptc());
  EXPECT_EQ(source.iccProfile(), profile);
  EXPECT_EQ(source.thumbnail(), SmallThumbnail());
  EXPECT_NE(source.xmpPacket().find("Quorvix fixture"), std::string::npos);
  const auto make = source.findExif(271);
  ASSERT_TRUE(make);
  EXPECT_EQ(make->value, "Quorvix Optics");
  const auto iptc = source.iptcItems();
  // Keywords is a repeatable dataset: both entries must come through, not just the last one.
  EXPECT_EQ(std::count_if(iptc.begin(), iptc.end(),
                          [](auto &kv) { return kv.first == "Iptc.Application2.Keywords"; }),
            2);

  const MetadataMarkers built = BuildMarkers(source);
  EXPECT_FALSE(built.thumbnailDropped || built.exifOmitted || built.xmpOmitted ||
               built.iptcOmitted);
  // EXIF, XMP and IPTC, in this order. The profile is not in the list, yet the copy below has it,
  // so built.markers carries it apart from these three.
  ASSERT_EQ(built.markers.markers.size(), 3u);
  EXPECT_EQ(built.markers.markers[0].code, 0xE1);
  EXPECT_EQ(built.markers.markers[1].code, 0xE1);
  EXPECT_EQ(built.markers.markers[2].code, 0xED);

  const Metadata copy = ReadMetadata(JpegWithMarkers(built.markers));
  EXPECT_EQ(copy.unreadableBlocks(), kBlockNone);
  const auto a = source.exifItems(), b = copy.exifItems();
  // Has to stop the test on a mismatch, as the loop indexes both lists with a's size. Items are
  // paired by position, so their order must survive too.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(SameItem(a[i], b[i]))
        << a[i].key << " = " << a[i].value << " / " << b[i].key << " = " << b[i].value;
  EXPECT_EQ(copy.thumbnail(), source.thumbnail());
  EXPECT_EQ(copy.xmpPacket(), source.xmpPacket());
  EXPECT_EQ(copy.iptcItems(), source.iptcItems());
  EXPECT_EQ(copy.iccProfile(), profile);
}

TEST_F(MetadataTest, SetAndEraseKeepTypes) {
  Metadata md = ReadMetadata(JpegWithRawMarkers({{0xE1, MakeExifApp1({})}}));
  ASSERT_TRUE(md.hasExif());
  // The fixture has PixelXDimension as SHORT and PixelYDimension as LONG.
  struct Case {
    uint16_t tag;
    const char *value;
    uint16_t type;
  } cases[] = {{40962, "1234", uint16_t(ExifType::Short)},
               {40963, "70000", uint16_t(ExifType::Long)}};
  for (const Case &c : cases) {
    // Only the text is passed; the type comes from the entry already there. 1234 stays a SHORT,
    // and 70000, above the 65535 a SHORT can hold, fits because its entry is a LONG.
    EXPECT_TRUE(md.setExifKeepType(c.tag, kExifIfd, c.value)) << c.tag;
    const auto item = md.findExif(c.tag, kExifIfd);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->type, c.type);
    EXPECT_EQ(item->value, c.value);
    EXPECT_EQ(item->count, 1u);
  }
  // Too wide for SHORT: refused, the old value stays.
  EXPECT_FALSE(md.setExifKeepType(40962, kExifIfd, "70000"));
  EXPECT_EQ(md.findExif(40962, kExifIfd)->value, "1234");
  // The tag and type are fine here; the unknown group alone makes the call fail.
  EXPECT_FALSE(md.setExif(305, "NoSuchGroup", ExifType::Ascii, "x"));

  ASSERT_TRUE(md.setExif(305, kIfd0, ExifType::Ascii, "Quorvix 3.4"));
  const auto software = md.findExif(305);
  ASSERT_TRUE(software);
  EXPECT_EQ(software->type, uint16_t(ExifType::Ascii));
  // An ASCII count includes the terminating NUL: 11 characters and 1 make 12, though the value is
  // given back without it.
  EXPECT_EQ(software->count, 12u);
  EXPECT_EQ(software->value, "Quorvix 3.4");

  // Taken after the edits above, so that the erase alone accounts for the difference. The second
  // erase returns false and must not change the count.
  const std::size_t before = md.exifItems().size();
  EXPECT_TRUE(md.eraseExif(274));
  EXPECT_FALSE(md.findExif(274));
  EXPECT_FALSE(md.eraseExif(274));
  EXPECT_EQ(md.exifItems().size(), before - 1);

  // The values are dots per inch, hence unit 2. The whole number 300 is written over 1, while 72.5
  // becomes thousandths: 72500/1000.
  ASSERT_TRUE(md.setResolution(300, 72.5));
  EXPECT_EQ(md.findExif(282)->value, "300/1");
  EXPECT_EQ(md.findExif(282)->type, uint16_t(ExifType::Rational));
  EXPECT_EQ(md.findExif(283)->value, "72500/1000");
  EXPECT_EQ(md.findExif(296)->value, "2");
  EXPECT_EQ(md.findExif(296)->type, uint16_t(ExifType::Short));

  // Edits and types survive the way through the markers.
  const Metadata copy = ReadMetadata(JpegWithMarkers(BuildMarkers(md).markers));
  for (uint16_t tag : {40962, 40963})
    EXPECT_TRUE(SameItem(*copy.findExif(tag, kExifIfd), *md.findExif(tag, kExifIfd)));
  for (uint16_t tag : {282, 283, 296, 305})
    EXPECT_TRUE(SameItem(*copy.findExif(tag), *md.findExif(tag))) << tag;
  // The erased tag must not come back when the block is written.
  EXPECT_FALSE(copy.findExif(274));
}

TEST_F(MetadataTest, UnreadableBlockLosesOnlyItself) {
  const auto profile = MakeIccProfile(150000);
  auto chunks = testing::IccChunks(profile);
  // The Exif identifier is intact, so the block is recognised as EXIF; it fails at the byte order
  // mark, XY, which is neither II nor MM.
  std::vector<uint8_t> badTiff = {'E', 'x', 'i', 'f', 0, 0, 'X', 'Y', 0x2A, 0, 1, 2, 3, 4};
  // Ends inside the rdf:RDF start tag, before the attribute's value, so it is not well-formed XML.
  const std::string cutXml = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf=";
  std::vector<uint8_t> badXmp(std::begin("http://ns.adobe.com/xap/1.0/"),
                              std::end("http://ns.adobe.com/xap/1.0/"));
  badXmp.insert(badXmp.end(), cutXml.begin(), cutXml.end());
  std::vector<uint8_t> badIptc = MakeIptcApp13();
  badIptc.resize(20); // a resource header that claims more than there is
  using Marker = RawMarkers::value_type;
  const Marker exif{0xE1, MakeExifApp1({})}, xmp{0xE1, MakeXmpApp1()}, iptc{0xED, MakeIptcApp13()};
  // The index counts from 0, so icc(0) with icc(2) leaves out the middle chunk of three.
  const auto icc = [&](int i) { return Marker{0xE2, chunks[i]}; };
  // The two bytes after the identifier are the chunk's number, 0, and the total, 1. ICC chunks are
  // numbered from 1, so number 0 belongs to no place in the profile.
  const Marker iccNumbered0{0xE2,
                            {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 0, 1, 9, 9}};
  struct Case {
    const char *name;
    RawMarkers markers;
    unsigned lost;
  } cases[] = {
      {"missing ICC chunk", {exif, xmp, icc(0), icc(2)}, kBlockIcc},
      {"ICC chunk numbered 0", {exif, xmp, iccNumbered0}, kBlockIcc},
      {"bad TIFF header", {{0xE1, badTiff}, xmp, iptc, icc(0), icc(1), icc(2)}, kBlockExif},
      {"empty APP1", {{0xE1, {}}, exif, xmp, iptc}, kBlockNone},
      {"cut XMP", {exif, {0xE1, badXmp}, iptc}, kBlockXmp},
      {"cut IPTC", {exif, xmp, {0xED, badIptc}}, kBlockIptc},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Metadata md = ReadMetadata(JpegWithRawMarkers(c.markers));
    EXPECT_EQ(md.unreadableBlocks(), c.lost);
    // An exact match works for EXIF and XMP because each case holds one of both, intact or
    // damaged.
    EXPECT_EQ(md.hasExif(), !(c.lost & kBlockExif));
    EXPECT_EQ(md.hasXmp(), !(c.lost & kBlockXmp));
    // Some cases have no profile at all, so this only demands that a profile reported as lost is
    // not also reported as present.
    EXPECT_FALSE(md.hasIcc() && (c.lost & kBlockIcc));
    if (!(c.lost & kBlockExif)) {
      EXPECT_TRUE(md.findExif(271));
    }
    // What is left still builds its blocks.
    const MetadataMarkers built = BuildMarkers(md);
    // Holds for the bad TIFF header too: having no EXIF to write does not count as leaving it out.
    EXPECT_FALSE(built.exifOmitted);
    // The damaged block is not passed on: the rebuilt file has nothing unreadable in it.
    EXPECT_EQ(ReadMetadata(JpegWithMarkers(built.markers)).unreadableBlocks(), kBlockNone);
  }
}

// A packet the strict XMP parser refuses (a property given twice) is still XML: it is kept
// byte for byte. Only one that is not XML at all is left out.
TEST_F(MetadataTest, XmpIsKeptWhenItIsXml) {
  const std::string packet = testing::CameraXmpPacket();
  Exiv2::XmpData strict;
  // If the strict parser took the packet, the first case below would prove nothing about keeping
  // what it refuses.
  ASSERT_NE(Exiv2::XmpParser::decode(strict, packet), 0) << "the fixture must be one it refuses";
  struct Case {
    const char *name;
    std::string stored;
    bool kept;
  } cases[] = {
      {"a property given twice", packet, true},
      {"padded with zero bytes", packet + std::string(40, '\0'), true},
      {"plain text", "not XML at all", false},
      {"cut short", packet.substr(0, 300), false},
      {"two roots", "<a/><b/>", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The EXIF block comes after the XMP one, so a refused packet must not end the reading.
    const Metadata md = ReadMetadata(
        JpegWithRawMarkers({{0xE1, testing::XmpApp1(c.stored)}, {0xE1, MakeExifApp1({})}}));
    // The padded case also expects the bare packet: the 40 zero bytes after it are dropped.
    EXPECT_EQ(md.xmpPacket(), c.kept ? packet : "");
    EXPECT_EQ(md.unreadableBlocks(), c.kept ? kBlockNone : kBlockXmp);
    EXPECT_TRUE(md.hasExif());
    if (c.kept) {
      EXPECT_EQ(ReadMetadata(JpegWithMarkers(BuildMarkers(md).markers)).xmpPacket(), packet);
    }
  }
}

// An editor's large packet goes on in extension segments (its history, its ancestors): they
// are carried byte for byte beside a packet that is kept, and never without it.
TEST_F(MetadataTest, XmpExtensionIsCarriedBesideItsPacket) {
  // The packet names this digest in HasExtendedXMP and the extension segments repeat it, which is
  // how XMP ties them together.
  const std::string digest = "D972DC24E6B1B3A1ABA3BD33290E55EC";
  const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                             "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                             "<rdf:Description xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
                             "xmpNote:HasExtendedXMP=\"" +
                             digest + "\"/></rdf:RDF></x:xmpmeta>";
  // The two parts make up the stated full length: 3000 bytes at offset 0 and 1000 at offset 3000
  // give 4000.
  const std::string first(3000, 'a'), second(1000, 'b');
  const auto part1 = testing::XmpExtensionApp1(digest, 4000, 0, first);
  const auto part2 = testing::XmpExtensionApp1(digest, 4000, 3000, second);
  // With empty data the segment is all header, so its size less one is a segment too short to hold
  // the whole header.
  const std::size_t bare = testing::XmpExtensionApp1(digest, 4000, 0, "").size();
  const std::vector<uint8_t> cutShort(part1.begin(), part1.begin() + bare - 1);
  // sizeof counts the terminating NUL, which the segment stores as well: 34 characters and 1 make
  // 35.
  const std::size_t id = sizeof "http://ns.adobe.com/xmp/extension/";
  // The form xmpExtension() returns: the identifier is gone, but digest, full length and offset
  // stay in front of the data, so the segment can be written again unchanged.
  const auto body = [&](const std::vector<uint8_t> &app1) {
    return std::string(app1.begin() + id, app1.end());
  };

  // The short segment lies between the two good ones: it is skipped without losing the part after
  // it.
  const Metadata md = ReadMetadata(JpegWithRawMarkers(
      {{0xE1, testing::XmpApp1(packet)}, {0xE1, part1}, {0xE1, cutShort}, {0xE1, part2}}));
  ASSERT_EQ(md.xmpPacket(), packet);
  EXPECT_EQ(md.xmpExtension(), (std::vector<std::string>{body(part1), body(part2)}));
  const Metadata again = ReadMetadata(JpegWithMarkers(BuildMarkers(md).markers));
  EXPECT_EQ(again.xmpPacket(), packet);
  EXPECT_EQ(again.xmpExtension(), md.xmpExtension());

  const Metadata orphan = ReadMetadata(
      JpegWithRawMarkers({{0xE1, testing::XmpApp1("not XML")}, {0xE1, part1}, {0xE1, part2}}));
  EXPECT_FALSE(orphan.hasXmp());
  EXPECT_TRUE(orphan.xmpExtension().empty());
}

TEST_F(MetadataTest, NotAJpegOrCutHeadGivesWhatIsThere) {
  const auto file = JpegWithRawMarkers({{0xE1, MakeExifApp1({})}, {0xE1, MakeXmpApp1()}});
  EXPECT_TRUE(ReadMetadata(nullptr, 0).empty());
  EXPECT_TRUE(ReadMetadata(std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3}).empty());
  // Cut inside the second APP1: the first is read, the second is not there.
  const std::size_t exifEnd = 2 + 18 + 4 + MakeExifApp1({}).size(); // SOI, JFIF, APP1
  const Metadata md = ReadMetadata(file.data(), exifEnd + 40);
  EXPECT_TRUE(md.hasExif());
  EXPECT_FALSE(md.hasXmp());
  // A segment that runs past the end counts as absent, not as unreadable.
  EXPECT_EQ(md.unreadableBlocks(), kBlockNone);
}

TEST_F(MetadataTest, SizeLimits) {
  Metadata md = ReadMetadata(JpegWithRawMarkers({{0xE1, MakeExifApp1(SmallThumbnail())}}));
  ASSERT_FALSE(md.thumbnail().empty());
  // A new thumbnail that cannot fit next to the items: dropped, the items are written.
  JpegOptions big;
  big.quality = 100;
  big.subsample420 = false;
  const auto thumb = EncodeJpeg(256, 256, big);
  // Makes sure the thumbnail alone is over the limit, so that dropping it is the only way to write
  // the items.
  ASSERT_GT(thumb.size(), kMaxMarkerPayload);
  // The setter accepts a thumbnail of this size and gives it back whole; the limit takes effect
  // only in BuildMarkers.
  ASSERT_TRUE(md.setThumbnail(thumb));
  EXPECT_EQ(md.thumbnail(), thumb);
  MetadataMarkers built = BuildMarkers(md);
  EXPECT_TRUE(built.thumbnailDropped);
  EXPECT_FALSE(built.exifOmitted);
  ASSERT_EQ(built.markers.markers.size(), 1u);
  EXPECT_LE(built.markers.markers[0].bytes.size(), kMaxMarkerPayload);
  Metadata copy = ReadMetadata(JpegWithMarkers(built.markers));
  EXPECT_TRUE(copy.thumbnail().empty());
  EXPECT_EQ(copy.findExif(271)->value, "Quorvix Optics");

  // A thumbnail that fits is kept; erasing it removes it.
  ASSERT_TRUE(md.setThumbnail(SmallThumbnail()));
  built = BuildMarkers(md);
  EXPECT_FALSE(built.thumbnailDropped);
  EXPECT_EQ(ReadMetadata(JpegWithMarkers(built.markers)).thumbnail(), SmallThumbnail());
  md.eraseThumbnail();
  EXPECT_TRUE(md.thumbnail().empty());

  // Items too large even without a thumbnail: EXIF left out, the other blocks written.
  md.setXmpPacket(ReadMetadata(JpegWithRawMarkers({{0xE1, MakeXmpApp1()}})).xmpPacket());
  // (Single items above 40 kB are dropped by the encoder itself; these are not.)
  for (uint16_t tag : {270, 271, 272, 305, 315, 316, 33432})
    ASSERT_TRUE(md.setExif(tag, kIfd0, ExifType::Ascii, std::string(10000, 'x')));
  // Seven items of 10000 characters make 70000 bytes, more than the 65533 one segment can hold,
  // and the thumbnail is already erased, so nothing is left to drop but the whole block.
  built = BuildMarkers(md);
  EXPECT_TRUE(built.exifOmitted);
  // The one marker left is the XMP packet set above, as the two reads below confirm.
  ASSERT_EQ(built.markers.markers.size(), 1u);
  EXPECT_FALSE(ReadMetadata(JpegWithMarkers(built.markers)).hasExif());
  EXPECT_TRUE(ReadMetadata(JpegWithMarkers(built.markers)).hasXmp());

  // An XMP packet over the limit is left out.
  Metadata xmp;
  // One byte over the limit. With no other block in the object, leaving the packet out empties the
  // marker list.
  xmp.setXmpPacket(std::string(kMaxXmpPacket + 1, ' '));
  built = BuildMarkers(xmp);
  EXPECT_TRUE(built.xmpOmitted);
  EXPECT_TRUE(built.markers.markers.empty());
}

TEST_F(MetadataTest, CopiesAreIndependentAcrossThreads) {
  const Metadata source = ReadMetadata(JpegWithRawMarkers(FullSource(MakeIccProfile(1000))));
  Metadata copy = source;
  Metadata moved = std::move(copy);
  std::size_t items = 0;
  // The worker edits an object that came from source by copy and then move. Any state still shared
  // would show up as a changed source below.
  std::thread worker([&] {
    moved.setExif(305, kIfd0, ExifType::Ascii, "Quorvix 3.4");
    moved.eraseThumbnail();
    items = BuildMarkers(moved).markers.markers.size();
  });
  // The worker writes items and moved by reference; joining first is what lets this thread read
  // them without a lock.
  worker.join();
  // EXIF, XMP and IPTC: losing the thumbnail does not remove the EXIF block, and the profile is
  // not counted.
  EXPECT_EQ(items, 3u);
  EXPECT_EQ(source.findExif(305)->value, "Fixture Writer");
  EXPECT_FALSE(source.thumbnail().empty());
  EXPECT_TRUE(moved.thumbnail().empty());
  EXPECT_TRUE(copy.empty()); // moved from
}

TEST_F(MetadataTest, ReadsTheHeadOfAFile) {
  testing::TempDir dir;
  const auto bytes = JpegWithRawMarkers(FullSource(MakeIccProfile(2000)));
  testing::WriteFile(dir / "a.jpg", bytes);
  const Metadata md = ReadMetadataFile(dir / "a.jpg");
  EXPECT_EQ(md.exifItems().size(), ReadMetadata(bytes).exifItems().size());
  EXPECT_TRUE(md.hasXmp() && md.hasIptc() && md.hasIcc());
  // A file that cannot be opened gives an empty object, the same answer as input that is not a
  // JPEG.
  EXPECT_TRUE(ReadMetadataFile(dir / "missing.jpg").empty());
}

} // namespace
} // namespace quorvix::imaging
