#include "imaging/XmpPacket.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace quorvix::imaging {

namespace {

constexpr std::string_view kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&apos;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// One stretch of the packet to replace.
struct Edit {
  std::size_t from = 0, to = 0;
  std::string text;
};

// Where an element sits in the RDF tree, as far as the rewrite cares.
enum class Place { Other, Rdf, TopDescription, Property };

struct Element {
  std::string name; // qualified, to match its end tag
  Place place = Place::Other;
  int property = -1;            // the listed property it is, -1: none
  std::size_t contentStart = 0; // after its start tag
  bool hasChild = false;        // an element inside: not a simple text value
  std::size_t namespaces = 0;   // the namespace stack's size before its declarations
};

struct Declaration {
  std::string prefix; // empty: the default namespace
  std::string uri;
};

// Reads the tags of a well-formed packet and collects the edits. Anything this reading does
// not follow ends it with no answer, and the packet stays as it is.
class Rewriter {
public:
  Rewriter(std::string_view packet, const std::vector<XmpProperty> &properties)
      : s_(packet), properties_(properties) {}

  std::optional<std::vector<Edit>> Run() {
    std::size_t i = 0;
    while (i < s_.size()) {
      const std::size_t lt = s_.find('<', i);
      if (lt == std::string_view::npos)
        break;
      std::optional<std::size_t> next;
      if (s_.compare(lt, 4, "<!--") == 0)
        next = Past(lt + 4, "-->");
      else if (s_.compare(lt, 9, "<![CDATA[") == 0)
        next = Past(lt + 9, "]]>");
      else if (s_.compare(lt, 2, "<?") == 0)
        next = Past(lt + 2, "?>");
      else if (s_.compare(lt, 2, "<!") == 0)
        return std::nullopt; // a DOCTYPE: its entities could change what the text says
      else if (s_.compare(lt, 2, "</") == 0)
        next = EndTag(lt);
      else
        next = StartTag(lt);
      if (!next)
        return std::nullopt;
      i = *next;
    }
    if (!open_.empty())
      return std::nullopt;
    return std::move(edits_);
  }

private:
  std::optional<std::size_t> Past(std::size_t from, std::string_view end) const {
    const std::size_t at = s_.find(end, from);
    if (at == std::string_view::npos)
      return std::nullopt;
    return at + end.size();
  }

  std::size_t NameEnd(std::size_t from) const {
    std::size_t i = from;
    while (i < s_.size() && !IsSpace(s_[i]) && s_[i] != '>' && s_[i] != '/' && s_[i] != '=')
      ++i;
    return i;
  }

  std::size_t SkipSpace(std::size_t i) const {
    while (i < s_.size() && IsSpace(s_[i]))
      ++i;
    return i;
  }

  // The namespace URI a prefix stands for; null when it is not declared.
  const std::string *Resolve(std::string_view prefix) const {
    if (prefix == "xml") {
      static const std::string xml = "http://www.w3.org/XML/1998/namespace";
      return &xml;
    }
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
      if (it->prefix == prefix)
        return &it->uri;
    return nullptr;
  }

  // The listed property a qualified name stands for, -1 when none. Attributes without a
  // prefix are in no namespace; elements without one are in the default namespace.
  int Lookup(std::string_view qname, bool attribute) const {
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos && attribute)
      return -1;
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
    const std::string_view local =
        colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    const std::string *uri = Resolve(prefix);
    if (!uri)
      return -1;
    for (std::size_t k = 0; k < properties_.size(); ++k)
      if (properties_[k].ns == *uri && properties_[k].name == local)
        return int(k);
    return -1;
  }

  bool IsRdf(std::string_view qname, std::string_view local) const {
    const std::size_t colon = qname.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
    const std::string_view name = colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    const std::string *uri = Resolve(prefix);
    return uri && *uri == kRdfNs && name == local;
  }

  std::optional<std::size_t> StartTag(std::size_t lt) {
    struct Attribute {
      std::string_view name;
      std::size_t valueFrom, valueTo;
    };
    std::vector<Attribute> attributes;
    const std::size_t nameEnd = NameEnd(lt + 1);
    if (nameEnd == lt + 1)
      return std::nullopt;
    const std::string_view name = s_.substr(lt + 1, nameEnd - lt - 1);
    std::size_t i = nameEnd;
    bool empty = false;
    for (;;) {
      i = SkipSpace(i);
      if (i >= s_.size())
        return std::nullopt;
      if (s_[i] == '>') {
        ++i;
        break;
      }
      if (s_.compare(i, 2, "/>") == 0) {
        i += 2;
        empty = true;
        break;
      }
      const std::size_t attrEnd = NameEnd(i);
      if (attrEnd == i)
        return std::nullopt;
      const std::string_view attr = s_.substr(i, attrEnd - i);
      i = SkipSpace(attrEnd);
      if (i >= s_.size() || s_[i] != '=')
        return std::nullopt;
      i = SkipSpace(i + 1);
      if (i >= s_.size() || (s_[i] != '"' && s_[i] != '\''))
        return std::nullopt;
      const std::size_t close = s_.find(s_[i], i + 1);
      if (close == std::string_view::npos)
        return std::nullopt;
      attributes.push_back({attr, i + 1, close});
      i = close + 1;
    }

    Element e;
    e.name = std::string(name);
    e.contentStart = i;
    e.namespaces = namespaces_.size();
    for (const Attribute &a : attributes) {
      if (a.name == "xmlns")
        namespaces_.push_back({std::string(), Value(a.valueFrom, a.valueTo)});
      else if (a.name.substr(0, 6) == "xmlns:")
        namespaces_.push_back({std::string(a.name.substr(6)), Value(a.valueFrom, a.valueTo)});
    }
    const Place parent = open_.empty() ? Place::Other : open_.back().place;
    if (!open_.empty())
      open_.back().hasChild = true;
    if (IsRdf(name, "RDF"))
      e.place = Place::Rdf;
    else if (parent == Place::Rdf && IsRdf(name, "Description"))
      e.place = Place::TopDescription;
    else if (parent == Place::TopDescription)
      e.place = Place::Property;

    if (e.place == Place::TopDescription) {
      for (const Attribute &a : attributes) {
        const int k = Lookup(a.name, true);
        if (k >= 0)
          edits_.push_back({a.valueFrom, a.valueTo, Escaped(properties_[std::size_t(k)].value)});
      }
    } else if (e.place == Place::Property) {
      e.property = Lookup(name, false);
    }
    if (empty)
      namespaces_.resize(e.namespaces);
    else
      open_.push_back(std::move(e));
    return i;
  }

  std::optional<std::size_t> EndTag(std::size_t lt) {
    const std::size_t nameEnd = NameEnd(lt + 2);
    const std::size_t gt = SkipSpace(nameEnd);
    if (open_.empty() || gt >= s_.size() || s_[gt] != '>' ||
        s_.substr(lt + 2, nameEnd - lt - 2) != open_.back().name)
      return std::nullopt;
    const Element &e = open_.back();
    if (e.property >= 0 && !e.hasChild)
      edits_.push_back({e.contentStart, lt, Escaped(properties_[std::size_t(e.property)].value)});
    namespaces_.resize(e.namespaces);
    open_.pop_back();
    return gt + 1;
  }

  // A namespace declaration's value as written: the URIs in packets hold no references, and
  // one that does keeps its text (it then matches none of ours).
  std::string Value(std::size_t from, std::size_t to) const {
    return std::string(s_.substr(from, to - from));
  }

  std::string_view s_;
  const std::vector<XmpProperty> &properties_;
  std::vector<Element> open_;
  std::vector<Declaration> namespaces_;
  std::vector<Edit> edits_;
};

// Gives `delta` bytes back to (delta < 0) or takes them from (delta > 0) the padding before
// the trailer <?xpacket end=...?>: the spaces of the white run in front of it, its line
// breaks kept. Returns what could not be taken.
long Repad(std::string &packet, long delta) {
  const std::size_t trailer = packet.rfind("<?xpacket end");
  if (trailer == std::string::npos || delta == 0)
    return delta;
  std::size_t runStart = trailer;
  while (runStart > 0 && IsSpace(packet[runStart - 1]))
    --runStart;
  if (runStart == trailer)
    return delta;
  // Within the run, spaces go in or out at its end, before a last line break.
  std::size_t at = trailer;
  if (packet[at - 1] == '\n')
    --at;
  if (delta < 0) {
    packet.insert(at, std::size_t(-delta), ' ');
    return 0;
  }
  while (delta > 0 && at > runStart) {
    --at;
    if (packet[at] == ' ') {
      packet.erase(at, 1);
      --delta;
    }
  }
  return delta;
}

} // namespace

bool IsWellFormedXml(std::string_view packet) {
  if (packet.empty())
    return false;
  QXmlStreamReader reader(QByteArray::fromRawData(packet.data(), qsizetype(packet.size())));
  // Whether each prefix is declared is the packet's business, not the XML's.
  reader.setNamespaceProcessing(false);
  bool root = false;
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement)
      root = true;
  }
  return !reader.hasError() && root;
}

std::string SetXmpProperties(std::string_view packet, const std::vector<XmpProperty> &properties) {
  std::string original(packet);
  if (properties.empty() || !IsWellFormedXml(packet))
    return original;
  std::optional<std::vector<Edit>> edits = Rewriter(packet, properties).Run();
  if (!edits || edits->empty())
    return original;
  std::sort(edits->begin(), edits->end(),
            [](const Edit &a, const Edit &b) { return a.from < b.from; });
  std::string out;
  out.reserve(packet.size() + 64);
  std::size_t at = 0;
  long delta = 0;
  for (const Edit &e : *edits) {
    if (e.from < at)
      return original; // overlapping stretches: not a packet this reading follows
    out.append(packet.substr(at, e.from - at));
    out += e.text;
    delta += long(e.text.size()) - long(e.to - e.from);
    at = e.to;
  }
  out.append(packet.substr(at));
  Repad(out, delta);
  return IsWellFormedXml(out) ? out : original;
}

} // namespace quorvix::imaging
