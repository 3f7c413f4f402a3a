/*
 * Runs the dialog as a modal loop inside a QApplication and turns the outcome into an exit code: 2
 * without a display, otherwise 0.
 */
#include "app/CQuorvixApp.h"

#include "ui/CQuorvixDlg.h"

#include <QApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace quorvix::app {

static bool HaveDisplay() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform)
    return true;
  const char *x = std::getenv("DISPLAY");
  const char *w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

int CQuorvixApp::InitInstance(int argc, char **argv) {
  // Tested before QApplication is constructed, because Qt ends the process itself when it cannot
  // load a platform plugin.
  if (!HaveDisplay()) {
    std::fprintf(stderr, "quorvix: no display found (DISPLAY is not set); "
                         "run it on a desktop or under xvfb-run.\n");
    return 2;
  }
  QApplication app(argc, argv);
  // Dates in information lines use the user's locale.
  std::setlocale(LC_ALL, "");
  // Must follow the LC_ALL call, which would otherwise bring back the user's decimal separator in
  // C number formatting.
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication::setOrganizationName(QStringLiteral("Qarnex Software"));
  QCoreApplication::setApplicationName(QStringLiteral("Quorvix"));

  ui::CQuorvixDlg dlg;
  dlg.exec();
  return 0;
}

} // namespace quorvix::app
