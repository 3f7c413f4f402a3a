#pragma once
// The bundled help: HTML pages compiled in as resources under qrc:/help/, shown in a browser
// window that belongs to the main window (so it stays usable while the main window runs
// modally). UI thread only; the window is owned by its parent.

#include <QWidget>

class QTextBrowser;

namespace quorvix::ui {

inline const QString kHelpContentsTopic = QStringLiteral("index.htm");
inline const QString kRedEyeTopic = QStringLiteral("start.htm#red-eye");

class HelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit HelpWindow(QWidget *parent);
  // Shows `topic` ("page.htm" or "page.htm#anchor") and raises the window.
  void ShowTopic(const QString &topic);
  QTextBrowser *browser() const { return browser_; }

private:
  QTextBrowser *browser_;
};

// Makes the compiled-in resources (help pages, icon) available; safe to call repeatedly.
void InitUiResources();

} // namespace quorvix::ui
