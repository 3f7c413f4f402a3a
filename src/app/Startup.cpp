#include "app/Startup.h"

#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/MainWindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace quorvix::app {

namespace {

bool HaveDisplay() {
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && *platform)
    return true;
  const char *x = std::getenv("DISPLAY");
  const char *w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

} // namespace

int RunProgram(int argc, char **argv) {
  if (!HaveDisplay()) {
    std::fprintf(stderr, "quorvix: no display found (DISPLAY is not set); "
                         "run it on a desktop or under xvfb-run.\n");
    return 2;
  }
  // The toolkit: every control class is available once the application object exists.
  QApplication app(argc, argv);
  // Settings live under the company, then the program, then the version's section.
  QCoreApplication::setOrganizationName(QString::fromLatin1(settings::kCompanyName));
  QCoreApplication::setApplicationName(QString::fromLatin1(settings::kApplicationName));
  QCoreApplication::setApplicationVersion(QStringLiteral("3.4"));
  QGuiApplication::setDesktopFileName(QStringLiteral("quorvix"));
  // Before the first window: every text is made in the language chosen here.
  ui::UseLanguage(ui::ChosenLanguage(settings::LoadLanguageChoice(settings::SettingsStore())));

  // The window is built, run modally and destroyed; the imaging layer needs no start-up or
  // shut-down of its own, so nothing else brackets the modal loop.
  auto dlg = std::make_unique<ui::MainWindow>();
  dlg->exec();
  dlg.reset();
  return 0;
}

} // namespace quorvix::app
