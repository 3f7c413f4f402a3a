#include "ui/DialogFont.h"

#include <QStringList>

namespace quorvix::ui {

QFont DialogFont() {
  QFont font;
  // Qt takes each glyph from the first family in the list that has it.
  font.setFamilies({QStringLiteral(u"宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Noto Sans SC"), QStringLiteral("Source Han Sans SC"),
                    QStringLiteral("Droid Sans Fallback"), QStringLiteral("Microsoft YaHei"),
                    QStringLiteral("PingFang SC")});
  font.setPointSize(9);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

} // namespace quorvix::ui
