#include "imaging/JpegSegments.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quorvix::imaging {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A segment with a correct length field around `payload`.
Bytes Seg(uint8_t code, Bytes payload) {
  const std::size_t n = payload.size() + 2;
  return Cat({{0xFF, code, uint8_t(n >> 8), uint8_t(n)}, payload});
}

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kEoi = {0xFF, 0xD9};
// An SOS header and entropy data holding a stuffed 0xFF, a restart marker and fill before it.
const Bytes kScan = Cat({Seg(0xDA, {1, 1, 0, 0, 0x3F, 0}),
                         {0x12, 0xFF, 0x00, 0x34, 0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD1, 0x78}});

struct Walk {
  std::string codes; // the codes given, as hex, e.g. "d8 e1 da d9"
  WalkEnd end;
};

Walk WalkAll(JpegSegmentWalker &w) {
  Walk out;
  JpegSegment s;
  char hex[4];
  while (w.next(s)) {
    std::snprintf(hex, sizeof hex, "%02x", s.code);
    out.codes += out.codes.empty() ? hex : std::string(" ") + hex;
  }
  out.end = w.end();
  return out;
}

TEST(JpegSegments, DamageIsToleratedAsTheDecoderReadsItOrRefused) {
  using E = WalkEnd;
  struct Stream {
    const char *name;
    Bytes bytes;
  };
  struct Walks {
    Walk tolerate, refuse;
  };
  struct Case {
    Stream in;
    Walks out;
  } cases[] = {
      {{"whole stream", Cat({kSoi, Seg(0xE1, {1, 2, 3}), kScan, kEoi, {0xAA}})},
       {{"d8 e1 da d9", E::Eoi}, {"d8 e1 da d9", E::Eoi}}},
      {{"fill bytes before markers", Cat({kSoi, {0xFF, 0xFF}, Seg(0xE1, {1}), {0xFF}, kEoi})},
       {{"d8 e1 d9", E::Eoi}, {"d8 e1 d9", E::Eoi}}},
      {{"stray bytes between segments",
        Cat({kSoi, Seg(0xE1, {1}), {0x00, 0x42, 0xFF, 0x00}, Seg(0xE2, {2}), kEoi})},
       {{"d8 e1 e2 d9", E::Eoi}, {"d8 e1", E::Damaged}}},
      {{"length 0: only the length field",
        Cat({kSoi, {0xFF, 0xE1, 0x00, 0x00, 0x41, 0x42}, Seg(0xE2, {2}), kEoi})},
       {{"d8 e1 e2 d9", E::Eoi}, {"d8", E::Damaged}}},
      {{"segment past the end", Cat({kSoi, Seg(0xE1, {1}), {0xFF, 0xE2, 0x00, 0x40, 1, 2}})},
       {{"d8 e1", E::EndOfData}, {"d8 e1", E::EndOfData}}},
      {{"scan without its end", Cat({kSoi, kScan})},
       {{"d8 da", E::EndOfData}, {"d8 da", E::EndOfData}}},
      {{"restart and TEM markers stand alone", Cat({kSoi, {0xFF, 0xD3, 0xFF, 0x01}, kEoi})},
       {{"d8 d3 01 d9", E::Eoi}, {"d8 d3 01 d9", E::Eoi}}},
      {{"no SOI", {0xFF, 0xE1, 0x00, 0x02}}, {{"", E::NotJpeg}, {"", E::NotJpeg}}},
      {{"empty", {}}, {{"", E::NotJpeg}, {"", E::NotJpeg}}},
  };
  testing::TempDir dir;
  for (const auto &[c, out] : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(dir / "s.jpg", c.bytes);
    for (SegmentDamage damage : {SegmentDamage::Tolerate, SegmentDamage::Refuse}) {
      const Walk &want = damage == SegmentDamage::Tolerate ? out.tolerate : out.refuse;
      JpegSegmentWalker memory(c.bytes.data(), c.bytes.size(), damage);
      JpegSegmentWalker file(dir / "s.jpg", damage);
      for (JpegSegmentWalker *w : {&memory, &file}) {
        const Walk got = WalkAll(*w);
        EXPECT_EQ(got.codes, want.codes) << (w == &file ? "file" : "memory");
        EXPECT_EQ(got.end, want.end) << (w == &file ? "file" : "memory");
      }
    }
  }
}

// Offsets and payloads, in memory and from a file whose payloads are larger than the chunk
// the file form holds.
TEST(JpegSegments, PayloadsComeWholeFromMemoryAndFile) {
  Bytes big(60000);
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = uint8_t(i * 7 % 251); // never 0xFF
  const Bytes bytes = Cat({kSoi, {0xFF}, Seg(0xE1, big), Seg(0xFE, {9, 8, 7}), kEoi});
  testing::TempDir dir;
  testing::WriteFile(dir / "p.jpg", bytes);
  JpegSegmentWalker memory(bytes.data(), bytes.size(), SegmentDamage::Refuse);
  JpegSegmentWalker file(dir / "p.jpg", SegmentDamage::Refuse);
  for (JpegSegmentWalker *w : {&memory, &file}) {
    JpegSegment s;
    std::vector<uint8_t> scratch;
    ASSERT_TRUE(w->next(s)); // SOI
    ASSERT_TRUE(w->next(s));
    EXPECT_EQ(s.start, 3u); // after the fill byte
    EXPECT_EQ(s.payload, 7u);
    ASSERT_EQ(s.size, big.size());
    const uint8_t *p = w->payload(s, scratch);
    ASSERT_TRUE(p);
    EXPECT_EQ(Bytes(p, p + s.size), big);
    ASSERT_TRUE(w->next(s));
    EXPECT_EQ(s.code, 0xFE);
    p = w->payload(s, scratch);
    ASSERT_TRUE(p);
    EXPECT_EQ(Bytes(p, p + 3), (Bytes{9, 8, 7}));
    // A range that starts inside the chunk held and runs past it.
    ASSERT_TRUE(w->bytes(0, 1));
    const uint8_t *q = w->bytes(JpegSegmentWalker::kChunk - 2, 4);
    ASSERT_TRUE(q);
    EXPECT_EQ(Bytes(q, q + 4), Bytes(bytes.begin() + JpegSegmentWalker::kChunk - 2,
                                     bytes.begin() + JpegSegmentWalker::kChunk + 2));
    EXPECT_FALSE(w->bytes(bytes.size() - 1, 2));
  }
  JpegSegmentWalker missing(dir / "missing.jpg", SegmentDamage::Tolerate);
  EXPECT_EQ(WalkAll(missing).end, WalkEnd::ReadError);
}

// A scan longer than the chunk a file walk holds (the first chunk is read from offset 0), with
// the first boundary falling inside a stuffed 0xFF, between a marker's 0xFF and its code, or
// inside its fill bytes: the file walk finds what the memory walk finds.
TEST(JpegSegments, ScansAreSkippedAcrossChunkBoundaries) {
  constexpr std::size_t kChunk = JpegSegmentWalker::kChunk;
  struct Case {
    const char *name;
    Bytes atBoundary; // written from kChunk - 2 on
    uint64_t app1;    // where the APP1 after the scan starts
  } cases[] = {
      {"stuffed", {0x11, 0xFF, 0x00, 0x11, 0xFF, 0xE1}, kChunk + 2},
      {"marker", {0x11, 0xFF, 0xE1}, kChunk - 1},
      {"fill", {0xFF, 0xFF, 0xE1}, kChunk - 1},
  };
  testing::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Cat({kSoi, Seg(0xDA, {1, 1, 0, 0, 0x3F, 0})});
    bytes.resize(kChunk - 2, 0x11);
    bytes.insert(bytes.end(), c.atBoundary.begin(), c.atBoundary.end());
    bytes.insert(bytes.end(), {0x00, 0x04, 0x42, 0x43}); // the APP1's length and payload
    bytes.insert(bytes.end(), kEoi.begin(), kEoi.end());
    testing::WriteFile(dir / "scan.jpg", bytes);
    JpegSegmentWalker memory(bytes.data(), bytes.size(), SegmentDamage::Refuse);
    JpegSegmentWalker file(dir / "scan.jpg", SegmentDamage::Refuse);
    for (JpegSegmentWalker *w : {&memory, &file}) {
      JpegSegment s;
      std::vector<uint8_t> codes;
      while (w->next(s)) {
        codes.push_back(s.code);
        if (s.code == 0xE1) {
          EXPECT_EQ(s.start, c.app1);
        }
      }
      EXPECT_EQ(codes, (Bytes{0xD8, 0xDA, 0xE1, 0xD9}));
    }
  }
}

} // namespace
} // namespace quorvix::imaging
