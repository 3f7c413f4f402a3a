#include "workflow/FolderDrop.h"

#include <QDir>
#include <QFileInfo>

namespace quorvix::workflow {

std::optional<DropTarget> ResolveDrop(const QStringList &localPaths) {
  if (localPaths.isEmpty() || localPaths.first().isEmpty())
    return std::nullopt;
  QFileInfo info(localPaths.first());
  if (info.isSymLink()) {
    const QString target = info.symLinkTarget();
    if (target.isEmpty())
      return std::nullopt;
    if (!info.exists()) { // exists() follows the link, through any chain of links
      // Name the path that is missing, at the end of any chain of links.
      QString missing = target;
      for (int hops = 0; hops < 40 && QFileInfo(missing).isSymLink(); ++hops)
        missing = QFileInfo(missing).symLinkTarget();
      DropTarget broken;
      broken.brokenLink = QDir::toNativeSeparators(info.absoluteFilePath());
      broken.missingTarget = QDir::toNativeSeparators(missing);
      return broken;
    }
    info = QFileInfo(target);
  }
  DropTarget t;
  const bool isFolder = info.isDir();
  QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
  // Trailing separator off, except for a root, whose separator stays.
  if (!QDir(folder).isRoot())
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
      folder.chop(1);
  else if (!folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  t.folderPath = QDir::toNativeSeparators(folder);
  t.displayName = FolderDisplayName(t.folderPath);
  t.ask = !isFolder || localPaths.size() > 1;
  return t;
}

QString FolderDisplayName(const QString &folderPath) {
  const QString path = QDir::fromNativeSeparators(folderPath);
  if (QDir(path).isRoot() || path.isEmpty())
    return folderPath;
  QString trimmed = path;
  while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
    trimmed.chop(1);
  const QString name = QFileInfo(trimmed).fileName();
  return name.isEmpty() ? folderPath : name;
}

} // namespace quorvix::workflow
