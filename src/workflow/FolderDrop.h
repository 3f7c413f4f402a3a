#pragma once
// Which folder a drop on the main window opens, and the name shown for a folder. Pure apart
// from asking the file system whether a path is a folder. Any thread.

#include <QString>
#include <QStringList>

#include <optional>

namespace quorvix::workflow {

struct DropTarget {
  QString folderPath;  // native separators; a root keeps its separator
  QString displayName; // FolderDisplayName(folderPath)
  bool ask = false;    // a file, or more than one item: ask before opening
  // A dropped link whose target does not exist: the link and the path it names are set
  // instead of the fields above, and nothing is to be opened.
  QString brokenLink;
  QString missingTarget;
};

// From the dropped items' local paths (only the first is used; links are followed). None when
// nothing usable was dropped.
std::optional<DropTarget> ResolveDrop(const QStringList &localPaths);

// The folder's last path component; the path itself for a root.
QString FolderDisplayName(const QString &folderPath);

} // namespace quorvix::workflow
