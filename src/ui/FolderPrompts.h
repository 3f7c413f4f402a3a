#pragma once
// The two ways the user names an input folder: the folder chooser, and a drop on the window,
// which asks first when a file or several items were dropped. UI thread only.

#include "workflow/FolderDrop.h"

#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;
class QWidget;

namespace quorvix::ui {

// The chosen folder with native separators, or empty when the chooser was cancelled.
QString ChooseInputFolder(QWidget *parent, const QString &start);

// The dropped items' local paths (an empty one for an item that is no local file).
QStringList DroppedPaths(const QMimeData &data);

// The folder the drop opens; none when nothing usable was dropped, a dropped link leads
// nowhere (said in a box) or the user said no.
std::optional<workflow::DropTarget> ConfirmDrop(QWidget *parent, const QStringList &localPaths);

} // namespace quorvix::ui
