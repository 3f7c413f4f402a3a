#include "ui/settings_dialog/SettingsPage.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>

namespace quorvix::ui {

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent) {}

QSize SettingsPage::DialogUnits(const QFont &font, int x, int y) {
  // Dialog units: a quarter of the font's average letter width, an eighth of its height.
  const QFontMetrics fm(font);
  const int baseX = (fm.horizontalAdvance(
                         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                         26 +
                     1) /
                    2;
  const int baseY = fm.height();
  return QSize((x * baseX + 2) / 4, (y * baseY + 4) / 8);
}

void SettingsPage::Warn(const QString &text) {
  if (warn_) {
    warn_(this, text);
    return;
  }
  QMessageBox::warning(this, QStringLiteral("Quorvix"), text);
}

void SettingsPage::keyPressEvent(QKeyEvent *event) {
  // The page takes Enter and Esc itself so that they never reach the dialog's OK or Cancel.
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Escape:
    event->accept();
    return;
  default:
    QWidget::keyPressEvent(event);
  }
}

} // namespace quorvix::ui
