#include "imaging/XmpPacket.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace quorvix::imaging {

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

} // namespace quorvix::imaging
