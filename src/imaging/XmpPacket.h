#pragma once
// The XMP packet as text. A file's packet is carried as the file has it: it is checked only for
// being XML at all (a strict XMP parser refuses packets that cameras and editors really write,
// such as one with a property given twice, and its damage is not ours to judge), and the few
// properties that must describe an exported picture are rewritten in the text itself, so that
// nothing else in the packet changes. Pure functions; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace quorvix::imaging {

inline constexpr std::string_view kXmpTiffNs = "http://ns.adobe.com/tiff/1.0/";
inline constexpr std::string_view kXmpExifNs = "http://ns.adobe.com/exif/1.0/";

// True when `packet` is well-formed XML (UTF-8): one root element, tags that match, quoted
// attributes, known entities. Namespace prefixes are not checked.
bool IsWellFormedXml(std::string_view packet);

// One property to rewrite: its namespace URI, its local name and the new value (plain text;
// escaped as it is written).
struct XmpProperty {
  std::string_view ns;
  std::string_view name;
  std::string value;
};

// `packet` with the value of each listed property replaced wherever the packet holds it as a
// simple property of a top-level rdf:Description: in attribute form
// (<rdf:Description tiff:Orientation="6">) or in element form with a text value
// (<tiff:Orientation>6</tiff:Orientation>), every occurrence (a packet may hold one twice).
// Properties the packet does not hold are not added, and nothing else changes: prefixes are
// resolved through the packet's own namespace declarations, descriptions nested deeper (the
// resources of other documents) are left alone. A length change is taken from, or given to,
// the padding before the closing <?xpacket end?>, so a packet with padding keeps its size.
// A packet that is not well-formed XML, or that this reading does not follow (a DOCTYPE), is
// returned unchanged.
std::string SetXmpProperties(std::string_view packet, const std::vector<XmpProperty> &properties);

} // namespace quorvix::imaging
