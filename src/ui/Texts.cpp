#include "ui/Texts.h"

namespace quorvix::ui {

QString AutoEntryText() {
  return QStringLiteral("自动");
}

QStringList PresetListTexts(const QStringList &recordNames) {
  QStringList texts{AutoEntryText()};
  texts += recordNames;
  return texts;
}

QStringList SizeUnitCaptions() {
  return {QStringLiteral("asp.ratio"), QStringLiteral("象素"), QStringLiteral("英寸"),
          QStringLiteral("cm")};
}

} // namespace quorvix::ui
