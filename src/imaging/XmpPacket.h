#pragma once
// The XMP packet as text. A file's packet is carried as the file has it: it is checked only for
// being XML at all (a strict XMP parser refuses packets that cameras and editors really write,
// such as one with a property given twice, and its damage is not ours to judge). Pure
// functions; any thread.

#include <string>
#include <string_view>

namespace quorvix::imaging {

// True when `packet` is well-formed XML (UTF-8): one root element, tags that match, quoted
// attributes, known entities. Namespace prefixes are not checked.
bool IsWellFormedXml(std::string_view packet);

} // namespace quorvix::imaging
