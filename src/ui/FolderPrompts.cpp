/*
 * Gets an input folder from the user, either through the system chooser or from items dropped on
 * the window. For a drop, DroppedPaths feeds ConfirmDrop, which has the paths resolved and then
 * shows an error, asks, or passes the target straight through.
 */
#include "ui/FolderPrompts.h"

#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace quorvix::ui {

namespace {

// Gives the free functions here a tr() with its own translation context, without needing a QObject
// class.
struct Words {
  Q_DECLARE_TR_FUNCTIONS(FolderPrompts)
};

} // namespace

QString ChooseInputFolder(QWidget *parent, const QString &start) {
  parent->setCursor(Qt::ArrowCursor);
  const QString chosen =
      QFileDialog::getExistingDirectory(parent, Words::tr("选择输入文件夹"), start,
                                        QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
  return chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen);
}

QStringList DroppedPaths(const QMimeData &data) {
  QStringList paths;
  // Items that aren't local files still take a place, so the list keeps the number of items
  // dropped.
  for (const QUrl &url : data.urls())
    paths << (url.isLocalFile() ? url.toLocalFile() : QString());
  return paths;
}

std::optional<workflow::DropTarget> ConfirmDrop(QWidget *parent, const QStringList &localPaths) {
  std::optional<workflow::DropTarget> target = workflow::ResolveDrop(localPaths);
  // Checked before the question, so the user is never asked to confirm a folder behind a broken
  // link.
  if (target && !target->brokenLink.isEmpty()) {
    parent->setCursor(Qt::ArrowCursor);
    ShowError(parent, BrokenLinkMessage(target->brokenLink, target->missingTarget));
    return std::nullopt;
  }
  if (target && target->ask) {
    parent->setCursor(Qt::ArrowCursor);
    if (!AskOkCancel(parent, DropQuestion(target->folderPath)))
      return std::nullopt;
  }
  return target;
}

} // namespace quorvix::ui
