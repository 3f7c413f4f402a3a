#pragma once
// The About box: icon, product name, version and the home-page link. Modal, owned by the
// caller for the duration of exec(). UI thread only.
//
// The project has no web site yet, so the home page is the bundled help's start page. The
// help window belongs to the main window, which this modal box blocks: a click on the link
// ends the box with kHomePageChosen and the caller opens the help.

#include <QDialog>
#include <QRect>

namespace quorvix::ui {

class AboutDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int kHomePageChosen = 2; // beside QDialog::Accepted and Rejected

  explicit AboutDialog(QWidget *parent);
  // Where the pointer is a hand and a click chooses the home page, in client coordinates.
  // Where the link reads and takes clicks: (127, 102)-(248, 115), further right or wider where
  // the language's words need it.
  QRect linkRect() const { return link_; }

protected:
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QRect link_;
};

} // namespace quorvix::ui
