/*
 * Checks that SetXmpProperties replaces values inside an XMP packet and leaves the text around
 * them as it was, and that IsWellFormedXml asks for no more than its name says. Packet wraps input
 * and expected output in the same envelope, so a comparison covers the whole packet. Both
 * rewriting tests apply kUpright: the first without padding, to look at the values alone, the
 * second with varied padding, to look at the length.
 */
#include "imaging/XmpPacket.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvix::imaging {
namespace {

// A packet around `descriptions` (the children of rdf:RDF), with `padding` before its trailer.
std::string Packet(const std::string &descriptions, const std::string &padding = "\n") {
  // The begin attribute holds the UTF-8 byte order mark. The prefixes bound on rdf:RDF serve every
  // fragment, and a fragment may bind one of them again on its own element to override it.
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
         " xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\""
         " xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
         " xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">" +
         descriptions + "</rdf:RDF></x:xmpmeta>" + padding + "<?xpacket end=\"w\"?>";
}

// Properties are named by namespace, not by prefix. The width of 1200 can be longer or shorter
// than the value it replaces, which the padding test needs.
const std::vector<XmpProperty> kUpright = {{kXmpTiffNs, "Orientation", "1"},
                                           {kXmpExifNs, "PixelXDimension", "1200"}};

TEST(XmpPacket, PropertiesAreRewrittenWhereThePacketHoldsThem) {
  // Where the packet must stay as it is, out repeats in. The last fragment leaves its
  // rdf:Description open, so the end tag of rdf:RDF that Packet appends does not match it.
  struct Case {
    const char *name;
    std::string in, out; // the descriptions before and after
  } cases[] = {
      {"attribute form", R"(<rdf:Description rdf:about="" tiff:Orientation="6" tiff:Make="Cam"/>)",
       R"(<rdf:Description rdf:about="" tiff:Orientation="1" tiff:Make="Cam"/>)"},
      {"attribute form, single quotes", "<rdf:Description tiff:Orientation='6'/>",
       "<rdf:Description tiff:Orientation='1'/>"},
      {"element form",
       "<rdf:Description><tiff:Orientation>6</tiff:Orientation>"
       "<exif:PixelXDimension>640</exif:PixelXDimension></rdf:Description>",
       "<rdf:Description><tiff:Orientation>1</tiff:Orientation>"
       "<exif:PixelXDimension>1200</exif:PixelXDimension></rdf:Description>"},
      {"element form with spaces, a reference and a comment",
       "<rdf:Description><tiff:Orientation> &#54;<!-- six --> </tiff:Orientation>"
       "</rdf:Description>",
       "<rdf:Description><tiff:Orientation>1</tiff:Orientation></rdf:Description>"},
      {"both forms and a duplicate, in two descriptions",
       R"(<rdf:Description tiff:Orientation="6"/><rdf:Description>)"
       "<tiff:Orientation>6</tiff:Orientation><tiff:Orientation>8</tiff:Orientation>"
       "</rdf:Description>",
       R"(<rdf:Description tiff:Orientation="1"/><rdf:Description>)"
       "<tiff:Orientation>1</tiff:Orientation><tiff:Orientation>1</tiff:Orientation>"
       "</rdf:Description>"},
      {"a prefix of the packet's own",
       R"(<rdf:Description xmlns:t="http://ns.adobe.com/tiff/1.0/" t:Orientation="6"/>)",
       R"(<rdf:Description xmlns:t="http://ns.adobe.com/tiff/1.0/" t:Orientation="1"/>)"},
      {"the tiff prefix bound to another namespace",
       R"(<rdf:Description xmlns:tiff="http://example.com/" tiff:Orientation="6"/>)",
       R"(<rdf:Description xmlns:tiff="http://example.com/" tiff:Orientation="6"/>)"},
      {"another document's description, nested",
       "<rdf:Description><xmpMM:Pantry><rdf:Bag><rdf:li>"
       R"(<rdf:Description tiff:Orientation="6"><exif:PixelXDimension>9</exif:PixelXDimension>)"
       "</rdf:Description></rdf:li></rdf:Bag></xmpMM:Pantry></rdf:Description>",
       "<rdf:Description><xmpMM:Pantry><rdf:Bag><rdf:li>"
       R"(<rdf:Description tiff:Orientation="6"><exif:PixelXDimension>9</exif:PixelXDimension>)"
       "</rdf:Description></rdf:li></rdf:Bag></xmpMM:Pantry></rdf:Description>"},
      {"a value with structure",
       "<rdf:Description><tiff:Orientation><rdf:Seq><rdf:li>6</rdf:li></rdf:Seq>"
       "</tiff:Orientation></rdf:Description>",
       "<rdf:Description><tiff:Orientation><rdf:Seq><rdf:li>6</rdf:li></rdf:Seq>"
       "</tiff:Orientation></rdf:Description>"},
      {"none held: none added", R"(<rdf:Description tiff:Make="Cam"/>)",
       R"(<rdf:Description tiff:Make="Cam"/>)"},
      {"not well-formed: unchanged", R"(<rdf:Description tiff:Orientation="6">)",
       R"(<rdf:Description tiff:Orientation="6">)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Passed in place of the default newline, which a longer value, such as 1200 for 640, could
    // use up and so spoil the comparison.
    const std::string noPadding;
    EXPECT_EQ(SetXmpProperties(Packet(c.in, noPadding), kUpright), Packet(c.out, noPadding));
  }
}

// The padding before the trailer takes up the change in length, so a packet that has some keeps
// its size; one without grows.
TEST(XmpPacket, PaddingKeepsTheLength) {
  // From 640 to 1200 the value grows by one byte, so the padding gives up one space; from 12345 to
  // 1200 it shrinks by one, so the padding gains one. The newlines at its ends stay.
  struct Case {
    const char *name;
    const char *width, *padding, *wantPadding;
  } cases[] = {
      {"longer value", "640", "\n          \n", "\n         \n"},
      {"shorter value", "12345", "\n          \n", "\n           \n"},
      {"no padding", "640", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto description = [](const std::string &width) {
      return "<rdf:Description exif:PixelXDimension=\"" + width + "\"/>";
    };
    const std::string out = SetXmpProperties(Packet(description(c.width), c.padding), kUpright);
    EXPECT_EQ(out, Packet(description("1200"), c.wantPadding));
  }
}

TEST(XmpPacket, WellFormedIsAllThatIsAsked) {
  // Nothing binds this prefix. A namespace-aware parse would reject it, but plain XML 1.0 allows a
  // colon in a name.
  EXPECT_TRUE(IsWellFormedXml(Packet("<rdf:Description><undeclared:Thing>x</undeclared:Thing>"
                                     "<undeclared:Thing>x</undeclared:Thing></rdf:Description>")));
  // Among these are text without a root element, an element left open, two roots, an unquoted
  // attribute value and an undefined entity.
  for (const char *bad : {"", "plain text", "<a><b></a>", "<a/><b/>", "<a x=1/>", "<a>&nope;</a>"})
    EXPECT_FALSE(IsWellFormedXml(bad)) << bad;
}

} // namespace
} // namespace quorvix::imaging
