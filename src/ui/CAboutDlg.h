#pragma once
// The About box: icon, product name, version and the home-page link. Modal, owned by the
// caller for the duration of exec(). UI thread only.

#include <QDialog>
#include <QRect>

namespace quorvix::ui {

inline const QString kHomePage = QStringLiteral("https://quorvix.example.org/");

class CAboutDlg : public QDialog {
  Q_OBJECT
public:
  explicit CAboutDlg(QWidget *parent);
  // Where the pointer is a hand and a click opens the home page, in client coordinates.
  static QRect LinkRect() { return QRect(QPoint(127, 102), QPoint(248, 115)); }

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
};

} // namespace quorvix::ui
