#pragma once
// The fixture of the window tests: a settings file and a folder of photos of their own, and
// the working directory (which opening a folder changes) put back afterwards.

#include "UiTestSupport.h"
#include "ui/ClientArea.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quorvix::testing {

inline QString NativePath(const std::filesystem::path &p) {
  return QDir::toNativeSeparators(QString::fromStdString(p.string()));
}

// Steps the window's timer until its size and layout are settled, as they are a few ticks
// after it is shown: the first tick fits the outer size to the frame, the layout follows once
// the size has stayed the same for a tick. Settled before a folder opens, no tick during the
// preparation (or later) can change the client area under a test.
inline void SettleLayout(ui::MainWindow &dlg) {
  QSize last;
  for (int unchanged = 0, steps = 0; unchanged < 3 && steps < 100; ++steps) {
    QCoreApplication::processEvents();
    dlg.OnTimer();
    QCoreApplication::processEvents();
    const QSize size = dlg.clientArea()->size();
    unchanged = size == last ? unchanged + 1 : 0;
    last = size;
  }
}

class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    savedCwd_ = QDir::currentPath();
    settingsFile_ = NativePath(settingsDir_ / "Quorvix.ini");
  }
  void TearDown() override { QDir::setCurrent(savedCwd_); }

  std::unique_ptr<ui::MainWindow> Open() {
    auto dlg = std::make_unique<ui::MainWindow>(nullptr, settingsFile_, QString(), slotBudget_);
    dlg->show();
    SettleLayout(*dlg);
    return dlg;
  }
  // A window with `n` photos of `photos_` open.
  std::unique_ptr<ui::MainWindow> OpenWithPhotos(int n, int w = 320, int h = 240) {
    names_ = WritePhotos(photos_, n, w, h);
    auto dlg = Open();
    dlg->OpenFolder(NativePath(photos_.path()), QStringLiteral("photos"));
    return dlg;
  }

  TempDir settingsDir_;
  TempDir photos_;
  std::vector<std::string> names_;
  QString settingsFile_;
  QString savedCwd_;
  uint64_t slotBudget_ = 0; // 1: one image staged, as a test that spoils files needs
};

} // namespace quorvix::testing
